// A coroutine that the task workflow is written in, so that a tick reads top to bottom
// while its requests run beside the window: `co_await` suspends it until the answer is in.
// Lazy: it starts when awaited, or when start_detached hands it to the event loop.
//
//   Async<Text> fetch() { co_return co_await session_get(...); }
//   Async<> tick() { Text page = co_await fetch(); ... }
//   start_detached(tick());   // runs until its first request, then on from the loop
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace qtf {

template <typename T = void>
class Async;

namespace async_detail {

// At the end of a coroutine its awaiter goes on, in the same stack frame's place.
struct ResumeAwaiter {
  bool await_ready() const noexcept { return false; }
  template <typename Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) const noexcept {
    const std::coroutine_handle<> next = done.promise().awaiter;
    return next ? next : std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct PromiseBase {
  std::coroutine_handle<> awaiter;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  ResumeAwaiter final_suspend() const noexcept { return {}; }
  // The workflow reports failures in its texts; an exception here is a bug.
  void unhandled_exception() const noexcept { std::terminate(); }
};

template <typename T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Async<T> get_return_object();
  void return_value(T v) { value = std::move(v); }
  T result() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
  Async<void> get_return_object();
  void return_void() const noexcept {}
  void result() const noexcept {}
};

}  // namespace async_detail

template <typename T>
class [[nodiscard]] Async {
 public:
  using promise_type = async_detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  explicit Async(Handle handle) : handle_(handle) {}
  Async(Async&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Async& operator=(Async&&) = delete;
  ~Async() {
    if (handle_) handle_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
    handle_.promise().awaiter = awaiter;
    return handle_;
  }
  T await_resume() { return handle_.promise().result(); }

 private:
  Handle handle_;
};

namespace async_detail {

template <typename T>
Async<T> Promise<T>::get_return_object() {
  return Async<T>(Async<T>::Handle::from_promise(*this));
}
inline Async<void> Promise<void>::get_return_object() {
  return Async<void>(Async<void>::Handle::from_promise(*this));
}

// Owns itself: it starts at once and frees its frame when the work is done.
struct Detached {
  struct promise_type {
    Detached get_return_object() const noexcept { return {}; }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept { std::terminate(); }
  };
};

}  // namespace async_detail

// Starts work now; it goes on from the event loop after each request, and then calls
// done, if given. Nothing waits for it.
inline async_detail::Detached start_detached(Async<> work, std::function<void()> done = {}) {
  co_await work;
  if (done) done();
}

}  // namespace qtf
