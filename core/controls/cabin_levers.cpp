// Cabin levers and knobs: the parking brake (PARKBRAKE), the cowl flap lever
// (COWLFLAP), the rudder trim wheel (RUD_TRIM), the alternate static source
// (ALTSTATIC) and the standby vacuum pump (STBYVACUUM).
#include "core/controls/cabin.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace {


// ---- PARKBRAKE -----------------------------------------------------------------

// 0.0 means the brake is set.
alignas(8) gf::TokenVar parking_brake = gf::token_var(323);
double brake_seen = 0.0;

// Set or released: a value between shows the picture below it, and one out of
// range or no number at all stays within the two pictures.
double GAUGE_CALL brake_picture(gf::Element* element) {
  double v = reinterpret_cast<gf::IconElement700*>(element)->token.value.f;
  if (!(v >= 0.0)) return 0.0;
  return v > 1.0 ? 1.0 : v;
}

// The sound follows the brake, not the handle, so the simulator's own brake
// key is heard too.
void GAUGE_CALL parking_brake_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) brake_seen = gf::read_float(parking_brake);
  if (service != gf::kServicePreUpdate) return;
  double now = gf::read_float(parking_brake);
  if (now == brake_seen) return;
  brake_seen = now;
  core::sound_play(now == 0.0 ? core::snd_brake_on : core::snd_brake_off, 0);
}

uint32_t GAUGE_CALL parking_brake_click(gf::MousePosition*, uint32_t) {
  gf::send_key_event(65752);
  return 0;
}

auto parking_brake_background = gf::static_image(4176, {0, 0}, 0x1);
auto parking_brake_handle = gf::icon(4176, 2, {0, 0}, 0x3, 323, 3, brake_picture);

gf::MouseRect parking_brake_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 117, 11}),
    gf::tooltip("Parking Brake"),
    gf::child({0, 0, 117, 11}, gf::kHandCursor, gf::kClickMask, parking_brake_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- COWLFLAP ------------------------------------------------------------------

constexpr uint32_t kCowlFlapsStep = 66243;      // right click and the second area
constexpr uint32_t kCowlFlapsStepBack = 66244;  // left click

// The knob stands 150 pixels lower closed than fully open.
double GAUGE_CALL cowl_flap_knob_y(gf::Element* element) {
  return 150.0 - reinterpret_cast<gf::SliderElement*>(element)->y_token.value.f * 150.0;
}

uint32_t GAUGE_CALL cowl_flap_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) gf::send_key_event(kCowlFlapsStepBack);
  if (flags == gf::kRightClick) gf::send_key_event(kCowlFlapsStep);
  return 0;
}
uint32_t GAUGE_CALL cowl_flap_second_area(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kCowlFlapsStep);
  return 0;
}

// The lever needs nothing per frame: the host moves the knob from the token.
void GAUGE_CALL cowl_flap_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

auto cowl_flap_background = gf::static_image(22112, {0, 0}, 0x1);
auto cowl_flap_knob = gf::slider(22128, {5, 5}, 0x3, {}, {395, 1.0, cowl_flap_knob_y});

gf::MouseRect cowl_flap_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 40, 224}),
    gf::tooltip("Cowl Flaps"),
    gf::child({0, 0, 40, 224}, gf::kStepCursor, gf::kClickStoredMask, cowl_flap_click),
    gf::child({}, gf::kSecondCursor, gf::kClickStoredMask, cowl_flap_second_area),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- RUD_TRIM ------------------------------------------------------------------

constexpr uint32_t kRudderTrimStep = 66278;      // left click
constexpr uint32_t kRudderTrimStepBack = 66279;  // right click and the second area
constexpr double kWheelPictures = 4;

alignas(8) gf::TokenVar rudder_trim = gf::token_var(787);
double rudder_trim_seen = 0.0;
double rudder_wheel_picture = 0.0;

double GAUGE_CALL rudder_wheel_phase(gf::Element*) { return rudder_wheel_picture; }

uint32_t GAUGE_CALL rudder_trim_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) gf::send_key_event(kRudderTrimStep);
  if (flags == gf::kRightClick) gf::send_key_event(kRudderTrimStepBack);
  return 0;
}
uint32_t GAUGE_CALL rudder_trim_second_area(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kRudderTrimStepBack);
  return 0;
}

// The wheel turns one phase per change of the trim, whoever moved it, and
// the opposite way round to the elevator trim wheel.
void GAUGE_CALL rudder_trim_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) rudder_trim_seen = gf::read_float(rudder_trim);
  if (service != gf::kServicePreUpdate) return;
  double now = gf::read_float(rudder_trim);
  if (now > rudder_trim_seen) {
    rudder_wheel_picture -= 1;
    if (rudder_wheel_picture < 0) rudder_wheel_picture = kWheelPictures - 1;
  } else if (now < rudder_trim_seen) {
    rudder_wheel_picture += 1;
    if (rudder_wheel_picture > kWheelPictures - 1) rudder_wheel_picture = 0;
  }
  if (now != rudder_trim_seen) rudder_trim_seen = now;
}

auto rudder_trim_background = gf::static_image(22320, {0, 0}, 0x1);
auto rudder_trim_mark = gf::slider(22336, {81, 8}, 0x3, {787, 160.0, nullptr}, {});
auto rudder_trim_wheel = gf::icon(22352, 4, {0, 0}, 0x3, 0, 3, rudder_wheel_phase);

gf::MouseRect rudder_trim_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 169, 62}),
    gf::tooltip("Rudder Trim Wheel"),
    gf::child({0, 0, 169, 62}, gf::kStepCursor, gf::kKnobMask, rudder_trim_click),
    gf::child({}, gf::kSecondCursor, gf::kKnobMask, rudder_trim_second_area),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- ALTSTATIC -----------------------------------------------------------------

alignas(8) gf::TokenVar alternate_static = gf::token_var(397);

void GAUGE_CALL alternate_static_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate)
    gf::show_if(gf::first_element(gauge), 1, gf::read_float(alternate_static) != 0.0);
}

auto alternate_static_closed = gf::static_image(22400, {0, 0}, 0x1);
auto alternate_static_open = gf::plain_icon(22384, {0, 0}, 0x3);

gf::MouseRect alternate_static_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 41, 39}),
    gf::tooltip("Alternate Static"),
    gf::event_child({0, 0, 41, 39}, gf::kHandCursor, gf::kClickMask, 66317),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- STBYVACUUM ----------------------------------------------------------------

alignas(8) gf::TokenVar standby_pump = gf::token_var(778);
alignas(8) gf::TokenVar bus_powered = gf::token_var(769);
alignas(8) gf::TokenVar suction = gf::token_var(353);

enum StandbyVacuumElement { kPumpOn = 1, kLowSuctionLamp = 2 };

// The lamp warns of low suction, and needs the bus to light.
void GAUGE_CALL standby_vacuum_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  gf::show_if(first, kPumpOn, gf::read_float(standby_pump) != 0.0);
  bool powered = gf::read_on(bus_powered);
  bool low_suction = gf::read_float(suction) < 1.0;
  gf::show_if(first, kLowSuctionLamp, powered && low_suction);
}

auto standby_vacuum_background = gf::static_image(22416, {0, 0}, 0x1);
auto standby_vacuum_pump_on = gf::plain_icon(22528, {0, 28}, 0x3);
auto standby_vacuum_lamp = gf::plain_icon(22544, {20, 1}, 0x6);

gf::MouseRect standby_vacuum_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 45, 76}),
    // Named for itself: the pilot must not take it for the alternate static.
    gf::tooltip("Standby Vacuum Pump"),
    gf::event_child({0, 0, 45, 76}, gf::kHandCursor, gf::kClickMask, 66290),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

GAUGE_700(PARKBRAKE, 117, parking_brake_mouse, parking_brake_callback, parking_brake_background,
          parking_brake_handle);
GAUGE_700(COWLFLAP, 40, cowl_flap_mouse, cowl_flap_callback, cowl_flap_background, cowl_flap_knob);
GAUGE_700(RUD_TRIM, 169, rudder_trim_mouse, rudder_trim_callback, rudder_trim_background,
          rudder_trim_mark, rudder_trim_wheel);
GAUGE_700(ALTSTATIC, 41, alternate_static_mouse, alternate_static_callback, alternate_static_closed,
          alternate_static_open);
GAUGE_700(STBYVACUUM, 45, standby_vacuum_mouse, standby_vacuum_callback, standby_vacuum_background,
          standby_vacuum_pump_on, standby_vacuum_lamp);

}  // namespace core
