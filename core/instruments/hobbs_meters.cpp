// Counting, carries and the settings file for the hour meters.
#include "core/instruments/hobbs_meters.h"

#include "core/services/settings.h"

namespace core {

namespace {

const char* const kEngineKeys[] = {"hobbs1000", "hobbs100", "hobbs10",
                                   "hobbs1",    "hobbsdec", "hobbs100s"};
const char* const kHobbsKeys[] = {"thobbs1000", "thobbs100", "thobbs10", "thobbs1", "thobbsdec"};

constexpr double kSecondsPerHour = 3600.0;
constexpr double kSecondsPerTenth = 360.0;

}  // namespace

HourMeter engine_meter = {"Enginemeter", kEngineKeys, true, {3, 8, 0, 8}, 0, 72, 0, false};
HourMeter hobbs_meter = {"Hobbsmeter", kHobbsKeys, false, {0, 0, 0, 0}, 0, 0, 0, false};

void meter_update(HourMeter& m, double clock_seconds, bool running) {
  double s = double(int64_t(clock_seconds));
  if (s == m.last_second) return;
  m.last_second = s;
  if (!running) return;
  m.seconds += 1;
  if (m.has_tenth) {
    m.tenth_seconds += 1;
    // At or above: a saved count past its limit goes back at the next second.
    if (m.tenth_seconds >= kSecondsPerTenth) m.tenth_seconds = 0;
  }
  if (m.seconds >= kSecondsPerHour) {
    m.seconds = 0;
    m.digits[3] += 1;
  }
  // Units into tens into hundreds into thousands; after 9999 the meter reads 0000.
  for (int d = 3; d >= 0; --d) {
    if (m.digits[d] > 9) {
      m.digits[d] = 0;
      if (d > 0) m.digits[d - 1] += 1;
    }
  }
}

void meter_load(HourMeter& m) {
  // The file holds older totals than these (a full disk at the last save):
  // reading it back would lose the hours since.
  if (m.unsaved) {
    meter_save(m);
    return;
  }
  double* counters[] = {&m.digits[0], &m.digits[1], &m.digits[2],
                        &m.digits[3], &m.seconds,   &m.tenth_seconds};
  int count = m.has_tenth ? 6 : 5;
  for (int i = 0; i < count; ++i) {
    SettingsValue v = settings_read_int(m.section, m.keys[i]);
    // Text that is no number, or a negative count, is damage in a file the
    // user edits by hand: the counter keeps its total rather than losing it.
    if (v.present && v.numeric && v.value >= 0) *counters[i] = v.value;
  }
}

bool meter_save(HourMeter& m) {
  const double counters[] = {m.digits[0], m.digits[1], m.digits[2],
                             m.digits[3], m.seconds,   m.tenth_seconds};
  int count = m.has_tenth ? 6 : 5;
  bool stored = true;
  for (int i = 0; i < count; ++i)
    stored = settings_write_number(m.section, m.keys[i], i < 4 ? "%3.0f" : "%4.0f", counters[i]) &&
             stored;
  m.unsaved = !stored;
  return stored;
}

}  // namespace core
