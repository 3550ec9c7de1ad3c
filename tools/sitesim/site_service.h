// The service's pages behind the recording relay: an HTTP server on an ephemeral
// loopback port that answers as the scenario in SimState says.
//
//   SiteService service(state);
//   int port = service.start();   // 127.0.0.1:port, 0 on failure
//   ... service.stop();
#pragma once

#include <memory>
#include <thread>

#include "sim_state.h"

namespace httplib {
class Server;
}

namespace qtf::sim {

class SiteService {
 public:
  explicit SiteService(SimState& state);
  ~SiteService();
  SiteService(const SiteService&) = delete;
  SiteService& operator=(const SiteService&) = delete;

  // Starts serving on a free loopback port and returns it; 0 when that fails.
  int start();
  // Stops serving and joins the server thread.
  void stop();

 private:
  SimState& state_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace qtf::sim
