// The dialog "推送设置": the Apprise URLs that pushes go to, a test push to the URLs as
// edited, and how to install apprise when it is missing; how often a take's notice repeats
// and a digest goes out. It saves through push_settings.h and reminder_settings.h.
//
//   PushSettingsDialog dialog(settings_path, &window);
//   dialog.exec();
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <string>

#include "app/notices/apprise_push.h"
#include "text/text_types.h"

namespace qtf {

class PushSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows the URLs stored in the settings file, one per line.
  explicit PushSettingsDialog(std::string settings_path, QWidget* parent = nullptr);

  // The controls, by object name.
  QPlainTextEdit* urls_edit;    // push_urls_edit: one URL per line, or blank-separated
  QLabel* install_hint;         // apprise_install_hint: shown while apprise is missing
  QLabel* outcome_label;        // push_outcome_label: what the test push came to, a line per URL
  QPushButton* test_button;     // push_test_button: 发送测试
  QPushButton* save_button;     // push_save_button: 保存, then closes
  QPushButton* cancel_button;   // push_cancel_button: 取消
  QSpinBox* repeat_minutes_box;  // take_repeat_minutes_box: minutes between a take's repeats; 0: once
  QSpinBox* digest_hours_box;    // digest_hours_box: hours between digests while hosting; 0: none

 private:
  TextArray edited_urls() const;
  void send_test();
  void show_outcomes(const PushOutcomes& outcomes);
  void save();

  std::string settings_path_;
  ApprisePush* push_;
};

}  // namespace qtf
