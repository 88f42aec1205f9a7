// THROT: the throttle, propeller and mixture levers. Clicks nudge a lever by
// 800, drags set it from the mouse height, the second area pushes it forward
// by a step; the knobs follow the tokens through the slider callbacks.
#include <cmath>

#include "core/gauges.h"

namespace core {

namespace {
double lever_value = 0;  // work value of the lever handlers
}  // namespace

namespace {

constexpr double kLeverMax = 16383;
constexpr double kClickStep = 800;

struct Lever {
  gf::TokenVar* token;
  uint32_t event;
  double drag_origin;  // mouse y of position 0
  double drag_factor;  // lever units per pixel
  double second_step;
};

alignas(8) gf::TokenVar throttle_lever = gf::token_var(128);
alignas(8) gf::TokenVar propeller_lever = gf::token_var(129);
alignas(8) gf::TokenVar mixture_lever = gf::token_var(130);

enum LeverIndex { kThrottle, kPropeller, kMixture };
constexpr Lever kLevers[] = {
    //               token          event  origin factor  second step
    /* throttle  */ {&throttle_lever, 65697, 100, 125, 1640},  // 0x100A1
    /* propeller */ {&propeller_lever, 65767, 80, 125, 1640},  // 0x100E7
    /* mixture   */ {&mixture_lever, 65773, 80, 130, 800},     // 0x100ED
};

// No value outside the lever's travel is ever sent, whatever the host read.
double clamp_lever(double value) {
  if (!(value > 0)) return 0;  // also NaN
  return value > kLeverMax ? kLeverMax : value;
}

void send_lever(const Lever& lever, double value) {
  lever_value = clamp_lever(value);
  gf::send_key_event(lever.event, uint32_t(lever_value));
}

template <LeverIndex I>
uint32_t GAUGE_CALL lever_move(gf::MousePosition* position, uint32_t flags) {
  const Lever& lever = kLevers[I];
  if (flags == gf::kLeftClick) {
    send_lever(lever, gf::read_float(*lever.token) - kClickStep);
  } else if (flags == gf::kRightClick) {
    send_lever(lever, gf::read_float(*lever.token) + kClickStep);
  } else if (position) {  // a drag
    send_lever(lever, (lever.drag_origin - position->y) * lever.drag_factor);
  }
  return 0;
}

template <LeverIndex I>
uint32_t GAUGE_CALL lever_push(gf::MousePosition*, uint32_t) {
  const Lever& lever = kLevers[I];
  send_lever(lever, gf::read_float(*lever.token) + lever.second_step);
  return 0;
}

double GAUGE_CALL lever_knob(gf::Element* element) {
  return 25 - reinterpret_cast<gf::SliderElement*>(element)->y_token.value.f / 655;
}
double GAUGE_CALL mixture_knob(gf::Element* element) {
  return 19 - reinterpret_cast<gf::SliderElement*>(element)->y_token.value.f / 862;
}

void GAUGE_CALL ignore_services(gf::GaugeHeader*, int32_t, uint32_t) {}

gf::StaticImageElement throttle_background = gf::static_image(4944, {}, 0x1);
gf::SliderElement propeller_knob = gf::slider(4992, {69, 2}, 0x3, {}, {129, 1.0, lever_knob});
gf::SliderElement throttle_knob = gf::slider(4976, {2, 2}, 0x3, {}, {128, 1.0, lever_knob});
gf::SliderElement mixture_knob_slider =
    gf::slider(4960, {131, 4}, 0x3, {}, {130, 1.0, mixture_knob});


gf::MouseRect throttle_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 50, 73}),
    gf::tooltip("Throttle Lever"),
    gf::child({0, 0, 50, 73}, gf::kStepCursor, gf::kLeverMask, lever_move<kThrottle>),
    gf::child({}, gf::kSecondCursor, gf::kLeverMask, lever_push<kThrottle>),
    gf::parent_end(),
    gf::parent({66, 0, 50, 73}),
    gf::tooltip("Propeller Lever"),
    gf::child({0, 0, 50, 73}, gf::kStepCursor, gf::kLeverMask, lever_move<kPropeller>),
    gf::child({}, gf::kSecondCursor, gf::kLeverMask, lever_push<kPropeller>),
    gf::parent_end(),
    gf::parent({129, 0, 50, 73}),
    gf::tooltip("Mixture Lever"),
    gf::child({0, 0, 50, 73}, gf::kStepCursor, gf::kLeverMask, lever_move<kMixture>),
    gf::child({}, gf::kSecondCursor, gf::kLeverMask, lever_push<kMixture>),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(THROT, 180, throttle_mouse, ignore_services, throttle_background, propeller_knob,
          throttle_knob, mixture_knob_slider);

}  // namespace core
