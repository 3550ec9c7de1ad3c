// An await that goes on from the top of Qt's event loop, out of whatever call the
// coroutine was resumed in: a request's end must not open a modal box inside itself.
//
//   const Text name = co_await member_account_name(...);
//   co_await NextTurn();
//   show_message(kLoginSucceeded);
#pragma once

#include <QTimer>

#include <coroutine>
#include <memory>

namespace qtf {

class NextTurn {
 public:
  NextTurn() = default;
  NextTurn(const NextTurn&) = delete;
  NextTurn& operator=(const NextTurn&) = delete;
  // Destroyed while it waits (its coroutine was cancelled): the posted call does nothing.
  ~NextTurn() { *waiting_ = false; }

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> awaiting) {
    QTimer::singleShot(0, [awaiting, waiting = waiting_] {
      if (*waiting) awaiting.resume();
    });
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<bool> waiting_ = std::make_shared<bool>(true);
};

}  // namespace qtf
