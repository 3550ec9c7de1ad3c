/*
 * Builds the two messages by joining fixed GBK pieces around the part that varies; the pieces are
 * spelled as byte escapes, so the encoding of the source does not matter.
 */
#include "history/history_trouble_text.h"

#include "text/code_page.h"

namespace qtf {
namespace {

constexpr std::string_view kMovedAside =  // 托管记录文件无法使用，已移到
    "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xCA\xB9\xD3\xC3\xA3\xAC\xD2\xD1\xD2\xC6\xB5\xBD ";
constexpr std::string_view kNewOneMade = "\xA3\xAC\xD2\xD1\xD0\xC2\xBD\xA8\xD2\xBB\xB8\xF6";  // ，已新建一个
constexpr std::string_view kCannotWrite =  // 托管记录无法写入（
    "\xCD\xD0\xB9\xDC\xBC\xC7\xC2\xBC\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xA3\xA8";
constexpr std::string_view kHostingGoesOn =  // ），托管照常进行
    "\xA3\xA9\xA3\xAC\xCD\xD0\xB9\xDC\xD5\xD5\xB3\xA3\xBD\xF8\xD0\xD0";

}  // namespace

// The name is converted before joining, because UTF-8 bytes between GBK ones would show as
// garbage.
Text moved_aside_text(std::string_view file_name) {
  return Text(kMovedAside) + utf8_to_gbk(file_name) + Text(kNewOneMade);
}

Text write_failed_text(std::string_view why) { return Text(kCannotWrite) + Text(why) + Text(kHostingGoesOn); }

}  // namespace qtf
