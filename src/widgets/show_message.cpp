#include "widgets/show_message.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <deque>

#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

constexpr std::string_view kYesCaption = "\xCA\xC7";  // 是
constexpr std::string_view kNoCaption = "\xB7\xF1";   // 否

struct AnswerAhead {
  QMessageBox::StandardButton button;
  std::function<bool()> when;
  std::chrono::milliseconds limit;
};

struct AnswersAhead {
  std::deque<AnswerAhead> answers;
  std::vector<MessageBoxes::Shown> shown;
  // Matters only once the queue is empty; a queued answer goes first.
  bool answer_unasked = false;
};

AnswersAhead& answers_ahead() {
  static AnswersAhead state;
  return state;
}

// The program's message form with the given buttons; default is Enter's and Esc's.
QMessageBox::StandardButton run_message_form(std::string_view text, QMessageBox::StandardButtons buttons,
                     QMessageBox::StandardButton default_button) {
  // Over the window the worker is at (Qt keeps it within the screen).
  QMessageBox box(QMessageBox::NoIcon, shown_text(kMessageTitle), shown_text(text), buttons,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setTextFormat(Qt::PlainText);  // a page's text is never taken for markup
  box.setDefaultButton(default_button);
  box.setEscapeButton(default_button);
  if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(shown_text(kYesCaption));
  if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(shown_text(kNoCaption));
  return MessageBoxes::run(box);
}

}  // namespace

void show_message(std::string_view text) { run_message_form(text, QMessageBox::Ok, QMessageBox::Ok); }

bool ask_question(std::string_view text) {
  return run_message_form(text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxes::set_next_answer(QMessageBox::StandardButton answer, std::function<bool()> when,
                                   std::chrono::milliseconds limit) {
  answers_ahead().answers.push_back({answer, std::move(when), limit});
}

void MessageBoxes::answer_unasked_with_default(bool on) { answers_ahead().answer_unasked = on; }

const std::vector<MessageBoxes::Shown>& MessageBoxes::shown() { return answers_ahead().shown; }

QStringList MessageBoxes::shown_texts() {
  QStringList texts;
  for (const Shown& box : shown()) texts << box.text;
  return texts;
}

// Assigns into the same static object, so a reference obtained from shown() stays valid but then
// sees an empty list.
void MessageBoxes::reset() { answers_ahead() = {}; }

QMessageBox::StandardButton MessageBoxes::run(QMessageBox& box) {
  AnswersAhead& state = answers_ahead();
  // The worker answers: nothing is kept.
  if (state.answers.empty() && !state.answer_unasked) return static_cast<QMessageBox::StandardButton>(box.exec());
  const auto default_button = box.standardButton(box.defaultButton());
  // Recorded before the answer is chosen, so a box that never opens is listed too.
  state.shown.push_back(
      {box.windowTitle(), box.text(), box.icon(), box.standardButtons(), default_button, box.windowModality()});
  if (state.answers.empty()) return default_button;
  // Taken off the queue before exec(), because the nested event loop may raise another box, which
  // must get the next answer and not this one.
  const AnswerAhead answer = std::move(state.answers.front());
  state.answers.pop_front();
  if (!answer.when) return answer.button;

  // Opened for real: its modal loop runs until the condition holds or the time is up.
  const auto deadline = std::chrono::steady_clock::now() + answer.limit;
  QTimer check;
  // The lambda holds references to locals; that works because exec() returns before they go out of
  // scope, and the timer dies with them.
  QObject::connect(&check, &QTimer::timeout, &box, [&] {
    if (answer.when() || std::chrono::steady_clock::now() >= deadline) box.done(answer.button);
  });
  check.start(5);
  box.exec();
  // The queued button is returned whatever closed the box, even when the time limit ran out with
  // the condition still false.
  return answer.button;
}

}  // namespace qtf
