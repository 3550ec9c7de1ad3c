/*
 * Serves one client connection: it reads a request, adds it to the shared record, wakes those
 * waiting on request_recorded and lets play_answer respond, then repeats. The loop ends when a
 * request cannot be read or play_answer returns false. The buffer outlives each round, so requests
 * sent back to back are taken one by one. The descriptor is not closed here; that is left to the
 * caller.
 */
#include "site_connection.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fault_play.h"
#include "loopback_socket.h"
#include "wire_text.h"

namespace qtf::sim {
namespace {

constexpr std::size_t kMaxHeadBytes = 1 << 20;

bool contains_ignoring_case(std::string_view text, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (equals_ignoring_case(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

// Reads the next request of buffer and fd into request; false at the end of the stream or
// on a request the simulator cannot read. client_wants_close tells how to frame the answer.
bool read_request(int fd, std::string& buffer, RecordedRequest& request, bool& client_wants_close) {
  std::optional<RequestExtent> extent;
  while (!(extent = request_extent(buffer))) {
    // The size limit applies only while the head is incomplete; receive_more has no timeout here,
    // so an idle keep-alive connection simply waits.
    if (buffer.size() > kMaxHeadBytes || !loopback::receive_more(fd, buffer)) return false;
  }
  std::vector<std::string> lines = split_lines(std::string_view(buffer).substr(0, extent->head_size));
  request.request_line = lines.front();
  request.header_lines.assign(lines.begin() + 1, lines.end());
  const auto& headers = request.header_lines;

  // The client never sends chunked bodies; a body is what Content-Length says.
  if (!extent->length_valid || !header_value(headers, "Transfer-Encoding").empty()) return false;
  // Skipped when the whole body has already arrived, as the client is then not waiting for
  // permission to send it.
  if (buffer.size() < extent->total() && contains_ignoring_case(header_value(headers, "Expect"), "100-continue")) {
    if (!loopback::send_all(fd, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
  }
  while (buffer.size() < extent->total()) {
    if (!loopback::receive_more(fd, buffer)) return false;
  }
  request.received_at = std::chrono::steady_clock::now();
  request.body = buffer.substr(extent->head_size + 4, extent->body_size);
  // Removes exactly this request: with a head of 100 bytes and a body of 20, 124 bytes go and the
  // rest begins the next request.
  buffer.erase(0, extent->total());

  const std::string connection = header_value(headers, "Connection");
  const bool http10 = request.request_line.ends_with("HTTP/1.0");
  client_wants_close = contains_ignoring_case(connection, "close") ||
                       (http10 && !contains_ignoring_case(connection, "keep-alive"));
  return true;
}

}  // namespace

void serve_site_connection(SimState& state, int fd, std::size_t connection) {
  std::string buffer;
  RecordedRequest request;
  // Set once, since read_request overwrites the other fields it fills but leaves this one alone.
  request.connection = connection;
  bool client_wants_close = false;
  while (read_request(fd, buffer, request, client_wants_close)) {
    {
      std::lock_guard lock(state.mutex);
      // A copy is stored and the lock released before play_answer, which receives the same state
      // and may take time to send.
      state.requests.push_back(request);
    }
    state.request_recorded.notify_all();
    if (!play_answer(state, fd, request, client_wants_close)) break;
  }
}

}  // namespace qtf::sim
