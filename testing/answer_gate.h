// Holds the simulator's answers to chosen requests until a test lets them through, so that
// a test decides when an answer comes instead of racing a delay. Opened when it goes, so
// that no thread of the simulator waits for a test that has ended.
//
//   auto gate = std::make_shared<AnswerGate>();
//   sim.change_scenario([gate](Scenario& s) {
//     s.fault_for_request = [gate](const RecordedRequest& r) { if (r.target() == "/member/") gate->pass(); return FaultChoice{}; };
//   });
//   ... gate->open();
#pragma once

#include <condition_variable>
#include <mutex>

namespace qtf {

class AnswerGate {
 public:
  AnswerGate() = default;
  AnswerGate(const AnswerGate&) = delete;
  AnswerGate& operator=(const AnswerGate&) = delete;
  ~AnswerGate() { open(); }

  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  // On the simulator's thread: waits until the gate is open.
  void pass() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

}  // namespace qtf
