// The flight instruments around the altimeter: airspeed, direction gyro, turn
// coordinator, attitude, vertical speed, suction, compass, clock and outside
// air temperature, with the covers, readout flags and knob pictures they
// share, which the keyboard gauge moves too.
#pragma once

#include "core/instruments/knob_pictures.h"
#include "gauge_frame/define.h"

namespace core {

extern gf::GaugeHeader700 ASI_gauge, VC_ASI_gauge, DG_gauge, VC_DG_gauge, TURN_gauge, ADI_gauge,
    VSI_gauge, VACUUM_gauge, COMPASS_gauge, CLOCK_gauge, OAT_gauge;

// Cover plates: 1.0 while on. A twin shares its panel gauge's plate.
extern double asi_cover;  // ASI and VC_ASI
extern double hsi_cover;  // DG and VC_DG
extern double tc_cover;   // TURN
extern double vsi_cover;  // VSI
extern double adi_cover;  // ADI

// Digital readouts, shown only while exactly 1.
extern int readout_asi;  // IAS and TAS
extern int readout_dg;   // heading
extern int readout_oat;  // Celsius and Fahrenheit

// Pictures 0..7 of the DG's two knobs, turned one step a click.
extern double dg_adjust_knob_picture;
extern double dg_bug_knob_picture;

// Height of the ADI's miniature aircraft, 0..27.
extern double adi_aircraft_offset;

// Shared by the instruments' own files.
namespace flight {

// v kept within lo..hi; a NaN from the host reads as `if_nan`, so no
// comparison lets it through to the needle.
double clamped(double v, double lo, double hi, double if_nan);

// What a cover plate hides, by chain index.
struct CoverLayout {
  int cover;
  int hidden[5];
  int hidden_count;
};

// Shows the plate and hides what it covers while `cover` is exactly 1.0, and
// the other way round otherwise.
void follow_cover(gf::GaugeHeader* gauge, double cover, const CoverLayout& layout);

}  // namespace flight

}  // namespace core
