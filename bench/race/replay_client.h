// A minimal client that sends recorded requests again with the same bytes: bare libcurl
// on one easy handle, so one kept-alive connection per site for as long as it lives.
//
//   ReplayClient client;
//   for (const RecordedRequest& r : script) client.send(site_address, r);
//   wire_bytes_match(script, sim.requests());
#pragma once

#include <curl/curl.h>

#include <string>
#include <vector>

#include "site_simulator.h"

namespace qtf::race {

class ReplayClient {
 public:
  // decode_gzip: gzip answers are inflated, as a client asking for them would; the
  // Accept-Encoding line sent is still the recorded one.
  explicit ReplayClient(bool decode_gzip = false);
  ~ReplayClient();
  ReplayClient(const ReplayClient&) = delete;
  ReplayClient& operator=(const ReplayClient&) = delete;

  // Sends request to site_address + its target; false unless a 200 answer came back.
  bool send(const std::string& site_address, const sim::RecordedRequest& request);
  // The last answer's body, inflated when it came gzipped and decode_gzip is on.
  const std::string& body() const { return body_; }

 private:
  CURL* easy_;
  std::string body_;
};

// The same request lines, header lines and bodies, in order; the Host lines may differ
// in their port, since each client may meet its own proxy.
bool wire_bytes_match(const std::vector<sim::RecordedRequest>& expected,
                      const std::vector<sim::RecordedRequest>& seen);

}  // namespace qtf::race
