#include "settings/push_settings.h"

#include "text/code_page.h"
#include "text/url_codec.h"

namespace qtf {
namespace {

constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

// The width of the blank at i, or 0 when the character there is none.
std::size_t blank_width(std::string_view text, std::size_t i) {
  if (text.substr(i, 2) == kFullWidthSpace) return 2;
  const char c = text[i];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' ? 1 : 0;
}

// The length of the UTF-8 sequence that lead begins; 1 for a stray byte.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

Text push_urls_from_utf8(std::string_view utf8) {
  Text out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::string_view character = utf8.substr(i, utf8_length(static_cast<unsigned char>(utf8[i])));
    i += character.size();
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      out += character;
      continue;
    }
    const Text gbk = utf8_to_gbk(character);
    if (gbk == "?") {
      out += percent_escape(character, ByteClass());  // every byte escaped
    } else {
      out += gbk;
    }
  }
  return out;
}

Text push_url_too_long_text() {
  Text text("\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7\xB9\xFD\xB3\xA4\xA3\xA8\xB3\xAC\xB9\xFD ");  // 推送地址过长（超过
  text += std::to_string(kLongestPushUrl);
  text += " \xD7\xD6\xBD\xDA\xA3\xA9";  // 字节）
  return text;
}

Text push_setting_text(const TextArray& urls) {
  if (urls.empty()) return Text(kNoPushUrlText);
  return "\xD2\xD1\xC9\xE8\xD6\xC3 " + std::to_string(urls.size()) +  // 已设置
         " \xB8\xF6\xCD\xC6\xCB\xCD\xB5\xD8\xD6\xB7";                        // 个推送地址
}

TextArray split_push_urls(std::string_view text) {
  TextArray urls;
  std::size_t start = 0;
  // By characters, so that the second byte of one and the first of the next never
  // pass for a full-width space.
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t blank = blank_width(text, i);
    if (blank == 0) {
      i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
      continue;
    }
    if (i > start) urls.emplace_back(text.substr(start, i - start));
    i += blank;
    start = i;
  }
  if (start < text.size()) urls.emplace_back(text.substr(start));
  return urls;
}

}  // namespace qtf
