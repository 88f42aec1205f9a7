// What the engine gauges share inside the module: how a host value becomes a
// needle value or a readout's text. A host value may be anything a double
// holds; a needle gets a value on its dial and a readout stays bounded.
#pragma once

#include <cmath>

#include "gauge_frame/gauge_frame.h"

namespace core::engine {

// The needle's value kept to its dial; a value that is no number rests at
// the low end rather than handing the host something it cannot place.
inline double clamp(double v, double low, double high) {
  if (std::isnan(v) || v < low) return low;
  return v > high ? high : v;
}

// The degree sign of the readouts is character 0xB0 of the Windows-1252 page
// (octal 260, which cannot run on into the F as a hex escape would).
constexpr const char* kGallons = " G";
constexpr const char* kFahrenheit = " \260F";
constexpr const char* kPsi = " PSI";
constexpr const char* kAmps = " A";
constexpr const char* kInches = " HG";

constexpr double kRankineOffset = 459.67;
constexpr double kRawPerPsi = 297.890909;  // raw oil pressure; 29789 is 100 psi
constexpr double kRawPerInch = 1021.0;     // manifold pressure, raw to inches of mercury

// A readout's text: the value in `format` with its unit while `shown`, else
// empty. The printed forms of infinities and not-a-number differ between C
// libraries, and a needle would not show them either, so such a value leaves
// the readout empty too.
inline void readout(gf::Element* element, bool shown, const char* format, double v,
                    const char* unit) {
  auto* text = reinterpret_cast<gf::StringElement*>(element);
  if (shown && std::isfinite(v))
    gf::write_text(text, format, v, unit);
  else
    gf::write_text(text, "%s", "");
}

// The value of the element's own token, refreshed by the host before the call.
inline double needle_token(gf::Element* element) {
  return reinterpret_cast<gf::NeedleElement*>(element)->token.value.f;
}
inline double string_token(gf::Element* element) {
  return reinterpret_cast<gf::StringElement*>(element)->token[0].value.f;
}

inline double fahrenheit(double rankine) { return clamp(rankine - kRankineOffset, 0.0, 245.0); }

// Needles of electrically driven instruments go dead with their failure.
extern gf::FailureEntry engine_failures[];

}  // namespace core::engine
