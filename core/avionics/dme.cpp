// KING_KN62A_DME: distance, ground speed and time to station from the
// simulator's DME of NAV1 or NAV2, or the tuned NAV frequency. A source whose
// nav/com radio is off reads as no DME.
#include "core/avionics/dme.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/avionics/navcom.h"
#include "core/avionics/radio_values.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"
#include "gauge_frame/kept_text.h"

namespace core {

int32_t dme_power = 1;
int32_t dme_nav_select = 1;
double dme_function = 0.0;
// Starts with no distance, so a powered distance window shows dashes until the first update has
// read the receiver.
double dme_distance = -1.0, dme_speed = 0.0;

}  // namespace core

namespace {

// A double because dme_function is one. Comparing with == works since function_switch steps by
// whole numbers.
constexpr double kGroundSpeedTime = 2.0;
// Feet to nautical miles, for the slant range.
constexpr double kFeetToMiles = 0.000165;

// The two frequencies are read as raw words in main_window; the distances, speeds and altitude are
// read as floats in callback.
alignas(8) gf::TokenVar nav1_frequency = gf::token_var(24);
alignas(8) gf::TokenVar nav2_frequency = gf::token_var(27);
alignas(8) gf::TokenVar nav1_distance = gf::token_var(31);
alignas(8) gf::TokenVar nav1_speed = gf::token_var(32);
alignas(8) gf::TokenVar nav2_distance = gf::token_var(35);
alignas(8) gf::TokenVar nav2_speed = gf::token_var(36);
alignas(8) gf::TokenVar altitude = gf::token_var(73);

gf::FailureEntry dme_failures[] = {{21, 3}, {0, 0}};

bool powered() { return core::dme_power != 0; }
// Any selection other than 2 counts as NAV1, the same rule main_window uses when it picks the
// frequency token.
bool source_radio_on() {
  return (core::dme_nav_select == 2 ? core::navcom2_power : core::navcom1_power) != 0.0;
}

// A value no reading can be made of counts as no DME.
double signal(double v) { return std::isfinite(v) ? v : -1.0; }

uint32_t GAUGE_CALL power_switch(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  // Any non-zero power counts as on, so the press turns it into 0; from 0 it becomes 1.
  core::dme_power = core::dme_power != 0 ? 0 : 1;
  return 0;
}

uint32_t GAUGE_CALL nav_selector(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  core::dme_nav_select = core::dme_nav_select == 1 ? 2 : 1;
  return 0;
}

uint32_t GAUGE_CALL function_switch(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  // Cycles 0, 1, 2 and back to 0: from 2.0 the sum is 3.0, which is over the limit and wraps.
  core::dme_function += 1.0;
  if (core::dme_function > 2.0) core::dme_function = 0.0;
  return 0;
}

gf::StringElement* text_of(gf::Element* element) {
  return reinterpret_cast<gf::StringElement*>(element);
}

// Gives the text keys an exact comparison: as doubles a NaN would differ from itself and be
// formatted on every call, and -0 would equal 0. memcpy is the well-defined way to view the bits.
uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Formatted again only when the distance or the power changed; the key
// holds the distance's bits, since -0 and a NaN print as themselves.
gf::KeptText<std::pair<uint64_t, bool>> distance_text;

// The format is chosen by the value as it will be printed, so a distance
// that rounds up to the next decade (9.96 -> 10.0, 99.96 -> 100) takes that
// decade's format and fits its window.
double GAUGE_CALL distance_window(gf::Element* element) {
  const double d = core::dme_distance;
  const bool on = powered();
  // The text may depend only on what the key holds. Anything new the formatter uses must join the
  // key, or the window keeps the old text when that value changes.
  distance_text.show(text_of(element), {bits_of(d), on}, [d, on](char* out, size_t size) {
    // Choosing by d itself would send 9.96 to the first format and print 010.0, five characters
    // for a window of four. Rounded first it is 10.0 and takes the next format.
    const double tenths = std::round(d * 10.0) / 10.0;
    if (!on)
      out[0] = '\0';
    else if (d < 0.0)
      gf::format_text(out, size, "%s", "----");
    else if (tenths < 10.0)
      gf::format_text(out, size, "0%1.1f", d);
    else if (tenths < 100.0)
      gf::format_text(out, size, "%2.1f", d);
    else
      gf::format_text(out, size, "%3.0f", d);
  });
  return 0.0;
}

// Speed and time: the speed's format too goes by the speed as printed
// (9.6 knots reads 010, not 0010).
void format_speed_and_time(char* out, size_t size, double speed, double distance) {
  // Minutes to the station: 30 miles at 120 knots gives 30 / 120 * 60 = 15. Zero speed goes
  // straight to 99, avoiding the division, and longer times are capped at 99 to keep the field at
  // two digits.
  double t = speed != 0.0 ? distance / speed * 60.0 : 99.0;
  if (t > 99.0) t = 99.0;
  double whole = std::round(speed);
  // Must come before the range tests: a speed of -1 is also below 10 and would print as 00-1.
  if (speed < 0.0)
    gf::format_text(out, size, "%s", "---  --");
  else if (whole < 10.0)
    gf::format_text(out, size, "%s%1.0f%s%2.0f", "00", speed, "  ", t);
  else if (whole < 100.0)
    gf::format_text(out, size, "%s%2.0f%s%2.0f", "0", speed, "  ", t);
  else if (speed > 999.0 || whole > 999.0)
    gf::format_text(out, size, "%s%2.0f", "999  ", t);
  else
    gf::format_text(out, size, "%3.0f%s%2.0f", speed, "  ", t);
}

// What the window shows: off, speed and time, no radio, or a frequency; and
// the numbers it is made of (reals by their bits).
enum MainShows : uint64_t { kMainOff, kMainSpeedTime, kMainNoRadio, kMainFrequency };
// The first entry says which kind of text is shown, the other two its numbers. Kinds with fewer
// numbers leave zeros, so equal keys mean equal text.
gf::KeptText<std::array<uint64_t, 3>> main_text;

double GAUGE_CALL main_window(gf::Element* element) {
  std::array<uint64_t, 3> key{kMainOff, 0, 0};
  const bool on = powered();
  // Tested before the radio check, so with the source radio off this position shows the speed
  // dashes that callback's -1 produces, while the other two positions show six dashes.
  if (on && core::dme_function == kGroundSpeedTime) {
    key = {kMainSpeedTime, bits_of(core::dme_speed), bits_of(core::dme_distance)};
  } else if (on && !source_radio_on()) {
    key = {kMainNoRadio, 0, 0};
  } else if (on) {
    gf::TokenVar& token = core::dme_nav_select == 2 ? nav2_frequency : nav1_frequency;
    gf::read_token_var(token);
    // Keyed by the frequency's raw word, so the text is formatted again only when the tuned
    // frequency or the kind of display changes.
    key = {kMainFrequency, core::radio::low_word(token), 0};
  }
  main_text.show(text_of(element), key, [&key](char* out, size_t size) {
    const uint64_t v = key[1];
    switch (key[0]) {
      case kMainSpeedTime:
        format_speed_and_time(out, size, core::dme_speed, core::dme_distance);
        break;
      case kMainNoRadio:
        gf::format_text(out, size, "%s", "------");
        break;
      case kMainFrequency:
        // Each four bits are one decimal digit and the leading 1 is implied: 0x1030 gives the
        // digits 1, 0, 3, 0 and prints 110.30.
        gf::format_text(out, size, "1%u%u.%u%u", unsigned(v >> 12) & 15, unsigned(v >> 8) & 15,
                        unsigned(v >> 4) & 15, unsigned(v) & 15);
        break;
      default:
        out[0] = '\0';
        break;
    }
  });
  return 0.0;
}

// Every legend goes through here, so with the power off they all turn blank whatever the function
// switch says.
void annunciate(gf::Element* element, bool shown, const char* legend) {
  gf::write_text(text_of(element), "%s", powered() && shown ? legend : "");
}
double GAUGE_CALL nm_legend(gf::Element* e) {
  annunciate(e, true, "NM ");
  return 0.0;
}
double GAUGE_CALL rmt_legend(gf::Element* e) {
  annunciate(e, core::dme_function == 0.0, "RMT");
  return 0.0;
}
// Lit in both positions that show a frequency, RMT and FREQ; KT and MIN take the remaining one, so
// they are not lit together with MHZ.
double GAUGE_CALL mhz_legend(gf::Element* e) {
  annunciate(e, core::dme_function != kGroundSpeedTime, "MHZ");
  return 0.0;
}
double GAUGE_CALL kt_legend(gf::Element* e) {
  annunciate(e, core::dme_function == kGroundSpeedTime, "KT ");
  return 0.0;
}
double GAUGE_CALL min_legend(gf::Element* e) {
  annunciate(e, core::dme_function == kGroundSpeedTime, "MIN");
  return 0.0;
}

double GAUGE_CALL function_picture(gf::Element*) {
  return core::radio::picture(core::dme_function, 3);
}

// Positions in the GAUGE_700 list at the end, counted from the faceplate at 0.
enum DmeElement { kPowerOff = 3, kNav2 = 4 };

// Refreshes the shared speed and distance on each pre-update, whether or not the DME's own power
// is on; the windows and legends check the power themselves.
void GAUGE_CALL callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  using namespace core;
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  gf::show_if(first, kPowerOff, dme_power == 0);
  gf::show_if(first, kNav2, dme_nav_select == 2);
  if (dme_nav_select == 1) {
    dme_speed = signal(gf::read_float(nav1_speed));
    double d = signal(gf::read_float(nav1_distance));
    // Height turns the ground distance into slant range: at 10000 feet it is 1.65 miles, so 5
    // miles reads sqrt(25 + 2.7225), about 5.27, shown as 05.3. An unusable altitude counts as 0
    // and leaves the distance unchanged.
    double height = gf::read_float(altitude) * kFeetToMiles;
    if (!std::isfinite(height)) height = 0.0;
    // The sign is tested before squaring, because a -1 for no DME would otherwise become a
    // positive distance. The check after it catches a sum too large for a double.
    dme_distance = d >= 0.0 ? std::sqrt(d * d + height * height) : -1.0;
    if (!std::isfinite(dme_distance)) dme_distance = -1.0;
    // Comes last so that a radio switched off overrides whatever the simulator still reports.
    if (navcom1_power == 0.0) dme_speed = dme_distance = -1.0;
  } else if (dme_nav_select == 2) {
    dme_speed = signal(gf::read_float(nav2_speed));
    dme_distance = signal(gf::read_float(nav2_distance));
    if (navcom2_power == 0.0) dme_speed = dme_distance = -1.0;
  }
}

// ---- definitions -------------------------------------------------------------

constexpr gf::Colours kColours{0x0B7AC0, 0x000000, 0x00FFFF};

gf::StringElement window(gf::Pos at, int32_t w, int32_t h, gf::Font font, int32_t length,
                         gf::ElementCallback callback) {
  return gf::string_element(at, w, h, kColours, font, 0x25, length, callback, 0, 0, 0, 0x7,
                            dme_failures);
}

struct Kn62a {
  gf::StaticImageElement faceplate = gf::static_image(16384, {0, 0}, 0x1);
  gf::StringElement distance = window({37, 16}, 61, 28, gf::kQuartz, 4, distance_window);
  gf::StringElement main = window({131, 16}, 107, 28, gf::kQuartz, 7, main_window);
  gf::IconElement700 power_off = gf::plain_icon(16432, {337, 67}, 0x3);
  gf::IconElement700 nav2 = gf::plain_icon(16416, {396, 67}, 0x3);
  gf::IconElement700 function = gf::icon(16400, 3, {339, 31}, 0x3, 0, 3, function_picture);
  gf::StringElement nm = window({35, 43}, 31, 13, gf::kArial, 3, nm_legend);
  gf::StringElement rmt = window({84, 43}, 31, 13, gf::kArial, 3, rmt_legend);
  gf::StringElement mhz = window({162, 43}, 31, 13, gf::kArial, 3, mhz_legend);
  gf::StringElement kt = window({123, 43}, 31, 13, gf::kArial, 3, kt_legend);
  gf::StringElement min = window({198, 43}, 31, 13, gf::kArial, 3, min_legend);
};
Kn62a kn62a;

// BOX is used three times, once whole and twice for its size. Callers wrap it in extra parentheses
// because the preprocessor would otherwise split the braced list at its commas.
#define DME_SWITCH(BOX, TEXT, HANDLER)                                               \
  gf::parent(BOX), gf::tooltip(TEXT),                                                \
      gf::child({0, 0, (BOX).w, (BOX).h}, gf::kHandCursor, gf::kClickMask, HANDLER), \
      gf::parent_end()

gf::MouseRect kn62a_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KR62A DME"),
    DME_SWITCH((gf::Box{317, 66, 54, 36}), "Power Switch", power_switch),
    DME_SWITCH((gf::Box{379, 66, 54, 36}), "Nav Selector Switch", nav_selector),
    DME_SWITCH((gf::Box{291, 7, 129, 44}), "RMT Function Switch", function_switch),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

// power_off and nav2 must stay at positions 3 and 4, which callback addresses through DmeElement.
GAUGE_700(KING_KN62A_DME, 313, kn62a_mouse, callback, kn62a.faceplate, kn62a.distance, kn62a.main,
          kn62a.power_off, kn62a.nav2, kn62a.function, kn62a.nm, kn62a.rmt, kn62a.mhz, kn62a.kt,
          kn62a.min);

}  // namespace core
