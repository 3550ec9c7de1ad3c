// One connection to the simulator: reads each request off the wire, records it exactly as
// it arrived (request line, header lines in order, body, connection), then has its answer
// played, fault and all. The head is parsed here, once, because a ready-made server would
// lose the order of the header lines. Keep-alive connections carry any number of requests.
//
//   LoopbackServer server([&](int fd, std::size_t n) { serve_site_connection(state, fd, n); });
#pragma once

#include <cstddef>

#include "sim_state.h"

namespace qtf::sim {

// Serves fd until either side closes it; connection is the number its requests record.
void serve_site_connection(SimState& state, int fd, std::size_t connection);

}  // namespace qtf::sim
