#include "net/page_charset.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "text/code_page.h"
#include "text/text_ops.h"

namespace qtf {

namespace {

// Word characters are spelled out as ASCII: ICU's \w also takes letters of every script,
// and a label would run on into the Chinese text after it.
constexpr std::string_view kCharsetPattern = "<meta.+?charset=[^A-Za-z0-9_]?([-A-Za-z0-9_]+)";
constexpr std::size_t kWindowBytes = 1024;
// Longer than any charset name; ICU rejects names of 60 bytes or more anyway.
constexpr std::size_t kMaxLabelLength = 59;

// A label reaches ICU only as a plain converter name: no options (","), no paths,
// whatever the matcher hands back.
bool is_plain_label(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabelLength) return false;
  return std::all_of(label.begin(), label.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// The ICU converter name for a page's label: every spelling of code page 936 goes to
// the one converter that matches it byte for byte.
std::string converter_name(std::string_view label) {
  const Text lower = to_lower(label);
  for (std::string_view name : {"gbk", "gb2312", "x-gbk", "cp936", "windows-936"}) {
    if (lower == name) return kCodePage936Converter;
  }
  return std::string(label);
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// The bytes decoded from the label's charset as UTF-16LE, without zero units (a text
// holds no zero byte); nothing when ICU has no converter of that name.
std::optional<ByteSet> decode_to_utf16(std::string_view bytes, std::string_view label) {
  if (!is_plain_label(label)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(converter_name(label).c_str(), &status));
  if (U_FAILURE(status)) return std::nullopt;

  ByteSet utf16;
  utf16.reserve(bytes.size() * 2);
  const char* source = bytes.data();
  const char* const source_end = source + bytes.size();
  std::array<UChar, 16384> chunk;
  do {
    status = U_ZERO_ERROR;
    UChar* target = chunk.data();
    ucnv_toUnicode(converter.get(), &target, chunk.data() + chunk.size(), &source, source_end, nullptr, true,
                   &status);
    for (const UChar* unit = chunk.data(); unit != target; ++unit) {
      if (*unit == 0) continue;
      utf16 += static_cast<char>(*unit & 0xFF);
      utf16 += static_cast<char>(*unit >> 8);
    }
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  return utf16;
}

}  // namespace

Text detect_page_charset(std::string_view body_text, std::string_view body_bytes, RegexMatcher& matcher) {
  if (!matcher.search(kCharsetPattern, body_text.substr(0, kWindowBytes))) return Text(body_text);

  Text page(body_text);
  const Text label = matcher.sub_match_text(1, 1);
  if (!label.empty() && label != "gbk" && label != "gb2312") {
    if (std::optional<ByteSet> utf16 = decode_to_utf16(body_bytes, label)) {
      page = utf16_to_code_page(*utf16, kCodePageGbk);
    }
  }
  return page;
}

}  // namespace qtf
