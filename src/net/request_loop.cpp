#include "net/request_loop.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qtf {

namespace {

using Clock = LoopTransfer::Clock;

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Clock::time_point due_in(long milliseconds) {
  if (milliseconds < 0) return Clock::time_point::max();
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace

RequestLoop::RequestLoop(EventPort& port) : port_(port) {
  init_curl_once();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) return;
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, on_socket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, on_timer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  // Resuming a TLS session only saves time: without a share every connection still opens.
  share_ = curl_share_init();
  if (share_ != nullptr) curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

RequestLoop::~RequestLoop() {
  if (multi_ != nullptr) {
    // The port still hears which sockets to forget, but no time-out is wanted any more.
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    for (const auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }
  if (share_ != nullptr) curl_share_cleanup(share_);
  port_.set_timer(-1);
}

std::unique_ptr<LoopTransfer> RequestLoop::add(std::unique_ptr<LoopTransfer> transfer) {
  if (multi_ == nullptr) return transfer;
  CURL* easy = transfer->easy();
  if (share_ != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  auto [at, added] = transfers_.emplace(easy, std::move(transfer));
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    std::unique_ptr<LoopTransfer> refused = std::move(at->second);
    transfers_.erase(at);
    return refused;
  }
  // Now rather than at the next turn of the event loop: a grab's next request follows
  // an answer at once, while other workers race for the same task.
  act(CURL_SOCKET_TIMEOUT, 0);
  return nullptr;
}

void RequestLoop::socket_ready(curl_socket_t socket, int events) {
  int curl_events = 0;
  if (events & EventPort::kWatchRead) curl_events |= CURL_CSELECT_IN;
  if (events & EventPort::kWatchWrite) curl_events |= CURL_CSELECT_OUT;
  act(socket, curl_events);
}

void RequestLoop::timer_fired() {
  if (Clock::now() >= curl_due_) {
    act(CURL_SOCKET_TIMEOUT, 0);
  } else {
    settle();
  }
}

int RequestLoop::on_socket(CURL*, curl_socket_t socket, int what, void* loop, void*) {
  int watch = EventPort::kWatchNone;
  if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) watch |= EventPort::kWatchRead;
  if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) watch |= EventPort::kWatchWrite;
  static_cast<RequestLoop*>(loop)->port_.watch_socket(socket, watch);
  return 0;
}

int RequestLoop::on_timer(CURLM*, long milliseconds, void* loop) {
  auto* self = static_cast<RequestLoop*>(loop);
  self->curl_due_ = due_in(milliseconds);
  self->set_port_timer();
  return 0;
}

void RequestLoop::act(curl_socket_t socket, int curl_events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, curl_events, &running);
  // curl tells the timer callback only of a changed time-out; a timer that fired a little
  // early (curl rounds down to milliseconds) would otherwise never be set again.
  long milliseconds = -1;
  if (curl_multi_timeout(multi_, &milliseconds) == CURLM_OK) curl_due_ = due_in(milliseconds);
  settle();
}

void RequestLoop::settle() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result, false);
  }
  const Clock::time_point now = Clock::now();
  std::vector<CURL*> overdue;
  for (const auto& [easy, transfer] : transfers_) {
    if (transfer->given_up(now)) overdue.push_back(easy);
  }
  for (CURL* easy : overdue) finish(easy, CURLE_OPERATION_TIMEDOUT, true);
  set_port_timer();
}

void RequestLoop::finish(CURL* easy, CURLcode code, bool given_up) {
  // An end that starts transfers or finishes others may have finished this one already.
  auto node = transfers_.extract(easy);
  if (node.empty()) return;
  curl_multi_remove_handle(multi_, easy);
  node.mapped()->end(code, given_up);
}

void RequestLoop::set_port_timer() {
  Clock::time_point due = curl_due_;
  for (const auto& [easy, transfer] : transfers_) due = std::min(due, transfer->next_check());
  if (due == Clock::time_point::max()) {
    port_.set_timer(-1);
    return;
  }
  // Rounded up: a timer a little early would find nothing due and spin.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
  port_.set_timer(std::max<long>(wait.count(), 0));
}

}  // namespace qtf
