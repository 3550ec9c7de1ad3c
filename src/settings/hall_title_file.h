// The hall's title as hosting last read it with rows, kept across runs in a file of its
// own, so that a page in the hall's place is known from the first tick of the next run.
// The file holds the title's code page 936 bytes and nothing else; Settings writes it.
//
//   Text title = read_hall_title(hall_title_path(user_environment()));   // user_directories.h
#pragma once

#include <string>

#include "text/text_types.h"

namespace qtf {

// The title kept; empty when there is no path or file, or the file is longer than any
// title (not one this program wrote).
Text read_hall_title(const std::string& path);

}  // namespace qtf
