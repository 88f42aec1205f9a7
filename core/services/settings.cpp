// The settings file of mh409core through the platform's profile-file calls
// (the real ones on Windows, the same rules in our own reader elsewhere).
#include "core/services/settings.h"

#include <cstdio>

#include "core/services/sound.h"
#include "platform/platform.h"

namespace core {

namespace {

constexpr char kSettingsFile[] = "\\Gauges\\MH409.ini";
constexpr uint32_t kPathBytes = 520;   // a long Windows path and the file name
constexpr uint32_t kValueBytes = 256;  // what the file's values are read into

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

const char kCustomKeysSection[] = "Custom Keys";
const char kUseCustomKeysKey[] = "use custom keys";
const char* const kCustomKeyNames[kCustomKeyActions] = {
    "yellow bug dec", "yellow bug inc", "green bug dec", "green bug inc", "orange bug dec",
    "orange bug inc", "toggle radio1",  "toggle radio2", "toggle ADF",    "toggle DME",
    "select DME1/2",  "xpndr dec",      "xpndr inc",     "vor1 cover",    "vsi cover",
    "alt cover",      "hsi cover",      "asi cover",     "tc cover",      "toggle panel lights",
    "vor2 cover",     "adf cover",
};

CustomKeys custom_keys;

bool settings_path(char* out, uint32_t size) { return simulator_path(kSettingsFile, out, size); }

SettingsValue settings_read_int(const char* section, const char* key) {
  SettingsValue result;
  char path[kPathBytes];
  if (!settings_path(path, sizeof path)) return result;
  char text[kValueBytes];
  plat_profile_read(section, key, "", text, sizeof text, path);
  text[sizeof text - 1] = '\0';
  result.present = text[0] != '\0';
  const char* p = text;
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The file is the user's to edit: a run of digits too long for an int
  // stops at the int's limit instead of overflowing.
  int64_t magnitude = 0;
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  for (; *p >= '0' && *p <= '9'; ++p) {
    result.numeric = true;
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > limit) magnitude = limit;
  }
  result.value = int32_t(negative ? -magnitude : magnitude);
  return result;
}

void settings_format_number(const char* format, double value, char* out, uint32_t size) {
  if (!out || size == 0) return;
  // The formats are ours ("%3.0f", "%4.0f"); the bound still holds for any
  // value a damaged file could have put in a counter.
  std::snprintf(out, size, format, value);
}

bool settings_write_number(const char* section, const char* key, const char* format, double value) {
  char path[kPathBytes];
  if (!settings_path(path, sizeof path)) return false;
  char text[64];
  settings_format_number(format, value, text, sizeof text);
  return plat_profile_write(section, key, text, path) != 0;
}

void settings_read_custom_keys(CustomKeys& keys) {
  SettingsValue use = settings_read_int(kCustomKeysSection, kUseCustomKeysKey);
  keys.enable = use.value;
  if (!use.present) return;
  for (int action = 0; action < kCustomKeyActions; ++action)
    keys.codes[action] = settings_read_int(kCustomKeysSection, kCustomKeyNames[action]).value;
}

}  // namespace core
