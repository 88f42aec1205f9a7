// The two hour meters of mh409core: the engine-hour meter of TACH (counts
// while the engine turns) and the Hobbs meter (counts while the bus is
// powered). Both count clock seconds into whole hours on four digits, and
// keep their totals in the settings file between flights.
#pragma once

#include <cstdint>

namespace core {

struct HourMeter {
  const char* section;      // "Enginemeter" or "Hobbsmeter"
  const char* const* keys;  // thousands, hundreds, tens, units, seconds, tenth seconds
  bool has_tenth;           // only the engine-hour meter counts tenths of an hour
  // Doubles holding whole numbers, each saved under its key.
  double digits[4];      // thousands, hundreds, tens, units
  double seconds;        // into the current hour, 0..3599
  double tenth_seconds;  // into the current tenth of an hour, 0..359
  double last_second;    // the clock second last seen; not saved
  // The last save did not reach the file: the totals here are the true ones
  // until a save succeeds.
  bool unsaved;
};

extern HourMeter engine_meter;  // 3808.0 hours when no file says otherwise
extern HourMeter hobbs_meter;   // 0000.0

// One update: counts one second when the clock's second (truncated) differs
// from the one seen last and `running` holds. A clock that jumps several
// seconds between updates counts one.
void meter_update(HourMeter& meter, double clock_seconds, bool running);

// Install: every key present with a number replaces its counter. Removal:
// every counter written, digits with "%3.0f" and seconds with "%4.0f".
void meter_load(HourMeter& meter);
// False (and the meter marked unsaved) when any counter could not be stored.
bool meter_save(HourMeter& meter);

// What the drums show, 0..10 along their strips.
inline double meter_tenths_drum(const HourMeter& m) { return m.seconds / 3600.0 * 10.0; }
inline double meter_hundredths_drum(const HourMeter& m) { return m.tenth_seconds / 360.0 * 10.0; }

}  // namespace core
