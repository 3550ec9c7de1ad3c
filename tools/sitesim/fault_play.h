// The simulator's answer to one recorded request, bent by the fault the scenario picks for
// it: the per-request choice when the scenario has one, else its fault where fault_path
// matches (spending fault_count). Every fault is played here and nowhere else.
//
//   if (!play_answer(state, fd, recorded, client_wants_close)) close the connection;
#pragma once

#include "sim_state.h"

namespace qtf::sim {

// Sends the answer to request on fd as its fault says; false when the connection is to
// be closed (for kReset, closing it then resets it). Waits end early when the client goes
// away or fd is shut down.
bool play_answer(SimState& state, int fd, const RecordedRequest& request, bool client_wants_close);

}  // namespace qtf::sim
