#include "tasks/status/duration_text.h"

#include <chrono>
#include <string_view>

#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kMinutes = " \xB7\xD6\xD6\xD3";  // 分钟
constexpr std::string_view kSeconds = " \xC3\xEB";          // 秒

}  // namespace

Text duration_text(HostingClock::duration duration) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  if (seconds >= 60) return number_to_text(static_cast<double>(seconds / 60)) + Text(kMinutes);
  return number_to_text(static_cast<double>(seconds)) + Text(kSeconds);
}

}  // namespace qtf
