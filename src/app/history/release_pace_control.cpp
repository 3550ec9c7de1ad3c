#include "app/history/release_pace_control.h"

#include <QCheckBox>
#include <QPushButton>
#include <utility>

#include "history/history_reader.h"
#include "history/sqlite_connection.h"
#include "tasks/pace/release_rate.h"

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
