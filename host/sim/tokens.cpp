/*
 * Holds the table of known tokens and turns what a script writes into a token number. parse_token
 * reads text that starts with a digit as a number and other text as a name, looked up through
 * token_by_name; when no name fits, it compares the text with each row to build a hint. The lookup
 * by number is a binary search, so rows must stay in ascending order, and names must be in
 * capitals because only the script's text is raised. The table is constant, so row pointers handed
 * out stay valid while the program runs.
 */
#include "host/sim/tokens.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace bench {
namespace {

// Single letters keep each row of the table on one line. A row that stops after its unit leaves
// min and max at 0, so ranged() is false for it.
constexpr TokenType F = TokenType::kFloat;
constexpr TokenType I = TokenType::kInt;

// Frequencies travel as packed BCD without the leading 1 (0x2345 = 123.45 MHz).
const std::vector<TokenRow> kRows = {
    {2, "GROUND_ALTITUDE", F, "x 1/256 metres"},
    {3, "CLOCK_HOUR", F, "hours 0..23", 0, 23},
    {4, "CLOCK_MINUTE", F, "minutes 0..59", 0, 59},
    {5, "CLOCK_SECOND", F, "seconds 0..59", 0, 59},
    {6, "CLOCK_UTC_HOUR", F, "hours 0..23", 0, 23},
    {7, "CLOCK_UTC_MINUTE", F, "minutes 0..59", 0, 59},
    {8, "CLOCK_DAY_OF_YEAR", F, "day from 1"},
    {9, "CLOCK_YEAR", F, "year"},
    {10, "LIGHT_DOME", F, "0/1", 0, 1},
    {11, "LIGHT_STROBE", F, "0/1", 0, 1},
    {13, "PITOT_HEAT", F, "0/1", 0, 1},
    {14, "LIGHT_LANDING", F, "0/1", 0, 1},
    {16, "ADF_FREQUENCY", I, "BCD kHz"},
    {18, "ADF_500HZ", I, "0 or 5"},
    {22, "ADF_CARD_HEADING", F, "degrees"},
    {23, "COM1_FREQUENCY", I, "BCD MHz"},
    {24, "NAV1_FREQUENCY", I, "BCD MHz"},
    {27, "NAV2_FREQUENCY", I, "BCD MHz"},
    {31, "DME_DISTANCE", F, "nautical miles"},
    {32, "DME_SPEED", F, "knots"},
    {35, "DME2_DISTANCE", F, "nautical miles"},
    {36, "DME2_SPEED", F, "knots"},
    {38, "TRANSPONDER_CODE", I, "octal BCD"},
    {39, "ADF_RELATIVE_BEARING", F, "degrees"},
    {40, "NAV1_CDI", F, "-127..127", -127, 127},
    {41, "NAV1_GLIDESLOPE", F, "-127..127", -127, 127},
    {43, "NAV1_TO_FROM", I, "1 TO 2 FROM"},
    {44, "NAV1_GS_VALID", F, "0/1", 0, 1},
    {45, "NAV1_OBS", F, "degrees"},
    {49, "NAV_INTERCEPT_ENABLE", F, "0/1", 0, 1},
    {50, "NAV2_CDI", F, "-127..127", -127, 127},
    {52, "NAV2_TO_FROM", I, "1 TO 2 FROM"},
    {53, "NAV2_GS_VALID", F, "0/1", 0, 1},
    {54, "NAV2_OBS", F, "degrees"},
    {61, "AIRSPEED_INDICATED", F, "knots"},
    {64, "AIRSPEED_MACH", F, "x 3.2/65536 Mach"},
    {65, "VERTICAL_SPEED", F, "x 0.76884 ft/min"},
    {69, "TURN_BALL", F, "-127..127", -127, 127},
    {70, "TURN_RATE", F, "-900..900", -900, 900},
    {71, "PLANE_LATITUDE", F, "x 111130.56 per degree"},
    {72, "PLANE_LONGITUDE", F, "x 781874935307.4 per degree"},
    {73, "PLANE_ALTITUDE", F, "metres"},
    {74, "ALTITUDE_INDICATED", F, "feet"},
    {75, "KOHLSMAN_SETTING", F, "millibars"},
    {78, "ATTITUDE_PITCH", F, "degrees"},
    {80, "ATTITUDE_BANK", F, "degrees"},
    {81, "HEADING_MAGNETIC", F, "degrees"},
    {82, "MAGNETIC_VARIATION", F, "degrees east"},
    {84, "GYRO_HEADING", F, "degrees"},
    {86, "HEADING_TRUE", F, "degrees"},
    {103, "AUTOPILOT_MASTER", F, "0/1", 0, 1},
    {105, "AUTOPILOT_NAV_HOLD", F, "0/1", 0, 1},
    {106, "AUTOPILOT_HEADING_HOLD", F, "0/1", 0, 1},
    {107, "AUTOPILOT_HEADING_BUG", F, "degrees"},
    {108, "AUTOPILOT_ATTITUDE_HOLD", F, "0/1", 0, 1},
    {112, "AUTOPILOT_APPROACH_HOLD", F, "0/1", 0, 1},
    {113, "AUTOPILOT_BACK_COURSE", F, "0/1", 0, 1},
    {114, "STARTER_ENGAGED", F, "0/1", 0, 1},
    {128, "THROTTLE_LEVER", F, "0..16383", 0, 16383},
    {129, "PROPELLER_LEVER", F, "0..16383", 0, 16383},
    {130, "MIXTURE_LEVER", F, "0..16383", 0, 16383},
    {131, "ENGINE1_RUNNING", F, "not 0 while running"},
    {132, "IGNITION_SWITCH", I, "0 OFF 1 R 2 L 3 BOTH 4 START"},
    {135, "ENGINE_RPM", F, "raw, x scaler/65536 RPM"},
    {137, "FUEL_FLOW_GPH", F, "gallons per hour"},
    {144, "EGT", F, "raw"},
    {145, "EGT_REFERENCE", F, "1000..15000", 1000, 15000},
    {147, "ENGINE1_OIL_TEMPERATURE", F, "16384 = 140 C"},
    {148, "ENGINE1_OIL_PRESSURE", F, "16384 = 55 psi"},
    {154, "ENGINE_RPM_SCALER", F, "x 1/65536"},
    {163, "ENGINE2_POWER_LEVER", F, "16384 = 100 percent"},
    {164, "ENGINE2_PROPELLER_LEVER", F, "0..16383", 0, 16383},
    {165, "ENGINE2_CONDITION_LEVER", F, "0..16383", 0, 16383},
    {166, "ENGINE2_RUNNING", F, "not 0 while running"},
    {182, "ENGINE2_OIL_TEMPERATURE", F, "16384 = 140 C"},
    {183, "ENGINE2_OIL_PRESSURE", F, "16384 = 55 psi"},
    {303, "FUEL_RIGHT_QUANTITY", F, "x 6.69922 pounds"},
    {304, "FUEL_LEFT_QUANTITY", F, "x 6.69922 pounds"},
    {307, "FUEL_SELECTOR", I, "0 off 1 both 2 left 3 right"},
    {323, "PARKING_BRAKE", F, "0 = set"},
    {328, "FLAPS_LEVER", F, "0..16383", 0, 16383},
    {329, "FLAPS_POSITION", F, "0..16383", 0, 16383},
    {333, "GEAR_POSITION", F, "0..16383", 0, 16383},
    {341, "OUTSIDE_AIR_TEMPERATURE", F, "degrees C"},
    {343, "WIND_SPEED", F, "knots"},
    {344, "WIND_DIRECTION", F, "degrees true"},
    {350, "AIR_TEMPERATURE_X256", F, "x 256 degrees C"},
    {353, "VACUUM_SUCTION", F, "inHg"},
    {354, "MARKER_LAMPS", F, "marker beacon"},
    {363, "ALTERNATOR", F, "0/1", 0, 1},
    {364, "BATTERY_MASTER", F, "0/1", 0, 1},
    {367, "FUEL_PUMP", F, "0/1", 0, 1},
    {368, "LIGHT_BEACON", F, "0/1", 0, 1},
    {369, "LIGHT_TAXI", F, "0/1", 0, 1},
    {386, "FUEL_QUANTITY_GALLONS", F, "gallons"},
    {395, "COWL_FLAPS", F, "0..1", 0, 1},
    {397, "ALTERNATE_STATIC", F, "0/1", 0, 1},
    {404, "ENGINE1_TORQUE", F, "x 1/100 dial"},
    {416, "OIL_TEMPERATURE", F, "raw"},
    {443, "ENGINE2_TORQUE", F, "x 1/100 dial"},
    {551, "GROUND_SPEED", F, "feet per second"},
    {563, "ENGINE1_START_SWITCH", F, "0/1", 0, 1},
    {573, "ENGINE2_START_SWITCH", F, "0/1", 0, 1},
    {617, "COM1_STANDBY", I, "BCD MHz"},
    {619, "LIGHT_NAV", F, "0/1", 0, 1},
    {624, "ENGINE1_GAS_GENERATOR_RPM", F, "percent"},
    {631, "ENGINE1_TGT", F, "degrees Rankine"},
    {638, "ENGINE1_FUEL_FLOW", F, "pounds per hour"},
    {643, "ENGINE2_GAS_GENERATOR_RPM", F, "percent"},
    {650, "ENGINE2_TGT", F, "degrees Rankine"},
    {657, "ENGINE2_FUEL_FLOW", F, "pounds per hour"},
    {700, "PROPELLER1_RPM", F, "raw"},
    {708, "PROPELLER2_RPM", F, "raw"},
    {740, "AVIONICS_MASTER", F, "0/1", 0, 1},
    {741, "AUTO_FEATHER_ARMED", F, "0/1", 0, 1},
    {742, "CARB_HEAT", F, "0/1", 0, 1},
    {747, "CLOCK_LEAP_YEAR", F, "year"},
    {749, "CLOCK_DAYLIGHT_SAVING", F, "0/1", 0, 1},
    {762, "AMMETER", F, "amperes"},
    {769, "BUS_POWERED", F, "0/1", 0, 1},
    {773, "AVIONICS_POWERED", F, "0/1", 0, 1},
    {778, "STANDBY_VACUUM", F, "0/1", 0, 1},
    {783, "ELEVATOR_TRIM", F, "-0.5..0.5", -0.5, 0.5},
    {787, "RUDDER_TRIM", F, "-0.5..0.5", -0.5, 0.5},
    {800, "AMBIENT_TEMPERATURE", F, "degrees C"},
    {836, "GPS_DESIRED_TRACK", F, "radians"},
    {848, "GPS_DRIVES_NAV", F, "0/1", 0, 1},
    {868, "DOOR_OPEN", F, "0/1", 0, 1},
    {870, "COM2_FREQUENCY", I, "BCD MHz"},
    {871, "COM2_STANDBY", I, "BCD MHz"},
    {872, "NAV1_STANDBY", I, "BCD MHz"},
    {873, "NAV2_STANDBY", I, "BCD MHz"},
    {874, "COM1_TRANSMIT", F, "0/1", 0, 1},
    {875, "COM2_TRANSMIT", F, "0/1", 0, 1},
    {876, "COM_RECEIVE_BOTH", F, "0/1", 0, 1},
    {877, "NAV1_IDENT_AUDIO", F, "0/1", 0, 1},
    {878, "NAV2_IDENT_AUDIO", F, "0/1", 0, 1},
    {879, "DME_AUDIO", F, "0/1", 0, 1},
    {880, "ADF_AUDIO", F, "0/1", 0, 1},
    {881, "MARKER_AUDIO", F, "0/1", 0, 1},
    {882, "NAV2_GLIDESLOPE", F, "-127..127", -127, 127},
};

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for negative values, which a plain char can hold
  // outside ASCII.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Levenshtein distance: the fewest insertions, deletions and replacements of one character that
// turn a into b, kept in one row instead of a full grid. When step i begins, row[j] is the
// distance from the first i - 1 characters of a to the first j of b. ENGINE_RPN to ENGINE_RPM
// gives 1, for the replaced last letter.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous line's value for j - 1, which the inner loop has overwritten by the time
    // the replacement cost needs it.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

const std::vector<TokenRow>& token_rows() { return kRows; }

const TokenRow* token_by_number(uint32_t number) {
  // The search stops at the first row not below the number, which may be a later token or the end,
  // hence the check: 12 has no row, lands on 13 and gives null.
  auto it = std::lower_bound(kRows.begin(), kRows.end(), number,
                             [](const TokenRow& r, uint32_t n) { return r.number < n; });
  return it != kRows.end() && it->number == number ? &*it : nullptr;
}

const TokenRow* token_by_name(const std::string& name) {
  std::string want = upper(name);
  for (const TokenRow& r : kRows)
    if (want == r.name) return &r;
  return nullptr;
}

// `number` is written only on success and `hint` only on failure, so a caller must not read the
// hint after true. Text that starts with a digit is never tried as a name.
bool parse_token(const std::string& text, uint32_t& number, std::string* hint) {
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    // Decimal, or hexadecimal after 0x: a leading zero is no octal here.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    unsigned long long v = std::strtoull(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // The whole text must be used up and fit 32 bits: 010 is 10, while 12abc, a bare 0x (read as 0
    // with the x left over) and 4294967296 fail. No names are suggested for a bad number.
    if (*end || errno == ERANGE || v > 0xFFFFFFFFull) {
      if (hint) hint->clear();
      return false;
    }
    number = uint32_t(v);
    return true;
  }
  if (const TokenRow* r = token_by_name(text)) {
    number = r->number;
    return true;
  }
  if (hint && text.empty()) hint->clear();
  if (hint && !text.empty()) {
    // The nearest names, and any that hold the written word, as a reader
    // would look for them.
    std::string want = upper(text);
    // The largest size_t, so the first row always becomes the best so far; later rows with an
    // equal distance join it in table order.
    size_t best = std::string::npos;
    std::vector<std::string> near;
    for (const TokenRow& r : kRows) {
      size_t d = edit_distance(want, r.name);
      if (d < best) {
        best = d;
        near.clear();
      }
      if (d == best) near.push_back(r.name);
    }
    // Beyond this distance the nearest names are mere noise. The limit is half the word but at
    // least 2: 5 for ten letters, 2 for RPM, whose nearest name, EGT, is 3 away and is dropped.
    if (best > std::max<size_t>(2, want.size() / 2)) near.clear();
    // Adds names that contain the word, however long they are, skipping those already listed.
    // Words of one or two letters are left out, as they would match too many rows.
    for (const TokenRow& r : kRows)
      if (want.size() >= 3 && std::string(r.name).find(want) != std::string::npos &&
          std::find(near.begin(), near.end(), r.name) == near.end())
        near.push_back(r.name);
    hint->clear();
    // At most four names, the closest spellings before those that merely contain the word. RPM
    // gives ENGINE_RPM, ENGINE_RPM_SCALER and the two GAS_GENERATOR_RPM names; the propeller rows
    // come later in the table and are cut off.
    for (size_t i = 0; i < near.size() && i < 4; ++i) *hint += (i ? ", " : "") + near[i];
  }
  return false;
}

}  // namespace bench
