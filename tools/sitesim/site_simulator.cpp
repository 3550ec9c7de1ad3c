#include "site_simulator.h"

#include "site_connection.h"
#include "wire_text.h"

namespace qtf::sim {

std::string RecordedRequest::method() const { return request_line.substr(0, request_line.find(' ')); }

// For "GET /login HTTP/1.1" the blanks are at 3 and 10, so six characters from 4 give "/login".
// Without a second blank the rest of the line is the target.
std::string RecordedRequest::target() const {
  const std::size_t first = request_line.find(' ');
  if (first == std::string::npos) return {};
  const std::size_t second = request_line.find(' ', first + 1);
  return request_line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string RecordedRequest::header(const std::string& name) const { return header_value(header_lines, name); }

struct SiteSimulator::Impl {
  explicit Impl(ListenOptions options) : listen(std::move(options)) {}
  ListenOptions listen;  // its port replaced by the one had, once had
  SimState state;
  // Connections accepted before the last start, so numbers go on across a restart.
  std::size_t earlier_connections = 0;
  bool serving = false;
  // The handler captures this and uses state, so the server is declared last: it is destroyed
  // first, while state still exists.
  loopback::LoopbackServer server{[this](int fd, std::size_t connection) {
    serve_site_connection(state, fd, earlier_connections + connection);
  }};
};

SiteSimulator::SiteSimulator(int port) : SiteSimulator(ListenOptions{.port = port}) {}

SiteSimulator::SiteSimulator(ListenOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

SiteSimulator::~SiteSimulator() { stop(); }

bool SiteSimulator::start() {
  if (impl_->serving) return true;
  if (!impl_->server.start(impl_->listen)) return false;
  // A port once had is kept across stop() and start(), so addresses handed out stay valid.
  impl_->listen.port = impl_->server.port();
  impl_->serving = true;
  // A kRefuse chosen before start() was only stored, since change_scenario() reaches the server
  // only while serving; it takes effect here.
  impl_->server.set_refusing(scenario().fault == Fault::kRefuse);
  return true;
}

void SiteSimulator::stop() {
  if (!impl_->serving) return;
  impl_->server.stop();
  // Added once the server has stopped, when its count is final. After a run that accepted 3
  // connections, the next run's first one is number 3.
  impl_->earlier_connections += impl_->server.accepted();
  impl_->serving = false;
}

int SiteSimulator::port() const { return impl_->listen.port; }

std::string SiteSimulator::site_address() const {
  const std::string& address = impl_->listen.address;
  return "http://" + (address == "127.0.0.1" ? std::string("www.localhost") : address) + ":" + std::to_string(port());
}

Scenario SiteSimulator::scenario() const {
  std::lock_guard lock(impl_->state.mutex);
  return impl_->state.scenario;
}

void SiteSimulator::set_scenario(const Scenario& scenario) {
  change_scenario([&](Scenario& s) { s = scenario; });
}

// The change runs with the state's mutex held, so it must not call methods here that lock it, such
// as scenario(). The refusal is copied out and passed to the server after the mutex is released.
void SiteSimulator::change_scenario(const std::function<void(Scenario&)>& change) {
  bool refusing = false;
  {
    std::lock_guard lock(impl_->state.mutex);
    change(impl_->state.scenario);
    refusing = impl_->state.scenario.fault == Fault::kRefuse;
  }
  if (impl_->serving) impl_->server.set_refusing(refusing);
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

std::vector<ReleasedTask> SiteSimulator::released_tasks() const {
  std::lock_guard lock(impl_->state.mutex);
  return impl_->state.released;
}

std::size_t SiteSimulator::accepted_connections() const {
  // While stopped, the last run's count is already in earlier_connections; adding the server's
  // again would count it twice.
  return impl_->earlier_connections + (impl_->serving ? impl_->server.accepted() : 0);
}

// Counts what is in the list now, so clear_requests() starts the count afresh. Enough requests
// already recorded return true without waiting.
bool SiteSimulator::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->state.mutex);
  return impl_->state.request_recorded.wait_for(lock, timeout,
                                                [&] { return impl_->state.requests.size() >= count; });
}

}  // namespace qtf::sim
