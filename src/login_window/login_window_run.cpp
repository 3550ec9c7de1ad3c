#include "login_window/login_window_run.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <cerrno>
#include <cstdio>

#include "login_pipe/browser_cookies.h"
#include "login_window/login_browser.h"
#include "login_window/login_window.h"
#include "login_pipe/kept_cookies.h"
#include "settings/site_address.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {
namespace {

void complain(const std::string& error) { std::fprintf(stderr, "qitongfang-login: %s\n", error.c_str()); }

void write_output(const std::string& line) {
  std::string_view rest = line;
  // A pipe may take only part of a line, so the loop goes on from the first unwritten byte.
  while (!rest.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program is gone; its closed pipe ends this process too
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

LoginWindowRun::LoginWindowRun(std::string store_directory, std::function<void(std::string_view)> tell,
                               std::optional<QRect> over)
    : store_directory_(std::move(store_directory)),
      tell_(std::move(tell)),
      over_(over),
      input_(STDIN_FILENO, QSocketNotifier::Read) {
  connect(&input_, &QSocketNotifier::activated, this, &LoginWindowRun::read_input);
}

// Defined here, where LoginBrowser and LoginWindow are complete types, as the unique_ptr members
// need to delete them.
LoginWindowRun::~LoginWindowRun() = default;

// Reads once per activation, so it does not block waiting for more; the notifier fires again while
// bytes remain, and reader_ holds an unfinished line between calls.
void LoginWindowRun::read_input() {
  char buffer[4096];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {  // the program closed the pipe, or ended
    // An ended pipe stays readable and would fire the notifier without pause. closed() also reads
    // this switch to know whether anyone is left to write to.
    input_.setEnabled(false);
    QCoreApplication::quit();
    return;
  }
  std::vector<std::string> errors;
  for (const std::string& line : reader_.take(std::string_view(buffer, static_cast<std::size_t>(n)), errors)) {
    DecodedMessage decoded = decode_program_message(line);
    if (decoded.message)
      take(*decoded.message);
    else
      errors.push_back(decoded.error);
  }
  for (const std::string& error : errors) complain(error + ", line dropped");
}

void LoginWindowRun::take(const LoginMessage& message) {
  if (message.kind == LoginMessageKind::kRecall) return recall(message.fields[0]);
  if (message.kind == LoginMessageKind::kOpen) {
    if (window_) return complain("a second \"open\" dropped");
    return open(message.fields[0], message.fields[1]);
  }
  if (!checking_) return complain("an answer without a question dropped");
  checking_ = false;
  // Told from the top of the loop, not from inside the read.
  QTimer::singleShot(0, this, [this, message] { answered(message); });
}

void LoginWindowRun::open(const Text& site_address, const Text& session_cookies) {
  site_address_ = site_address;
  browser_ = std::make_unique<LoginBrowser>(store_directory_);
  browser_->add_session_cookies(session_cookies, cookie_host(site_address));
  window_ = std::make_unique<LoginWindow>(browser_->profile(), shown_text(site_address + "/login"), over_);
  connect(window_->confirm_button, &QPushButton::clicked, this, &LoginWindowRun::confirm);
  connect(window_.get(), &QDialog::finished, this, &LoginWindowRun::closed);
  connect(window_.get(), &QDialog::finished, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  window_->show();
}

void LoginWindowRun::recall(const Text& site_address) {
  if (window_) return complain("\"recall\" after \"open\" dropped");
  const CookieMirror kept = read_kept_cookies(store_directory_ + "/Cookies");
  const Text cookies = capture_site_cookies(kept, cookie_host(site_address), "", QDateTime::currentMSecsSinceEpoch());
  write_output(encode_login_message({LoginMessageKind::kKept, {cookies, kept_cookie_names(kept, cookies)}}));
  QCoreApplication::quit();
}

void LoginWindowRun::confirm() {
  if (checking_) return;
  checking_ = true;
  write_output(encode_login_message(capture(LoginMessageKind::kCaptured)));
}

void LoginWindowRun::closed() {
  // The program, still there, takes a login made on the page without the button; and its
  // window takes input again at once, not once this process has torn its browser down.
  if (input_.isEnabled()) write_output(encode_login_message(capture(LoginMessageKind::kClosed)));
}

LoginMessage LoginWindowRun::capture(LoginMessageKind kind) const {
  const Text cookies = capture_site_cookies(browser_->cookies(), cookie_host(site_address_), "",
                                            QDateTime::currentMSecsSinceEpoch());
  return {kind, {cookies, kept_cookie_names(browser_->cookies(), cookies)}};
}

// A failure leaves the window open for another try. Success closes it, and the finished signal of
// accept() runs closed(), so the cookies are sent once more.
void LoginWindowRun::answered(const LoginMessage& answer) {
  if (answer.kind == LoginMessageKind::kFailed) return tell_(kLoginFailed);
  tell_(kLoginSucceeded);
  window_->accept();
}

}  // namespace qtf
