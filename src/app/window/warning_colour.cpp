/*
 * Tries four pure reds against the window background and returns the one with the highest contrast
 * ratio, computed from the relative luminance of both colours.
 */
#include "app/window/warning_colour.h"

#include <cmath>

namespace qtf {
namespace {

double channel_luminance(double value) {
  // Undoes the sRGB curve, since the luminance weights apply to linear light.
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double relative_luminance(const QColor& colour) {
  return 0.2126 * channel_luminance(colour.redF()) + 0.7152 * channel_luminance(colour.greenF()) +
         0.0722 * channel_luminance(colour.blueF());
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
  const double x = relative_luminance(a);
  const double y = relative_luminance(b);
  // White on black gives 1.05 / 0.05 = 21; two equal colours give 1.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor warning_colour(const QPalette& palette) {
  const QColor background = palette.color(QPalette::Active, QPalette::Window);
  QColor best;
  double best_ratio = 0;
  for (const double lightness : {0.30, 0.40, 0.65, 0.78}) {
    const QColor red = QColor::fromHslF(0.0f, 1.0f, static_cast<float>(lightness));
    const double ratio = contrast_ratio(red, background);
    // A ratio is at least 1, so the first red replaces the invalid starting colour; a tie keeps
    // the darker red.
    if (ratio > best_ratio) {
      best = red;
      best_ratio = ratio;
    }
  }
  return best;
}

}  // namespace qtf
