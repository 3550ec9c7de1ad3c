/*
 * Builds the login dialog in its constructor: a web view on the shared profile, a confirm button
 * below it and an Esc shortcut, then starts loading the page. It handles no click on the button
 * itself; whoever opens the window connects it.
 */
#include "app/login_window.h"

#include <QShortcut>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "app/main_window.h"
#include "app/shown_text.h"
#include "app/system_texts.h"

namespace qtf {

LoginWindow::LoginWindow(QWebEngineProfile& profile, const QString& start_address)
    : QDialog(nullptr, kFixedWindowFlags) {
  setObjectName(QStringLiteral("LoginWindow"));
  setWindowTitle(shown_text(kLoginWindowTitle));
  setFixedSize(kLoginWindowWidth, kLoginWindowHeight);
  use_gui_font(*this);
  setWindowModality(Qt::ApplicationModal);

  超文本浏览框1 = new QWebEngineView(this);
  超文本浏览框1->setObjectName(QStringLiteral("超文本浏览框1"));
  // The page belongs to the view and so goes with the window, while the profile is only borrowed
  // and must outlive both.
  超文本浏览框1->setPage(new QWebEnginePage(&profile, 超文本浏览框1));
  超文本浏览框1->setGeometry(-16, 1, 1376, 512);
  超文本浏览框1->setZoomFactor(1.0);

  按钮1 = new QPushButton(shown_text(kConfirmLoginCaption), this);
  按钮1->setObjectName(QStringLiteral("按钮1"));
  按钮1->setGeometry(499, 535, 288, 48);
  // Otherwise Enter in the dialog could press the button.
  按钮1->setAutoDefault(false);
  按钮1->setDefault(false);

  // A dialog closes on Esc only when the key reaches it, and the focused page keeps it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QDialog::reject);

  centre_on_screen(*this, kLoginWindowWidth, kLoginWindowHeight);
  超文本浏览框1->load(QUrl(start_address));
}

}  // namespace qtf
