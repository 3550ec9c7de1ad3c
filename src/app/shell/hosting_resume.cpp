/*
 * Takes up hosting again through a chain of callbacks: start asks the login process for the kept
 * cookies, recalled takes the first answer, check tries the cookies on the site, and checked
 * either ends the chain or arms a timer that leads back to check. The chain ends in start_hosting_
 * or in give_up. The cookies and the count of tries are members because they must last from one
 * try to the next.
 */
#include "app/shell/hosting_resume.h"

#include <QTimer>
#include <string_view>
#include <utility>

#include "widgets/shown_text.h"

namespace qtf {
namespace {

constexpr std::string_view kLapsedStatus =  // 登录已失效，未能继续上次的托管：请重新登录后点击“开始托管”
    "\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7\xA3\xAC\xCE\xB4\xC4\xDC\xBC\xCC\xD0\xF8\xC9\xCF\xB4\xCE\xB5\xC4\xCD"
    "\xD0\xB9\xDC\xA3\xBA\xC7\xEB\xD6\xD8\xD0\xC2\xB5\xC7\xC2\xBC\xBA\xF3\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC"
    "\xCD\xD0\xB9\xDC\xA1\xB1";
constexpr std::string_view kLapsedTitle =  // 栖桐坊登录已失效
    "\xC6\xDC\xCD\xA9\xB7\xBB\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7";
constexpr std::string_view kLapsedBody =  // 上次退出时正在托管，本次启动未能继续：保存的登录已失效。请重新登录后点击“开始托管”。
    "\xC9\xCF\xB4\xCE\xCD\xCB\xB3\xF6\xCA\xB1\xD5\xFD\xD4\xDA\xCD\xD0\xB9\xDC\xA3\xAC\xB1\xBE\xB4\xCE\xC6\xF4\xB6"
    "\xAF\xCE\xB4\xC4\xDC\xBC\xCC\xD0\xF8\xA3\xBA\xB1\xA3\xB4\xE6\xB5\xC4\xB5\xC7\xC2\xBC\xD2\xD1\xCA\xA7\xD0\xA7"
    "\xA1\xA3\xC7\xEB\xD6\xD8\xD0\xC2\xB5\xC7\xC2\xBC\xBA\xF3\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC\xCD\xD0\xB9"
    "\xDC\xA1\xB1\xA1\xA3";
constexpr std::string_view kUnansweredStatus =  // 无法连接栖桐坊，未能继续上次的托管：请检查网络，登录后点击“开始托管”
    "\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3\xC6\xDC\xCD\xA9\xB7\xBB\xA3\xAC\xCE\xB4\xC4\xDC\xBC\xCC\xD0\xF8\xC9\xCF\xB4"
    "\xCE\xB5\xC4\xCD\xD0\xB9\xDC\xA3\xBA\xC7\xEB\xBC\xEC\xB2\xE9\xCD\xF8\xC2\xE7\xA3\xAC\xB5\xC7\xC2\xBC\xBA\xF3"
    "\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA\xBC\xCD\xD0\xB9\xDC\xA1\xB1";
constexpr std::string_view kUnansweredTitle = "\xC6\xDC\xCD\xA9\xB7\xBB\xCE\xDE\xB7\xA8\xC1\xAC\xBD\xD3";  // 栖桐坊无法连接
constexpr std::string_view kUnansweredBody =  // 上次退出时正在托管，本次启动未能继续：连接不上栖桐坊。请检查网络，登录后点击“开始托管”。
    "\xC9\xCF\xB4\xCE\xCD\xCB\xB3\xF6\xCA\xB1\xD5\xFD\xD4\xDA\xCD\xD0\xB9\xDC\xA3\xAC\xB1\xBE\xB4\xCE\xC6\xF4\xB6"
    "\xAF\xCE\xB4\xC4\xDC\xBC\xCC\xD0\xF8\xA3\xBA\xC1\xAC\xBD\xD3\xB2\xBB\xC9\xCF\xC6\xDC\xCD\xA9\xB7\xBB\xA1\xA3"
    "\xC7\xEB\xBC\xEC\xB2\xE9\xCD\xF8\xC2\xE7\xA3\xAC\xB5\xC7\xC2\xBC\xBA\xF3\xB5\xE3\xBB\xF7\xA1\xB0\xBF\xAA\xCA"
    "\xBC\xCD\xD0\xB9\xDC\xA1\xB1\xA1\xA3";

}  // namespace

HostingResume::HostingResume(LoginSession& login, QPushButton& start_button, std::function<void()> start_hosting,
                             std::function<void(const NoticeText&)> tell, ResumeRetries retries, QObject* parent)
    : QObject(parent),
      login_(login),
      start_button_(start_button),
      start_hosting_(std::move(start_hosting)),
      tell_(std::move(tell)),
      retries_(retries) {}

void HostingResume::start() {
  connect(&login_.process, &LoginProcess::recalled, this, &HostingResume::recalled, Qt::SingleShotConnection);
  // A store that could not be read, or a program that failed, kept no login.
  connect(
      &login_.process, &LoginProcess::ended, this, [this] { recalled({}, {}); }, Qt::SingleShotConnection);
  // Asked last, so that both connections stand by the time an answer can come.
  recall_kept_login(login_);
}

void HostingResume::recalled(const std::string& cookies, const std::string& kept_names) {
  // The cookies and the process's end come on separate signals, each single-shot by itself, so
  // both can arrive. The first wins: when ended follows the cookies, the second call brings empty
  // strings and would otherwise give up in the middle of a check.
  if (std::exchange(recalled_, true)) return;
  // No cookies count as no account: the site is not asked and no retry follows.
  if (cookies.empty()) return checked(CookieLogin::kNoAccount);
  cookies_ = cookies;
  kept_names_ = kept_names;
  check();
}

void HostingResume::check() {
  ++tries_;
  login_.checks.start(check_cookie_login(login_, cookies_, kept_names_, [this](CookieLogin outcome) { checked(outcome); }));
}

void HostingResume::checked(CookieLogin outcome) {
  switch (outcome) {
    case CookieLogin::kHeld: return start_hosting_();
    case CookieLogin::kNoAccount: return give_up(kLapsedStatus, {.title = Text(kLapsedTitle), .lines = {Text(kLapsedBody)}});
    case CookieLogin::kNoAnswer: break;
  }
  // tries_ already counts the try just answered, so at_most limits the repeats only. With the
  // default 10, an unanswered try 10 still arms the timer and an unanswered try 11 gives up, after
  // ten waits of 30 s, or 5 minutes besides the tries themselves.
  if (tries_ <= retries_.at_most) {
    // Armed only once an outcome has come, so tries do not overlap. With this as context, a
    // pending call is dropped if the object goes first.
    QTimer::singleShot(retries_.every, this, &HostingResume::check);
    return;
  }
  give_up(kUnansweredStatus, {.title = Text(kUnansweredTitle), .lines = {Text(kUnansweredBody)}});
}

void HostingResume::give_up(std::string_view status, const NoticeText& notice) {
  // Until the worker does what it asks for.
  StatusMessage& message = login_.status_message;
  message.show_until_cleared(shown_text(status));
  for (QPushButton* button : {&login_.login_button, &start_button_})
    connect(button, &QPushButton::clicked, &message, &StatusMessage::clear_message, Qt::SingleShotConnection);
  // Told before given_up goes out, as the signal promises its listeners.
  tell_(notice);
  emit given_up();
}

}  // namespace qtf
