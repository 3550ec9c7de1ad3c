// The frame the program's top-level windows share: their flags, their font and where
// they open.
//
//   QDialog dialog(nullptr, kFixedWindowFlags);
//   use_gui_font(dialog);
//   centre_on_screen(dialog, 800, 600);
#pragma once

#include <QWidget>

namespace qtf {

// A fixed frame with title, system menu, minimise and close, and no maximise.
inline constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                     Qt::WindowCloseButtonHint;

// Gives a top-level window and its controls the program's GUI font.
void use_gui_font(QWidget& window);
// Moves a top-level window so that its outer frame is centred on the primary screen.
void centre_on_screen(QWidget& window, int width, int height);

}  // namespace qtf
