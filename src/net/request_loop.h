// Transfers on curl's multi socket interface, run by the program's own event loop: the
// loop tells an EventPort which sockets to watch and when to wake it, and the port calls
// back when one is ready or the time has come.
//
//   class MyPort : public EventPort { ... };   // QSocketNotifier and QTimer, poll(2), ...
//   MyPort port;
//   RequestLoop loop(port);
//   start_http_request(loop, params, [](HttpResponse r) { ... });   // http_request.h
//   // the port calls loop.socket_ready(socket, events) and loop.timer_fired()
//
// When a transfer's end runs (the loop's contract):
// - Only from socket_ready or timer_fired, which the port calls from the top of its event
//   loop, and only after curl's own call has returned. add() and post() never run an end or
//   a posted call; what they queue runs from the port's next call (the loop asks the port
//   for a timer of 0 ms).
// - Finished and overdue transfers are queued and ended one at a time, in order, each found
//   by an id that is never reused. An end may add transfers and post calls: they join the
//   queue behind it and never run inside it.
// - Each transfer ends exactly once, and by its time-out only when its own time has come.
// - Once the loop is gone nothing queued runs: transfers in flight and posted calls are
//   dropped unrun. The loop must not be destroyed from inside an end or a posted call.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace qtf {

// curl's global set-up, once per process and before its first handle. The loop does it as
// its first transfer comes, so that a program that asks nothing yet pays nothing for it.
void init_curl_once();

// What the loop needs from the program's event loop.
class EventPort {
 public:
  enum : int { kWatchNone = 0, kWatchRead = 1, kWatchWrite = 2 };
  virtual ~EventPort() = default;
  // Watch the socket for these events from now on; kWatchNone: forget it.
  virtual void watch_socket(curl_socket_t socket, int watch) = 0;
  // Call timer_fired once, this many milliseconds from now, instead of any earlier
  // setting; -1: not at all.
  virtual void set_timer(long milliseconds) = 0;
};

// One easy handle the loop drives, and what its callbacks need. The loop owns it from
// add() to its end.
class LoopTransfer {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~LoopTransfer() = default;
  virtual CURL* easy() const = 0;
  // The next instant at which the transfer may have to be given up.
  virtual Clock::time_point next_check() const = 0;
  // True when the transfer is to be given up now (it stalled, its time is up).
  virtual bool given_up(Clock::time_point now) = 0;
  // The transfer is over and out of the loop: curl's code, or given up. Runs once, from the
  // loop's top, so it may start other transfers on the loop.
  virtual void end(CURLcode code, bool given_up) = 0;
};

// One curl multi handle beside the program's event loop. Connections are kept for the
// next transfer to the same scheme, host and port; two transfers in flight at once take
// a connection each. One thread only; the port must outlive the loop.
class RequestLoop {
 public:
  explicit RequestLoop(EventPort& port);
  // Transfers in flight and posted calls are dropped; none of them runs.
  ~RequestLoop();
  RequestLoop(const RequestLoop&) = delete;
  RequestLoop& operator=(const RequestLoop&) = delete;

  // The port calls these two from the top of its event loop: a watched socket is ready
  // (kWatchRead, kWatchWrite, or both), or the timer it was asked for is due.
  void socket_ready(curl_socket_t socket, int events);
  void timer_fired();

  // Transfers added and not yet ended.
  std::size_t in_flight() const { return transfers_.size(); }

  // Takes the transfer and starts it at once: a request goes out before this returns when
  // a kept connection can carry it. Gives the transfer back when curl refuses it.
  std::unique_ptr<LoopTransfer> add(std::unique_ptr<LoopTransfer> transfer);

  // Runs call from the loop's top, in turn with the transfers' ends, never inside this.
  void post(std::function<void()> call);

 private:
  using Clock = LoopTransfer::Clock;
  using TransferId = std::uint64_t;

  struct Entry {
    std::unique_ptr<LoopTransfer> transfer;
    bool ending = false;  // out of curl, its end queued
  };

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* loop, void* socket_data);
  static int on_timer(CURLM* multi, long milliseconds, void* loop);

  // Lets curl act on a socket (or on its due time-outs), then queues the ends of what is over.
  void act(curl_socket_t socket, int curl_events);
  // Queues the ends of the transfers curl finished and of those to be given up.
  void queue_ends();
  void queue_end(TransferId id, Entry& entry, CURLcode code, bool given_up);
  void end_transfer(TransferId id, CURLcode code, bool given_up);
  // Runs the queue, unless it already runs further up the stack.
  void run_queue();
  void set_port_timer();
  // curl's multi handle made at the first transfer; false when curl could not.
  bool started();

  EventPort& port_;
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;  // TLS sessions, so a new connection resumes one
  TransferId next_id_ = 1;
  std::unordered_map<TransferId, Entry> transfers_;
  std::deque<std::function<void()>> queue_;
  bool running_queue_ = false;
  Clock::time_point curl_due_ = Clock::time_point::max();  // when curl wants its time-outs run
};

}  // namespace qtf
