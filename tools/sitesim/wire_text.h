// Small byte-text helpers the simulator shares between its socket code and its pages:
// where a request ends, lines of a head, header lookup on raw header lines, and form
// decoding.
//
//   header_value({"Host: a", "content-length: 3"}, "Content-Length")  -> "3"
//   form_field("a=1&b=%41+c", "b")                                     -> "A c"
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtf::sim {

// Where the request at the start of a buffer lies: its head (request line and header
// lines, without the empty line) and the body its Content-Length announces.
struct RequestExtent {
  std::size_t head_size = 0;   // the head's bytes; the body starts 4 bytes later
  std::size_t body_size = 0;
  bool length_valid = true;    // false: Content-Length is not a plain decimal number
  std::size_t total() const { return head_size + 4 + body_size; }
};

// The extent of the request at the start of buffer; nullopt while its head is incomplete.
std::optional<RequestExtent> request_extent(std::string_view buffer);

// s without the blanks and tabs at either end.
std::string_view trim_blanks(std::string_view s);

// True when a and b hold the same bytes with A-Z folded to a-z.
bool equals_ignoring_case(std::string_view a, std::string_view b);

// The CR LF separated lines of a block, the last one without its CR LF.
std::vector<std::string> split_lines(std::string_view block);

// Value of the first "Name: value" line whose name matches ignoring case, blanks
// around the value removed; "" when no line has that name.
std::string header_value(const std::vector<std::string>& header_lines, std::string_view name);

// Percent-decoding of a form or query value; '+' stands for a blank.
std::string form_decode(std::string_view encoded);

// Decoded value of the first field called name in an a=1&b=2 text; "" if absent.
std::string form_field(std::string_view form, std::string_view name);

}  // namespace qtf::sim
