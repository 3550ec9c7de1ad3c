#include "fault_play.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gzip_body.h"
#include "loopback_socket.h"
#include "site_pages.h"
#include "site_service.h"
#include "wire_text.h"

namespace qtf::sim {
namespace {

using loopback::send_all;
using loopback::wait_for_hangup;
using namespace std::string_view_literals;

// The sv suffix keeps the zero bytes inside the text; built from a plain pointer, the view would
// end at the first one.
constexpr std::string_view kGarbage = "\x15\x03\x01\x00\x02\x02\x0a\xff\xfe not a web server \x00\x01\r\n\r\n"sv;
constexpr std::chrono::milliseconds kUntilHangup{-1};

// The scenario's own fault for request, spending one of its fault_count; past its
// fault_until it is spent.
FaultChoice spend_scenario_fault(Scenario& live, const RecordedRequest& request) {
  if (!request.target().starts_with(live.fault_path)) return {};
  if (live.fault_from && request.received_at < *live.fault_from) return {};
  // The window includes fault_from and excludes fault_until. The first matching request at or
  // after its end switches the fault off for good.
  if (live.fault_until && request.received_at >= *live.fault_until) {
    live.fault = Fault::kNone;
    return {};
  }
  const FaultChoice choice{live.fault, live.delay, live.stand_in};
  // The choice is copied first, so the request that uses up the count still gets the fault. With
  // fault_count 2, the first request leaves 1, the second leaves 0 and clears the fault, and the
  // third is answered normally. A count that starts at 0 is never lowered, so the fault goes on.
  if (choice.fault != Fault::kNone && live.fault_count > 0 && --live.fault_count == 0) live.fault = Fault::kNone;
  return choice;
}

// A fault's own page, in the service's usual charset.
ServiceAnswer gbk_page(int status, std::string body) {
  return {.status = status, .content_type = "text/html; charset=gb2312", .body = std::move(body)};
}

// A status with its Retry-After, or a page in place of the one asked for.
ServiceAnswer stand_in_answer(const StandIn& stand_in) {
  std::string body;
  switch (stand_in.page) {
    case StandInPage::kVerification: body = verification_page(); break;
    case StandInPage::kMaintenance: body = maintenance_page(); break;
    case StandInPage::kStatusNote:
      body = "<html><body><h1>" + std::to_string(stand_in.status) + " " +
             std::string(reason_phrase(stand_in.status)) + "</h1></body></html>";
      break;
  }
  ServiceAnswer answer = gbk_page(stand_in.status, std::move(body));
  if (!stand_in.retry_after.empty()) answer.headers.emplace_back("Retry-After", stand_in.retry_after);
  return answer;
}

void send_gzipped(ServiceAnswer& answer, std::string gzip_body) {
  answer.body = std::move(gzip_body);
  answer.headers.emplace_back("Content-Encoding", "gzip");
  answer.headers.emplace_back("Vary", "Accept-Encoding");
}

// Sends start, then piece(0), piece(1), ... one every delay until the client goes away or
// fd is shut down.
void trickle(int fd, std::string_view start, const std::function<std::string(std::size_t)>& piece,
             std::chrono::milliseconds delay) {
  if (!send_all(fd, start)) return;
  // The wait both sets the pace and notices the client leaving, so even piece(0) comes one delay
  // after start.
  for (std::size_t n = 0; !wait_for_hangup(fd, delay) && send_all(fd, piece(n)); ++n) {
  }
}

}  // namespace

bool play_answer(SimState& state, int fd, const RecordedRequest& request, bool client_wants_close) {
  Scenario scenario;
  FaultChoice choice;
  {
    std::lock_guard lock(state.mutex);
    scenario = state.scenario;
    if (!scenario.fault_for_request) choice = spend_scenario_fault(state.scenario, request);
  }
  if (scenario.fault_for_request) choice = scenario.fault_for_request(request);
  const Fault fault = choice.fault;
  const bool head_only = request.method() == "HEAD";
  const Framing framing = client_wants_close ? Framing::kLengthThenClose : Framing::kLengthKeepOpen;
  std::vector<std::string> header_lines = scenario.extra_header_lines;
  for (const auto& [path, lines] : scenario.header_lines_by_path) {
    if (request.target().starts_with(path)) header_lines.insert(header_lines.end(), lines.begin(), lines.end());
  }

  ServiceAnswer answer;
  switch (fault) {
    case Fault::kRefuse:
    case Fault::kEmptyReply:
      return false;
    case Fault::kStall:
      wait_for_hangup(fd, kUntilHangup);
      return false;
    case Fault::kReset:
      loopback::reset_on_close(fd);
      return false;
    case Fault::kCloseAfterPost:
      if (request.method() == "POST") return false;
      answer = answer_request(state, request);
      break;
    case Fault::kGarbage:
      send_all(fd, kGarbage);
      return false;
    case Fault::kStatus500:
      answer = gbk_page(500, "<html><body><h1>500 Internal Server Error</h1></body></html>");
      break;
    case Fault::kHugePage:
      answer = gbk_page(200, huge_page(scenario.huge_page_bytes));
      break;
    case Fault::kStandIn:
      if (wait_for_hangup(fd, choice.delay)) return false;  // a stand-in that comes late
      answer = stand_in_answer(choice.stand_in);
      break;
    case Fault::kDelay:
      if (wait_for_hangup(fd, choice.delay)) return false;
      answer = answer_request(state, request);
      break;
    case Fault::kCompressionBomb:
      answer = gbk_page(200, "");
      send_gzipped(answer, compression_bomb());
      break;
    case Fault::kCorruptGzip:
      answer = answer_request(state, request);
      send_gzipped(answer, corrupt_gzip(answer.body));
      break;
    case Fault::kTrickle:
    case Fault::kTrickleHead:
    case Fault::kDropMidBody:
    case Fault::kNone:
      answer = answer_request(state, request);
      break;
  }
  if (fault != Fault::kCompressionBomb && fault != Fault::kCorruptGzip && scenario.compress &&
      !answer.body.empty() && accepts_gzip(request.header("Accept-Encoding"))) {
    send_gzipped(answer, gzip_compressed(answer.body));
  }

  if (fault == Fault::kTrickle) {
    const std::string& body = answer.body.empty() ? std::string(" ") : answer.body;
    trickle(fd, answer_head(answer, header_lines, Framing::kUntilClose),
            [&](std::size_t n) { return std::string(1, body[n % body.size()]); }, choice.delay);
    return false;
  }
  const std::string head = answer_head(answer, header_lines, framing);
  if (fault == Fault::kTrickleHead) {
    // The answer's own lines first, then made-up ones, never the empty line that ends a head.
    const std::vector<std::string> lines = split_lines(std::string_view(head).substr(0, head.size() - 4));
    trickle(fd, "", [&](std::size_t n) {
      return (n < lines.size() ? lines[n] : "X-Trickle: " + std::to_string(n)) + "\r\n";
    }, choice.delay);
    return false;
  }
  if (fault == Fault::kDropMidBody) {
    send_all(fd, head);
    send_all(fd, std::string_view(answer.body).substr(0, answer.body.size() / 2));
    return false;
  }
  return send_all(fd, head) && (head_only || send_all(fd, answer.body)) && framing == Framing::kLengthKeepOpen;
}

}  // namespace qtf::sim
