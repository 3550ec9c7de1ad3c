// 按时段调速 raced for real on loopback over a compressed day. The simulator releases tasks
// following the day's shape, each until the first post-back takes it; the program's own
// hosting (TaskWorkflow on the window in memory, a PollRequestLoop, random intervals on)
// polls with the planner fed a history of that shape, and three rivals poll evenly with
// the program's own request bytes, each with its own session, and grab every new task they
// see. The program starts hosting again at once after each take, as a worker would.
//
// Both of the program's clocks run fast: its steady time kSpeed times real time, so its
// period of 1 s is 10 ms of real time (and every rival polls every 10 ms), and its wall
// time so that a day of the week passes in --day-seconds. A tick's requests take the same
// real time as ever, so they look kSpeed times slower to the program; to its schedule,
// which counts from tick start to tick start, that changes nothing.
//
//   release_contest_bench [--day-seconds N] [--tasks-per-day N]     (60 and 400 without them)
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "release_profile.h"
#include "replay_client.h"
#include "site_simulator.h"
#include "tasks/hosting/task_workflow.h"
#include "testing/memory_task_window.h"
#include "testing/poll_request_loop.h"
#include "testing/run_to_end.h"

namespace qtf::pace_bench {
namespace {

using namespace std::chrono_literals;
using RealClock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kSpeed = 100;
constexpr HostingClock::duration kPeriod = 1s;  // the program's, in its own time
constexpr RealClock::duration kRealPeriod = kPeriod / kSpeed;
constexpr int kRivals = 3;
constexpr const char* kProgramSession = "test-session";
constexpr const char* kTemplateTask = "9000001";  // the task of the tick the rivals copy

// The program's clocks, from real_start on: steady time kSpeed times real time, and wall
// time from a Monday 00:00 at a day per day_length of real time.
class CompressedClocks : public Clocks {
 public:
  CompressedClocks(RealClock::time_point real_start, RealClock::duration day_length)
      : real_start_(real_start), day_length_(day_length) {}
  HostingClock::time_point now() const override { return real_start_ + (RealClock::now() - real_start_) * kSpeed; }
  std::time_t wall_now() const override {
    return kMonday + static_cast<std::time_t>(Seconds(RealClock::now() - real_start_) / Seconds(day_length_) * 86400);
  }
  RealClock::time_point real_at(HostingClock::time_point at) const { return real_start_ + (at - real_start_) / kSpeed; }

 private:
  RealClock::time_point real_start_;
  RealClock::duration day_length_;
};

// A sleep's overshoot, some 60 us, would stretch each of the program's periods, which count
// from the tick's actual start, by kSpeed times that: the last stretch is waited out awake.
void wait_until(RealClock::time_point at) {
  std::this_thread::sleep_until(at - 300us);
  while (RealClock::now() < at) {
  }
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// A recorded request of the program with its session and its task swapped.
sim::RecordedRequest rewritten(sim::RecordedRequest request, std::string_view session, std::string_view task) {
  request.request_line = replaced(replaced(request.request_line, kTemplateTask, task), kProgramSession, session);
  for (std::string& line : request.header_lines) line = replaced(replaced(line, kTemplateTask, task), kProgramSession, session);
  request.body = replaced(replaced(request.body, kTemplateTask, task), kProgramSession, session);
  return request;
}

// The session a request came with.
std::string session_of(const sim::RecordedRequest& request) {
  const std::string cookie = request.header("Cookie");
  constexpr std::string_view kName = "ASP.NET_SessionId=";
  const std::size_t at = cookie.find(kName);
  if (at == std::string::npos) return {};
  const std::size_t from = at + kName.size();
  return cookie.substr(from, cookie.find(';', from) - from);
}

std::vector<std::string> task_ids(std::string_view hall) {
  std::vector<std::string> ids;
  constexpr std::string_view kMarker = "RobTask(";
  for (std::size_t at = 0; (at = hall.find(kMarker, at)) != std::string_view::npos;) {
    at += kMarker.size();
    ids.emplace_back(hall.substr(at, hall.find(')', at) - at));
  }
  return ids;
}

// A rival: a hall request every kRealPeriod on average, start to start, each wait drawn
// from 0.8 to 1.2 periods as 随机间隔 draws them (so that the rivals' phases drift against
// each other and no lucky spacing of three decides a run), from a random phase until end;
// and the check, buyer page and post-back of every task it had not seen before.
void rival(const std::string& site, const std::vector<sim::RecordedRequest>& script, const std::string& session,
           const std::set<std::string>& known, RealClock::time_point start, RealClock::time_point end, unsigned seed) {
  race::ReplayClient client(true);
  std::set<std::string> seen = known;
  std::mt19937 draw(seed);
  const auto periods = [&](double low, double high) {
    return std::chrono::duration_cast<RealClock::duration>(kRealPeriod * std::uniform_real_distribution<>(low, high)(draw));
  };
  const sim::RecordedRequest hall = rewritten(script[0], session, kTemplateTask);
  for (RealClock::time_point next = start + periods(0, 1); next < end;
       next = std::max(next + periods(kShortestRandomWait, kLongestRandomWait), RealClock::now())) {
    std::this_thread::sleep_until(next);
    if (!client.send(site, hall)) continue;
    for (const std::string& id : task_ids(client.body())) {
      if (!seen.insert(id).second) continue;
      for (std::size_t step = 1; step < script.size(); ++step) {
        if (!client.send(site, rewritten(script[step], session, id))) break;
      }
    }
  }
}

// The program (first) and the rivals: their sessions, and what each did in a contest.
struct Client {
  std::string session;
  int won = 0;             // tasks taken, by the simulator's record
  double first_read = 0;   // of the day's releases, the share read first by this client
  int hall_requests = 0;
  int requests = 0;
};

struct Contest {
  int tasks = 0;  // released
  std::vector<Client> clients;
  double mean_delay = 0;  // from a release to the program's next hall read, in its own seconds, over the day
};

class ContestRun {
 public:
  ContestRun() {
    session_.set_cookies(std::string("ASP.NET_SessionId=") + kProgramSession);
    session_.log_in("worker01");
    window_.boxes = {{FilterBox::kPriceLow, "10"}, {FilterBox::kPriceHigh, "20"}, {FilterBox::kMinReward, "3"},
                     {FilterBox::kPeriod, "1"}};
  }

  bool started() const { return started_; }

  // The program's tick that takes kTemplateTask: what the rivals send, with their own
  // session and task.
  std::optional<std::vector<sim::RecordedRequest>> program_script() {
    sim::Scenario scenario;
    scenario.tasks = {{kTemplateTask, "12.00", "3.50"}};
    sim_.set_scenario(scenario);
    sim_.clear_requests();
    const CompressedClocks clocks(RealClock::now(), 24h);
    TaskWorkflow flow(window_, session_, clocks);
    flow.hosting_clicked();
    if (!window_.timer_at) return std::nullopt;
    std::this_thread::sleep_until(clocks.real_at(*window_.timer_at));
    if (!run_to_end(loop_, flow.timer_fired()) || flow.state() != HostingState::kStoppedTaken) return std::nullopt;
    return sim_.requests();
  }

  Contest race(const char* shape, bool planned, const std::vector<sim::RecordedRequest>& script,
               RealClock::duration day_length, double tasks_per_day) {
    const sim::HourWeights weights = *sim::release_shape(shape);
    sim::Scenario scenario;
    // Tasks outside the filter, there from the start: the hall is never empty.
    for (int i = 0; i < 5; ++i) scenario.tasks.push_back({std::to_string(100 + i), "50.00", "5.00"});
    std::set<std::string> known;
    for (const sim::SimTask& task : scenario.tasks) known.insert(task.id);
    scenario.preset_sessions = {kProgramSession};
    for (int i = 1; i <= kRivals; ++i) scenario.preset_sessions.insert("rival-" + std::to_string(i));
    const RealClock::time_point start = RealClock::now() + 50ms;
    const RealClock::time_point end = start + day_length;
    scenario.release = sim::TaskRelease{.hour_weights = weights, .tasks_per_day = tasks_per_day,
                                        .day_length = day_length, .day_start = start, .seed = 1};
    sim_.set_scenario(scenario);
    sim_.clear_requests();

    std::vector<std::thread> threads;
    for (int i = 1; i <= kRivals; ++i) {
      threads.emplace_back([&, i] {
        rival(sim_.site_address(), script, "rival-" + std::to_string(i), known, start, end, static_cast<unsigned>(i));
      });
    }
    host(start, end, day_length, planned ? std::optional(estimate_release_rate(profile_history(weights, tasks_per_day, 8)))
                                         : std::nullopt);
    for (std::thread& thread : threads) thread.join();
    return tally(weights, start, day_length);
  }

 private:
  // The program hosts from start to end, starting again at once after each take.
  void host(RealClock::time_point start, RealClock::time_point end, RealClock::duration day_length,
            const std::optional<ReleaseRate>& rate) {
    std::this_thread::sleep_until(start);
    const CompressedClocks clocks(start, day_length);
    TaskWorkflow flow(window_, session_, clocks);
    flow.set_random_intervals(true);
    flow.set_release_rate(rate);
    flow.hosting_clicked();
    while (window_.timer_at && clocks.real_at(*window_.timer_at) < end) {
      wait_until(clocks.real_at(*window_.timer_at));
      if (!run_to_end(loop_, flow.timer_fired())) break;
      if (flow.state() == HostingState::kStoppedTaken) flow.hosting_clicked();
    }
  }

  Contest tally(const sim::HourWeights& weights, RealClock::time_point start, RealClock::duration day_length) const {
    Contest contest;
    contest.clients.push_back({kProgramSession});
    for (int i = 1; i <= kRivals; ++i) contest.clients.push_back({"rival-" + std::to_string(i)});
    std::vector<std::vector<RealClock::time_point>> reads(contest.clients.size());  // hall reads' arrivals
    for (const sim::RecordedRequest& request : sim_.requests()) {
      const std::string session = session_of(request);
      for (std::size_t i = 0; i < contest.clients.size(); ++i) {
        if (contest.clients[i].session != session) continue;
        ++contest.clients[i].requests;
        if (request.target().starts_with("/member/taskHall/")) reads[i].push_back(request.received_at);
      }
    }
    for (std::size_t i = 0; i < contest.clients.size(); ++i) contest.clients[i].hall_requests = static_cast<int>(reads[i].size());

    // A release at each instant of a fine grid over the day, weighted by the shape's rate:
    // whose read comes first after it, and how long until the program's.
    constexpr int kInstants = 1000000;
    const sim::HourWeights shares = sim::hour_shares(weights);
    double total = 0;
    for (int k = 0; k < kInstants; ++k) {
      const double part = (k + 0.5) / kInstants;
      const RealClock::time_point at = start + std::chrono::duration_cast<RealClock::duration>(day_length * part);
      const double weight = shares[static_cast<std::size_t>(part * 24)];
      std::optional<std::size_t> first;
      RealClock::time_point first_at = RealClock::time_point::max();
      for (std::size_t i = 0; i < reads.size(); ++i) {
        const auto read = std::lower_bound(reads[i].begin(), reads[i].end(), at);
        if (read == reads[i].end()) continue;
        if (*read < first_at) {
          first = i;
          first_at = *read;
        }
        if (i == 0) contest.mean_delay += weight * Seconds(*read - at).count() * kSpeed;
      }
      if (!first) continue;
      contest.clients[*first].first_read += weight;
      total += weight;
    }
    contest.mean_delay /= total;
    for (Client& client : contest.clients) client.first_read /= total;

    for (const sim::ReleasedTask& task : sim_.released_tasks()) {
      ++contest.tasks;
      for (Client& client : contest.clients) client.won += task.taken_by == client.session;
    }
    return contest;
  }

  sim::SiteSimulator sim_;
  bool started_ = sim_.start();
  MemoryTaskWindow window_;
  PollRequestLoop loop_;
  ServiceSession session_{loop_.requests(), sim_.site_address()};
};

int run(RealClock::duration day_length, double tasks_per_day) {
  use_utc();
  ContestRun contest_run;
  if (!contest_run.started()) return std::fputs("the simulator did not start\n", stderr), 1;
  const auto script = contest_run.program_script();
  if (!script || script->size() != 4) return std::fputs("the program's tick did not take the task\n", stderr), 1;

  std::printf("按时段调速 raced on loopback: a day in %.0f s, %.0f tasks a day; the program's clocks %dx real, its "
              "period 1 s (%.0f ms real), random waits on;\n%d rivals polling evenly every %.0f ms with the program's "
              "request bytes; \"planned\" on a history of the day's shape (^%.2f)\n",
              Seconds(day_length).count(), tasks_per_day, kSpeed, Seconds(kRealPeriod).count() * 1000, kRivals,
              Seconds(kRealPeriod).count() * 1000, kReleaseExponent);
  std::printf("%-7s %-8s %6s %7s %6s %7s %13s %7s %8s  %s\n", "shape", "plan", "tasks", "won", "rivals", "/rival",
              "first reads", "/rival", "delay s", "hall/all requests: program, rivals");
  struct Run {
    const char* shape;
    bool planned;
  };
  const Run runs[] = {{"peaks3", false}, {"peaks3", true}, {"day10", true}, {"flat", true}};
  bool met = true;
  for (const Run& r : runs) {
    const Contest c = contest_run.race(r.shape, r.planned, *script, day_length, tasks_per_day);
    const Client& program = c.clients.front();
    double rivals_won = 0;
    double rivals_first = 0;
    std::string requests;
    for (const Client& client : c.clients) {
      if (&client != &program) {
        rivals_won += client.won / static_cast<double>(kRivals);
        rivals_first += client.first_read / kRivals;
      }
      requests += " " + std::to_string(client.hall_requests) + "/" + std::to_string(client.requests);
    }
    const double won_ratio = rivals_won > 0 ? program.won / rivals_won : 0;
    if (r.planned && std::string_view(r.shape) == "peaks3") met = won_ratio >= 1.6;
    std::printf("%-7s %-8s %6d %6.1f%% %5.1f%% %7.2f %6.1f%% %5.1f%% %7.2f %8.3f %s\n", r.shape,
                r.planned ? "planned" : "even", c.tasks, 100.0 * program.won / c.tasks, 100 * rivals_won / c.tasks,
                won_ratio, 100 * program.first_read, 100 * rivals_first, program.first_read / rivals_first, c.mean_delay,
                requests.c_str());
  }
  std::printf("(won: tasks taken, by the simulator's record, and the rivals' mean; first reads and delay: over the day, "
              "releases weighted by the shape,\nthe share whose next hall read was the program's (the rivals' mean), "
              "and the program's mean wait for its next read, in its own seconds)\n"
              "target: on peaks3, planned, the program takes at least 1.6x a rival's mean: %s\n",
              met ? "meets" : "MISSES");
  return 0;
}

}  // namespace
}  // namespace qtf::pace_bench

int main(int argc, char** argv) {
  double day_seconds = 60;
  double tasks_per_day = 400;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--day-seconds") {
      day_seconds = std::atof(argv[i + 1]);
    } else if (option == "--tasks-per-day") {
      tasks_per_day = std::atof(argv[i + 1]);
    } else {
      std::fputs("usage: release_contest_bench [--day-seconds N] [--tasks-per-day N]\n", stderr);
      return 2;
    }
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  const int status = qtf::pace_bench::run(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(day_seconds)),
      tasks_per_day);
  curl_global_cleanup();
  return status;
}
