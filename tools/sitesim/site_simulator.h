// A simulator of the 栖桐坊 service for tests and the demo. It serves the login page,
// the member page, the task hall, the task endpoint and the buyer-choice form, records
// every request it receives byte for byte, and can be told to misbehave.
//
//   qtf::sim::SiteSimulator sim;              // any free port on 127.0.0.1
//   sim.start();
//   sim.change_scenario([](Scenario& s) { s.tasks = {{"17", "12.00", "3.50"}}; });
//   ... point the client at sim.site_address() ...
//   auto seen = sim.requests();               // request line, header lines in order, body
//
// Paths: GET /login (form, unless the scenario logs a user in there), POST /login (user,
// password) and GET /login?auto=1&user=NAME set the ASP.NET_SessionId and qtf_user
// cookies and redirect to /member/; /member/,
// /member/taskHall/ and /member/view/choiceBuyer.aspx?flag=0&itemId=ID (GET: the form,
// POST: its post-back) show the login page without a valid session; POST
// /Ajax/Task.ashx takes action=checkRobTask&itemId=ID. Task ids arrive percent-encoded
// in queries and forms and are decoded before they are looked up, so any bytes work as
// an id; the hall lists ids as they are. /redirect?to=URL&code=302
// (301, 302, 303 or 307; to percent-encoded) with optional &cookie=name=value answers
// any method with that redirect. POST /push (and any path below it) stands for a
// notification service: it answers 200 with the JSON body {}. Every answer carries the
// extra header lines. Answers with a body are gzipped when the request's Accept-Encoding
// asks for it, unless the scenario turns compression off. Any path can answer, for a count
// of requests or a while, with a chosen status and Retry-After or with a page that is not
// the one asked for (Fault::kStandIn). Tasks can appear over time (Scenario::release), each
// taken by the first post-back that asks for it (released_tasks() says whose and when).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "loopback_server.h"
#include "task_release.h"

namespace qtf::sim {

// One request as it arrived on the wire.
struct RecordedRequest {
  std::string request_line;               // "GET /member/taskHall/ HTTP/1.1"
  std::vector<std::string> header_lines;  // "Host: www.localhost:18080", in arrival order
  std::string body;                       // raw bytes
  std::chrono::steady_clock::time_point received_at;  // when its last byte arrived
  std::size_t connection = 0;  // which accepted connection it came on, counting from 0
  std::string method() const;             // "GET"
  std::string target() const;             // "/member/taskHall/"
  std::string header(const std::string& name) const;  // first value, name ignoring case; "" if absent
};

struct SimTask {
  std::string id;      // goes between "RobTask(" and ")"
  std::string price;   // text as shown on the page, e.g. "12.00"
  std::string reward;  // text as shown on the page, e.g. "3.50"
  // Shown in lines of their own when not empty, in the page's charset, as real halls
  // describe each task; they hold none of the hall's markers.
  std::string title;
  std::string shop;
};

struct SimBuyer {
  std::string id;            // value of the ridBuyer2 radio
  std::string label;         // text after <label>, code page 936 bytes as on the page
  int weekly_count = 0;      // "本周已接：N,"
  bool show_count = true;    // false: the piece carries no "本周已接：" marker
};

enum class PageCharset { kGbkDeclaredGb2312, kUtf8Declared };

// What goes wrong with an answer. Every request is read and recorded before its fault
// plays; waits (kDelay, kTrickle, kTrickleHead, kStall) end early when the client goes
// away or the simulator stops, and the connection is then closed unanswered.
enum class Fault {
  kNone,
  kRefuse,        // the listening socket is closed (open connections too): connections are
                  // refused; chosen for one request, that request's connection is closed unanswered
  kDelay,         // answer normally after delay
  kDropMidBody,   // send headers and half the body, then close
  kStatus500,     // "500 Internal Server Error" with a short page
  kGarbage,       // bytes that are not HTTP, then close
  kHugePage,      // a well-formed page of huge_page_bytes
  kEmptyReply,    // close without sending anything
  kTrickle,       // the head at once, then one body byte every delay, round and round, for
                  // ever (no Content-Length: the body would end with the connection)
  kTrickleHead,   // the status line, then one header line every delay, for ever
  kCloseAfterPost,  // a POST is read and recorded, then its connection closed unanswered;
                    // other methods are answered as usual
  // These two come gzipped whether the request asks for it or not.
  kCompressionBomb,  // 200, a gzip body of some 200 KB inflating to kBombInflatedBytes of zeros
  kCorruptGzip,      // the usual answer, its gzip body broken halfway through the deflate data
  kStall,         // nothing is answered; the connection stays open until the client goes away
  kReset,         // the connection is reset (the client sees ECONNRESET) without an answer
  kStandIn,       // the stand-in answer: a status with its Retry-After, or a page that is not
                  // the one asked for (a service slowing a client down, or challenging it)
};

// What a service sends in place of the page asked for.
enum class StandInPage {
  kStatusNote,    // a short page naming the status, "<h1>429 Too Many Requests</h1>"
  kVerification,  // a verification page titled 安全验证, asking the visitor to prove a human
  kMaintenance,   // a maintenance notice titled 系统维护
};

// The answer of Fault::kStandIn, in the service's charset:
//   {.status = 429, .retry_after = "6"}           a slow-down
//   {.page = StandInPage::kVerification}         a verification page sent with 200
struct StandIn {
  int status = 200;
  std::string retry_after;  // sent as "Retry-After: VALUE" when not empty
  StandInPage page = StandInPage::kStatusNote;
};

// The fault one request meets, with the wait for kDelay, kTrickle and kTrickleHead and the
// answer of kStandIn (sent after the wait, when one is given).
struct FaultChoice {
  Fault fault = Fault::kNone;
  std::chrono::milliseconds delay{0};
  StandIn stand_in;
};

struct Scenario {
  // Login: any non-empty user name logs in when accept_any_login; otherwise only
  // login_user. The member page shows account_name for login_user and for preset
  // sessions, and any other accepted name as it was typed.
  bool accept_any_login = true;
  std::string login_user = "worker01";
  std::string account_name = "worker01";  // shown between the member page markers
  // Sessions the service accepts besides those it issued through /login.
  std::set<std::string> preset_sessions = {"test-session"};
  bool session_expired = false;           // every session is refused (login page instead)
  // GET /login logs this user in at once, as GET /login?auto=1&user=NAME does: a worker
  // who logs in inside a browser that the test cannot type into. Empty: the form.
  std::string login_page_user;

  std::vector<SimTask> tasks;
  PageCharset charset = PageCharset::kGbkDeclaredGb2312;
  std::string task_hall_override;         // raw page bytes served instead, when not empty

  // Check endpoint: msg per task id (UTF-8, as the answer is); tasks not listed answer
  // default_check_msg.
  std::map<std::string, std::string> check_msg;
  std::string default_check_msg = "nolifang";

  std::vector<SimBuyer> buyers = {{"1001", "buyer-a", 5}, {"1002", "buyer-b", 3}};
  std::string view_state = "/wEPDwUKMTY1NDU2MTA1MmRk";
  std::string view_state_generator = "4F6D0E2C";
  std::set<std::string> taken_tasks;      // buyer page says "当前任务已被其它接手接走"
  // The post-back answers "成功抢到此任务" for these tasks (empty: every task not taken)
  // when its form carries the page's two hidden values, a listed buyer and hidBuyer=1.
  std::set<std::string> grabbable_tasks;
  bool remove_grabbed_tasks = false;      // a grabbed task leaves the hall (demo)
  // Tasks that appear over time, newest first in the hall, above the tasks listed, each
  // staying until a post-back takes it; later grabs find it taken (taken_tasks). A new
  // release starts again from its day 0.
  std::optional<TaskRelease> release;

  // Lines added to every answer, e.g. "set-cookie: a=1; path=/" or "Set-Cookie: b=deleted".
  std::vector<std::string> extra_header_lines;
  // Lines added to the answers of requests whose target starts with the key, after those:
  // {"/Ajax/", {"Set-Cookie: checked=1; path=/"}}.
  std::map<std::string, std::vector<std::string>> header_lines_by_path;
  // A service that wants the check first: a task's buyer page shows no form (and no
  // buyers) until that task was checked.
  bool buyer_form_after_check = false;

  // The fault of requests whose target starts with fault_path (empty: every path).
  // kRefuse cannot see a path: it refuses every connection.
  Fault fault = Fault::kNone;
  std::string fault_path;
  std::chrono::milliseconds delay{0};     // kDelay, kTrickle, kTrickleHead, kStandIn
  std::size_t huge_page_bytes = 8 * 1024 * 1024;
  // How many requests the fault hits before it is spent (fault becomes kNone); 0: all.
  int fault_count = 0;
  // The fault hits requests received from fault_from and before fault_until (unset: no
  // bound); the first request past fault_until finds it spent. kRefuse sees neither.
  std::optional<std::chrono::steady_clock::time_point> fault_from;
  std::optional<std::chrono::steady_clock::time_point> fault_until;
  StandIn stand_in;                       // kStandIn
  // When set, picks every request's fault instead of fault, fault_path, fault_count and
  // delay (fault = kRefuse still refuses connections). It is called after the request is
  // recorded, on the connection's thread, under no lock of the simulator, so it may call
  // the simulator; calls for several connections run at once, so it must be thread-safe.
  // Each call runs on a copy taken with the scenario: state it changes, a seeded
  // generator say, belongs outside it (captured by reference, with its own mutex).
  //   s.fault_for_request = [](const RecordedRequest& r) {
  //     return r.target().starts_with("/Ajax/") ? FaultChoice{Fault::kDelay, 2s} : FaultChoice{};
  //   };
  std::function<FaultChoice(const RecordedRequest&)> fault_for_request;

  // Gzip for requests whose Accept-Encoding asks for it, as a server with dynamic
  // compression does; false: every answer goes out as it is.
  bool compress = true;
};

// A task of Scenario::release: when it appeared, and who took it when.
struct ReleasedTask {
  std::string id;
  std::chrono::steady_clock::time_point released_at;
  std::string taken_by;  // the ASP.NET_SessionId of the post-back that took it; empty while in the hall
  std::chrono::steady_clock::time_point taken_at{};
};

// A scenario with a few dozen varied tasks, some taken or needing video verification,
// and one that can be grabbed.
Scenario demo_scenario();

// Where the simulator listens: port (0: a free one), address, congestion control.
using ListenOptions = loopback::ListenOptions;

class SiteSimulator {
 public:
  // port 0 picks a free port on 127.0.0.1.
  explicit SiteSimulator(int port = 0);
  explicit SiteSimulator(ListenOptions options);
  ~SiteSimulator();
  SiteSimulator(const SiteSimulator&) = delete;
  SiteSimulator& operator=(const SiteSimulator&) = delete;

  bool start();
  void stop();
  int port() const;
  // "http://www.localhost:PORT" on 127.0.0.1, else "http://ADDRESS:PORT"
  std::string site_address() const;

  Scenario scenario() const;
  void set_scenario(const Scenario& scenario);
  // Changes the running scenario in place, at once for every thread:
  //   sim.change_scenario([](Scenario& s) { s.fault = Fault::kRefuse; });
  void change_scenario(const std::function<void(Scenario&)>& change);

  std::vector<RecordedRequest> requests() const;
  void clear_requests();
  // Task ids whose post-back succeeded, in order.
  std::vector<std::string> grabbed_tasks() const;
  // The tasks the release has put in the hall by the last request, in order of release.
  std::vector<ReleasedTask> released_tasks() const;
  // Connections accepted since the simulator was made; requests on one connection
  // share their RecordedRequest::connection.
  std::size_t accepted_connections() const;
  // Waits until at least count requests were recorded; false on time-out.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qtf::sim
