// The module's settings file, "\Gauges\MH409.ini" below the simulator's
// folder: the user's custom keys and the running totals of the hour meters.
// The module never creates it with defaults; only a meter's removal writes it.
#pragma once

#include <cstdint>

namespace core {

// The settings file's path, built anew for every read and write so that a
// move of the simulator between flights is followed. False (out empty) when
// it does not fit.
bool settings_path(char* out, uint32_t size);

struct SettingsValue {
  bool present = false;  // the file holds non-empty text for the key
  bool numeric = false;  // that text is a decimal number (blanks, sign, digits)
  int32_t value = 0;     // its atoi value: 0 for text without digits
};

// Reads one value as text (at most 255 characters) and converts it with the
// atoi rules. A number too long for 32 bits saturates rather than wrapping.
SettingsValue settings_read_int(const char* section, const char* key);

// The text a number is written as: `value` through the printf `format`,
// cut to fit `size` bytes.
void settings_format_number(const char* format, double value, char* out, uint32_t size);

// Formats `value` with the printf `format` ("%3.0f", "%4.0f") and writes it,
// creating the file, section or key as needed. A failed write is ignored;
// the result says whether it happened.
bool settings_write_number(const char* section, const char* key, const char* format, double value);

// ---- custom keys -------------------------------------------------------------

// The actions of the custom keys, in the order the file is read.
enum CustomKeyAction : int {
  kYellowBugDec,
  kYellowBugInc,
  kGreenBugDec,
  kGreenBugInc,
  kOrangeBugDec,
  kOrangeBugInc,
  kToggleRadio1,
  kToggleRadio2,
  kToggleAdf,
  kToggleDme,
  kSelectDme12,
  kXpndrDec,
  kXpndrInc,
  kVor1Cover,
  kVsiCover,
  kAltCover,
  kHsiCover,
  kAsiCover,
  kTcCover,
  kTogglePanelLights,
  kVor2Cover,
  kAdfCover,
  kCustomKeyActions
};

extern const char kCustomKeysSection[];  // "Custom Keys"
extern const char kUseCustomKeysKey[];   // "use custom keys"
extern const char* const kCustomKeyNames[kCustomKeyActions];

// What KEYBOARD reads at its install: the enable value and, for each action,
// the Windows virtual-key code that performs it (0 = no key).
struct CustomKeys {
  int32_t enable = 0;  // custom keys are on only while this is exactly 1
  int32_t codes[kCustomKeyActions] = {};
};
extern CustomKeys custom_keys;

// The enable value is taken whether or not the key is present; without it
// the assignments are not read and keep what they held.
void settings_read_custom_keys(CustomKeys& keys);

}  // namespace core
