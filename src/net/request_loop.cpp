#include "net/request_loop.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace qtf {

namespace {

using Clock = LoopTransfer::Clock;

Clock::time_point due_in(long milliseconds) {
  if (milliseconds < 0) return Clock::time_point::max();
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

RequestLoop::RequestLoop(EventPort& port) : port_(port) {}

bool RequestLoop::started() {
  if (multi_ != nullptr) return true;
  init_curl_once();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) return false;
  curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, on_socket);
  curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
  curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, on_timer);
  curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  // Resuming a TLS session only saves time: without a share every connection still opens.
  share_ = curl_share_init();
  if (share_ != nullptr) curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  return true;
}

RequestLoop::~RequestLoop() {
  queue_.clear();
  if (multi_ != nullptr) {
    // The port still hears which sockets to forget, but no time-out is wanted any more.
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    for (const auto& [id, entry] : transfers_) {
      if (!entry.ending) curl_multi_remove_handle(multi_, entry.transfer->easy());
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }
  if (share_ != nullptr) curl_share_cleanup(share_);
  port_.set_timer(-1);
}

std::unique_ptr<LoopTransfer> RequestLoop::add(std::unique_ptr<LoopTransfer> transfer) {
  if (!started()) return transfer;
  CURL* easy = transfer->easy();
  const TransferId id = next_id_++;
  if (share_ != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  // curl hands finished handles back by address; the id tells them apart from a handle
  // made later at the same address.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
  auto [at, added] = transfers_.emplace(id, Entry{.transfer = std::move(transfer)});
  if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
    std::unique_ptr<LoopTransfer> refused = std::move(at->second.transfer);
    transfers_.erase(at);
    return refused;
  }
  // Now rather than at the next turn of the event loop: a grab's next request follows
  // an answer at once, while other workers race for the same task.
  act(CURL_SOCKET_TIMEOUT, 0);
  set_port_timer();
  return nullptr;
}

void RequestLoop::post(std::function<void()> call) {
  queue_.push_back(std::move(call));
  set_port_timer();
}

void RequestLoop::socket_ready(curl_socket_t socket, int events) {
  int curl_events = 0;
  if (events & EventPort::kWatchRead) curl_events |= CURL_CSELECT_IN;
  if (events & EventPort::kWatchWrite) curl_events |= CURL_CSELECT_OUT;
  act(socket, curl_events);
  run_queue();
}

void RequestLoop::timer_fired() {
  if (Clock::now() >= curl_due_) {
    act(CURL_SOCKET_TIMEOUT, 0);
  } else {
    queue_ends();
  }
  run_queue();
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
  return 0;
}

void RequestLoop::act(curl_socket_t socket, int curl_events) {
  int running = 0;
  curl_multi_socket_action(multi_, socket, curl_events, &running);
  // curl tells the timer callback only of a changed time-out; a timer that fired a little
  // early (curl rounds down to milliseconds) would otherwise never be set again.
  long milliseconds = -1;
  if (curl_multi_timeout(multi_, &milliseconds) == CURLM_OK) curl_due_ = due_in(milliseconds);
  queue_ends();
}

void RequestLoop::queue_ends() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* private_data = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &private_data);
    const auto id = static_cast<TransferId>(reinterpret_cast<std::uintptr_t>(private_data));
    const CURLcode code = message->data.result;  // the message is gone once the handle is removed
    if (const auto found = transfers_.find(id); found != transfers_.end() && !found->second.ending) {
      queue_end(id, found->second, code, false);
    }
  }
  const Clock::time_point now = Clock::now();
  for (auto& [id, entry] : transfers_) {
    if (!entry.ending && entry.transfer->given_up(now)) queue_end(id, entry, CURLE_OPERATION_TIMEDOUT, true);
  }
}

void RequestLoop::queue_end(TransferId id, Entry& entry, CURLcode code, bool given_up) {
  // Out of curl at once: a transfer given up reads nothing more while its end waits.
  curl_multi_remove_handle(multi_, entry.transfer->easy());
  entry.ending = true;
  queue_.push_back([this, id, code, given_up] { end_transfer(id, code, given_up); });
}

void RequestLoop::end_transfer(TransferId id, CURLcode code, bool given_up) {
  auto node = transfers_.extract(id);
  if (!node.empty()) node.mapped().transfer->end(code, given_up);
}

void RequestLoop::run_queue() {
  if (!running_queue_) {
    running_queue_ = true;
    while (!queue_.empty()) {
      const std::function<void()> call = std::move(queue_.front());
      queue_.pop_front();
      call();
    }
    running_queue_ = false;
  }
  set_port_timer();
}

void RequestLoop::set_port_timer() {
  // Called from inside the queue too: the running queue takes what joins it.
  if (!queue_.empty() && !running_queue_) {
    port_.set_timer(0);
    return;
  }
  Clock::time_point due = curl_due_;
  for (const auto& [id, entry] : transfers_) {
    if (!entry.ending) due = std::min(due, entry.transfer->next_check());
  }
  if (due == Clock::time_point::max()) {
    port_.set_timer(-1);
    return;
  }
  // Rounded up: a timer a little early would find nothing due and spin.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
  port_.set_timer(std::max<long>(wait.count(), 0));
}

}  // namespace qtf
