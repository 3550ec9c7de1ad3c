#include "app/window/hosting_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <chrono>
#include <optional>


namespace qtf {

HostingControls::HostingControls(MainWindow& window, TaskWorkflow& workflow, TaskScope& tasks, Settings& settings)
    : window_(window), workflow_(workflow), tasks_(tasks), settings_(settings) {
  bind_buttons();
  bind_pace_boxes();
  bind_hours();
}

void HostingControls::bind_buttons() {
  QObject::connect(window_.refresh_button, &QPushButton::clicked, &window_,
                   [this] { tasks_.start(workflow_.refresh_clicked()); });
  QObject::connect(window_.hosting_button, &QPushButton::clicked, &window_, [this] { workflow_.hosting_clicked(); });
  QObject::connect(window_.stop_hosting_button, &QPushButton::clicked, &window_,
                   [this] { workflow_.stop_hosting_clicked(); });
  QObject::connect(window_.hosting_timer, &QTimer::timeout, &window_, [this] { tasks_.start(workflow_.timer_fired()); });
  // An edit while hosting runs counts once it is done (Enter, or the focus gone), checked
  // as 开始托管 checks it.
  for (QLineEdit* box : {window_.price_low_box, window_.price_high_box, window_.min_reward_box, window_.period_box}) {
    QObject::connect(box, &QLineEdit::editingFinished, &window_, [this] { workflow_.boxes_edited(); });
  }
}

void HostingControls::bind_pace_boxes() {
  // Each box is set before it is bound: the stored value is no change to save.
  workflow_.set_early_buyer_page(settings_.early_buyer_page());
  window_.early_buyer_page_box->setChecked(workflow_.early_buyer_page());
  QObject::connect(window_.early_buyer_page_box, &QCheckBox::toggled, &window_, [this](bool on) {
    workflow_.set_early_buyer_page(on);
    settings_.set_early_buyer_page(on);
  });
  workflow_.set_random_intervals(settings_.random_intervals());
  window_.random_intervals_box->setChecked(workflow_.random_intervals());
  QObject::connect(window_.random_intervals_box, &QCheckBox::toggled, &window_, [this](bool on) {
    workflow_.set_random_intervals(on);
    settings_.set_random_intervals(on);
  });
  const int rest_minutes = settings_.rest_minutes();
  workflow_.set_rest_length(std::chrono::minutes(rest_minutes));
  window_.rest_minutes_box->setValue(rest_minutes);
  QObject::connect(window_.rest_minutes_box, &QSpinBox::valueChanged, &window_, [this](int minutes) {
    workflow_.set_rest_length(std::chrono::minutes(minutes));
    settings_.set_rest_minutes(minutes);
  });
}

HostingHours HostingControls::shown_hours() const {
  if (!window_.hosting_hours_box->isChecked()) return {};
  const auto minutes = [](const QTimeEdit* box) { return box->time().hour() * 60 + box->time().minute(); };
  return {.from = minutes(window_.hours_from_box), .to = minutes(window_.hours_to_box)};
}

void HostingControls::bind_hours() {
  // Ticked, the two clock times; in force and saved once typed (a half-typed time never is).
  const HostingHours hours = settings_.hosting_hours();
  workflow_.set_hours(hours);
  window_.hosting_hours_box->setChecked(!hours.always());
  for (auto [box, minutes] : {std::pair{window_.hours_from_box, hours.from}, std::pair{window_.hours_to_box, hours.to}}) {
    box->setEnabled(!hours.always());
    if (minutes) box->setTime(QTime(*minutes / 60, *minutes % 60));
  }
  const auto hours_edited = [this] {
    const bool on = window_.hosting_hours_box->isChecked();
    window_.hours_from_box->setEnabled(on);
    window_.hours_to_box->setEnabled(on);
    workflow_.set_hours(shown_hours());
    settings_.set_hosting_hours(workflow_.schedule().hours());
  };
  QObject::connect(window_.hosting_hours_box, &QCheckBox::toggled, &window_, hours_edited);
  QObject::connect(window_.hours_from_box, &QTimeEdit::editingFinished, &window_, hours_edited);
  QObject::connect(window_.hours_to_box, &QTimeEdit::editingFinished, &window_, hours_edited);
}

}  // namespace qtf
