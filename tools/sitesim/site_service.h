// The service's pages: what it answers to one request, as the scenario in SimState
// says. Plain procedures; reading and recording live in site_connection, faults and
// sending in fault_play.
//
//   ServiceAnswer answer = answer_request(state, recorded);
//   send_all(fd, answer_head(answer, scenario.extra_header_lines, Framing::kLengthKeepOpen) + answer.body);
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim_state.h"

namespace qtf::sim {

struct ServiceAnswer {
  int status = 200;
  std::string content_type;
  // Header lines after Content-Length and Content-Type, in the order given.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The answer to a request; HEAD is answered as GET, unknown paths with 404.
ServiceAnswer answer_request(SimState& state, const RecordedRequest& request);

// How the client learns where the body ends, and whether the connection stays open.
enum class Framing {
  kLengthKeepOpen,  // Content-Length
  kLengthThenClose, // Content-Length and "Connection: close"
  kUntilClose,      // no Content-Length: the body ends when the connection does
};

// The reason phrase of a status line, "Too Many Requests" for 429; "Unknown" for codes the
// service does not send of itself.
std::string_view reason_phrase(int status);

// The answer's head: status line, Content-Length unless kUntilClose, Content-Type, its
// own header lines, the extra lines, "Connection: close" unless kLengthKeepOpen, and
// the empty line.
std::string answer_head(const ServiceAnswer& answer, const std::vector<std::string>& extra_lines, Framing framing);

}  // namespace qtf::sim
