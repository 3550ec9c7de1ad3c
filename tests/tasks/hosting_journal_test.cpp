#include "tasks/hosting/hosting_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/hosting/task_workflow.h"
#include "testing/manual_clocks.h"
#include "testing/memory_task_window.h"
#include "testing/poll_request_loop.h"

namespace qtf {
namespace {

TEST(TaskTry, TellsTheGrabsOutcome) {
  const Text lost_at_check =  // 该任务已被其它接手接走
      "\xb8\xc3\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf";
  const Text video = "\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4";  // 视频认证
  const Text withdrawn = "\xcf\xc2\xbc\xdc";              // 下架
  const Text taken_by_word = "\xb3\xc9\xb9\xa6\xc7\xc0\xb5\xbd\xc8\xce\xce\xf1";  // 成功抢到任务
  struct Case {
    const char* name;
    GrabOutcome outcome;
    TryOutcome try_outcome;
    Text detail;
  };
  const std::vector<Case> cases = {
      {"taken", taken_for("buyer-b"), TryOutcome::kTaken, "buyer-b"},
      {"taken, as the service's own message says", check_refusal(taken_by_word), TryOutcome::kTaken, ""},
      {"lost on the buyer page", lost_on_buyer_page(), TryOutcome::kLostToOther, ""},
      {"lost at the check", check_refusal(lost_at_check), TryOutcome::kLostToOther, ""},
      {"the check let it on, the post-back did not take it", not_taken(), TryOutcome::kPostBackFailed, ""},
      {"the check gave nothing", GrabOutcome{}, TryOutcome::kRequestFailed, ""},
      {"video verification: refused with the row's text", check_refusal(video), TryOutcome::kRefused,
       check_refusal(video).row_text},
      {"withdrawn: refused with the check's text", check_refusal(withdrawn), TryOutcome::kRefused, withdrawn},
  };
  const SeenTask task{.task_id = "17", .price = "12.00", .reward = "3.50", .passed = true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(task_try(42, task, c.outcome),
              (TaskTry{.at = 42, .task_id = "17", .price = "12.00", .reward = "3.50", .outcome = c.try_outcome,
                       .detail = c.detail}));
  }
}

// What the journal heard, as text: "start 1000", "stop worker", "tick".
struct RecordingJournal : HostingJournal {
  std::vector<std::string> heard;
  void hosting_started(std::time_t, long long period_ms) override {
    heard.push_back("start " + std::to_string(period_ms));
  }
  void hosting_stopped(std::time_t, HostingStopReason why) override {
    switch (why) {
      case HostingStopReason::kWorker: return heard.push_back("stop worker");
      case HostingStopReason::kNoPeriod: return heard.push_back("stop no period");
      case HostingStopReason::kProgramEnded: return heard.push_back("stop program ended");
      case HostingStopReason::kTaskTaken:
      case HostingStopReason::kOutsideHours:
      case HostingStopReason::kAccountLimit: return heard.push_back("stop other");
    }
  }
  void tick_ended(TickRecord) override { heard.push_back("tick"); }
};

// A workflow logged in, its journal recording, a filter typed in.
class HostingJournalTest : public ::testing::Test {
 protected:
  HostingJournalTest() {
    session_.log_in("worker01");
    window_.boxes[FilterBox::kPriceLow] = "10";
    window_.boxes[FilterBox::kPriceHigh] = "20";
  }

  MemoryTaskWindow window_;
  PollRequestLoop loop_;
  ServiceSession session_{loop_.requests(), "http://127.0.0.1:9"};
  ManualClocks clocks_{1700000000};
  RecordingJournal journal_;
  TaskWorkflow flow_{window_, session_, clocks_, &journal_};
};

// The journal hears hosting start and stop, not the clicks that change neither.
TEST_F(HostingJournalTest, HearsHostingStartAndStopOnly) {
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> heard;
  };
  const auto click_start = [&](const char* seconds) {
    return [&, seconds] {
      window_.boxes[FilterBox::kPeriod] = seconds;
      flow_.hosting_clicked();
    };
  };
  const std::vector<Step> steps = {
      {"start", click_start("1"), {"start 1000"}},
      {"start again with another period", click_start("2"), {"start 1000"}},
      {"stop", [&] { flow_.stop_hosting_clicked(); }, {"start 1000", "stop worker"}},
      {"stop again", [&] { flow_.stop_hosting_clicked(); }, {"start 1000", "stop worker"}},
      {"start", click_start("0.5"), {"start 1000", "stop worker", "start 500"}},
      {"start without a period", click_start(""), {"start 1000", "stop worker", "start 500", "stop no period"}},
      {"the program ends while stopped", [&] { flow_.program_ending(); },
       {"start 1000", "stop worker", "start 500", "stop no period"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(journal_.heard, step.heard);
  }
}

// The program's end stops hosting and says why, once.
TEST_F(HostingJournalTest, TheProgramsEndStopsHostingAndSaysSo) {
  window_.boxes[FilterBox::kPeriod] = "1";
  flow_.hosting_clicked();
  ASSERT_TRUE(window_.timer_at);

  flow_.program_ending();
  EXPECT_FALSE(flow_.hosting_runs());
  EXPECT_FALSE(window_.timer_at) << "no tick after the end";
  flow_.program_ending();
  EXPECT_EQ(journal_.heard, (std::vector<std::string>{"start 1000", "stop program ended"}));
}

}  // namespace
}  // namespace qtf
