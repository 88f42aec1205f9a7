// How the radio stack turns host values into the integers and picture indexes
// it works with. Host values can be anything a float holds; a conversion the
// language leaves undefined (not a number, infinite, beyond 32 bits) must not
// decide what a gauge does.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core::radio {

// Truncation toward zero; a value no 32-bit integer holds gives 0.
inline int32_t whole(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  return int32_t(v);
}

// The simulator's clock second, truncated, kept in 0..59 even when the host
// gives something outside it.
inline uint32_t clock_second(double v) {
  int32_t s = whole(v) % 60;
  return uint32_t(s < 0 ? s + 60 : s);
}

// The low 32 bits of a token the host gives as a packed integer (BCD
// frequencies and codes).
inline uint32_t low_word(const gf::TokenVar& var) { return var.value.u; }

// A picture index for an icon of `pictures` pictures: the stored value is
// left alone, only what is drawn is kept to a picture that exists.
inline double picture(double index, int pictures) {
  if (!(index > 0.0)) return 0.0;
  double last = double(pictures - 1);
  return index < last ? index : last;
}

}  // namespace core::radio
