/*
 * A QTimer polls for the active modal widget or runs the next scripted step, so test code gets
 * control inside a nested event loop. MessageCatcher starts polling on construction, while
 * ModalScript needs its steps added first and then start().
 */
#include "modal_driver.h"

#include <QAbstractButton>
#include <QApplication>

namespace qtf {

MessageCatcher::MessageCatcher(std::function<void()> when_shown) : when_shown_(std::move(when_shown)) {
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen_.push_back({box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), box->windowModality()});
    if (when_shown_) when_shown_();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->close();
    }
  });
  timer_.start(10);
}

QStringList MessageCatcher::texts() const {
  QStringList texts;
  for (const SeenMessage& m : seen_) texts << m.text;
  return texts;
}

ModalScript::ModalScript(std::chrono::milliseconds limit) : limit_(limit) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

ModalScript& ModalScript::then(std::string what, std::function<bool()> step) {
  steps_.emplace_back(std::move(what), std::move(step));
  return *this;
}

void ModalScript::start() {
  deadline_ = std::chrono::steady_clock::now() + limit_;
  timer_.start(20);
}

void ModalScript::tick() {
  if (finished()) {
    timer_.stop();
    return;
  }
  // The timer is left running past the deadline, so a modal window that opens later is closed at a
  // following tick too.
  if (std::chrono::steady_clock::now() > deadline_) {
    close_modal_windows();
    return;
  }
  timer_.stop();  // a step may run a modal loop itself
  if (steps_[next_].second()) ++next_;
  if (!finished()) timer_.start(20);
}

void close_modal_windows() {
  // Ten tries bound the loop, since a window may ignore close() and stay the active one.
  for (int guard = 0; guard < 10; ++guard) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modal->close();
  }
}

}  // namespace qtf
