// The main window's icon, drawn in code: 128 x 128 pixels, 32 bits per pixel; and its
// variants for the tray, one for each of hosting's states a glance must tell apart.
//
//   window->setWindowIcon(program_icon());
//   tray->setIcon(program_icon(IconState::kTrouble));
#pragma once

#include <QIcon>
#include <QImage>

namespace qtf {

enum class IconState {
  kHosting,  // the program's own icon
  kIdle,     // greyed: nothing runs
  kTrouble,  // a red badge: hosting runs into trouble
  kRinging,  // an amber badge: a take rings until the worker has seen it
};

// The icon's picture at size x size pixels (QImage::Format_ARGB32); the window uses 128.
QImage program_icon_image(int size = 128, IconState state = IconState::kHosting);
QIcon program_icon(IconState state = IconState::kHosting);

}  // namespace qtf
