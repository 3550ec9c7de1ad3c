// The dialog 推送设置 over real widgets: the stored URLs, saving, the test push through
// the real apprise command, the install hint, and the start boxes.
#include "app/notices/push_settings_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <filesystem>
#include <optional>

#include "settings/autostart_entry.h"
#include "settings/settings_file.h"
#include "testing/file_mode.h"
#include "testing/reserved_port.h"
#include "testing/utf8_text.h"
#include "push_fakes.h"
#include "window_test_guard.h"

namespace qtf {
namespace {

// Settings that are not the dialog's own. The tests compare the whole file with these lines plus
// what the dialog adds, so a save that dropped, reordered or rewrote one of them would fail.
const std::string kFilterLines = "[shaixuan]\r\nje1=10\r\nje2=20\r\nyj=3\r\npl=1\r\n";

// Each test calls open() with the text of a settings file, works the real widgets, and then
// compares the file through saved_file(). Calling open() again stands for reopening the dialog
// later, on whatever the file holds by then.
class PushSettingsDialogTest : public ::testing::Test {
 protected:
  // The dialog shown, once the settings file holds file_text.
  PushSettingsDialog& open(const std::string& file_text) {
    // The dialog was built on *settings_, so it goes first. Both are gone before the new text is
    // written, so the old pair cannot touch it afterwards. A reference returned by an earlier
    // open() is dangling from here on.
    dialog_.reset();
    settings_.reset();
    // The chmod that follows lets everyone read the file, so the 0600 checked after a save has to
    // come from the code under test and not from how the file was created.
    dir_.write("pz.ini", file_text);
    ::chmod(path_.c_str(), 0644);
    settings_ = std::make_unique<Settings>(Settings::Files{
        .settings = path_, .autostart = autostart_path_, .autostart_program = "/usr/bin/qitongfang"});
    dialog_ = std::make_unique<PushSettingsDialog>(*settings_);
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }
  // The settings file once every change so far is written.
  std::string saved_file() {
    // The read goes to the disk, so without the flush it could miss a change that Settings still
    // holds.
    settings_->flush();
    return dir_.read("pz.ini");
  }

  WindowTestGuard guard_;
  TempDir dir_;
  // Members are initialised in the order of declaration, so dir_ has to stay above the two paths
  // made from it.
  const std::string path_ = settings_file_path(dir_.path());
  const std::string autostart_path_ = dir_.file("qitongfang.desktop");
  // Has to stay above dialog_: members are destroyed in reverse order, so the dialog ends before
  // the Settings it was built on.
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<PushSettingsDialog> dialog_;
};

TEST_F(PushSettingsDialogTest, ShowsTheStoredUrlsOnePerLine) {
  PushSettingsDialog& dialog = open(kFilterLines + "[tuisong]\r\nurl=bark://key@host ntfy://topic\r\n");
  EXPECT_EQ(dialog.windowTitle(), utf8("推送设置"));
  // The single space between the stored URLs becomes a line break in the box.
  EXPECT_EQ(dialog.urls_edit->toPlainText(), "bark://key@host\nntfy://topic");
}

TEST_F(PushSettingsDialogTest, SaveWritesTheUrlsIntoAPrivateFileAndCloses) {
  PushSettingsDialog& dialog = open(kFilterLines);
  // Three URLs come out of this: the empty line and the final line break add none, and the spaces
  // and the tab around the second are trimmed. The file joins them with single spaces.
  dialog.urls_edit->setPlainText("bark://key@host\n\n  ntfy://topic\t\ntgram://bot/chat\n");
  dialog.save_button->click();
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=bark://key@host ntfy://topic tgram://bot/chat\r\n");
  EXPECT_EQ(file_mode(path_), 0600u);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// What is typed is saved byte for byte: a character code page 936 lacks is percent-encoded,
// never turned into "?"; a URL too long is refused before anything is written.
TEST_F(PushSettingsDialogTest, SaveKeepsEveryCharacterAndRefusesAUrlTooLong) {
  PushSettingsDialog& dialog = open(kFilterLines);
  // 17 characters of address and 5000 of path make 5017 bytes, over the limit of 4096.
  dialog.urls_edit->setPlainText(QStringLiteral("ntfy://127.0.0.1/") + QString(5000, QLatin1Char('a')));
  dialog.save_button->click();
  EXPECT_EQ(dialog.outcome_label->text(), utf8("推送地址过长（超过 4096 字节），未保存"));
  // Not even an empty [tuisong] section was added. The dialog stays open, so the same one takes
  // the next text.
  EXPECT_EQ(saved_file(), kFilterLines);
  EXPECT_TRUE(dialog.isVisible());

  dialog.urls_edit->setPlainText(utf8("ntfy://主题/😀"));
  dialog.save_button->click();
  // The two Chinese characters are in the code page and take two bytes each. The emoji is not, so
  // its four UTF-8 bytes F0 9F 98 80 are each percent-encoded.
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=ntfy://\xD6\xF7\xCC\xE2/%F0%9F%98%80\r\n");
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PushSettingsDialogTest, ShowsAndSavesHowOftenAndHowLoudTheWorkerIsToldAgain) {
  PushSettingsDialog& dialog = open(kFilterLines);
  EXPECT_EQ(dialog.repeat_minutes_box->value(), 5) << "a take repeats every 5 minutes unless set";
  EXPECT_EQ(dialog.digest_hours_box->value(), 0) << "no digest unless set";
  EXPECT_EQ(dialog.alarm_volume_box->value(), 100) << "the alarm at full volume unless set";
  dialog.digest_hours_box->setValue(4);
  dialog.save_button->click();
  // Only the digest differs from its default, so only huibao is written; url= is written even with
  // no URL.
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=\r\nhuibao=4\r\n") << "the defaults stay unwritten";

  // The argument is evaluated first, so the old Settings is flushed before open() destroys it.
  // From here on, dialog must not be used.
  PushSettingsDialog& again = open(saved_file());
  EXPECT_EQ(again.digest_hours_box->value(), 4);
  again.repeat_minutes_box->setValue(0);
  again.alarm_volume_box->setValue(0);
  again.save_button->click();
  // Zero is written for the repeat and the volume because their defaults are 5 and 100; it is a
  // stored value, not the same as unset.
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=\r\nhuibao=4\r\nchongfu=0\r\nyinliang=0\r\n");
  EXPECT_EQ(open(saved_file()).alarm_volume_box->value(), 0) << "muted";
}

// Both off unless set; 随系统启动 is the autostart entry itself, written and removed.
TEST_F(PushSettingsDialogTest, TheStartBoxesWriteTheAutostartEntryAndTheResumeKey) {
  PushSettingsDialog& dialog = open(kFilterLines);
  EXPECT_FALSE(dialog.autostart_box->isChecked());
  EXPECT_FALSE(dialog.resume_box->isChecked());
  EXPECT_EQ(dialog.autostart_box->text(), utf8("随系统启动"));
  EXPECT_EQ(dialog.resume_box->text(), utf8("启动时继续上次的托管"));
  dialog.autostart_box->setChecked(true);
  dialog.resume_box->setChecked(true);
  dialog.save_button->click();
  // The autostart box leaves no key here; only the resume box does.
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=\r\n[qidong]\r\njixu=1\r\n");
  EXPECT_EQ(dir_.read("qitongfang.desktop"), autostart_entry("/usr/bin/qitongfang"));

  // open() rewrites pz.ini alone, so the entry from the first save is still there, and it is what
  // ticks the autostart box again.
  PushSettingsDialog& again = open(saved_file());
  EXPECT_TRUE(again.autostart_box->isChecked());
  EXPECT_TRUE(again.resume_box->isChecked());
  again.autostart_box->setChecked(false);
  again.save_button->click();
  // Flushed before the entry is looked for, since saved_file() is called only afterwards.
  settings_->flush();
  EXPECT_FALSE(std::filesystem::exists(autostart_path_));
  // The resume box was left ticked, so its key outlives the removal of the entry.
  EXPECT_EQ(saved_file(), kFilterLines + "[tuisong]\r\nurl=\r\n[qidong]\r\njixu=1\r\n");
}

// One URL a line, as the hint says: a line holding two is refused, naming the line.
TEST_F(PushSettingsDialogTest, ALineWithTwoUrlsIsRefusedByItsNumber) {
  PushSettingsDialog& dialog = open(kFilterLines);
  dialog.urls_edit->setPlainText("bark://key@host\n\nntfy://topic tgram://bot/chat");
  dialog.save_button->click();
  EXPECT_EQ(dialog.outcome_label->text(), utf8("第 3 行：一行只写一个推送地址"));
  EXPECT_EQ(saved_file(), kFilterLines);
  EXPECT_TRUE(dialog.isVisible());
  // The test button makes the same check as saving, and refuses within the click: nothing is
  // waited for before the label is read.
  dialog.test_button->click();
  EXPECT_EQ(dialog.outcome_label->text(), utf8("第 3 行：一行只写一个推送地址"));
  EXPECT_TRUE(dialog.test_button->isEnabled()) << "no test was sent";
}

// 取消 and the close box: without a change they close; with one they ask whether to save,
// and 是 saves it (a URL that just tested fine is not lost), 否 drops it.
TEST_F(PushSettingsDialogTest, CancellingAChangeAsksWhetherToSave) {
  const std::string stored = kFilterLines + "[tuisong]\r\nurl=bark://key@host\r\n";
  // A row that leaves out the last fields sets those boxes to what they already show. Blank lines
  // around the same URL are no change either, as the URLs are compared and not the raw text.
  struct Case {
    const char* name;
    QString urls;
    bool close_box;
    std::optional<QMessageBox::StandardButton> answer;  // nullopt: nothing asked
    std::string file;
    int repeat_minutes = 5;  // as the file holds it: unset
    bool resume = false;     // 启动时继续上次的托管 ticked
    int alarm_volume = 100;  // as the file holds it: unset
  } cases[] = {
      {"unchanged, 取消", "bark://key@host", false, std::nullopt, stored},
      {"only blank lines added", "\nbark://key@host\n\n", true, std::nullopt, stored},
      {"changed, 取消, 否", "bark://key@host\nntfy://topic", false, QMessageBox::No, stored},
      {"changed, 取消, 是", "bark://key@host\nntfy://topic", false, QMessageBox::Yes,
       kFilterLines + "[tuisong]\r\nurl=bark://key@host ntfy://topic\r\n"},
      {"changed, close box, 是", "ntfy://topic", true, QMessageBox::Yes,
       kFilterLines + "[tuisong]\r\nurl=ntfy://topic\r\n"},
      {"repeats changed, 取消, 是", "bark://key@host", false, QMessageBox::Yes,
       kFilterLines + "[tuisong]\r\nurl=bark://key@host\r\nchongfu=10\r\n", 10},
      {"start changed, 取消, 否", "bark://key@host", false, QMessageBox::No, stored, 5, true},
      {"volume changed, close box, 是", "bark://key@host", true, QMessageBox::Yes,
       kFilterLines + "[tuisong]\r\nurl=bark://key@host\r\nyinliang=30\r\n", 5, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of shown texts is compared whole, so a question from the previous row must not
    // remain in it.
    MessageBoxes::reset();
    MessageBoxes::answer_unasked_with_default(true);
    if (c.answer) MessageBoxes::set_next_answer(*c.answer);
    PushSettingsDialog& dialog = open(stored);
    // Every field is set in every row, even to its present value: setting a box to what it holds
    // must not count as a change.
    dialog.urls_edit->setPlainText(c.urls);
    dialog.repeat_minutes_box->setValue(c.repeat_minutes);
    dialog.resume_box->setChecked(c.resume);
    dialog.alarm_volume_box->setValue(c.alarm_volume);
    if (c.close_box) {
      dialog.close();
    } else {
      dialog.cancel_button->click();
    }
    EXPECT_EQ(MessageBoxes::shown_texts(),
              c.answer ? QStringList{utf8("推送设置已修改，是否保存？")} : QStringList{});
    EXPECT_EQ(saved_file(), c.file);
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST_F(PushSettingsDialogTest, TestPushGoesToTheEditedUrlsAndShowsItsOutcome) {
  PushRecorder service;
  ASSERT_TRUE(service.start());
  PushRecorder rejecting(PushRecorder::Reply::kNotFound);
  ASSERT_TRUE(rejecting.start());
  const ReservedPort nothing_listens;
  // The count runs on over the rows, so their order matters: 1 after the first, still 1 through
  // three rows that never reach this service, then 2 and 3. The refused push goes to the other
  // recorder and leaves it at 3.
  struct Case {
    const char* name;
    QString urls;
    const char* outcome;
    int pushes;  // the service's count after it
  } cases[] = {
      {"service answers", service.json_url(), "推送已发送", 1},
      {"nothing listens", QStringLiteral("json://127.0.0.1:%1/push").arg(nothing_listens.port()), "推送未发送：推送服务拒绝连接",
       1},
      {"unknown scheme", QStringLiteral("nosuchscheme://127.0.0.1/push"), "推送未发送：apprise 不认识的推送地址", 1},
      {"too long", QStringLiteral("json://127.0.0.1:9/") + QString(200'000, QLatin1Char('a')),
       "推送未发送：推送地址过长（超过 4096 字节）", 1},
      {"a URL with an emoji", service.json_url() + QString::fromUtf8("/😀"), "推送已发送",
       2},
      {"an outcome per line, numbered by the line", QStringLiteral("nosuchscheme://x\n\n") + service.json_url(),
       "第 1 行：推送未发送：apprise 不认识的推送地址\n第 3 行：推送已发送", 3},
      {"the push service refuses the request", rejecting.json_url(), "推送未发送：推送服务拒绝了请求（404）", 3},
      {"no URL", QStringLiteral(" \n"), "推送未发送：未设置推送地址", 3},
  };
  // One dialog serves all the rows, so each outcome has to replace the one before it.
  PushSettingsDialog& dialog = open(kFilterLines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog.urls_edit->setPlainText(c.urls);
    dialog.test_button->click();
    // No event loop has run since the click, so the click itself must set this text and disable
    // the button, even for a row with no URL to send to.
    EXPECT_EQ(dialog.outcome_label->text(), utf8("正在发送测试推送…"));
    EXPECT_FALSE(dialog.test_button->isEnabled());
    // The button being enabled again marks the end of the test push. A failure stops here, because
    // clicking a disabled button does nothing and the later rows would mean little.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.test_button->isEnabled(); }, 20000));
    // With one URL the outcome stands alone. With several, each gets its line number, and the
    // skipped empty line still counts: 1 and 3.
    EXPECT_EQ(dialog.outcome_label->text(), utf8(c.outcome));
    EXPECT_EQ(service.bodies.size(), c.pushes);
  }
  EXPECT_EQ(QJsonDocument::fromJson(service.bodies[0]).object().value("title").toString(), utf8("栖桐坊测试推送"));
  EXPECT_EQ(saved_file(), kFilterLines) << "a test saves nothing";
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PushSettingsDialogTest, SaysHowToInstallAppriseWhileItIsMissing) {
  {
    PushSettingsDialog& dialog = open(kFilterLines);
    EXPECT_FALSE(dialog.install_hint->isVisible()) << "apprise is installed here";
  }
  // Comes before open(), because the hint is expected as soon as the dialog shows, before any test
  // push.
  PathWithoutApprise no_apprise_on_path;
  PushSettingsDialog& dialog = open(kFilterLines);
  EXPECT_TRUE(dialog.install_hint->isVisible());
  EXPECT_EQ(dialog.install_hint->text(), utf8("未找到 apprise 命令，请安装：sudo apt install apprise"));
  dialog.urls_edit->setPlainText("json://127.0.0.1:9/push");
  dialog.test_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.test_button->isEnabled(); }, 5000));
  EXPECT_EQ(dialog.outcome_label->text(), utf8("推送未发送：未安装 apprise"));
}

// Once apprise is there, the hint does not stay beside the next outcome.
TEST_F(PushSettingsDialogTest, TheInstallHintGoesWithTheOutcomeThatCalledForIt) {
  PushRecorder service;
  ASSERT_TRUE(service.start());
  // Held by pointer so that it can end in mid-test while the dialog stays open.
  auto no_apprise_on_path = std::make_unique<PathWithoutApprise>();
  PushSettingsDialog& dialog = open(kFilterLines);
  dialog.urls_edit->setPlainText(service.json_url());
  dialog.test_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.test_button->isEnabled(); }, 5000));
  EXPECT_TRUE(dialog.install_hint->isVisible());

  no_apprise_on_path.reset();  // installed meanwhile
  // The dialog is not reopened, so this click has to look for the command afresh instead of
  // relying on the earlier failure.
  dialog.test_button->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.test_button->isEnabled(); }, 20000));
  EXPECT_EQ(dialog.outcome_label->text(), utf8("推送已发送"));
  EXPECT_FALSE(dialog.install_hint->isVisible());
}

}  // namespace
}  // namespace qtf
