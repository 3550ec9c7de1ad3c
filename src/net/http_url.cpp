#include "net/http_url.h"

#include <charconv>

#include "text/byte_class.h"
#include "text/text_ops.h"
#include "text/url_codec.h"

namespace qtf {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && compare_text(text.substr(0, prefix.size()), prefix, true) == 0;
}

// Host and port of an authority ("user@host:port", "[::1]:80"); false when malformed.
bool split_authority(std::string_view authority, HttpUrl& url) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view port_text;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    url.host = Text(authority.substr(1, close - 1));
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      port_text = rest.substr(1);
    }
  } else {
    const auto colon = authority.find(':');
    url.host = Text(authority.substr(0, colon));
    if (colon != std::string_view::npos) port_text = authority.substr(colon + 1);
  }
  if (url.host.empty()) return false;
  if (port_text.empty()) return true;
  int port = 0;
  const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (error != std::errc() || end != port_text.data() + port_text.size() || port < 1 || port > 65535) {
    return false;
  }
  url.port = port;
  return true;
}

}  // namespace

// The strings below are built by construction and appending only: GCC 12 at -O3 warns
// (-Wrestrict, a false positive) on assigning or prepending a literal to a std::string.
std::optional<HttpUrl> split_http_url(std::string_view url) {
  constexpr std::string_view kHttp = "http://", kHttps = "https://";
  HttpUrl parts;
  std::string_view rest;
  if (starts_with_ignoring_case(url, kHttp)) {
    rest = url.substr(kHttp.size());
  } else if (starts_with_ignoring_case(url, kHttps)) {
    parts.secure = true;
    rest = url.substr(kHttps.size());
  } else {
    return std::nullopt;
  }
  parts.port = parts.secure ? 443 : 80;

  const auto authority_end = rest.find_first_of("/?#");
  if (!split_authority(rest.substr(0, authority_end), parts)) return std::nullopt;
  // Everything from the path on; an empty path requests the root, without the query.
  const std::string_view after = authority_end == std::string_view::npos ? "" : rest.substr(authority_end);
  parts.object_path = Text(after.starts_with('/') ? after : "/");
  return parts;
}

Text request_url(const HttpUrl& url) {
  const bool ipv6 = url.host.find(':') != Text::npos;
  Text out(url.secure ? "https://" : "http://");
  if (ipv6) out += '[';
  out += url.host;
  if (ipv6) out += ']';
  out += ':';
  out += std::to_string(url.port);
  // Blanks and control bytes go escaped, as the system stack sends them; curl refuses them raw.
  constexpr ByteClass kSentAsTheyAre = ~(kControlBytes | ByteClass(" "));
  out += percent_escape(url.object_path, kSentAsTheyAre);
  return out;
}

bool same_origin(const HttpUrl& a, const HttpUrl& b) {
  return a.secure == b.secure && a.port == b.port && same_host(a, b);
}

bool same_host(const HttpUrl& a, const HttpUrl& b) { return compare_text(a.host, b.host, true) == 0; }

}  // namespace qtf
