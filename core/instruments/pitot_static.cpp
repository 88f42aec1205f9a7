// ASI, VC_ASI and VSI: the instruments that read the pitot-static system.
// The airspeed pair shares one cover plate; only the panel ASI carries the
// IAS and TAS readouts and the mouse area that shows them.
#include <cmath>

#include "core/instruments/flight_instruments.h"
#include "gauge_frame/gauge_frame.h"

namespace core {

double asi_cover = 0.0;
double hsi_cover = 0.0;
double tc_cover = 0.0;
double vsi_cover = 0.0;
double adi_cover = 0.0;
int readout_asi = 0;
int readout_dg = 0;
int readout_oat = 0;
double dg_adjust_knob_picture = 0.0;
double dg_bug_knob_picture = 0.0;
double adi_aircraft_offset = 20.0;

namespace flight {

double clamped(double v, double lo, double hi, double if_nan) {
  if (std::isnan(v)) return if_nan;
  return v < lo ? lo : v > hi ? hi : v;
}

void follow_cover(gf::GaugeHeader* gauge, double cover, const CoverLayout& layout) {
  gf::Element* first = gf::first_element(gauge);
  bool on = cover == 1.0;
  gf::show_if(first, layout.cover, on);
  for (int i = 0; i < layout.hidden_count; ++i) gf::show_if(first, layout.hidden[i], !on);
}

}  // namespace flight

namespace {

constexpr uint32_t kAirspeed = 61;       // indicated, knots
constexpr uint32_t kAltitude = 74;       // indicated, feet
constexpr uint32_t kVerticalSpeed = 65;  // metres per second x 256
constexpr uint32_t kAsiHelp = 43778;     // 0xAB02
constexpr uint32_t kVsiHelp = 43894;     // 0xAB76

constexpr gf::Colours kReadoutColours = {0x00FFFF, 0x000000, 0x00FFFF};

double needle_value(gf::Element* e) {
  return reinterpret_cast<gf::NeedleElement*>(e)->token.value.f;
}
gf::StringElement* text_of(gf::Element* e) { return reinterpret_cast<gf::StringElement*>(e); }

// ---- ASI, VC_ASI ------------------------------------------------------------

// Below 30 knots the needle rests on its stop; so does a value that is no
// number at all.
double GAUGE_CALL airspeed_needle(gf::Element* e) {
  return flight::clamped(needle_value(e), 30.0, 170.0, 30.0);
}

bool airspeed_covered() { return asi_cover == 1.0; }

double GAUGE_CALL ias_readout(gf::Element* e) {
  double ias = text_of(e)->token[0].value.f;
  if (readout_asi == 1)
    gf::write_text(text_of(e), "%s%3.0f", "KTS ", ias);
  else
    gf::write_text(text_of(e), "%s", "");
  return ias;
}

// The instrument's own rule of thumb for true airspeed from the altitude. At
// 1000 knots and more the text is longer than the field and is cut there.
double GAUGE_CALL tas_readout(gf::Element* e) {
  gf::StringElement* s = text_of(e);
  double ias = s->token[0].value.f;
  double h = s->token[1].value.f;
  double tas = (0.000256 * h * h / 1000000.0 + 0.01072 * h / 1000.0 + 1.0) * ias;
  if (readout_asi == 1 && !airspeed_covered())
    gf::write_text(s, "%s%3.0f", "TAS ", tas);
  else
    gf::write_text(s, "%s", "");
  return tas;
}

gf::NonlinearityEntry airspeed_table[] = {
    {83, 38, 30, {}},   {100, 43, 40, {}},  {109, 53, 50, {}}, {119, 69, 60, {}},
    {112, 90, 70, {}},  {100, 107, 80, {}}, {82, 114, 90, {}}, {66, 115, 100, {}},
    {52, 109, 110, {}}, {44, 99, 120, {}},  {39, 89, 130, {}}, {37, 76, 140, {}},
    {39, 60, 150, {}},  {45, 49, 160, {}},  {57, 39, 170, {}},
};

constexpr gf::StringElement airspeed_readout(gf::Pos at, gf::ElementCallback callback,
                                             uint32_t token1, uint32_t token2) {
  return gf::string_element(at, 91, 31, kReadoutColours, gf::kArialBold, 0x5, 7, callback,
                            kAirspeed, token1, token2, 0x7);
}

// Each placement needs records of its own, which the host writes into.
struct AirspeedFace {
  gf::StaticImageElement face = gf::static_image(6176, {}, 0x4001);
  gf::NeedleElement needle =
      gf::needle(6160, {77, 76}, {7, 5}, 0x4083, kAirspeed, airspeed_needle, airspeed_table);
};

struct Asi : AirspeedFace {
  gf::StringElement tas = airspeed_readout({33, 81}, tas_readout, kAltitude, kAirspeed);
  gf::StringElement ias = airspeed_readout({33, 45}, ias_readout, 0, 0);
  gf::IconElement700 cover = gf::plain_icon(6144, {}, 0x3);
};

struct VcAsi : AirspeedFace {
  gf::IconElement700 cover = gf::plain_icon(6144, {}, 0x3);
};

Asi asi;
VcAsi vc_asi;

constexpr flight::CoverLayout kAsiCover = {4, {1, 2, 3}, 3};
constexpr flight::CoverLayout kVcAsiCover = {2, {1}, 1};

template <const flight::CoverLayout& Layout>
void GAUGE_CALL airspeed_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) flight::follow_cover(gauge, asi_cover, Layout);
}

// Left click shows or hides the readouts while the plate is off; right click
// puts the plate on or takes it off.
uint32_t GAUGE_CALL airspeed_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    if (!airspeed_covered()) readout_asi = readout_asi == 1 ? 0 : 1;
  } else if (flags == gf::kRightClick) {
    asi_cover = toggled_cover(asi_cover);
  }
  return 0;
}

gf::MouseRect asi_mouse[] = {
    gf::parent({}, kAsiHelp),
    gf::child({0, 0, 153, 153}, gf::kHandCursor, gf::kClickMask, airspeed_click),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect vc_asi_mouse[] = {gf::parent({}, kAsiHelp), gf::parent_end(), gf::list_end()};

// ---- VSI --------------------------------------------------------------------

// Metres per second x 256 to feet per minute, held on the dial's stops.
double GAUGE_CALL vertical_speed_needle(gf::Element* e) {
  return flight::clamped(needle_value(e) * 60.0 * 3.28084 / 256.0, -2000.0, 2000.0, 0.0);
}

gf::NonlinearityEntry vertical_speed_table[] = {
    {148, 93, -2000, {}}, {127, 133, -1500, {}}, {77, 145, -1000, {}},
    {37, 121, -500, {}},  {23, 87, 0, {}},       {35, 51, 500, {}},
    {76, 27, 1000, {}},   {127, 39, 1500, {}},   {149, 78, 2000, {}},
};

auto vsi_face = gf::static_image(4464, {}, 0x4001);
auto vsi_needle = gf::needle(4480, {86, 87}, {31, 6}, 0x4083, kVerticalSpeed, vertical_speed_needle,
                             vertical_speed_table);
auto vsi_cover_plate = gf::plain_icon(4496, {}, 0x3);

constexpr flight::CoverLayout kVsiCover = {2, {1}, 1};

void GAUGE_CALL vsi_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) flight::follow_cover(gauge, vsi_cover, kVsiCover);
}

// Either button puts the plate on or takes it off.
uint32_t GAUGE_CALL vsi_click(gf::MousePosition*, uint32_t) {
  vsi_cover = toggled_cover(vsi_cover);
  return 0;
}

gf::MouseRect vsi_mouse[] = {
    gf::parent({}, kVsiHelp),
    gf::child({0, 0, 175, 175}, gf::kHandCursor, gf::kClickMask, vsi_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(ASI, 103, asi_mouse, airspeed_callback<kAsiCover>, asi.face, asi.needle, asi.tas, asi.ias,
          asi.cover);
GAUGE_700(VC_ASI, 103, vc_asi_mouse, airspeed_callback<kVcAsiCover>, vc_asi.face, vc_asi.needle,
          vc_asi.cover);
GAUGE_700(VSI, 155, vsi_mouse, vsi_callback, vsi_face, vsi_needle, vsi_cover_plate);

}  // namespace core
