// The program's message boxes: the one message form (title "信息：", the text, no icon,
// modal to the whole program, over the active window) with a single OK button, or with
// 是 and 否 for a question.
//
//   show_message(kPleaseLogIn);              // returns when the worker dismisses it
//   if (ask_question(kQuitWhileHosting)) …   // false unless the worker chose 是
//
// Window tests answer in the worker's place before the box would open, so that no test
// waits for a box that nobody closes:
//
//   MessageBoxes::set_next_answer(QMessageBox::Yes);
//   window.close();   // the question is recorded and answered without opening
//   MessageBoxes::shown_texts() == QStringList{"托管进行中，确定退出？"};
#pragma once

#include <QMessageBox>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace qtf {

// Shows the code page 936 text and returns when the box is dismissed.
void show_message(std::string_view text);
// Asks the code page 936 question; true when the worker answers 是. The default button,
// Enter and Esc answer 否.
bool ask_question(std::string_view text);

class MessageBoxes {
 public:
  // A box as it was to be shown.
  struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button;
    Qt::WindowModality modality;
  };

  // The next box is answered with answer. Without when, it never opens; with it, it opens
  // and is answered as soon as when() holds, checked on the event loop, or after the time
  // limit at the latest.
  static void set_next_answer(QMessageBox::StandardButton answer, std::function<bool()> when = {},
                              std::chrono::milliseconds limit = std::chrono::seconds(10));
  // While on, a box without an answer set ahead takes its default button and never opens.
  static void answer_unasked_with_default(bool on);
  // Every box answered ahead, or by its default, since the last reset.
  static const std::vector<Shown>& shown();
  static QStringList shown_texts();
  // Forgets the answers set ahead, what was shown, and answering unasked boxes.
  static void reset();

  // The box's answer: the one given ahead, else the worker's.
  static QMessageBox::StandardButton run(QMessageBox& box);
};

}  // namespace qtf
