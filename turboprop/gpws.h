// The ground proximity warning computer (GPWS): five envelopes over height,
// vertical speed, airspeed, flaps, gear and glideslope, its two push-button
// lamps, the self-test and the below-glideslope cancel.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"
#include "turboprop/radar_altimeter.h"

namespace tp {

// Module values, all 0 at load and kept for the life of the module.
extern int32_t gs_alert;      // the below-glideslope alert holds in this update
extern int32_t gpws_warning;  // an envelope lights the red lamp in this update
extern int32_t gs_cancel;     // the crew cancelled the alert; nothing clears it
extern double gpws_test_running;
extern double gpws_test_start_ms;
extern double gpws_test_lamp_state;  // 0 off, 1 both lamps, 2 amber (red in pull-up phases)
extern int32_t gpws_test_pullup_phase;
extern int32_t gpws_test_gs_played, gpws_test_pullup_played;

// What the envelopes see in one update.
struct GpwsInputs {
  double height;                // feet above ground
  double vertical_speed;        // feet per minute, negative descending
  double airspeed;              // knots
  double flaps;                 // 0..16383
  double glideslope_valid;      // not 0 when the signal is valid
  double glideslope_deviation;  // below -100 is below the glideslope
  double gear;                  // above 16380 is down
};

// The envelopes found, as bits.
enum GpwsEnvelope : uint32_t {
  kBelowGlideslope = 1u << 0,  // C
  kTooLowTerrain = 1u << 1,    // E
  kTooLowFlaps = 1u << 2,      // F
  kPullUp = 1u << 3,           // G
  kSinkRate = 1u << 4,         // H
};

struct GpwsFinding {
  uint32_t envelopes = 0;
  int32_t gs_alert = 0;
  int32_t warning = 0;  // E, F, G or H found while the flash phase is lit
};

// One evaluation. `flash_lit` is the lit half of the two-second flash. An
// input that is NaN or infinite takes part in no envelope that reads it.
GpwsFinding evaluate_envelopes(const GpwsInputs& in, int32_t cancelled, bool flash_lit);

// The envelope whose callout plays, highest priority first (pull up, too low
// terrain, too low flaps, sink rate, glide slope); 0 for none.
uint32_t callout_envelope(uint32_t envelopes);

// The flash is lit in the second half of every two seconds of the timer.
inline bool flash_lit(uint32_t now_ms) { return now_ms % 2000 > 1000; }

// The self-test's step at timer `now_ms`, and its button.
void gpws_self_test_step(uint32_t now_ms);
void gpws_self_test_button(uint32_t now_ms);
void gpws_cancel_button();

// Lamp pictures: 0 lit, -1 hidden.
double red_lamp_picture();
double amber_lamp_picture();

extern gf::GaugeHeader800 GPWS_gauge;

}  // namespace tp
