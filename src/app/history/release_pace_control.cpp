#include "app/history/release_pace_control.h"

#include <QCheckBox>
#include <QPushButton>
#include <chrono>
#include <utility>

#include "history/history_reader.h"
#include "history/sqlite_connection.h"
#include "tasks/pace/release_plan.h"
#include "tasks/pace/release_rate.h"
#include "tasks/hosting/hosting_filter.h"
#include "widgets/shown_text.h"

namespace qtf {
namespace {

constexpr int kLearnAgainMs = 60 * 60 * 1000;
// A tick in flight is not kept waiting for the disk: the read comes this much later.
constexpr int kAfterTheTickMs = 1000;

}  // namespace

ReleasePaceControl::ReleasePaceControl(MainWindow& window, TaskWorkflow& workflow, Settings& settings,
                                       std::string history_path, const Clocks& clocks)
    : window_(window),
      workflow_(workflow),
      settings_(settings),
      history_path_(std::move(history_path)),
      clocks_(clocks) {
  QCheckBox& box = *window_.release_pace_box;
  box.setEnabled(!history_path_.empty());
  box.setChecked(!history_path_.empty() && settings_.release_pace());
  learn_again_.setSingleShot(true);
  connect(&learn_again_, &QTimer::timeout, this, &ReleasePaceControl::follow_box);
  connect(&box, &QCheckBox::toggled, this, [this](bool on) {
    settings_.set_release_pace(on);
    follow_box();
  });
  connect(window_.hosting_button, &QPushButton::clicked, this, &ReleasePaceControl::follow_box);
  follow_box();
}

std::optional<std::array<double, 24>> ReleasePaceControl::planned_requests_today() const {
  HostingClock::duration period = workflow_.schedule().period();
  if (!workflow_.hosting_runs()) {
    period = hosting_period_of(text_of(window_.period_box->text()));
  }
  if (period <= HostingClock::duration::zero()) return std::nullopt;
  const WeekPeriods periods = workflow_.planned_periods(period);
  const std::array<double, 24> within = hours_within(workflow_.schedule().hours());
  const int today = hour_of_week(clocks_.wall_now()) / 24 * 24;
  std::array<double, 24> requests{};
  for (int hour = 0; hour < 24; ++hour) {
    const double seconds = std::chrono::duration<double>(periods[static_cast<std::size_t>(today + hour)]).count();
    requests[static_cast<std::size_t>(hour)] = within[static_cast<std::size_t>(hour)] * 3600 / seconds;
  }
  return requests;
}

void ReleasePaceControl::follow_box() {
  if (!window_.release_pace_box->isChecked()) {
    learn_again_.stop();
    workflow_.set_release_rate(std::nullopt);
    return;
  }
  if (workflow_.busy()) {
    learn_again_.start(kAfterTheTickMs);
    return;
  }
  ReleaseHistory seen;
  try {
    seen = HistoryReader(history_path_).release_history(clocks_.wall_now());
  } catch (const SqliteError&) {
    // A history that cannot be read teaches nothing: the pace stays even, and says why.
  }
  workflow_.set_release_rate(estimate_release_rate(seen));
  learn_again_.start(kLearnAgainMs);
}

}  // namespace qtf
