// The frame the program's top-level windows share: their flags, their font and where
// they open.
//
//   QDialog dialog(nullptr, kFixedWindowFlags);
//   use_gui_font(dialog);
//   centre_on_screen(dialog, 800, 600);
//   QRect at = opening_geometry({729, 689}, {729, 360}, screen, available);   // fits a small screen
#pragma once

#include <QWidget>

namespace qtf {

// A fixed frame with title, system menu, minimise and close, and no maximise.
inline constexpr Qt::WindowFlags kFixedWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                     Qt::WindowCloseButtonHint;

// The same with a maximise button, for a window the worker may resize.
inline constexpr Qt::WindowFlags kResizableWindowFlags = kFixedWindowFlags | Qt::WindowMaximizeButtonHint;
// Room kept for a frame the window manager adds around a window that has not been shown
// yet, and whose size is therefore unknown.
inline constexpr QMargins kFrameAllowance{4, 32, 4, 4};

// Gives a top-level window and its controls the program's GUI font.
void use_gui_font(QWidget& window);
// Moves a top-level window so that its outer frame is centred on the primary screen.
void centre_on_screen(QWidget& window, int width, int height);
// Where a window of the given inner size opens, its frame's top left and its inner size:
// centred on the screen as centre_on_screen does, then made smaller (not below minimum)
// and moved as little as needed for it and its frame to lie inside available, the screen
// without its panels.
QRect opening_geometry(QSize size, QSize minimum, QRect screen, QRect available, QMargins frame = kFrameAllowance);

}  // namespace qtf
