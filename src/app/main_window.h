// The main window "栖桐坊抢单程序" and its controls, under their form names. It only
// builds the controls; the program binds their events (program.h).
//
//   MainWindow window;
//   window.按钮1->text() == "点击登陆栖桐坊";
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "app/hosting_timer.h"
#include "app/typed_digits_edit.h"

namespace qtf {

// A fixed frame with title, system menu, minimise and close, and no maximise.
inline constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                     Qt::WindowCloseButtonHint;

inline constexpr int kMainWindowWidth = 729;
inline constexpr int kMainWindowHeight = 689;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow();

  // Shows the window, centred on the screen.
  void show_centred();

  QPushButton* 按钮1;
  QPushButton* 按钮3;
  QGroupBox* 分组框1;
  QLabel* 透明标签1;
  TypedDigitsEdit* 编辑框2;
  QLabel* 透明标签2;
  TypedDigitsEdit* 编辑框3;
  QLabel* 透明标签4;
  TypedDigitsEdit* 编辑框4;
  QLabel* 透明标签3;
  TypedDigitsEdit* 编辑框6;
  QPushButton* 按钮4;
  QTableWidget* 超级列表框1;
  QPushButton* 按钮2;
  HostingTimer* 时钟1;
};

// Gives a top-level window and its controls the program's GUI font.
void use_gui_font(QWidget& window);
// Moves a top-level window so that its outer frame is centred on the primary screen.
void centre_on_screen(QWidget& window, int width, int height);

}  // namespace qtf
