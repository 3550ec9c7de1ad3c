#include <string_view>

#include "tasks/grab_task.h"
#include "tasks/task_hall.h"
#include "tasks/task_workflow.h"
#include "text/text_numbers.h"
#include "text/text_ops.h"
#include "text/text_search.h"

namespace qtf {
namespace {

constexpr const char* kNotMatching = "\xb2\xbb\xb7\xfb\xba\xcf\xcc\xf5\xbc\xfe";  // 不符合条件

constexpr double kMargin = 0.0000001;

// Requests let window events run, so a tick or a refresh can start inside another.
// Holding the flag keeps a second one out: it is skipped, and the timer brings the
// next tick a period later.
class BusyScope {
 public:
  explicit BusyScope(TaskWorkflow& flow) : flow_(flow) { flow_.busy = true; }
  ~BusyScope() { flow_.busy = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TaskWorkflow& flow_;
};

int box_integer(const TaskWindow& window, FilterBox box) { return to_integer(window.box_text(box)); }

// Price strictly between low and high, reward strictly above minimum; the first
// failing test decides.
bool row_passes_filter(const TaskWindow& window, int row, int low, int high, int minimum) {
  return to_number(window.cell(row, kPriceColumn)) - low > kMargin &&
         to_number(window.cell(row, kPriceColumn)) - high < -kMargin &&
         to_number(window.cell(row, kRewardColumn)) - minimum > kMargin;
}

// Seconds typed into the period box as whole milliseconds, truncated; 0 (stopped) for
// nothing, non-positive and non-numbers, and capped at what the timer can hold.
long long timer_period_from_seconds(const Text& seconds_text) {
  const double milliseconds = to_number(seconds_text) * 1000;
  if (!(milliseconds >= 1)) return 0;
  if (milliseconds >= kLongestTimerPeriod) return kLongestTimerPeriod;
  return static_cast<long long>(milliseconds);
}

TakenTask taken_task(const TaskWindow& window, int row, const Text& status) {
  const std::size_t marker = status.find(kTaskTakenStatusPrefix);
  return {.task_id = trim(window.cell(row, kTaskIdColumn)),
          .price = window.cell(row, kPriceColumn),
          .reward = window.cell(row, kRewardColumn),
          .buyer_label = marker == Text::npos ? Text() : status.substr(marker + kTaskTakenStatusPrefix.size())};
}

}  // namespace

void on_refresh_clicked(TaskWorkflow& flow) {
  if (!flow.window.require_login() || flow.busy) return;
  BusyScope busy(flow);
  refresh_task_list(flow);
}

void on_hosting_clicked(TaskWorkflow& flow) {
  TaskWindow& window = flow.window;
  if (!window.require_login()) return;
  window.set_timer_period(timer_period_from_seconds(window.box_text(FilterBox::kPeriod)));
  for (const auto& [key, box] : kFilterSettingKeys) window.save_filter_setting(key, trim(window.box_text(box)));
}

void auto_grab_tick(TaskWorkflow& flow) {
  if (flow.busy) return;
  BusyScope busy(flow);
  refresh_task_list(flow);

  TaskWindow& window = flow.window;
  const int low = box_integer(window, FilterBox::kPriceLow);
  const int high = box_integer(window, FilterBox::kPriceHigh);
  const int minimum = box_integer(window, FilterBox::kMinReward);
  const int count = window.row_count();
  for (int row = 0; row < count; ++row) {
    const Text status = row_passes_filter(window, row, low, high, minimum)
                            ? grab_task(flow, trim(window.cell(row, kTaskIdColumn)))
                            : Text(kNotMatching);
    window.set_cell(row, kStatusColumn, status);
    if (find(status, kTaskTakenText) != -1) {
      window.set_timer_period(0);
      window.report_task_taken(taken_task(window, row, status));
      return;
    }
  }
}

}  // namespace qtf
