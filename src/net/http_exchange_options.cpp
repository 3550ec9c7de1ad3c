#include "net/http_exchange_options.h"

#include <string>
#include <string_view>

#include "net/http_header_block.h"

namespace qtf {

namespace {

// Headers curl would add by itself; an empty value keeps them off the wire.
constexpr std::string_view kSuppressedCurlHeaders[] = {"Accept", "Expect", "Content-Type"};

// Below the shortest keep-alive time-out that servers commonly use (5 s), so a kept
// connection is not taken just as its server closes it; a refresh every few seconds
// still finds it open.
constexpr long kMaxIdleSecondsOfReusedConnection = 4;

// curl reads the socket once per readiness event; a buffer larger than a task hall page
// takes a whole answer in one read instead of one event loop turn per 16 KB.
constexpr long kReadBufferBytes = 256 * 1024;

template <typename T>
bool set(CURL* easy, CURLoption option, T value) {
  return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

}  // namespace

curl_slist* exchange_header_list(const std::vector<Text>& lines) {
  curl_slist* list = nullptr;
  auto add = [&list](const char* line) {
    curl_slist* longer = curl_slist_append(list, line);
    if (longer == nullptr) {
      curl_slist_free_all(list);
      list = nullptr;
      return false;
    }
    list = longer;
    return true;
  };
  for (const Text& line : lines) {
    if (!add(line.c_str())) return nullptr;
  }
  for (std::string_view name : kSuppressedCurlHeaders) {
    bool present = false;
    for (const Text& line : lines) present = present || header_is(line, name);
    if (!present && !add((std::string(name) + ":").c_str())) return nullptr;
  }
  return list;
}

std::optional<SetupStage> set_exchange_options(CURL* easy, const HttpExchange& exchange, curl_slist* headers) {
  // Keeping connections and the CA bundle only saves time: a curl that refuses it still sends.
  set(easy, CURLOPT_MAXAGE_CONN, kMaxIdleSecondsOfReusedConnection);
  set(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  set(easy, CURLOPT_CA_CACHE_TIMEOUT, -1L);
  // A name lookup that hangs is left to end on its own: else removing its transfer, given
  // up or at the program's end, waits for it on the loop's thread.
  set(easy, CURLOPT_QUICK_EXIT, 1L);
  // An empty proxy is none: the environment's proxy variables are not followed.
  if (!set(easy, CURLOPT_URL, exchange.url.c_str()) || !set(easy, CURLOPT_PROTOCOLS_STR, "http,https") ||
      !set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) ||
      !set(easy, CURLOPT_FOLLOWLOCATION, 0L) || !set(easy, CURLOPT_NOSIGNAL, 1L) || !set(easy, CURLOPT_PROXY, "") ||
      !set(easy, CURLOPT_SSL_VERIFYPEER, 1L) || !set(easy, CURLOPT_SSL_VERIFYHOST, 2L)) {
    return SetupStage::kSession;
  }
  if (exchange.method == HttpMethod::kPost) {
    if (!set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.body.size())) ||
        !set(easy, CURLOPT_POSTFIELDS, exchange.body.empty() ? "" : exchange.body.data())) {
      return SetupStage::kRequest;
    }
  }
  if (!set(easy, CURLOPT_CONNECTTIMEOUT_MS, exchange.timeout_ms)) return SetupStage::kTimeouts;
  if (!set(easy, CURLOPT_HTTPHEADER, headers)) return SetupStage::kHeaders;
  return std::nullopt;
}

}  // namespace qtf
