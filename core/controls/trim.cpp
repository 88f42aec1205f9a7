// TRIM: the elevator trim wheel. The wheel turns one picture per update in
// the direction the trim moved, and holds still while tokens 103 and 108
// both read on (the autopilot is flying the trim).
#include "core/gauges.h"

namespace core {

namespace {
double trim_wheel_picture = 0;  // 0 to 3
double trim_last_value = 0;
}  // namespace

namespace {

constexpr uint32_t kTrimStep = 65607;      // 0x10047
constexpr uint32_t kTrimStepBack = 65615;  // 0x1004F

alignas(8) gf::TokenVar autopilot_master = gf::token_var(103);
alignas(8) gf::TokenVar trim_token_108 = gf::token_var(108);
alignas(8) gf::TokenVar elevator_trim = gf::token_var(783);

double GAUGE_CALL trim_wheel(gf::Element*) { return trim_wheel_picture; }

uint32_t GAUGE_CALL trim_step(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    gf::send_key_event(kTrimStep);
  else if (flags == gf::kRightClick)
    gf::send_key_event(kTrimStepBack);
  return 0;
}

void GAUGE_CALL trim_callback(gf::GaugeHeader*, int32_t service, uint32_t);

gf::StaticImageElement trim_background = gf::static_image(5504, {}, 0x1);
gf::SliderElement trim_pointer = gf::slider(5520, {3, 56}, 0x3, {}, {783, 90, nullptr});
// The wheel in four turning phases.
gf::IconElement700 trim_wheel_icon = gf::icon(5632, 4, {20, 3}, 0x3, 0, 3, trim_wheel);

gf::MouseRect trim_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 37, 103}),
    gf::tooltip("Elevator Trim Wheel"),
    gf::child({0, 0, 37, 103}, gf::kStepCursor, gf::kHeldMask, trim_step),
    gf::event_child({}, gf::kSecondCursor, gf::kHeldMask, kTrimStepBack),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(TRIM, 37, trim_mouse, trim_callback, trim_background, trim_pointer, trim_wheel_icon);

namespace {

void trim_update() {
  bool held = gf::read_on(autopilot_master) & gf::read_on(trim_token_108);
  if (held) return;
  double value = gf::read_float(elevator_trim);
  if (value > trim_last_value) {
    trim_wheel_picture = trim_wheel_picture + 1 > 3 ? 0 : trim_wheel_picture + 1;
  } else if (value < trim_last_value) {
    trim_wheel_picture = trim_wheel_picture - 1 < 0 ? 3 : trim_wheel_picture - 1;
  }
  if (value != trim_last_value) trim_last_value = value;
}

void GAUGE_CALL trim_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      trim_last_value = gf::read_float(elevator_trim);
      break;
    case gf::kServicePreUpdate:
      trim_update();
      break;
    default:
      break;
  }
}

}  // namespace
}  // namespace core
