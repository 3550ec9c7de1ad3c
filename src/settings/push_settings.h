// The phone push targets as the settings file keeps them (Settings::push_urls): Apprise
// URLs in code page 936, separated by blanks.
//
//   split_push_urls("bark://key@host ntfy://topic") == TextArray{"bark://key@host", "ntfy://topic"};
//   push_setting_text(urls);   // 已设置 2 个推送地址
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// The longest URL taken, in bytes. apprise gets each URL in its environment, where an
// entry may not pass 128 KiB; no push service's URL comes near either.
inline constexpr std::size_t kLongestPushUrl = 4096;

inline constexpr std::string_view kNoPushUrlText =
    "\xCE\xB4\xC9\xE8\xD6\xC3\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7";  // 未设置推送地址
// What a URL longer than kLongestPushUrl is told: "推送地址过长（超过 4096 字节）".
Text push_url_too_long_text();

// The URLs typed (UTF-8) as the settings file keeps them: code page 936, where every
// character that code page lacks is percent-encoded as its UTF-8 bytes instead of
// becoming "?". "ntfy://主题/😀" -> "ntfy://" GBK("主题") "/%F0%9F%98%80".
Text push_urls_from_utf8(std::string_view utf8);

// What the status bar says of the setting: "已设置 2 个推送地址", or kNoPushUrlText.
Text push_setting_text(const TextArray& urls);
// The URLs in text, split on blanks (space, tab, the full-width space) and line breaks.
TextArray split_push_urls(std::string_view text);

}  // namespace qtf
