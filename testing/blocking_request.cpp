#include "testing/blocking_request.h"

#include <memory>
#include <optional>

#include "testing/poll_request_loop.h"

namespace qtf {

Text http_request(const HttpRequestParams& params) {
  thread_local PollRequestLoop loop;
  // Owned by the end too: one that came after a give-up would write into nothing gone.
  const auto page = std::make_shared<std::optional<Text>>();
  start_http_request(loop.requests(), params, [page](Text answer) { *page = std::move(answer); });
  // The request ends by its own deadline; the loop runs out of work only after that.
  loop.run_until([&page] { return page->has_value(); }, std::chrono::milliseconds::max());
  return std::move(*page).value_or(Text());
}

}  // namespace qtf
