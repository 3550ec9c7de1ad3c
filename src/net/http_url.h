// Splitting an http or https URL into the parts a request is made of.
//
//   auto u = split_http_url("https://www.x.com:8443?page=2");
//   // u->secure, u->host == "www.x.com", u->port == 8443, u->object_path == "/"
//   request_url(*u) == "https://www.x.com:8443/"
#pragma once

#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

struct HttpUrl {
  bool secure = false;  // https
  Text host;            // without brackets for an IPv6 literal
  int port = 0;         // the scheme's default when the URL names none
  Text object_path;     // "/" for an empty path, else the path and the query
};

// The parts of an absolute URL of the http or https scheme (any letter case); nothing for
// any other scheme, a URL without one, an empty host or a bad port. User information before
// the host is dropped; a URL with an empty path requests "/" without its query.
std::optional<HttpUrl> split_http_url(std::string_view url);

// The absolute URL that requests the URL's host, port and object path, blanks and control
// bytes in the path escaped.
Text request_url(const HttpUrl& url);

// True when both URLs reach the same scheme, host (ignoring case) and port.
bool same_origin(const HttpUrl& a, const HttpUrl& b);

// True when both URLs name the same host, ignoring case.
bool same_host(const HttpUrl& a, const HttpUrl& b);

}  // namespace qtf
