// GPWS: the ground proximity warning computer and its two push-button lamps,
// GPWS TEST (red, left) and BELOW G/S (amber, right).
//
// Every update reads its six tokens, steps the self-test and evaluates the
// envelopes; the lamps are decided afterwards by their icon callbacks from
// what that update left. One callout an update: a sounding callout is not
// restarted, so a held condition repeats its callout back to back.
#include "turboprop/gpws.h"

#include <cmath>

#include "gauge_frame/define.h"
#include "platform/platform.h"
#include "turboprop/callouts.h"

namespace tp {

int32_t gs_alert = 0;
int32_t gpws_warning = 0;
int32_t gs_cancel = 0;
double gpws_test_running = 0.0;
double gpws_test_start_ms = 0.0;
double gpws_test_lamp_state = 0.0;
int32_t gpws_test_pullup_phase = 0;
int32_t gpws_test_gs_played = 0;
int32_t gpws_test_pullup_played = 0;

namespace {

constexpr double kFeetPerMinute = 0.76884375;  // token 65 to feet per minute
constexpr double kGearDown = 16380;
constexpr double kFlapsUp = 8000;
constexpr double kDeviationLimit = -100;

// The device refuses both (they lie above its full volume of 0), so every
// callout sounds at the full volume its buffer was made with.
constexpr int32_t kEnvelopeVolume = 100;
constexpr int32_t kSelfTestVolume = 85;

bool finite(double v) { return std::isfinite(v); }

}  // namespace

GpwsFinding evaluate_envelopes(const GpwsInputs& in, int32_t cancelled, bool lit) {
  GpwsFinding out;
  const double h = in.height, vs = in.vertical_speed, ias = in.airspeed;
  if (!finite(h)) return out;
  auto found = [&](uint32_t envelope) {
    out.envelopes |= envelope;
    if (envelope != kBelowGlideslope && lit) out.warning = 1;
  };

  // Below the glideslope; nearer the ground the lower band lets the needle
  // sink further before it alerts, and does not ask for a valid signal.
  const double gsd = in.glideslope_deviation;
  if (cancelled == 0 && finite(gsd)) {
    const bool valid = finite(in.glideslope_valid) && in.glideslope_valid != 0;
    if ((h < 1000 && h > 150 && valid && gsd < kDeviationLimit) ||
        (h <= 150 && h >= 50 && gsd < kDeviationLimit - 0.9 * (150 - h))) {
      out.gs_alert = 1;
      found(kBelowGlideslope);
    }
  }

  if (!finite(vs)) return out;

  // Too low, descending.
  if (vs < 0 && finite(ias)) {
    if (h >= 245 && h <= 1000) {
      if (ias > 250 || h < (ias - 160) * 8.4 + 245) found(kTooLowTerrain);
    } else if (h >= 30 && h < 245) {
      if (ias >= 160)
        found(kTooLowTerrain);
      else if (finite(in.flaps) && finite(in.gear) && in.flaps < kFlapsUp && in.gear > kGearDown)
        found(kTooLowFlaps);
    }
  }

  // Excessive descent: one band, whatever the sign of vs.
  if (h > 1650 && h <= 2450) {
    if (vs < -9800 || vs < 3365 - 5.375 * h) found(kPullUp);
  } else if (h > 1219 && h <= 1650) {
    if (vs < -5500 || vs < 3365 - 5.375 * h) found(kPullUp);
  } else if (h > 30 && h <= 1219) {
    if (vs < -3300 || vs < -1.093 * h - 1968) found(kPullUp);
  }

  // Sink rate, unless the red lamp is already lit by another envelope.
  if (out.warning == 0 && h >= 50 && h <= 2450 && (vs < -5100 || vs < -1.708 * h - 915))
    found(kSinkRate);
  return out;
}

uint32_t callout_envelope(uint32_t envelopes) {
  for (uint32_t e : {kPullUp, kTooLowTerrain, kTooLowFlaps, kSinkRate, kBelowGlideslope})
    if (envelopes & e) return e;
  return 0;
}

namespace {

WavSound* callout_sound(uint32_t envelope) {
  switch (envelope) {
    case kPullUp:
      return snd_pull_up;
    case kTooLowTerrain:
      return snd_too_low_terrain;
    case kTooLowFlaps:
      return snd_too_low_flap;
    case kSinkRate:
      return snd_sink_rate;
    case kBelowGlideslope:
      return snd_glide_slope;
    default:
      return nullptr;
  }
}

void end_self_test() {
  gpws_test_running = 0.0;
  gpws_test_gs_played = 0;
  gpws_test_pullup_played = 0;
  gpws_test_lamp_state = 0.0;
  gpws_test_pullup_phase = 0;
}

// A pull-up phase of the test: its callout once, the red lamp lit.
void pullup_phase() {
  if (gpws_test_pullup_played == 0) {
    play_sound(snd_pull_up, kSelfTestVolume, 0);
    gpws_test_pullup_played = 1;
  }
  gpws_test_lamp_state = 2.0;
  gpws_test_pullup_phase = 1;
}

void between_pullups() {
  gpws_test_pullup_played = 0;
  gpws_test_lamp_state = 2.0;
  gpws_test_pullup_phase = 0;
}

}  // namespace

void gpws_self_test_step(uint32_t now_ms) {
  if (gpws_test_running == 0.0) return;
  // The unsigned difference of two timer readings is the time between them
  // even when the timer has wrapped past 2^32 ms in between.
  const uint32_t e = now_ms - uint32_t(gpws_test_start_ms);
  if (e < 1000) {
    if (gpws_test_gs_played == 0) {
      play_sound(snd_glide_slope, kSelfTestVolume, 0);
      gpws_test_gs_played = 1;
    }
    gpws_test_lamp_state = 1.0;
  } else if (e < 2000) {
    gpws_test_lamp_state = 2.0;
    gpws_test_pullup_phase = 0;
  } else if (e < 3500 || (e >= 4000 && e < 5500) || (e >= 6000 && e < 7500)) {
    pullup_phase();
  } else if (e < 7500) {
    between_pullups();
  } else {
    end_self_test();
  }
}

void gpws_self_test_button(uint32_t now_ms) {
  if (gs_alert == 1) return;
  if (gpws_test_running == 0.0) {
    gpws_test_running = 1.0;
    gpws_test_gs_played = 0;
    gpws_test_pullup_played = 0;
    gpws_test_start_ms = double(now_ms);
  } else {
    end_self_test();
  }
}

void gpws_cancel_button() {
  if (gs_alert == 1) gs_cancel = 1;
}

double red_lamp_picture() {
  bool lit = gpws_test_lamp_state == 1.0 || gpws_warning == 1 ||
             (gpws_test_lamp_state == 2.0 && gpws_test_pullup_phase == 1);
  return lit ? 0 : -1;
}

double amber_lamp_picture() { return gpws_test_lamp_state != 0.0 || gs_alert == 1 ? 0 : -1; }

namespace {

alignas(8) gf::TokenVar vertical_speed = gf::token_var(65);
alignas(8) gf::TokenVar airspeed = gf::token_var(61);
alignas(8) gf::TokenVar flaps = gf::token_var(329);
alignas(8) gf::TokenVar glideslope_valid = gf::token_var(44);
alignas(8) gf::TokenVar glideslope_deviation = gf::token_var(41);
alignas(8) gf::TokenVar gear = gf::token_var(333);
gf::TokenVar* const kRecords[] = {&vertical_speed,       &airspeed, &flaps, &glideslope_valid,
                                  &glideslope_deviation, &gear};

void evaluate(uint32_t now_ms) {
  gs_alert = 0;
  gpws_warning = 0;
  const GpwsInputs in{radio_altitude,
                      vertical_speed.value.f * kFeetPerMinute,
                      airspeed.value.f,
                      flaps.value.f,
                      glideslope_valid.value.f,
                      glideslope_deviation.value.f,
                      gear.value.f};
  const GpwsFinding f = evaluate_envelopes(in, gs_cancel, flash_lit(now_ms));
  gs_alert = f.gs_alert;
  gpws_warning = f.warning;
  if (WavSound* s = callout_sound(callout_envelope(f.envelopes)))
    play_sound(s, kEnvelopeVolume, 0);
}

void GAUGE_CALL gpws_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) {
    for (gf::TokenVar* r : kRecords) gf::init_token_var(*r);
  } else if (service == gf::kServicePreUpdate) {
    for (gf::TokenVar* r : kRecords) gf::read_token_var(*r);
    gpws_self_test_step(plat_time_ms());
    evaluate(plat_time_ms());
  }
}

uint32_t GAUGE_CALL self_test_click(gf::MousePosition*, uint32_t) {
  gpws_self_test_button(plat_time_ms());
  return 1;
}

uint32_t GAUGE_CALL cancel_click(gf::MousePosition*, uint32_t) {
  gpws_cancel_button();
  return 1;
}

double GAUGE_CALL red_lamp(gf::Element*) { return red_lamp_picture(); }
double GAUGE_CALL amber_lamp(gf::Element*) { return amber_lamp_picture(); }

gf::FailureEntry lamp_failures[] = {{0x14, 3}, {0, 0}};

auto gpws_buttons = gf::static_image(0x670, {0, 0}, 0x1);
auto gpws_amber =
    gf::icon<gf::IconElement800>(0x680, 1, {17, 0}, 0x7, 0, 0, amber_lamp, lamp_failures);
auto gpws_red = gf::icon<gf::IconElement800>(0x690, 1, {0, 0}, 0x7, 0, 0, red_lamp, lamp_failures);

gf::MouseRect gpws_mouse[] = {
    gf::parent(),
    gf::child({0, 0, 16, 16}, gf::kHandCursor, gf::kLeftMask, self_test_click),
    gf::child({17, 0, 16, 16}, gf::kHandCursor, gf::kLeftMask, cancel_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_800(GPWS, 34, gpws_mouse, gpws_callback, gpws_buttons, gpws_amber, gpws_red);

}  // namespace tp
