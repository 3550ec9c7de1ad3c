#include "login_window/login_window.h"

#include <QShortcut>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "widgets/window_frame.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {

LoginWindow::LoginWindow(QWebEngineProfile& profile, const QString& start_address)
    : QDialog(nullptr, kFixedWindowFlags) {
  setObjectName(QStringLiteral("LoginWindow"));
  setWindowTitle(shown_text(kLoginWindowTitle));
  setFixedSize(kLoginWindowWidth, kLoginWindowHeight);
  use_gui_font(*this);
  setWindowModality(Qt::ApplicationModal);

  browser_view = new QWebEngineView(this);
  browser_view->setObjectName(QStringLiteral("超文本浏览框1"));
  browser_view->setPage(new QWebEnginePage(&profile, browser_view));
  // The full width of the window: every login page is shown from its left edge.
  browser_view->setGeometry(0, 1, kLoginWindowWidth, 512);
  browser_view->setZoomFactor(1.0);

  confirm_button = new QPushButton(shown_text(kConfirmLoginCaption), this);
  confirm_button->setObjectName(QStringLiteral("按钮1"));
  confirm_button->setGeometry(499, 535, 288, 48);
  confirm_button->setAutoDefault(false);
  confirm_button->setDefault(false);

  // A dialog closes on Esc only when the key reaches it, and the focused page keeps it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QDialog::reject);

  centre_on_screen(*this, kLoginWindowWidth, kLoginWindowHeight);
  browser_view->load(QUrl(start_address));
}

}  // namespace qtf
