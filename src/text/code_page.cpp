#include "text/code_page.h"

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qtf {
namespace {

UConverter* open_converter(int code_page) {
  std::vector<std::string> names;
  if (code_page == kCodePageGbk) {
    names = {kCodePage936Converter};
  } else if (code_page == kCodePageUtf8) {
    names = {"UTF-8"};
  } else {
    names = {"windows-" + std::to_string(code_page), "cp" + std::to_string(code_page)};
  }
  for (const std::string& name : names) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_SUCCESS(status)) {
      // Windows maps only exact table entries; best-fit fallbacks would change bytes.
      ucnv_setFallback(converter, false);
      return converter;
    }
  }
  return nullptr;
}

// Opening a converter loads tables, so each thread keeps the ones it has used.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (auto& [code_page, converter] : open_) {
      if (converter != nullptr) ucnv_close(converter);
    }
  }

  // The converter of code_page in its initial state; null when ICU has none.
  UConverter* get(int code_page) {
    for (auto& [number, converter] : open_) {
      if (number != code_page) continue;
      if (converter != nullptr) ucnv_reset(converter);
      return converter;
    }
    return open_.emplace_back(code_page, open_converter(code_page)).second;
  }

 private:
  std::vector<std::pair<int, UConverter*>> open_;
};

UConverter* converter_for(int code_page) {
  thread_local ConverterCache cache;
  return cache.get(code_page == kCodePageAnsi ? kCodePageGbk : code_page);
}

// Runs one ICU streaming conversion over the whole input, growing the output as it
// fills. Pointer-based, so no length has to fit ICU's 32-bit counts.
template <typename Output, typename Input, typename Step>
Output convert_all(std::basic_string_view<Input> input, std::size_t expected_size, Step step) {
  Output output(std::max<std::size_t>(expected_size, 16), 0);
  const Input* source = input.data();
  auto* target = output.data();
  for (;;) {
    UErrorCode status = U_ZERO_ERROR;
    step(&target, output.data() + output.size(), &source, input.data() + input.size(), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
    const std::size_t written = target - output.data();
    output.resize(output.size() * 2);
    target = output.data() + written;
  }
  output.resize(target - output.data());
  return output;
}

// Every byte decoded; malformed sequences become U+FFFD. Empty when the code page is unknown.
std::u16string decode(std::string_view bytes, int code_page) {
  UConverter* converter = converter_for(code_page);
  if (converter == nullptr || bytes.empty()) return {};
  return convert_all<std::u16string>(
      bytes, bytes.size(),
      [converter](UChar** target, const UChar* target_end, const char** source, const char* source_end,
                  UErrorCode* status) {
        ucnv_toUnicode(converter, target, target_end, source, source_end, nullptr, true, status);
      });
}

// Every unit encoded; what the code page cannot hold (lone surrogates too) becomes its
// default character. Empty when the code page is unknown.
std::string encode(std::u16string_view units, int code_page) {
  UConverter* converter = converter_for(code_page);
  if (converter == nullptr || units.empty()) return {};
  return convert_all<std::string>(
      units, units.size() * 2,
      [converter](char** target, const char* target_end, const UChar** source, const UChar* source_end,
                  UErrorCode* status) {
        ucnv_fromUnicode(converter, target, target_end, source, source_end, nullptr, true, status);
      });
}

std::u16string cut_at_zero(std::u16string units) {
  units.resize(std::min(units.size(), units.find(u'\0')));
  return units;
}

// The units of a UTF-16LE byte set up to its first zero unit; an odd last byte is ignored.
std::u16string units_up_to_zero(std::string_view utf16) {
  std::u16string units(utf16.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(utf16[2 * i]) | static_cast<uint8_t>(utf16[2 * i + 1]) << 8);
    if (units[i] == 0) {
      units.resize(i);
      break;
    }
  }
  return units;
}

ByteSet to_utf16le(std::u16string_view units, bool terminator) {
  ByteSet bytes;
  bytes.reserve(units.size() * 2 + 2);
  for (char16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  if (terminator) bytes.append(2, '\0');
  return bytes;
}

void append_code_point(std::u16string& units, UChar32 c) {
  if (c <= 0xFFFF) {
    units.push_back(static_cast<char16_t>(c));
  } else {
    units.push_back(U16_LEAD(c));
    units.push_back(U16_TRAIL(c));
  }
}

// A base character followed by combining marks becomes the precomposed character where
// Unicode has one. Full normalisation is avoided on purpose: it would also rewrite single
// characters such as U+F92C and so change their bytes.
std::u16string compose_marks(std::u16string units) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
  if (U_FAILURE(status) || units.size() > INT32_MAX) return units;
  // Units that pass the quick check hold no mark that could compose with its base.
  if (unorm2_spanQuickCheckYes(nfc, units.data(), static_cast<int32_t>(units.size()), &status) ==
      static_cast<int32_t>(units.size())) {
    return units;
  }

  std::u16string composed;
  composed.reserve(units.size());
  UChar32 base = U_SENTINEL;
  for (std::size_t i = 0; i < units.size();) {
    UChar32 c;
    U16_NEXT(units.data(), i, units.size(), c);
    if (base != U_SENTINEL && unorm2_getCombiningClass(nfc, c) > 0) {
      const UChar32 pair = unorm2_composePair(nfc, base, c);
      if (pair >= 0) {
        base = pair;
        continue;
      }
    }
    if (base != U_SENTINEL) append_code_point(composed, base);
    base = c;
  }
  if (base != U_SENTINEL) append_code_point(composed, base);
  return composed;
}

}  // namespace

ByteSet gbk_to_utf16(std::string_view text, bool drop_terminator) {
  if (text.empty()) return {};
  return to_utf16le(decode(text, kCodePageGbk), !drop_terminator);
}

Text utf16_to_gbk(std::string_view utf16) {
  return encode(compose_marks(units_up_to_zero(utf16)), kCodePageGbk);
}

ByteSet code_page_to_utf16(std::string_view text, int code_page) {
  return to_utf16le(decode(text, code_page), true);
}

Text utf16_to_code_page(std::string_view utf16, int code_page) {
  return encode(units_up_to_zero(utf16), code_page);
}

Text utf8_to_gbk(std::string_view text) {
  return encode(cut_at_zero(decode(text, kCodePageUtf8)), kCodePageGbk);
}

Text gbk_to_utf8(std::string_view text) {
  return encode(cut_at_zero(decode(text, kCodePageGbk)), kCodePageUtf8);
}

std::u16string gbk_to_utf16_units(std::string_view text) { return decode(text, kCodePageGbk); }

Text utf16_units_to_gbk(std::u16string_view units) { return encode(units, kCodePageGbk); }

}  // namespace qtf
