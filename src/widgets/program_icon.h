// The main window's icon, drawn in code: 128 x 128 pixels, 32 bits per pixel.
//
//   window->setWindowIcon(program_icon());
#pragma once

#include <QIcon>
#include <QImage>

namespace qtf {

// The icon's picture at size x size pixels (QImage::Format_ARGB32); the window uses 128.
QImage program_icon_image(int size = 128);
QIcon program_icon();

}  // namespace qtf
