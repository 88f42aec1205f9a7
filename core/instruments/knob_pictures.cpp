/*
 * Steps a picture number by one, wrapping to the opposite end outside 0..7.
 */
#include "core/instruments/knob_pictures.h"

#include <cmath>

namespace core {

constexpr double kLastKnobPicture = 7.0;

double knob_picture_down(double picture) {
  if (std::isnan(picture)) picture = 0.0;
  double next = picture - 1.0;
  // A fraction can wrap too: 0.5 gives -0.5, so 7 is returned.
  return next >= 0.0 && next <= kLastKnobPicture ? next : kLastKnobPicture;
}

double knob_picture_up(double picture) {
  if (std::isnan(picture)) picture = 0.0;
  double next = picture + 1.0;
  // 6.5 gives 7.5, so 0 is returned.
  return next >= 0.0 && next <= kLastKnobPicture ? next : 0.0;
}

}  // namespace core
