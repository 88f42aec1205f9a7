// The one ADF receiver of the cockpit, worked by three models (KR87, T12D,
// Cessna 300), and the state the ADF indicators, the ammeter and the keyboard
// gauge read. The simulator owns the active frequency; the module keeps the
// KR87's standby frequency and timers, the frequency the KR87 parked while it
// was off, the drum sets' selectors and the needle test.
#pragma once

#include <cstdint>

#include "gauge_frame/abi.h"

namespace core {

// Receiver on (1) or off (0). The KR87 power switch and the keyboard flip it;
// the T12D sets it every update from its mode selector.
extern int32_t adf_power;
// The active frequency in decimal-digit form (414 for 414 kHz) saved while
// the KR87 is off and the simulator is parked on 555 kHz; 0 = nothing saved.
extern uint32_t adf_saved_freq;

// KR87 standby frequency in whole kilohertz, kept in 100..999 by the knobs,
// and its 500 Hz digit (0 or 5, possibly with 0x100 added as the simulator
// gives it).
extern uint32_t adf_standby_freq, adf_standby_fraction;
// KR87 ANT mode and BFO latches.
extern int32_t kr87_ant_mode, kr87_bfo;
// The standby window shows the flight timer / the elapsed timer (never both).
extern int32_t kr87_mode_flt, kr87_mode_et;
// Flight timer; the seconds count but are not shown.
extern uint32_t flt_hours, flt_minutes, flt_seconds;
// Elapsed timer.
extern uint32_t et_minutes, et_seconds;
extern int32_t flt_running, et_running;
// Separator drawn as a colon (1) or a space (0); flips on every count.
extern int32_t flt_colon, et_colon;
// Clock second at which each timer last counted.
extern int32_t flt_last_second, et_last_second;

// T12D mode selector 0..3 (0 = receiver off, 3 = beat-frequency tone) and band
// selector 0..2 (200-399, 400-799, 800-1599 kHz).
extern double t12d_mode, t12d_band;
// 1.0 while the active frequency lies outside the T12D's band.
extern double adf_out_of_band;
// Needle test running (1.0), and the needle value it started from; the ADF
// indicators show that value and advance it on every update.
extern double adf_test_active, adf_test_needle;
// Cessna 300 mode selector 0..3 (0 = beat-frequency tone, 3 = needle test).
extern int32_t c300_adf_mode;

// The keyboard's ADF power key: flips `adf_power` and parks or restores the
// simulator's frequency exactly as the KR87 power switch does (without its
// click, which the keyboard plays itself).
void adf_keyboard_power();

extern gf::GaugeHeader700 KING_KR87_ADF_gauge, BENDIX_T12D_ADF_gauge, CESSNA_300_ADF_gauge;

}  // namespace core
