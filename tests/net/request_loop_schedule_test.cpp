// The request loop under a seeded schedule of faults: many transfers whose answers come
// at once, late, never, reset or a byte at a time, and ends that start new transfers (some
// of which fail before they are sent) while others fall due. After every run each transfer
// ended exactly once, from the loop's top; none was given up before its own time-out;
// every request reached the service or failed on its own error. A loop dropped mid-flight
// runs no end afterwards. A failing run names its seed; QTF_FAULT_SEEDS,
// QTF_FAULT_TRANSFERS and QTF_FAULT_CONCURRENCY make a longer run (scripts/fault-schedule).
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "net/http_request.h"
#include "site_simulator.h"
#include "testing/fault_schedule.h"
#include "testing/poll_request_loop.h"
#include "text/code_page.h"

namespace qtf {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTimeOut = 1s;

struct Transfer {
  bool valid_url = true;
  Clock::time_point started;
  Clock::time_point ended;
  int ends = 0;
  Text status;
};

// Figures of a run, for the long run's report.
struct Figures {
  long long transfers = 0;
  long long answered = 0;
  long long given_up = 0;
  long long failed_otherwise = 0;
  Clock::duration longest_past_time_out{};
};

class ScheduledRun {
 public:
  ScheduledRun(sim::SiteSimulator& site, std::uint64_t seed, int transfers, int concurrency)
      : site_(site), random_(seed), budget_(transfers), concurrency_(concurrency) {}

  // Starts the first transfers on the loop.
  void start(PollRequestLoop& loop) {
    loop_ = &loop;
    for (int i = 0; i < concurrency_ && started() < budget_; ++i) start_one();
  }
  // Runs the loop until every transfer has ended.
  bool run_to_end() {
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
        kTimeOut * (20 + 4 * budget_ / std::max(concurrency_, 1)));
    return loop_->run_until([this] { return ended_ == started(); }, limit);
  }

  int started() const { return static_cast<int>(transfers_.size()); }
  int ended() const { return ended_; }
  const std::vector<std::unique_ptr<Transfer>>& transfers() const { return transfers_; }
  bool ran_nested() const { return nested_; }

 private:
  void start_one() {
    const int id = started();
    auto transfer = std::make_unique<Transfer>();
    // One in ten ends at once on its own error: its end must come later all the same.
    transfer->valid_url = std::uniform_int_distribution<int>(0, 9)(random_) != 0;
    transfer->started = Clock::now();
    Transfer& t = *transfer;
    transfers_.push_back(std::move(transfer));
    HttpRequestParams params{.url = t.valid_url ? site_.site_address() + "/member/?n=" + std::to_string(id)
                                                : "no scheme/" + std::to_string(id),
                             .timeout_seconds = static_cast<int>(kTimeOut.count())};
    start_http_request(loop_->requests(), std::move(params), [this, &t](HttpResponse r) {
      t.status = std::move(r.status_text);
      on_end(t);
    });
  }

  void on_end(Transfer& t) {
    if (in_end_) nested_ = true;
    in_end_ = true;
    ++t.ends;
    t.ended = Clock::now();
    ++ended_;
    // Most ends go on with another transfer, some with two: the load keeps its level.
    const int more = std::uniform_int_distribution<int>(0, 3)(random_) == 0 ? 2 : 1;
    for (int i = 0; i < more && started() < budget_; ++i) start_one();
    in_end_ = false;
  }

  sim::SiteSimulator& site_;
  std::mt19937_64 random_;
  int budget_;
  int concurrency_;
  PollRequestLoop* loop_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  int ended_ = 0;
  bool in_end_ = false;
  bool nested_ = false;
};

std::set<int> numbers_seen(const sim::SiteSimulator& site) {
  std::set<int> seen;
  for (const sim::RecordedRequest& request : site.requests()) {
    const std::size_t at = request.target().find("?n=");
    if (at != std::string::npos) seen.insert(std::stoi(request.target().substr(at + 3)));
  }
  return seen;
}

void check_run(const ScheduledRun& run, const FaultSchedule& faults, const std::set<int>& seen, Figures& figures) {
  const Text no_answer = utf8_to_gbk("712 服务器未响应!");
  const Text bad_url = utf8_to_gbk("701 解析URL地址失败!");
  const Text not_sent = utf8_to_gbk("711 发送请求失败!");
  EXPECT_FALSE(run.ran_nested()) << "an end ran inside another";
  for (int id = 0; id < run.started(); ++id) {
    const Transfer& t = *run.transfers()[id];
    SCOPED_TRACE("transfer " + std::to_string(id));
    ++figures.transfers;
    ASSERT_EQ(t.ends, 1) << "each transfer ends exactly once";
    if (!t.valid_url) {
      EXPECT_EQ(t.status, bad_url);
      ++figures.failed_otherwise;
      continue;
    }
    EXPECT_TRUE(seen.count(id) == 1 || t.status == not_sent) << "never reached the service: " << t.status;
    const sim::FaultChoice fault = faults.drawn("GET /member/?n=" + std::to_string(id));
    const Clock::duration took = t.ended - t.started;
    if (faults.answers_in_time(fault)) {
      EXPECT_EQ(t.status, "200 OK") << "answered in time, yet ended as " << t.status << " after "
                                    << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
    if (faults.stays_silent_past_time_out(fault)) {
      EXPECT_EQ(t.status, no_answer);
    }
    const bool given_up = faults.stays_silent_past_time_out(fault) || fault.fault == sim::Fault::kTrickle ||
                          fault.fault == sim::Fault::kTrickleHead;
    if (given_up) {
      EXPECT_GE(took, kTimeOut) << "given up before its own time-out";
      ++figures.given_up;
      figures.longest_past_time_out = std::max(figures.longest_past_time_out, took - kTimeOut);
    } else if (t.status == "200 OK") {
      ++figures.answered;
    } else {
      ++figures.failed_otherwise;
    }
  }
}

class RequestLoopSchedule : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RequestLoopSchedule, EveryTransferEndsOnceAtItsOwnTime) {
  const std::uint64_t seed = GetParam();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with QTF_FAULT_SEEDS=" + std::to_string(seed) + ")");
  const int transfers = static_cast<int>(fault_setting("QTF_FAULT_TRANSFERS", 60));
  const int concurrency = static_cast<int>(fault_setting("QTF_FAULT_CONCURRENCY", 16));
  FaultSchedule faults(seed, kTimeOut);
  sim::SiteSimulator site;
  ASSERT_TRUE(site.start());
  site.change_scenario([&faults](sim::Scenario& s) {
    faults.install(s);
    s.compress = false;  // a body trickled a byte at a time stays readable
  });

  Figures figures;
  {
    PollRequestLoop loop;
    ScheduledRun run(site, seed, transfers, concurrency);
    run.start(loop);
    ASSERT_TRUE(run.run_to_end()) << "not every transfer ended";
    EXPECT_EQ(loop.requests().in_flight(), 0u);
    check_run(run, faults, numbers_seen(site), figures);
  }

  // A loop dropped mid-flight, at a time the seed picks: none of its ends runs afterwards.
  {
    auto loop = std::make_unique<PollRequestLoop>();
    ScheduledRun run(site, seed + 1, 4 * concurrency, concurrency);
    run.start(*loop);
    std::mt19937_64 random(seed);
    const auto flight = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random));
    loop->run_until([] { return false; }, flight);
    const int ended = run.ended();
    loop.reset();
    EXPECT_EQ(run.ended(), ended) << "an end ran as its loop went";
  }
  site.stop();
  std::cout << "seed " << seed << ": " << figures.transfers << " transfers, " << figures.answered << " answered, "
            << figures.given_up << " given up at their time-out (at most "
            << std::chrono::duration_cast<std::chrono::milliseconds>(figures.longest_past_time_out).count()
            << " ms past it), " << figures.failed_otherwise << " failed on their own error\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RequestLoopSchedule, ::testing::ValuesIn(fault_seeds({1, 2, 3, 4})));

}  // namespace
}  // namespace qtf
