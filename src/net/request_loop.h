// Transfers on curl's multi socket interface, run by the program's own event loop: the
// loop tells an EventPort which sockets to watch and when to wake it, and the port calls
// back when one is ready or the time has come. Nothing waits and nothing runs a loop of
// its own; a transfer's end is reported from inside those calls.
//
//   class MyPort : public EventPort { ... };   // poll(2), QSocketNotifier, ...
//   MyPort port;
//   RequestLoop loop(port);
//   start_http_request(loop, params, [](Text page) { ... });   // http_request.h
//   // the port calls loop.socket_ready(socket, events) and loop.timer_fired()
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <unordered_map>

namespace qtf {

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
  // The transfer is over and out of the loop: curl's code, or given up. Runs once, never
  // from inside curl, so it may start other transfers on the loop.
  virtual void end(CURLcode code, bool given_up) = 0;
};

// One curl multi handle beside the program's event loop. Connections are kept for the
// next transfer to the same scheme, host and port; two transfers in flight at once take
// a connection each. One thread only; the port must outlive the loop, and the loop must
// not be destroyed from inside a transfer's end.
class RequestLoop {
 public:
  explicit RequestLoop(EventPort& port);
  // Transfers in flight are dropped; their ends never run.
  ~RequestLoop();
  RequestLoop(const RequestLoop&) = delete;
  RequestLoop& operator=(const RequestLoop&) = delete;

  // The port calls these two: a watched socket is ready (kWatchRead, kWatchWrite, or
  // both), or the timer it was asked for is due.
  void socket_ready(curl_socket_t socket, int events);
  void timer_fired();

  // Transfers started and not yet ended.
  std::size_t in_flight() const { return transfers_.size(); }

  // Takes the transfer and starts it at once: a request goes out before this returns
  // when a kept connection can carry it. Gives the transfer back when curl refuses it.
  std::unique_ptr<LoopTransfer> add(std::unique_ptr<LoopTransfer> transfer);

 private:
  using Clock = LoopTransfer::Clock;

  static int on_socket(CURL* easy, curl_socket_t socket, int what, void* loop, void* socket_data);
  static int on_timer(CURLM* multi, long milliseconds, void* loop);

  // Lets curl act on a socket (or on its due time-outs), then ends what is over.
  void act(curl_socket_t socket, int curl_events);
  // Ends the transfers curl finished and those to be given up; sets the port's timer.
  void settle();
  void finish(CURL* easy, CURLcode code, bool given_up);
  void set_port_timer();

  EventPort& port_;
  CURLM* multi_ = nullptr;
  CURLSH* share_ = nullptr;  // TLS sessions, so a new connection resumes one
  std::unordered_map<CURL*, std::unique_ptr<LoopTransfer>> transfers_;
  Clock::time_point curl_due_ = Clock::time_point::max();  // when curl wants its time-outs run
};

}  // namespace qtf
