/*
 * Sends recorded requests again through a libcurl easy handle and compares two recordings request
 * by request. For each send, the recorded header lines become a curl list, the method picks the
 * body options, and the answer gathers in body_. The handle outlives each call, which lets curl
 * reuse its connection.
 */
#include "replay_client.h"

#include <algorithm>
#include <string_view>

namespace qtf::race {
namespace {

// Returning a count other than the one handed over would make curl abort the transfer.
size_t keep_body(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

bool has_header(const sim::RecordedRequest& request, std::string_view name) {
  return !request.header(std::string(name)).empty();
}

// The header lines as recorded, curl making Host and Content-Length itself, and every
// line curl would add of its own accord switched off unless the recording has it.
curl_slist* header_list(const sim::RecordedRequest& request) {
  curl_slist* list = nullptr;
  for (const std::string& line : request.header_lines) {
    if (line.starts_with("Host: ") || line.starts_with("Content-Length: ")) continue;
    list = curl_slist_append(list, line.c_str());
  }
  for (std::string_view name : {"Accept", "Expect", "Content-Type"}) {
    if (!has_header(request, name)) list = curl_slist_append(list, (std::string(name) + ":").c_str());
  }
  return list;
}

// The colon of "Host:" itself is at index 4, so "Host: localhost" stays whole while "Host:
// localhost:8080" loses ":8080".
std::string without_port(const std::string& host_line) {
  const std::size_t colon = host_line.rfind(':');
  return host_line.starts_with("Host: ") && colon > 5 ? host_line.substr(0, colon) : host_line;
}

bool same_request(const sim::RecordedRequest& a, const sim::RecordedRequest& b) {
  return a.request_line == b.request_line && a.body == b.body &&
         std::ranges::equal(a.header_lines, b.header_lines,
                            [](const std::string& x, const std::string& y) { return without_port(x) == without_port(y); });
}

}  // namespace

ReplayClient::ReplayClient(bool decode_gzip) : easy_(curl_easy_init()) {
  // A recorded Accept-Encoding line replaces the one curl would make of this.
  if (decode_gzip) curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "gzip");
}

ReplayClient::~ReplayClient() { curl_easy_cleanup(easy_); }

bool ReplayClient::send(const std::string& site_address, const sim::RecordedRequest& request) {
  curl_slist* headers = header_list(request);
  const std::string url = site_address + request.target();
  // keep_body only appends, so the previous answer has to go first.
  body_.clear();
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
  if (request.method() == "POST") {
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request.body.c_str());
    // The explicit size allows NUL bytes in the body; curl reads request.body in place, so it must
    // live until the transfer ends.
    curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  } else {
    // Puts the handle back to GET after an earlier POST.
    curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
  }
  long status = 0;
  const bool sent = curl_easy_perform(easy_) == CURLE_OK &&
                    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
  // The handle must drop its pointer to the list before the list is freed.
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  return sent;
}

bool wire_bytes_match(const std::vector<sim::RecordedRequest>& expected,
                      const std::vector<sim::RecordedRequest>& seen) {
  return std::ranges::equal(expected, seen, same_request);
}

}  // namespace qtf::race
