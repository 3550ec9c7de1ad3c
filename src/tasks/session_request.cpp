#include "tasks/session_request.h"

#include "net/http_request.h"

namespace qtf {
namespace {

Text session_request(Text& session_cookies, const Text& url, HttpMethod method, const Text& body) {
  HttpRequestParams params;
  params.url = url;
  params.method = method;
  params.body = body;
  params.cookie_text = &session_cookies;
  return http_request(params);
}

}  // namespace

Text session_get(Text& session_cookies, const Text& url) { return session_request(session_cookies, url, HttpMethod::kGet, {}); }

Text session_post(Text& session_cookies, const Text& url, const Text& body) {
  return session_request(session_cookies, url, HttpMethod::kPost, body);
}

}  // namespace qtf
