#include "site_simulator.h"

#include "request_relay.h"
#include "site_service.h"
#include "wire_text.h"

namespace qtf::sim {

std::string RecordedRequest::method() const { return request_line.substr(0, request_line.find(' ')); }

std::string RecordedRequest::target() const {
  const std::size_t first = request_line.find(' ');
  if (first == std::string::npos) return {};
  const std::size_t second = request_line.find(' ', first + 1);
  return request_line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string RecordedRequest::header(const std::string& name) const { return header_value(header_lines, name); }

struct SiteSimulator::Impl {
  explicit Impl(int requested_port) : requested_port(requested_port) {}
  const int requested_port;
  SimState state;
  SiteService service{state};
  std::unique_ptr<RequestRelay> relay;
  int port = 0;
};

SiteSimulator::SiteSimulator(int port) : impl_(std::make_unique<Impl>(port)) {}

SiteSimulator::~SiteSimulator() { stop(); }

bool SiteSimulator::start() {
  if (impl_->relay) return true;
  const int service_port = impl_->service.start();
  if (service_port == 0) return false;
  auto relay = std::make_unique<RequestRelay>(impl_->state, service_port);
  // A port once had is kept across stop() and start(), so addresses handed out stay valid.
  if (!relay->start(impl_->port != 0 ? impl_->port : impl_->requested_port)) {
    impl_->service.stop();
    return false;
  }
  impl_->port = relay->port();
  relay->set_refusing(scenario().fault == Fault::kRefuse);
  impl_->relay = std::move(relay);
  return true;
}

void SiteSimulator::stop() {
  if (!impl_->relay) return;
  impl_->relay->stop();
  impl_->relay.reset();
  impl_->service.stop();
}

int SiteSimulator::port() const { return impl_->port; }

std::string SiteSimulator::site_address() const { return "http://www.localhost:" + std::to_string(port()); }

Scenario SiteSimulator::scenario() const {
  std::lock_guard lock(impl_->state.mutex);
  return impl_->state.scenario;
}

void SiteSimulator::set_scenario(const Scenario& scenario) {
  {
    std::lock_guard lock(impl_->state.mutex);
    impl_->state.scenario = scenario;
  }
  if (impl_->relay) impl_->relay->set_refusing(scenario.fault == Fault::kRefuse);
}

std::vector<RecordedRequest> SiteSimulator::requests() const {
  std::lock_guard lock(impl_->state.mutex);
  return impl_->state.requests;
}

void SiteSimulator::clear_requests() {
  std::lock_guard lock(impl_->state.mutex);
  impl_->state.requests.clear();
}

std::vector<std::string> SiteSimulator::grabbed_tasks() const {
  std::lock_guard lock(impl_->state.mutex);
  return impl_->state.grabbed_tasks;
}

bool SiteSimulator::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->state.mutex);
  return impl_->state.request_recorded.wait_for(lock, timeout,
                                                [&] { return impl_->state.requests.size() >= count; });
}

}  // namespace qtf::sim
