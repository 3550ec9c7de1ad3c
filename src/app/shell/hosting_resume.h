// 继续上次的托管: hosting that ran as the program last ended (a quit, a logout, a crash, a
// power cut) starts again once the login the browser kept still holds. The login window's
// program recalls the site's cookies from its store, without a window; the member page is
// asked with them, again for a while when it does not answer (the network may come up after
// the session); an account there logs in, and 开始托管 follows with the boxes as pz.ini left
// them. Else nothing goes to the hall: the status bar says why until the worker logs in or
// starts hosting, and the worker is told.
//
//   HostingResume resume(login, *window.hosting_button, start_hosting, tell_worker);
//   connect(&resume, &HostingResume::given_up, ...);
//   resume.start();
#pragma once

#include <QObject>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <string>

#include "app/login/login_flow.h"
#include "tasks/reminders/notice_text.h"

namespace qtf {

// How often, and how many times, a member page that does not answer is asked again.
struct ResumeRetries {
  std::chrono::milliseconds every = std::chrono::seconds(30);
  int at_most = 10;
};

class HostingResume : public QObject {
  Q_OBJECT
 public:
  // login, with its status bar and login button, and start_button (开始托管) must outlive
  // this; start_hosting starts hosting, tell reaches the worker on every channel.
  HostingResume(LoginSession& login, QPushButton& start_button, std::function<void()> start_hosting,
                std::function<void(const NoticeText&)> tell, ResumeRetries retries = {}, QObject* parent = nullptr);

  void start();

 signals:
  // Hosting was not resumed, and the worker has been told why.
  void given_up();

 private:
  void recalled(const std::string& cookies, const std::string& kept_names);
  void check();
  void checked(CookieLogin outcome);
  void give_up(std::string_view status, const NoticeText& notice);

  LoginSession& login_;
  QPushButton& start_button_;
  std::function<void()> start_hosting_;
  std::function<void(const NoticeText&)> tell_;
  ResumeRetries retries_;
  int tries_ = 0;
  bool recalled_ = false;
  std::string cookies_;
  std::string kept_names_;
};

}  // namespace qtf
