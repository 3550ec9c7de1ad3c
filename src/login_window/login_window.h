// The login window "栖桐坊登陆窗口": the browser on the site's login page and the button
// "登陆成功点我". It only builds the controls; login_window_run.h binds the button. It
// opens over the main window at 1295 x 626, smaller on a screen that has not the room.
//
//   LoginWindow window(browser.profile(), site + "/login", main_window_frame);
//   window.exec();
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <optional>

class QWebEngineProfile;
class QWebEngineView;

namespace qtf {

inline constexpr int kLoginWindowWidth = 1295;
inline constexpr int kLoginWindowHeight = 626;

class LoginWindow : public QDialog {
  Q_OBJECT
 public:
  // Starts loading start_address at once; over, when known, is the main window's frame.
  LoginWindow(QWebEngineProfile& profile, const QString& start_address, const std::optional<QRect>& over);

  QWebEngineView* browser_view;   // 超文本浏览框1
  QPushButton* confirm_button;    // 按钮1: "登陆成功点我"
};

}  // namespace qtf
