// Conversions between code page 936 texts, UTF-16LE byte sets and UTF-8.
//
//   gbk_to_utf16("abc") == ByteSet("a\0b\0c\0\0\0", 8);
//   utf8_to_gbk("\xE4\xBD\xA0") == "\xC4\xE3";
//
// Malformed input bytes decode to U+FFFD; a character the target code page cannot hold
// becomes its default character ("?" for 936).
#pragma once

#include <string>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

constexpr int kCodePageAnsi = 0;  // the ANSI code page, 936 on this system
constexpr int kCodePageGbk = 936;
// ICU's converter of code page 936 as Windows has it (0x80 is the euro sign, "?" its
// default character); ICU's "gb2312" and "GBK" converters differ from it.
inline constexpr const char* kCodePage936Converter = "windows-936-2000";
constexpr int kCodePageUtf8 = 65001;

// UTF-16LE of text ending in one zero unit (dropped on request); empty for the empty text.
ByteSet gbk_to_utf16(std::string_view text, bool drop_terminator = false);
// Code page 936 text of the units up to the first zero unit; combining marks composed first.
Text utf16_to_gbk(std::string_view utf16);
// UTF-16LE of text read in code_page, ending in one zero unit.
ByteSet code_page_to_utf16(std::string_view text, int code_page = kCodePageUtf8);
// Text in code_page of the units up to the first zero unit.
Text utf16_to_code_page(std::string_view utf16, int code_page = kCodePageAnsi);
Text utf8_to_gbk(std::string_view text);
Text gbk_to_utf8(std::string_view text);

// Code units of every byte of text read as code page 936, zero bytes included; no terminator.
std::u16string gbk_to_utf16_units(std::string_view text);
// Code page 936 bytes of every unit, without composition.
Text utf16_units_to_gbk(std::u16string_view units);

}  // namespace qtf
