// The pipe between the program and its login window, the executable qitongfang-login:
// one message a line on the login window's standard input and output. A line is a word
// naming the message, then its fields, each after one space. In a field the bytes below
// 0x21, 0x7F and "%" are written %XX (two upper-case hex digits), so that no field holds
// a space or a line break; other bytes, code page 936 text among them, pass unchanged.
//
//   program to login window   open SITE COOKIES   first and once: the site address and the
//                                                 session's cookies for the browser
//                             recall SITE         first and once, in open's place: no window,
//                                                 only the cookies the browser keeps on disk
//                             succeeded NAME      the member page shows the account NAME
//                             failed              it shows no account
//   login window to program   captured COOKIES KEPT   "登陆成功点我": the site's cookies, to
//                                                 check, and the names of those among them
//                                                 that the browser keeps on disk ("a; b")
//                             closed COOKIES KEPT     the window has closed, by any means: the
//                                                 same capture, for a login made on the page
//                                                 without the button; the process ends next
//                             kept COOKIES KEPT   after recall: the site's cookies the browser
//                                                 kept, and their names; the process ends next
//
// A line longer than kLoginLineLimit, a word the reader does not take, a wrong number of
// fields, a bad escape, or cookies or names that are too long or hold control bytes: the line is
// dropped and its error told.
//
//   write(encode_login_message({LoginMessageKind::kCaptured, {"a=1; b=2", "b"}}));   // "captured a=1;%20b=2 b\n"
//   for (const std::string& line : reader.take(bytes, errors))
//     DecodedMessage m = decode_program_message(line);
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_types.h"

namespace qtf {

// Besides the pipe, the login window's command line says where it opens: over the main
// window's frame, "--over=X,Y,WIDTH,HEIGHT" in screen pixels.
inline constexpr std::string_view kOverOption = "--over=";

enum class LoginMessageKind { kOpen, kSucceeded, kFailed, kCaptured, kClosed, kRecall, kKept };

struct LoginMessage {
  LoginMessageKind kind;
  // open: site, cookies; succeeded: name; captured, closed, kept: cookies, kept names; recall: site
  std::vector<Text> fields;
  bool operator==(const LoginMessage&) const = default;
};

// Longest line either side reads, its "\n" not counted.
inline constexpr std::size_t kLoginLineLimit = 16384;

// The message as one line, "\n" included.
std::string encode_login_message(const LoginMessage& message);

struct DecodedMessage {
  std::optional<LoginMessage> message;
  std::string error;  // why the line was dropped, when message is empty
};

// A line from the program, as the login window reads it: open, recall, succeeded or failed.
DecodedMessage decode_program_message(std::string_view line);
// A line from the login window, as the program reads it: captured, closed or kept.
DecodedMessage decode_login_window_message(std::string_view line);

// Cuts what arrives on a pipe into lines. A line that grows past the limit is dropped
// whole, up to its "\n", with one error.
class LineReader {
 public:
  explicit LineReader(std::size_t limit = kLoginLineLimit) : limit_(limit) {}
  // The lines completed by bytes, without their "\n"; errors gets one text per line dropped.
  std::vector<std::string> take(std::string_view bytes, std::vector<std::string>& errors);

 private:
  std::size_t limit_;
  std::string partial_;
  bool dropping_ = false;
};

}  // namespace qtf
