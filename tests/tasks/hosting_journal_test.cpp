#include "tasks/hosting/hosting_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tasks/hosting/task_workflow.h"
#include "testing/memory_task_window.h"
#include "testing/poll_request_loop.h"

namespace qtf {
namespace {

TEST(TaskTry, SortsAGrabStatusIntoItsOutcome) {
  struct Case {
    const char* name;
    Text status;
    TryOutcome outcome;
    Text detail;
  };
  const std::vector<Case> cases = {
      {"taken", "\xb3\xc9\xb9\xa6\xc7\xc0\xb5\xbd\xc8\xce\xce\xf1-----buyer-b", TryOutcome::kTaken, "buyer-b"},
      {"lost on the buyer page",  // 当前任务已被其它接手接走，请刷新页面重新获取新任务
       "\xb5\xb1\xc7\xb0\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf"
       "\xa3\xac\xc7\xeb\xcb\xa2\xd0\xc2\xd2\xb3\xc3\xe6\xd6\xd8\xd0\xc2\xbb\xf1\xc8\xa1\xd0\xc2\xc8\xce\xce\xf1",
       TryOutcome::kLostToOther, ""},
      {"lost at the check",  // 该任务已被其它接手接走
       "\xb8\xc3\xc8\xce\xce\xf1\xd2\xd1\xb1\xbb\xc6\xe4\xcb\xfc\xbd\xd3\xca\xd6\xbd\xd3\xd7\xdf", TryOutcome::kLostToOther,
       ""},
      {"the check let it on, the post-back did not take it", "nolifang", TryOutcome::kPostBackFailed, ""},
      {"the check gave nothing", "", TryOutcome::kRequestFailed, ""},
      {"refused",  // 该任务需要视频认证
       "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4", TryOutcome::kRefused,
       "\xb8\xc3\xc8\xce\xce\xf1\xd0\xe8\xd2\xaa\xca\xd3\xc6\xb5\xc8\xcf\xd6\xa4"},
  };
  const SeenTask task{.task_id = "17", .price = "12.00", .reward = "3.50", .passed = true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(task_try(42, task, c.status),
              (TaskTry{.at = 42, .task_id = "17", .price = "12.00", .reward = "3.50", .outcome = c.outcome,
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
    heard.push_back(why == HostingStopReason::kWorker ? "stop worker" : "stop no period");
  }
  void tick_ended(TickRecord) override { heard.push_back("tick"); }
};

// The journal hears hosting start and stop, not the clicks that change neither.
TEST(HostingJournal, HearsHostingStartAndStopOnly) {
  MemoryTaskWindow window;
  PollRequestLoop loop;
  ServiceSession session{loop.requests(), "http://127.0.0.1:9"};
  session.log_in("worker01");
  TaskWorkflow flow{window, session};
  RecordingJournal journal;
  flow.journal = &journal;
  window.boxes[FilterBox::kPriceLow] = "10";
  window.boxes[FilterBox::kPriceHigh] = "20";
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> heard;
  };
  const auto click_start = [&](const char* seconds) {
    return [&, seconds] {
      window.boxes[FilterBox::kPeriod] = seconds;
      on_hosting_clicked(flow);
    };
  };
  const std::vector<Step> steps = {
      {"start", click_start("1"), {"start 1000"}},
      {"start again with another period", click_start("2"), {"start 1000"}},
      {"stop", [&] { on_stop_hosting_clicked(flow); }, {"start 1000", "stop worker"}},
      {"stop again", [&] { on_stop_hosting_clicked(flow); }, {"start 1000", "stop worker"}},
      {"start", click_start("0.5"), {"start 1000", "stop worker", "start 500"}},
      {"start without a period", click_start(""), {"start 1000", "stop worker", "start 500", "stop no period"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(journal.heard, step.heard);
  }
}

}  // namespace
}  // namespace qtf
