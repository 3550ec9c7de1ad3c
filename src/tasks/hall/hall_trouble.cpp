#include "tasks/hall/hall_trouble.h"

#include <algorithm>
#include <string_view>

#include "text/text_numbers.h"

namespace qtf {
namespace {

constexpr std::string_view kServerErrorCause = "\xB7\xFE\xCE\xF1\xC6\xF7\xB4\xED\xCE\xF3 ";  // 服务器错误

bool has_chinese(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// "711 发送请求失败!" -> "发送请求失败".
Text words_of_error_text(std::string_view error_text) {
  const std::size_t blank = error_text.find(' ');
  std::string_view words = blank == std::string_view::npos ? error_text : error_text.substr(blank + 1);
  while (!words.empty() && words.back() == '!') words.remove_suffix(1);
  return Text(words);
}

}  // namespace

HallTrouble hall_trouble(const Answer& hall) {
  if (!hall.service_failed()) return {};
  if (hall.status_code >= 500) {
    return {HallTroubleKind::kServerError,
            Text(kServerErrorCause) + number_to_text(static_cast<double>(hall.status_code))};
  }
  // libcurl's reason where it has words of ours; its English text is not shown.
  if (has_chinese(hall.failure_cause)) return {HallTroubleKind::kCannotConnect, hall.failure_cause};
  return {HallTroubleKind::kCannotConnect, words_of_error_text(hall.status_text)};
}

}  // namespace qtf
