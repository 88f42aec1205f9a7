// VACUUM, COMPASS, CLOCK and OAT: the small instruments without covers. The
// clock's hour hand and the thermometer's readouts are the only ones that
// compute; the rest show their tokens as the host gives them.
#include <cmath>

#include "core/instruments/flight_instruments.h"
#include "gauge_frame/gauge_frame.h"

namespace core {
namespace {

constexpr uint32_t kSuction = 353;
constexpr uint32_t kCompassHeading = 81;  // degrees
constexpr uint32_t kHours = 3;            // local clock, 0 .. 23
constexpr uint32_t kMinutes = 4;
constexpr uint32_t kSeconds = 5;
constexpr uint32_t kOutsideAir = 341;     // degrees Celsius
constexpr uint32_t kCompassHelp = 43895;  // 0xAB77

double token_of(gf::Element* e) { return reinterpret_cast<gf::NeedleElement*>(e)->token.value.f; }

// ---- VACUUM -----------------------------------------------------------------

// The suction as it is; the table holds the needle on the dial. A value that
// is no number rests at the stop.
double GAUGE_CALL suction(gf::Element* e) {
  double v = token_of(e);
  return std::isnan(v) ? 0.0 : v;
}

gf::NonlinearityEntry suction_table[] = {
    {0, 31, 0, {}}, {8, 16, 4, {}}, {24, 7, 5, {}}, {41, 14, 6, {}}};

auto vacuum_face = gf::static_image(4432, {}, 0x4001);
auto vacuum_needle =
    gf::needle(4448, {24, 31}, {8, 4}, 0x4083, kSuction, suction, suction_table, 6);

gf::MouseRect vacuum_mouse[] = {
    gf::parent(),     gf::parent({0, 0, 49, 49}), gf::tooltip("Vacuum Gauge"),
    gf::parent_end(), gf::parent_end(),           gf::list_end(),
};

// ---- COMPASS ----------------------------------------------------------------

// The card strip slides along x with the heading (no callback: the host takes
// the token as it is); it never moves up or down.
double GAUGE_CALL card_height(gf::Element*) { return 0.0; }

gf::FailureEntry compass_failures[] = {{0xC, 1}, {0, 0}};

auto compass_backing = gf::static_image(17184, {}, 0x1);
auto compass_card = gf::moving_image(17216, {1, 14}, 0x4003, {kCompassHeading, 360.0, 0.0},
                                     {0, 0.0, 0.0, card_height}, compass_failures);
auto compass_housing = gf::plain_icon(17200, {}, 0x4003);

gf::MouseRect compass_mouse[] = {gf::parent({}, kCompassHelp), gf::parent_end(), gf::list_end()};

// ---- CLOCK ------------------------------------------------------------------

alignas(8) gf::TokenVar clock_minutes = gf::token_var(kMinutes);

// The dial holds twelve hours and the token runs to 23: afternoon hours are
// taken round the dial once more instead of pinning the hand at 11. Hours or
// minutes that are no finite number leave the hand at twelve.
double GAUGE_CALL hour_hand(gf::Element* e) {
  double minutes = gf::read_float(clock_minutes);
  double hours = std::fmod(token_of(e), 12.0);
  if (hours < 0.0) hours += 12.0;
  double v = hours + minutes / 60.0;
  return std::isfinite(v) ? v : 0.0;
}

// Twelve hours over 330 degrees, 0 at the top; the minute and second hands
// share the 0..59 table.
gf::NonlinearityEntry hours_table[] = {{73, 31, 0, {}}, {54, 37, 11, {}}};
gf::NonlinearityEntry minutes_table[] = {{73, 31, 0, {}}, {69, 31, 59, {}}};

auto clock_backing = gf::static_image(16448, {}, 0x1);
auto clock_face = gf::plain_icon(16512, {}, 0x4003);
auto clock_hours = gf::needle(16464, {73, 71}, {0, 2}, 0x4083, kHours, hour_hand, hours_table);
auto clock_seconds = gf::needle(16496, {73, 71}, {0, 2}, 0x4083, kSeconds, nullptr, minutes_table);
auto clock_minute_hand =
    gf::needle(16480, {73, 71}, {7, 7}, 0x4083, kMinutes, nullptr, minutes_table);

gf::MouseRect clock_mouse[] = {
    gf::parent(),         gf::parent({0, 0, 150, 144}),
    gf::tooltip("Clock"), gf::parent_end(),
    gf::parent_end(),     gf::list_end(),
};

// ---- OAT --------------------------------------------------------------------

double GAUGE_CALL air_temperature(gf::Element* e) {
  return flight::clamped(token_of(e), -50.0, 60.0, 0.0);
}

// The readouts print the value as the host gives it; far outside the dial the
// text is cut at the field's length.
double GAUGE_CALL celsius_readout(gf::Element* e) {
  auto* s = reinterpret_cast<gf::StringElement*>(e);
  double c = s->token[0].value.f;
  if (readout_oat == 1)
    gf::write_text(s, "%3.0f%s", c, " C  ");
  else
    gf::write_text(s, "%s", "");
  return c;
}

double GAUGE_CALL fahrenheit_readout(gf::Element* e) {
  auto* s = reinterpret_cast<gf::StringElement*>(e);
  double c = s->token[0].value.f;
  if (readout_oat == 1)
    gf::write_text(s, "%3.0f%s", c * 1.8 + 32.0, " F  ");
  else
    gf::write_text(s, "%s", "");
  return c;
}

gf::NonlinearityEntry temperature_table[] = {
    {18, 61, -40, {}}, {12, 46, -30, {}}, {11, 29, -20, {}}, {20, 16, -10, {}},
    {35, 7, 0, {}},    {51, 5, 10, {}},   {68, 11, 20, {}},  {79, 26, 30, {}},
    {81, 43, 40, {}},  {76, 59, 50, {}},  {63, 72, 60, {}},
};

constexpr gf::StringElement temperature_text(gf::Pos at, gf::ElementCallback callback) {
  return gf::string_element(at, 91, 31, {0x00FFFF, 0x000000, 0x00FFFF}, gf::kArialBold, 0x5, 7,
                            callback, kOutsideAir, 0, 0, 0x7);
}

auto oat_backing = gf::static_image(21808, {}, 0x1);
auto oat_needle =
    gf::needle(21824, {46, 38}, {33, 7}, 0x4083, kOutsideAir, air_temperature, temperature_table);
auto oat_fahrenheit = temperature_text({0, 40}, fahrenheit_readout);
auto oat_celsius = temperature_text({0, 20}, celsius_readout);

uint32_t GAUGE_CALL oat_click(gf::MousePosition*, uint32_t) {
  readout_oat = !readout_oat;
  return 0;
}

gf::MouseRect oat_mouse[] = {
    gf::parent(),
    gf::tooltip("Outside Air Temperature"),
    gf::child({17, 17, 60, 60}, gf::kHandCursor, gf::kClickMask, oat_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(VACUUM, 33, vacuum_mouse, nullptr, vacuum_face, vacuum_needle);
GAUGE_700(COMPASS, 76, compass_mouse, nullptr, compass_backing, compass_card, compass_housing);
GAUGE_700(CLOCK, 150, clock_mouse, nullptr, clock_backing, clock_face, clock_hours, clock_seconds,
          clock_minute_hand);
GAUGE_700(OAT, 93, oat_mouse, nullptr, oat_backing, oat_needle, oat_fahrenheit, oat_celsius);

}  // namespace core
