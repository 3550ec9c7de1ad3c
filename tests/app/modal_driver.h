// Driving modal windows from tests: a click that opens a modal loop returns only when
// the loop ends, so what happens inside it is scripted ahead on a timer.
//
//   MessageCatcher messages;                    // dismisses every message box
//   window.refresh_button->click();
//   EXPECT_EQ(messages.texts(), QStringList{"请您先登录栖桐坊"});
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace qtf {

// What a dismissed message box looked like.
struct SeenMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon;
  int button_count;
  Qt::WindowModality modality;
};

// While alive, clicks OK on every message box that shows up and remembers it.
class MessageCatcher {
 public:
  // when_shown runs while each box is still up, before it is dismissed.
  explicit MessageCatcher(std::function<void()> when_shown = {});
  const std::vector<SeenMessage>& seen() const { return seen_; }
  QStringList texts() const;

 private:
  QTimer timer_;
  std::function<void()> when_shown_;
  std::vector<SeenMessage> seen_;
};

// Steps run in order from a timer; a step returning false is tried again at the next
// tick. Past the time limit every modal window is closed so the test can go on.
class ModalScript {
 public:
  explicit ModalScript(std::chrono::milliseconds limit);
  ModalScript& then(std::string what, std::function<bool()> step);
  void start();
  bool finished() const { return next_ == steps_.size(); }
  // The step that never completed, for the failure message.
  std::string stuck_at() const { return finished() ? std::string() : steps_[next_].first; }

 private:
  void tick();

  QTimer timer_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::milliseconds limit_;
  std::vector<std::pair<std::string, std::function<bool()>>> steps_;
  std::size_t next_ = 0;
};

// Closes every modal window left open.
void close_modal_windows();

}  // namespace qtf
