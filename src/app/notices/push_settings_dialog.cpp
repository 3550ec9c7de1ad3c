/*
 * Fills its controls from the settings and writes nothing back until save(). Testing, saving and
 * cancelling all read the text box through edited_urls(), which refuses a line with several URLs
 * and remembers the line number of each one. A test goes out through the dialog's own ApprisePush
 * with the URLs as typed, saved or not, and its finished signal brings the outcomes to
 * show_outcomes(). Cancelling compares the controls with the current settings and may turn into a
 * save, which closes the dialog only when the URLs are acceptable.
 */
#include "app/notices/push_settings_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/window_frame.h"
#include "settings/push_settings.h"
#include "widgets/program_icon.h"
#include "widgets/show_message.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

// The literal is broken before "dingtalk" because a hex escape takes every hex digit that follows:
// \xA2 and d in one literal would be read as a single escape. Adjacent literals are joined only
// after their escapes are read.
constexpr std::string_view kUrlHelp =  // 每行一个 Apprise 推送地址，例如 bark://…、schan://…、dingtalk://…、…
    "\xC3\xBF\xD0\xD0\xD2\xBB\xB8\xF6 Apprise \xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7\xA3\xAC\xC0\xFD\xC8\xE7 "
    "bark://\xA1\xAD\xA1\xA2schan://\xA1\xAD\xA1\xA2" "dingtalk://\xA1\xAD\xA1\xA2tgram://\xA1\xAD\xA1\xA2"
    "ntfy://\xA1\xAD\xA1\xA2json://\xA1\xAD\xA1\xA2mailto://\xA1\xAD";
constexpr std::string_view kTestCaption = "\xB7\xA2\xCB\xCD\xB2\xE2\xCA\xD4";  // 发送测试
constexpr std::string_view kSaveCaption = "\xB1\xA3\xB4\xE6";                  // 保存
constexpr std::string_view kCancelCaption = "\xC8\xA1\xCF\xFB";                // 取消
constexpr std::string_view kInstallHint =  // 未找到 apprise 命令，请安装：sudo apt install apprise
    "\xCE\xB4\xD5\xD2\xB5\xBD apprise \xC3\xFC\xC1\xEE\xA3\xAC\xC7\xEB\xB0\xB2\xD7\xB0\xA3\xBAsudo apt install apprise";
constexpr std::string_view kSending = "\xD5\xFD\xD4\xDA\xB7\xA2\xCB\xCD\xB2\xE2\xCA\xD4\xCD\xC6\xCB\xCD\xA1\xAD";  // 正在发送测试推送…
constexpr std::string_view kNotSaved = "\xA3\xAC\xCE\xB4\xB1\xA3\xB4\xE6";  // ，未保存
constexpr std::string_view kLinePrefix = "\xB5\xDA ";      // 第
constexpr std::string_view kLineSuffix = " \xD0\xD0\xA3\xBA";  // 行：
constexpr std::string_view kOneUrlALine =  // 一行只写一个推送地址
    "\xD2\xBB\xD0\xD0\xD6\xBB\xD0\xB4\xD2\xBB\xB8\xF6\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7";
constexpr std::string_view kSaveChanges =  // 推送设置已修改，是否保存？
    "\xCD\xC6\xCB\xCD\xC9\xE8\xD6\xC3\xD2\xD1\xD0\xDE\xB8\xC4\xA3\xAC\xCA\xC7\xB7\xF1\xB1\xA3"
    "\xB4\xE6\xA3\xBF";
constexpr std::string_view kTestTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xB2\xE2\xCA\xD4\xCD\xC6\xCB\xCD";  // 栖桐坊测试推送
constexpr std::string_view kTestBody =  // 推送设置可用，托管中的通知会发到这里。
    "\xCD\xC6\xCB\xCD\xC9\xE8\xD6\xC3\xBF\xC9\xD3\xC3\xA3\xAC\xCD\xD0\xB9\xDC\xD6\xD0\xB5\xC4\xCD\xA8\xD6\xAA"
    "\xBB\xE1\xB7\xA2\xB5\xBD\xD5\xE2\xC0\xEF\xA1\xA3";

// The break before the digit 0 keeps it out of the hex escape in front of it; the two labels below
// do the same.
constexpr std::string_view kRepeatLabel =  // 抢到任务后每隔几分钟重复提醒（0：只提醒一次）
    "\xC7\xC0\xB5\xBD\xC8\xCE\xCE\xF1\xBA\xF3\xC3\xBF\xB8\xF4\xBC\xB8\xB7\xD6\xD6\xD3\xD6\xD8\xB8\xB4\xCC\xE1\xD0\xD1"
    "\xA3\xA8" "0\xA3\xBA\xD6\xBB\xCC\xE1\xD0\xD1\xD2\xBB\xB4\xCE\xA3\xA9";
constexpr std::string_view kDigestLabel =  // 每隔几小时推送一次托管汇报（0：不推送）
    "\xC3\xBF\xB8\xF4\xBC\xB8\xD0\xA1\xCA\xB1\xCD\xC6\xCB\xCD\xD2\xBB\xB4\xCE\xCD\xD0\xB9\xDC\xBB\xE3\xB1\xA8"
    "\xA3\xA8" "0\xA3\xBA\xB2\xBB\xCD\xC6\xCB\xCD\xA3\xA9";
constexpr std::string_view kAlarmVolumeLabel =  // 抢到任务后的提醒声音音量（0：静音）
    "\xC7\xC0\xB5\xBD\xC8\xCE\xCE\xF1\xBA\xF3\xB5\xC4\xCC\xE1\xD0\xD1\xC9\xF9\xD2\xF4\xD2\xF4\xC1\xBF"
    "\xA3\xA8" "0\xA3\xBA\xBE\xB2\xD2\xF4\xA3\xA9";

constexpr std::string_view kAutostartCaption = "\xCB\xE6\xCF\xB5\xCD\xB3\xC6\xF4\xB6\xAF";  // 随系统启动
constexpr std::string_view kResumeCaption =  // 启动时继续上次的托管
    "\xC6\xF4\xB6\xAF\xCA\xB1\xBC\xCC\xD0\xF8\xC9\xCF\xB4\xCE\xB5\xC4\xCD\xD0\xB9\xDC";

// Hands the control back with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename Control>
Control* named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// Texts from the program or the worker: never markup.
QLabel* plain_label(std::string_view text, const char* name) {
  auto* label = named(new QLabel(shown_text(text)), name);
  // A QLabel left to itself guesses the format and would render text that looks like rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

QSpinBox* number_box(const char* name, int longest, int value) {
  auto* box = named(new QSpinBox, name);
  // The range comes first: a spin box starts with 0 to 99 and cuts a value to its range, so 120
  // set before this would become 99.
  box->setRange(0, longest);
  box->setValue(value);
  return box;
}

QCheckBox* check_box(std::string_view caption, const char* name, bool checked) {
  auto* box = named(new QCheckBox(shown_text(caption)), name);
  box->setChecked(checked);
  return box;
}

QPushButton* button(std::string_view caption, const char* name) {
  auto* control = named(new QPushButton(shown_text(caption)), name);
  // Inside a dialog a push button is auto-default and takes the Enter key while focused. Turning
  // that off leaves Enter to the one button made default, save_button.
  control->setAutoDefault(false);
  return control;
}

}  // namespace

PushSettingsDialog::PushSettingsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings), push_(new ApprisePush(this)) {
  setObjectName(QStringLiteral("PushSettingsDialog"));
  setWindowTitle(shown_text(kPushSettingsCaption));  // named after the button that opens it
  setWindowIcon(program_icon());
  use_gui_font(*this);

  urls_edit = named(new QPlainTextEdit, "push_urls_edit");
  // Without wrapping, a line on the screen is a line of the text, so the line numbers in the
  // messages can be counted by eye.
  urls_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  QStringList urls;
  for (const Text& url : settings_.push_urls()) urls.append(shown_text(url));
  urls_edit->setPlainText(urls.join(QLatin1Char('\n')));
  install_hint = plain_label(kInstallHint, "apprise_install_hint");
  install_hint->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the command can be copied
  // Looked up once as the dialog opens; after that a test's outcome decides whether the hint
  // shows.
  install_hint->setVisible(find_apprise().isEmpty());
  outcome_label = plain_label({}, "push_outcome_label");
  test_button = button(kTestCaption, "push_test_button");
  save_button = button(kSaveCaption, "push_save_button");
  save_button->setDefault(true);
  cancel_button = button(kCancelCaption, "push_cancel_button");

  repeat_minutes_box =
      number_box("take_repeat_minutes_box", kLongestTakeRepeatMinutes, settings_.take_repeat_minutes());
  digest_hours_box = number_box("digest_hours_box", kLongestDigestHours, settings_.digest_hours());
  alarm_volume_box = number_box("alarm_volume_box", kLoudestAlarmPercent, settings_.alarm_volume());
  alarm_volume_box->setSuffix(QStringLiteral(" %"));
  auto* schedule = new QFormLayout;
  schedule->addRow(plain_label(kRepeatLabel, "take_repeat_label"), repeat_minutes_box);
  schedule->addRow(plain_label(kAlarmVolumeLabel, "alarm_volume_label"), alarm_volume_box);
  schedule->addRow(plain_label(kDigestLabel, "digest_label"), digest_hours_box);
  autostart_box = check_box(kAutostartCaption, "autostart_box", settings_.starts_with_session());
  resume_box = check_box(kResumeCaption, "resume_hosting_box", settings_.resume_hosting());
  auto* start = new QHBoxLayout;
  start->addWidget(autostart_box);
  start->addWidget(resume_box);
  start->addStretch();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(test_button);
  buttons->addStretch();
  buttons->addWidget(save_button);
  buttons->addWidget(cancel_button);
  // This layout belongs to the dialog, so the widgets and inner layouts added to it, created
  // without a parent, become the dialog's and are deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plain_label(kUrlHelp, "push_url_help"));
  layout->addWidget(urls_edit);
  layout->addWidget(install_hint);
  layout->addWidget(outcome_label);
  layout->addLayout(schedule);
  layout->addLayout(start);
  layout->addLayout(buttons);
  resize(520, 360);

  connect(test_button, &QPushButton::clicked, this, &PushSettingsDialog::send_test);
  connect(save_button, &QPushButton::clicked, this, &PushSettingsDialog::save);
  // reject is virtual, so the click runs this class's override with its question, as Esc does.
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
  connect(push_, &ApprisePush::finished, this, &PushSettingsDialog::show_outcomes);
}

std::optional<std::vector<PushSettingsDialog::EditedUrl>> PushSettingsDialog::edited_urls() {
  std::vector<EditedUrl> urls;
  const QStringList lines = urls_edit->toPlainText().split(QLatin1Char('\n'));
  for (int line = 1; line <= lines.size(); ++line) {
    // Splitting on blanks also drops spaces around a URL, and a line of blanks yields no piece at
    // all.
    TextArray pieces = split_push_urls(push_urls_from_utf8(lines[line - 1].toStdString()));
    if (pieces.empty()) continue;
    if (pieces.size() > 1) {
      Text reason = Text(kLinePrefix) + std::to_string(line) + Text(kLineSuffix) + Text(kOneUrlALine);
      outcome_label->setText(shown_text(reason));
      return std::nullopt;
    }
    urls.push_back({line, std::move(pieces.front())});
  }
  return urls;
}

void PushSettingsDialog::send_test() {
  const std::optional<std::vector<EditedUrl>> edited = edited_urls();
  if (!edited) return;
  TextArray urls;
  // Kept in step with urls: entry i is the line that URL i was typed on, which show_outcomes()
  // relies on.
  test_lines_.clear();
  for (const EditedUrl& url : *edited) {
    urls.push_back(url.url);
    test_lines_.push_back(url.line);
  }
  // Both the button and the text are set before the send, so that an outcome can't be overwritten
  // by them.
  test_button->setEnabled(false);  // one test at a time, so that the outcome shown is its own
  outcome_label->setText(shown_text(kSending));
  push_->send({.title = Text(kTestTitle), .lines = {Text(kTestBody)}}, urls);
}

void PushSettingsDialog::show_outcomes(const PushOutcomes& outcomes) {
  test_button->setEnabled(true);
  Text text;
  if (outcomes.size() > 1 && outcomes.size() == test_lines_.size()) {
    // Numbered by the line the worker typed each URL on.
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      if (i > 0) text += '\n';
      text += kLinePrefix;
      text += std::to_string(test_lines_[i]);
      text += kLineSuffix;
      text += push_outcome_text(outcomes[i]);
    }
  } else {
    text = push_outcomes_text(outcomes, "\n");
  }
  outcome_label->setText(shown_text(text));
  // The hint goes with the outcome that calls for it, never beside a later one.
  install_hint->setVisible(outcomes.front().kind == PushOutcome::Kind::kAppriseMissing);
}

void PushSettingsDialog::reject() {
  // Text that can't be parsed counts as a change, so the question is asked and urls, then empty,
  // is not compared. Otherwise the lists are compared in order: swapping two URLs is a change,
  // adding a blank line is not.
  const std::optional<std::vector<EditedUrl>> edited = edited_urls();
  TextArray urls;
  if (edited) {
    for (const EditedUrl& url : *edited) urls.push_back(url.url);
  }
  // A URL that just tested fine is not lost to a click on 取消.
  if ((!edited || urls != settings_.push_urls() || schedule_changed() || start_changed()) &&
      ask_question(kSaveChanges)) {
    // If save() refuses the URLs, the dialog stays open with the reason shown, and the edits are
    // kept.
    save();
    return;
  }
  QDialog::reject();
}

// Compares with the settings as they are now, not as they were when the dialog opened.
bool PushSettingsDialog::schedule_changed() const {
  return repeat_minutes_box->value() != settings_.take_repeat_minutes() ||
         digest_hours_box->value() != settings_.digest_hours() ||
         alarm_volume_box->value() != settings_.alarm_volume();
}

bool PushSettingsDialog::start_changed() const {
  return autostart_box->isChecked() != settings_.starts_with_session() ||
         resume_box->isChecked() != settings_.resume_hosting();
}

void PushSettingsDialog::save() {
  const std::optional<std::vector<EditedUrl>> edited = edited_urls();
  if (!edited) return;
  TextArray urls;
  for (const EditedUrl& url : *edited) urls.push_back(url.url);
  // Every URL is checked before the first setter runs, so one that is too long leaves all the
  // settings as they were. A URL of exactly kLongestPushUrl passes.
  for (const Text& url : urls) {
    if (url.size() > kLongestPushUrl)
      return outcome_label->setText(shown_text(push_url_too_long_text() + Text(kNotSaved)));
  }
  settings_.set_push_urls(urls);
  // Only what the worker changed: a default stays a default, not a written value.
  if (repeat_minutes_box->value() != settings_.take_repeat_minutes()) {
    settings_.set_take_repeat_minutes(repeat_minutes_box->value());
  }
  if (digest_hours_box->value() != settings_.digest_hours()) {
    settings_.set_digest_hours(digest_hours_box->value());
  }
  if (alarm_volume_box->value() != settings_.alarm_volume()) settings_.set_alarm_volume(alarm_volume_box->value());
  // Like the URLs, this is passed on even when unchanged, unlike the numbers and the resume
  // choice.
  settings_.set_starts_with_session(autostart_box->isChecked());
  if (resume_box->isChecked() != settings_.resume_hosting()) settings_.set_resume_hosting(resume_box->isChecked());
  // Closes through accept(), which does not pass through the question in reject().
  accept();
}

}  // namespace qtf
