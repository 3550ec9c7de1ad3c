// Numbers read from and written as texts, and single characters.
//
//   to_number("１２.50元") == 12.5;   to_integer("12.9") == 12;   number_to_text(3.0) == "3";
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/text_types.h"

namespace qtf {

// Leading decimal number (full-width forms folded first; exponent letter e, E, d or D);
// 0 when none. No hexadecimal, inf or nan.
double to_number(std::string_view text);
// Leading decimal integer, accumulated in 32 bits with wrap-around; 0 when none.
int32_t to_integer(std::string_view text);
// The same leading integer, or nothing when it lies outside the 32-bit range, where
// to_integer wraps around: "2147483647" gives 2147483647, "2147483648" nothing.
std::optional<int32_t> to_integer_in_range(std::string_view text);
// "%.13g", its exponent written with three digits at least: 1e13 -> "1e+013".
Text number_to_text(double x);
// "%X" of the low 32 bits: upper-case hex without leading zeros.
Text hex_text(long long n);
// One byte, the low byte of code; empty when that byte is 0.
Text char_from_code(long long code);

}  // namespace qtf
