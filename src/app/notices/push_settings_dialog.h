// The dialog "推送设置": the Apprise URLs that pushes go to, one a line, a test push to the
// URLs as edited with an outcome for each line, and how to install apprise when it is
// missing; how often a take's notice repeats and a digest goes out, and the alarm's volume;
// whether the program starts with the session and resumes hosting it ran at its end. 取消
// or its close box asks whether to save what was changed. It saves through the program's
// Settings, which tells a failed write itself.
//
//   PushSettingsDialog dialog(settings, &window);
//   dialog.exec();
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <optional>
#include <vector>

#include "app/notices/apprise_push.h"
#include "settings/settings.h"
#include "text/text_types.h"

namespace qtf {

class PushSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows the URLs set, one per line. settings must outlive the dialog.
  explicit PushSettingsDialog(Settings& settings, QWidget* parent = nullptr);

  // The controls, by object name.
  QPlainTextEdit* urls_edit;    // push_urls_edit: one URL a line
  QLabel* install_hint;         // apprise_install_hint: shown while apprise is missing
  QLabel* outcome_label;        // push_outcome_label: what the test push came to, a line per URL
  QPushButton* test_button;     // push_test_button: 发送测试
  QPushButton* save_button;     // push_save_button: 保存, then closes
  QPushButton* cancel_button;   // push_cancel_button: 取消
  QSpinBox* repeat_minutes_box;  // take_repeat_minutes_box: minutes between a take's repeats; 0: once
  QSpinBox* digest_hours_box;    // digest_hours_box: hours between digests while hosting; 0: none
  QSpinBox* alarm_volume_box;    // alarm_volume_box: the alarm's volume in percent; 0: muted
  QCheckBox* autostart_box;      // autostart_box: 随系统启动, to the tray
  QCheckBox* resume_box;         // resume_hosting_box: 启动时继续上次的托管

  // 取消, Esc or the close box: with the URLs, a number or the start changed, asks whether
  // to save them first.
  void reject() override;

 private:
  // A URL as typed, and the line it stands on, from 1.
  struct EditedUrl {
    int line;
    Text url;
  };
  // The URLs as edited, a line each, blank lines left out; nullopt, with the reason shown,
  // when a line holds more than one.
  std::optional<std::vector<EditedUrl>> edited_urls();
  void send_test();
  void show_outcomes(const PushOutcomes& outcomes);
  // The repeat, digest or volume box differs from the setting.
  bool schedule_changed() const;
  // A start box differs from the setting.
  bool start_changed() const;
  void save();

  Settings& settings_;
  std::vector<int> test_lines_;  // the line of each URL of the test under way
  ApprisePush* push_;
};

}  // namespace qtf
