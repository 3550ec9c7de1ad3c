// The phone push targets kept in the settings file: Apprise URLs in section "tuisong",
// key "url", separated by blanks. The URLs carry the services' secrets, so a file
// holding them is readable by its owner only.
//
//   save_push_urls(path, {"bark://key@host", "ntfy://topic"});   // url=bark://key@host ntfy://topic
//   read_push_urls(path) == TextArray{"bark://key@host", "ntfy://topic"};
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

inline constexpr std::string_view kPushSection = "tuisong";
inline constexpr std::string_view kPushUrlKey = "url";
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
// The stored URLs; empty when the file or the key is missing.
TextArray read_push_urls(const std::string& path);
// Stores the URLs joined by one space. When there is any, the file is made mode 0600
// before they are written. False when the file could not be written.
bool save_push_urls(const std::string& path, const TextArray& urls);

}  // namespace qtf
