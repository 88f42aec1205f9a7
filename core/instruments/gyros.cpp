// DG, VC_DG, TURN and ADI: the gyro instruments. The direction gyro turns
// its card and heading bug without tables and has two knobs whose pictures
// turn a step a click; the turn coordinator shows its red flag while the bus
// is dead; the attitude indicator's sprites follow bank and pitch and its
// miniature aircraft moves on a knob.
#include <cmath>

#include "core/instruments/flight_instruments.h"
#include "gauge_frame/gauge_frame.h"

namespace core {

namespace {

constexpr uint32_t kGyroHeading = 84;  // degrees
constexpr uint32_t kHeadingBug = 107;  // degrees
constexpr uint32_t kBall = 69;         // -127 .. 127
constexpr uint32_t kTurnRate = 70;
constexpr uint32_t kBusPowered = 769;
constexpr uint32_t kBank = 80;
constexpr uint32_t kPitch = 78;  // degrees

constexpr uint32_t kDgHelp = 43828;    // 0xAB34
constexpr uint32_t kTurnHelp = 43889;  // 0xAB71
constexpr uint32_t kAdiHelp = 43789;   // 0xAB0D

// The simulator's steps of the gyro and of the heading bug.
constexpr uint32_t kGyroStepA = 65877;  // left click on the adjust knob
constexpr uint32_t kGyroStepB = 65878;  // right click
constexpr uint32_t kBugStepA = 65880;   // left click on the bug knob
constexpr uint32_t kBugStepB = 65879;   // right click

alignas(8) gf::TokenVar gyro_heading = gf::token_var(kGyroHeading);
alignas(8) gf::TokenVar bus_powered = gf::token_var(kBusPowered);

double token_of(gf::Element* e) { return reinterpret_cast<gf::NeedleElement*>(e)->token.value.f; }

// ---- DG, VC_DG --------------------------------------------------------------

// The card turns against the heading; 0 stands where 360 does. Outside one
// turn, and for values that are no number, the card rests at north.
double GAUGE_CALL compass_card(gf::Element* e) {
  double v = 360.0 - token_of(e);
  if (!std::isfinite(v) || v < 0.0 || v > 360.0) return 0.0;
  return v;
}

// The bug stands at its heading on the turning card: bug minus heading, left
// unwrapped (bug 10 at heading 350 gives -340, which points where 20 does).
// A difference that is no finite number leaves the bug at the lubber line.
double GAUGE_CALL heading_bug(gf::Element* e) {
  double heading = gf::read_float(gyro_heading);
  double v = token_of(e) - heading;
  return std::isfinite(v) ? v : 0.0;
}

// A picture index the host can always take: 0..7, or the first picture.
double picture_of(double picture) {
  return std::isfinite(picture) && picture >= 0.0 && picture <= 7.0 ? std::floor(picture) : 0.0;
}
double GAUGE_CALL bug_knob(gf::Element*) { return picture_of(dg_bug_knob_picture); }
double GAUGE_CALL adjust_knob(gf::Element*) { return picture_of(dg_adjust_knob_picture); }

bool gyro_covered() { return hsi_cover == 1.0; }

double GAUGE_CALL heading_readout(gf::Element* e) {
  auto* s = reinterpret_cast<gf::StringElement*>(e);
  double heading = s->token[0].value.f;
  if (readout_dg == 1 && !gyro_covered())
    gf::write_text(s, "%3.0f", heading);
  else
    gf::write_text(s, "%s", "");
  return heading;
}

gf::FailureEntry gyro_failures[] = {{0x4, 1}, {0, 0}};

struct GyroFace {
  gf::StaticImageElement bezel = gf::static_image(21568, {}, 0x4001);
  gf::NeedleElement card =
      gf::needle(21584, {94, 95}, {74, 74}, 0x4083, kGyroHeading, compass_card, 0, gyro_failures);
  gf::NeedleElement bug = gf::needle(21520, {94, 95}, {5, 76}, 0x4083, kHeadingBug, heading_bug);
  gf::IconElement700 aircraft = gf::plain_icon(21504, {47, 48}, 0x4003);
  gf::IconElement700 bug_knob_icon = gf::icon(21632, 8, {150, 159}, 0x3, 0, 3, bug_knob);
  gf::IconElement700 adjust_knob_icon = gf::icon(21600, 8, {5, 158}, 0x3, 0, 3, adjust_knob);
  gf::IconElement700 cover = gf::plain_icon(21552, {}, 0x3);
};

struct Dg : GyroFace {
  gf::StringElement heading =
      gf::string_element({61, 155}, 60, 50, {0x00FFFF, 0x000000, 0x00FFFF}, gf::kArialBold, 0x5, 3,
                         heading_readout, kGyroHeading, 0, 0, 0x7);
};

Dg dg;
GyroFace vc_dg;

constexpr flight::CoverLayout kDgCover = {6, {1, 2, 3, 7}, 4};
constexpr flight::CoverLayout kVcDgCover = {6, {1, 2, 3}, 3};

template <const flight::CoverLayout& Layout>
void GAUGE_CALL gyro_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) flight::follow_cover(gauge, hsi_cover, Layout);
}

void gyro_down() {
  gf::send_key_event(kGyroStepA, 0);
  dg_adjust_knob_picture = knob_picture_down(dg_adjust_knob_picture);
}
void gyro_up() {
  gf::send_key_event(kGyroStepB, 0);
  dg_adjust_knob_picture = knob_picture_up(dg_adjust_knob_picture);
}
void bug_down() {
  gf::send_key_event(kBugStepA, 1);
  dg_bug_knob_picture = knob_picture_down(dg_bug_knob_picture);
}
void bug_up() {
  gf::send_key_event(kBugStepB, 1);
  dg_bug_knob_picture = knob_picture_up(dg_bug_knob_picture);
}

// A knob's own box tells the buttons apart; its second area turns it down
// on every call.
template <void (*Left)(), void (*Right)()>
uint32_t GAUGE_CALL knob_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    Left();
  else if (flags == gf::kRightClick)
    Right();
  return 0;
}
template <void (*Down)()>
uint32_t GAUGE_CALL knob_second_area(gf::MousePosition*, uint32_t) {
  Down();
  return 0;
}

uint32_t GAUGE_CALL gyro_face_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    if (!gyro_covered()) readout_dg = readout_dg == 1 ? 0 : 1;
  } else if (flags == gf::kRightClick) {
    hsi_cover = toggled_cover(hsi_cover);
  }
  return 0;
}

#define FLIGHT_KNOB_AREA(X, Y, TIP, LEFT, RIGHT, DOWN)                                    \
  gf::parent({X, Y, 50, 50}), gf::tooltip(TIP),                                           \
      gf::child({0, 0, 50, 50}, gf::kStepCursor, gf::kKnobMask, knob_click<LEFT, RIGHT>), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, knob_second_area<DOWN>), gf::parent_end()

gf::MouseRect dg_mouse[] = {
    gf::parent({}, kDgHelp),
    FLIGHT_KNOB_AREA(0, 150, "Heading Indicator Adjust Knob", gyro_down, gyro_up, gyro_down),
    FLIGHT_KNOB_AREA(143, 150, "Heading Bug Adjust Knob", bug_down, bug_up, bug_down),
    gf::child({0, 0, 200, 130}, gf::kHandCursor, gf::kHeldMask, gyro_face_click),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect vc_dg_mouse[] = {gf::parent({}, kDgHelp), gf::parent_end(), gf::list_end()};

// ---- TURN -------------------------------------------------------------------

// The ball swings a little wider than the inclinometer's own scale; the
// host holds it in the tube. A ball value that is no number rests centred,
// an infinite one at its end of the tube.
double GAUGE_CALL ball(gf::Element* e) {
  double v = reinterpret_cast<gf::MovingImageElement*>(e)->x_token.value.f;
  if (std::isnan(v)) return 0.0;
  if (std::isinf(v)) return v > 0 ? 127.0 : -127.0;
  return v * 1.2;
}

double GAUGE_CALL turn_aircraft(gf::Element* e) {
  return flight::clamped(token_of(e), -900.0, 900.0, 0.0);
}

gf::FailureEntry turn_failures[] = {{0x14, 2}, {0, 0}};

gf::NonlinearityEntry turn_table[] = {
    {122, 55, -900, {}}, {132, 69, -546, {}}, {131, 105, 546, {}}, {121, 119, 900, {}}};

auto turn_face = gf::static_image(6240, {}, 0x4001);
auto turn_ball = gf::moving_image(6208, {39, 107}, 0x4003, {kBall, -127.0, 127.0, ball}, {});
auto turn_tube = gf::plain_icon(6224, {81, 110}, 0x4003, turn_failures);
auto turn_flag_cover = gf::plain_icon(6256, {127, 75}, 0x4003, turn_failures);
auto turn_symbol = gf::needle(6192, {89, 88}, {44, 16}, 0x4003, kTurnRate, turn_aircraft,
                              turn_table, 0, turn_failures);
auto turn_cover = gf::plain_icon(6272, {}, 0x3);

constexpr flight::CoverLayout kTurnCover = {5, {1, 2, 3, 4}, 4};

// Uncovered, the flag's own cover shows only while the bus reads exactly
// powered, so a dead bus shows the red flag on the face.
void GAUGE_CALL turn_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  flight::follow_cover(gauge, tc_cover, kTurnCover);
  if (tc_cover != 1.0) gf::show_if(gf::first_element(gauge), 3, gf::read_on(bus_powered));
}

uint32_t GAUGE_CALL turn_click(gf::MousePosition*, uint32_t) {
  tc_cover = toggled_cover(tc_cover);
  return 0;
}

gf::MouseRect turn_mouse[] = {
    gf::parent({}, kTurnHelp),
    gf::child({6, 8, 140, 134}, gf::kHandCursor, gf::kClickMask, turn_click),
    gf::parent_end(),
    gf::list_end(),
};

// ---- ADI --------------------------------------------------------------------

double GAUGE_CALL horizon_pitch(gf::Element* e) {
  double pitch = reinterpret_cast<gf::SpriteElement*>(e)->y_token.value.f;
  return flight::clamped(pitch, -25.0, 25.0, 0.0);
}

double GAUGE_CALL miniature_aircraft(gf::Element*) { return adi_aircraft_offset; }

gf::FailureEntry attitude_failures[] = {{0x4, 1}, {0, 0}};

auto adi_bezel = gf::static_image(21376, {}, 0x4001);
auto adi_bank_card =
    gf::sprite(21392, {23, 23}, {91, 91}, 0x4083, {0, 0.0, 0, 0.0, nullptr, kBank, -1.0}, 1.0f,
               1.0f, attitude_failures);
auto adi_horizon =
    gf::sprite(21344, {37, 35}, {91, 91}, 0x4083, {0, 0.0, kPitch, 1.1, horizon_pitch, kBank, -1.0},
               1.0f, 1.0f, attitude_failures);
auto adi_aircraft = gf::slider(21296, {46, 67}, 0x4003, {}, {0, 1.0, miniature_aircraft});
auto adi_lower_bezel = gf::plain_icon(21312, {66, 109}, 0x4003);
auto adi_bank_index = gf::plain_icon(21328, {76, 20}, 0x4003);
auto adi_cover_plate = gf::plain_icon(21360, {}, 0x3);

constexpr flight::CoverLayout kAdiCover = {6, {1, 2, 3, 4, 5}, 5};

void GAUGE_CALL adi_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) flight::follow_cover(gauge, adi_cover, kAdiCover);
}

// A height that is no number starts again from the middle of the travel.
double aircraft_height() { return std::isnan(adi_aircraft_offset) ? 20.0 : adi_aircraft_offset; }
void aircraft_down() { adi_aircraft_offset = std::fmax(aircraft_height() - 1.0, 0.0); }
void aircraft_up() { adi_aircraft_offset = std::fmin(aircraft_height() + 1.0, 27.0); }

uint32_t GAUGE_CALL adi_click(gf::MousePosition*, uint32_t) {
  adi_cover = toggled_cover(adi_cover);
  return 0;
}

// Left raises the miniature aircraft, right lowers it, as the knob's table
// has it; the second area lowers.
gf::MouseRect adi_mouse[] = {
    gf::parent({}, kAdiHelp),
    FLIGHT_KNOB_AREA(65, 131, "Aircraft Indicator Adjust Knob", aircraft_up, aircraft_down,
                     aircraft_down),
    gf::child({40, 25, 100, 100}, gf::kHandCursor, gf::kClickMask, adi_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(DG, 186, dg_mouse, gyro_callback<kDgCover>, dg.bezel, dg.card, dg.bug, dg.aircraft,
          dg.bug_knob_icon, dg.adjust_knob_icon, dg.cover, dg.heading);
GAUGE_700(VC_DG, 186, vc_dg_mouse, gyro_callback<kVcDgCover>, vc_dg.bezel, vc_dg.card, vc_dg.bug,
          vc_dg.aircraft, vc_dg.bug_knob_icon, vc_dg.adjust_knob_icon, vc_dg.cover);
GAUGE_700(TURN, 101, turn_mouse, turn_callback, turn_face, turn_ball, turn_tube, turn_flag_cover,
          turn_symbol, turn_cover);
GAUGE_700(ADI, 131, adi_mouse, adi_callback, adi_bezel, adi_bank_card, adi_horizon, adi_aircraft,
          adi_lower_bezel, adi_bank_index, adi_cover_plate);

}  // namespace core
