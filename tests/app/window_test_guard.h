// The fail-safe of every window test: while it lives, a message box that the test did not
// answer ahead takes its default button instead of waiting for a worker, and at its end
// every window the test left open is closed.
//
//   class SomeWindowTest : public ::testing::Test { WindowTestGuard guard_; ... };
#pragma once

#include <QApplication>
#include <QWidget>

#include "widgets/show_message.h"

namespace qtf {

class WindowTestGuard {
 public:
  WindowTestGuard() {
    MessageBoxes::reset();
    MessageBoxes::answer_unasked_with_default(true);
  }
  ~WindowTestGuard() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->close();
    }
    MessageBoxes::reset();
  }
  WindowTestGuard(const WindowTestGuard&) = delete;
  WindowTestGuard& operator=(const WindowTestGuard&) = delete;
};

}  // namespace qtf
