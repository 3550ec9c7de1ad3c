// The colour the status bar shows a trouble in: a red taken for the palette's window
// background, so that it reads on a light theme and on a dark one alike.
//
//   QPalette p = label->palette();  p.setColor(QPalette::WindowText, warning_colour(p));
#pragma once

#include <QColor>
#include <QPalette>

namespace qtf {

// Of a few reds from dark to light, the one with the most contrast to the window colour.
QColor warning_colour(const QPalette& palette);
// The contrast ratio of two colours, 1 to 21 (WCAG 2).
double contrast_ratio(const QColor& a, const QColor& b);

}  // namespace qtf
