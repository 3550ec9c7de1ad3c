// A coroutine that the task workflow is written in, so that a tick reads top to bottom
// while its requests run beside the window: `co_await` suspends it until the answer is in.
// Lazy: it starts when awaited, or when a TaskScope starts it, or when start() runs it
// ahead of its await (its first request goes out now, its answer is awaited later).
//
//   Async<Text> fetch() { co_return (co_await session.get("/member/")).page; }
//   Async<> tick() { Text page = co_await fetch(); ... }
//   TaskScope scope;
//   scope.start(tick());   // runs until its first request, then on from the loop
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>

namespace qtf {

template <typename T = void>
class Async;
class TaskScope;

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
  Async(Async&& other) noexcept
      : handle_(std::exchange(other.handle_, {})), started_(std::exchange(other.started_, false)) {}
  Async& operator=(Async&&) = delete;
  ~Async() {
    if (handle_) handle_.destroy();
  }

  // Runs the coroutine now, up to its first wait; the caller goes on and awaits it later
  // for its value (at once if it has ended meanwhile).
  void start() {
    started_ = true;
    handle_.resume();
  }

  bool await_ready() const noexcept { return handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
    handle_.promise().awaiter = awaiter;
    return started_ ? std::noop_coroutine() : std::coroutine_handle<>(handle_);
  }
  T await_resume() { return handle_.promise().result(); }

 private:
  Handle handle_;
  bool started_ = false;
};

namespace async_detail {

template <typename T>
Async<T> Promise<T>::get_return_object() {
  return Async<T>(Async<T>::Handle::from_promise(*this));
}
inline Async<void> Promise<void>::get_return_object() {
  return Async<void>(Async<void>::Handle::from_promise(*this));
}

// The first frame of work started in a scope: the scope holds it while it is suspended,
// and it frees itself when the work is done.
struct ScopedRoot {
  struct promise_type {
    TaskScope* scope = nullptr;
    ScopedRoot get_return_object() noexcept {
      return {std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    std::suspend_never final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() const noexcept { std::terminate(); }
    ~promise_type();
  };
  std::coroutine_handle<promise_type> handle;
};

inline ScopedRoot run_root(Async<> work, std::function<void()> done) {
  co_await work;
  if (done) done();
}

}  // namespace async_detail

// Work started from the event loop: refreshes, ticks, a login check. Nothing waits for it;
// it goes on from the loop after each request. The scope owns what is still suspended:
// when the scope goes, that work is destroyed where it waits (its locals' destructors run,
// its frames are freed) and nothing of it runs afterwards. Destroy the scope before what
// the work refers to, and never from inside a work of its own.
class TaskScope {
 public:
  TaskScope() = default;
  ~TaskScope() { cancel_all(); }
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

  // Runs work now, up to its first wait; done, if given, runs when the work has ended.
  void start(Async<> work, std::function<void()> done = {}) {
    const auto root = async_detail::run_root(std::move(work), std::move(done)).handle;
    root.promise().scope = this;
    suspended_.insert(root.address());
    root.resume();
  }

  // Work started and not yet ended.
  std::size_t running() const { return suspended_.size(); }

  // Destroys every work still suspended.
  void cancel_all() {
    while (!suspended_.empty()) {
      const auto root = Root::from_address(*suspended_.begin());
      suspended_.erase(suspended_.begin());
      root.promise().scope = nullptr;
      root.destroy();
    }
  }

 private:
  friend struct async_detail::ScopedRoot::promise_type;
  using Root = std::coroutine_handle<async_detail::ScopedRoot::promise_type>;
  std::unordered_set<void*> suspended_;  // the roots' frames
};

inline async_detail::ScopedRoot::promise_type::~promise_type() {
  if (scope != nullptr) scope->suspended_.erase(std::coroutine_handle<promise_type>::from_promise(*this).address());
}

}  // namespace qtf
