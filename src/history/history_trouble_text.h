// What the status bar says when the history gets into trouble, in code page 936.
//
//   moved_aside_text("history.sqlite.damaged-20261216-120000")
//       // "托管记录文件无法使用，已移到 history.sqlite.damaged-20261216-120000，已新建一个"
//   write_failed_text("disk I/O error")   // "托管记录无法写入（disk I/O error），托管照常进行"
#pragma once

#include <string_view>

#include "text/text_types.h"

namespace qtf {

// file_name is UTF-8, as the file system has it.
Text moved_aside_text(std::string_view file_name);
// why is SQLite's own words (ASCII).
Text write_failed_text(std::string_view why);

}  // namespace qtf
