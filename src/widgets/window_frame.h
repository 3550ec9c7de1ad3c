// The frame the program's top-level windows share: their flags, their font and where
// they open: inside the screen, over the window they come from.
//
//   QDialog dialog(nullptr, kFixedWindowFlags);
//   use_gui_font(dialog);
//   QRect at = opening_geometry({729, 689}, {729, 360}, screen, available);   // fits a small screen
//   place_over(history, {1000, 900}, history.minimumSizeHint(), main.frameGeometry());
#pragma once

#include <QWidget>
#include <optional>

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
// Where a window of the given inner size opens, its frame's top left and its inner size:
// centred on centre_on (the screen, or the window it comes from), then made smaller (not
// below minimum) and moved as little as needed for it and its frame to lie inside
// available, the screen without its panels.
QRect opening_geometry(QSize size, QSize minimum, QRect centre_on, QRect available, QMargins frame = kFrameAllowance);
// Sizes and moves a top-level window not shown yet as opening_geometry says, on the screen
// of over (the frame of the window it comes from, in screen coordinates), centred on it; on
// the primary screen, centred on it, without over.
void place_over(QWidget& window, QSize size, QSize minimum, const std::optional<QRect>& over);

}  // namespace qtf
