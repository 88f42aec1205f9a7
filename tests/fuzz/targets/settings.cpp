// The piston cockpit's settings file as the user may leave it: the custom
// keys read at install, the hour meters loaded at install and saved at
// removal. Whatever the file holds, the counters loaded are numbers, and what
// a save writes must load back as the same counters: a flight loses no hours.
#include "core/services/settings.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "core/instruments/hobbs_meters.h"
#include "platform/portable/control.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void set_up_folder() {
  static bool done = [] {
    std::filesystem::create_directories(fuzz::work_folder() + "/Gauges");
    platctl_set_process_path((fuzz::work_folder() + "/FS2002.exe").c_str());
    return true;
  }();
  (void)done;
}

bool same_counters(const core::HourMeter& a, const core::HourMeter& b) {
  for (int i = 0; i < 4; ++i)
    if (a.digits[i] != b.digits[i]) return false;
  return a.seconds == b.seconds && (!a.has_tenth || a.tenth_seconds == b.tenth_seconds);
}

void check_meter(core::HourMeter& meter) {
  const core::HourMeter defaults = meter;
  core::meter_load(meter);
  for (double d : meter.digits) fuzz::require(std::isfinite(d), "a loaded counter is a number");
  fuzz::require(std::isfinite(meter.seconds) && std::isfinite(meter.tenth_seconds),
                "loaded seconds are numbers");
  // What is saved must come back: a save loses no counter.
  const core::HourMeter loaded = meter;
  core::meter_save(meter);
  core::HourMeter again = defaults;
  core::meter_load(again);
  fuzz::require(same_counters(loaded, again), "a saved meter loads back unchanged");
  // Counting goes on from whatever the file gave, without a fault.
  for (int s = 1; s <= 3; ++s) core::meter_update(meter, meter.last_second + s, true);
  meter = defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  set_up_folder();
  std::string path = fuzz::input_file("Gauges/MH409.ini", data, size);

  core::SettingsValue use =
      core::settings_read_int(core::kCustomKeysSection, core::kUseCustomKeysKey);
  fuzz::require(use.present || (!use.numeric && use.value == 0), "a missing value reads as none");
  core::CustomKeys keys;
  core::settings_read_custom_keys(keys);
  fuzz::require(keys.enable == use.value, "the enable value is the file's");
  if (!use.present)
    for (int32_t code : keys.codes) fuzz::require(code == 0, "no enable value, no keys read");

  check_meter(core::engine_meter);
  fuzz::input_file("Gauges/MH409.ini", data, size);
  check_meter(core::hobbs_meter);
  return 0;
}
