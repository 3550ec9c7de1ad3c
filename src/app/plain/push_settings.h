// The phone push targets kept in the settings file: Apprise URLs in section "tuisong",
// key "url", separated by blanks. The URLs carry the services' secrets, so a file
// holding them is readable by its owner only.
//
//   save_push_urls(path, {"bark://key@host", "ntfy://topic"});   // url=bark://key@host ntfy://topic
//   read_push_urls(path) == TextArray{"bark://key@host", "ntfy://topic"};
#pragma once

#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

inline constexpr std::string_view kPushSection = "tuisong";
inline constexpr std::string_view kPushUrlKey = "url";

// The URLs in text, split on blanks (space, tab, the full-width space) and line breaks.
TextArray split_push_urls(std::string_view text);
// The stored URLs; empty when the file or the key is missing.
TextArray read_push_urls(const std::string& path);
// Stores the URLs joined by one space. When there is any, the file is made mode 0600
// before they are written. False when the file could not be written.
bool save_push_urls(const std::string& path, const TextArray& urls);

}  // namespace qtf
