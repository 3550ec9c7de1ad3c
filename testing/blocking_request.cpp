#include "testing/blocking_request.h"

#include <memory>
#include <optional>

#include "testing/poll_request_loop.h"

namespace qtf {

HttpResponse http_request(const HttpRequestParams& params) {
  thread_local PollRequestLoop loop;
  // Owned by the end too: one that came after a give-up would write into nothing gone.
  const auto response = std::make_shared<std::optional<HttpResponse>>();
  start_http_request(loop.requests(), params, [response](HttpResponse r) { *response = std::move(r); });
  // The request ends by its own deadline; the loop runs out of work only after that.
  loop.run_until([&response] { return response->has_value(); }, std::chrono::milliseconds::max());
  return std::move(*response).value_or(HttpResponse());
}

}  // namespace qtf
