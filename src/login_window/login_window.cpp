#include "login_window/login_window.h"

#include <QShortcut>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "widgets/window_frame.h"
#include "widgets/shown_text.h"
#include "widgets/system_texts.h"

namespace qtf {

namespace {

// What a small screen leaves of the window at least: the button and some of the page.
constexpr QSize kSmallestLoginWindow(480, 360);
// Below the browser: the button's row, 22 pixels under it, 43 above the window's edge.
constexpr int kBelowBrowser = 113;

}  // namespace

LoginWindow::LoginWindow(QWebEngineProfile& profile, const QString& start_address, const std::optional<QRect>& over)
    : QDialog(nullptr, kFixedWindowFlags) {
  setObjectName(QStringLiteral("LoginWindow"));
  setWindowTitle(shown_text(kLoginWindowTitle));
  place_over(*this, {kLoginWindowWidth, kLoginWindowHeight}, kSmallestLoginWindow, over);
  setFixedSize(size());
  use_gui_font(*this);
  setWindowModality(Qt::ApplicationModal);

  browser_view = new QWebEngineView(this);
  browser_view->setObjectName(QStringLiteral("超文本浏览框1"));
  browser_view->setPage(new QWebEnginePage(&profile, browser_view));
  // The full width of the window: every login page is shown from its left edge.
  browser_view->setGeometry(0, 1, width(), height() - kBelowBrowser);
  browser_view->setZoomFactor(1.0);

  confirm_button = new QPushButton(shown_text(kConfirmLoginCaption), this);
  confirm_button->setObjectName(QStringLiteral("按钮1"));
  // 4 pixels left of the middle, as the form has it.
  confirm_button->setGeometry((width() - 288) / 2 - 4, height() - kBelowBrowser + 22, 288, 48);
  confirm_button->setAutoDefault(false);
  confirm_button->setDefault(false);

  // A dialog closes on Esc only when the key reaches it, and the focused page keeps it.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QDialog::reject);

  browser_view->load(QUrl(start_address));
}

}  // namespace qtf
