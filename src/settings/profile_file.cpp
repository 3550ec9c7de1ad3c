#include "settings/profile_file.h"

#include <optional>
#include <vector>

#include "text/text_ops.h"

namespace qtf {
namespace {

// Editors that save UTF-8 may put a byte order mark before the first section.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool same_name(std::string_view a, std::string_view b) { return compare_text(a, b, true) == 0; }

// One line of the file with its line end, so that untouched lines go back unchanged.
struct Line {
  // Both views point into the text given to split_lines, which must outlive them.
  std::string_view content;
  std::string_view end;
};

// Takes CRLF, a lone CR or a lone LF as an end; "a\r\nb" gives "a" with CRLF and "b" with none,
// and a final line end adds no empty line.
std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    std::size_t stop = text.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    std::size_t end_size = text.substr(stop, 2) == "\r\n" ? 2 : 1;
    lines.push_back({text.substr(0, stop), text.substr(stop, end_size)});
    text.remove_prefix(stop + end_size);
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> section_name(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // Without a ']' find gives npos and the rest of the line is the name, so "[je" opens "je".
  return trimmed(line.substr(0, line.find(']')));
}

// The key of a "key=value" line.
std::optional<std::string_view> key_name(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(0, equals));
}

}  // namespace

Text profile_string(std::string_view file_text, std::string_view section, std::string_view key) {
  if (file_text.starts_with(kByteOrderMark)) file_text.remove_prefix(kByteOrderMark.size());
  bool in_section = false;
  for (const Line& line : split_lines(file_text)) {
    if (auto name = section_name(line.content)) {
      in_section = same_name(*name, section);
      continue;
    }
    if (!in_section) continue;
    auto name = key_name(line.content);
    if (!name || !same_name(*name, key)) continue;
    std::string_view value = trimmed(line.content.substr(line.content.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    value = value.substr(0, value.find('\0'));  // a text never holds a zero byte
    return Text(value.substr(0, kProfileValueLimit));
  }
  return {};
}

std::string with_profile_string(std::string_view file_text, std::string_view section, std::string_view key,
                                std::string_view value) {
  // A line break inside the value would split the file's line into two entries.
  value = value.substr(0, value.find_first_of("\r\n"));
  const std::string new_line = std::string(key) + "=" + std::string(value) + "\r\n";
  const bool marked = file_text.starts_with(kByteOrderMark);
  if (marked) file_text.remove_prefix(kByteOrderMark.size());
  std::vector<Line> lines = split_lines(file_text);

  // Where the new line goes: over the key's line, or after the section's last line.
  std::optional<std::size_t> key_line, insert_after;
  bool in_section = false;
  for (std::size_t i = 0; i < lines.size() && !key_line; ++i) {
    if (auto name = section_name(lines[i].content)) {
      if (in_section) break;  // past the end of the section
      in_section = same_name(*name, section);
      if (in_section) insert_after = i;
      continue;
    }
    if (!in_section) continue;
    // Blank lines don't move the spot, so a new key joins the section's entries above the empty
    // lines before the next header.
    if (!trimmed(lines[i].content).empty()) insert_after = i;
    auto name = key_name(lines[i].content);
    if (name && same_name(*name, key)) key_line = i;
  }

  const bool adding_line = !key_line && insert_after;
  std::string out(marked ? kByteOrderMark : std::string_view());
  out.reserve(file_text.size() + new_line.size() + section.size() + 7);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (key_line == i) {
      out += new_line;
      continue;
    }
    const bool inserting_here = adding_line && insert_after == i;
    out += lines[i].content;
    // Only a line that something follows needs its missing line end.
    const bool followed = i + 1 < lines.size() || inserting_here || !insert_after;
    out += lines[i].end.empty() && followed ? std::string_view("\r\n") : lines[i].end;
    if (inserting_here) out += new_line;
  }
  if (!insert_after) {
    out += "[";
    out += section;
    out += "]\r\n";
    out += new_line;
  }
  return out;
}

}  // namespace qtf
