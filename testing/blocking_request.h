// A request waited for, for tests, benchmarks and tools that have no event loop of their
// own: the request routine run on a poll(2) loop of the calling thread, which runs no
// other events. Never on a window's thread: the window would freeze until the answer.
//
//   HttpResponse r = http_request({.url = site + "/member/taskHall/", .cookie_text = cookies});
//   cookies = r.cookie_text;   // r.page, r.status_text, ...
#pragma once

#include "net/http_request.h"

namespace qtf {

// The request's response, as start_http_request hands it. Connections are kept between
// the calls of one thread.
HttpResponse http_request(const HttpRequestParams& params);

}  // namespace qtf
