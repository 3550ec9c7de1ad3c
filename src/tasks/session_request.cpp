#include "tasks/session_request.h"

#include "net/http_request.h"

namespace qtf {
namespace {

constexpr int kGet = 0;
constexpr int kPost = 1;

Text session_request(Text& session_cookies, const Text& url, int method, const Text& body) {
  HttpRequestParams params;
  params.url = url;
  params.method = method;
  params.body = body;
  params.cookie_text = &session_cookies;
  return http_request(params);
}

}  // namespace

Text session_get(Text& session_cookies, const Text& url) { return session_request(session_cookies, url, kGet, {}); }

Text session_post(Text& session_cookies, const Text& url, const Text& body) {
  return session_request(session_cookies, url, kPost, body);
}

}  // namespace qtf
