#include "tasks/session_request.h"

#include "net/http_request.h"

namespace qtf {
namespace {

constexpr int kPost = 1;

Text session_request(TaskWorkflow& flow, const Text& url, int method, const Text& body) {
  HttpRequestParams params;
  params.url = url;
  params.method = method;
  params.body = body;
  params.cookie_text = &flow.session_cookies;
  return http_request(params);
}

}  // namespace

Text session_get(TaskWorkflow& flow, const Text& url) { return session_request(flow, url, 0, {}); }

Text session_post(TaskWorkflow& flow, const Text& url, const Text& body) {
  return session_request(flow, url, kPost, body);
}

}  // namespace qtf
