// xdotool for tests that drive a window of another process on the X display (xvfb-run's)
// as a worker would, with the pointer and the keyboard.
//
//   const QString id = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
//   xdotool({"windowfocus", "--sync", id, "key", "Return"});
#pragma once

#include <QString>
#include <QStringList>

namespace qtf {

// What xdotool printed, trimmed; empty when it failed or took more than 10 s.
QString xdotool(const QStringList& arguments);

}  // namespace qtf
