// The main window's icon, drawn in code: 128 x 128 pixels, 32 bits per pixel.
//
//   window->setWindowIcon(program_icon());
#pragma once

#include <QIcon>
#include <QImage>

namespace qtf {

// The icon's one picture (QImage::Format_ARGB32).
QImage program_icon_image();
QIcon program_icon();

}  // namespace qtf
