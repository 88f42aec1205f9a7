// RALT: the radar altimeter. Its gauge callback computes the height above
// ground every update, for its own pointer and DH lamp and for the ground
// proximity warning; the knob moves the decision-height bug on the rim.
#include "turboprop/radar_altimeter.h"

#include <cmath>

#include "gauge_frame/define.h"
#include "turboprop/panels.h"

namespace tp {

double radio_altitude = 0;
double decision_height = 200;
double dh_lamp_latch = 1.0;

namespace {
constexpr double kGroundUnit = 0.00390625;  // token 2 counts 1/256 metre
constexpr double kFeetPerMetre = 3.2804;
constexpr double kAntennaFeet = 15;
constexpr double kLampOutBelow = 20;
constexpr double kDecisionStep = 5, kDecisionTop = 500;
}  // namespace

double height_above_ground(double altitude_m, double ground_256ths_m) {
  double h = (altitude_m - ground_256ths_m * kGroundUnit) * kFeetPerMetre - kAntennaFeet;
  return std::isfinite(h) ? h : NAN;
}

// The latch is moved before the lamp is decided, so a descent through the
// decision height lights it only after a climb above it.
int dh_lamp_picture(double height, double decision, double& latch) {
  if (height > decision) latch = 0;
  if (height < kLampOutBelow) {
    latch = 1.0;
    return kHidden;
  }
  if (latch != 0) return kHidden;
  return height < decision ? 0 : kHidden;
}

namespace {

alignas(8) gf::TokenVar ground_elevation = gf::token_var(2);
alignas(8) gf::TokenVar aircraft_altitude = gf::token_var(73);

void GAUGE_CALL ralt_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      gf::init_token_var(ground_elevation);
      gf::init_token_var(aircraft_altitude);
      break;
    case gf::kServicePreUpdate: {
      // A reading the host cannot give keeps the last good height rather
      // than feeding a NaN to the pointer, the lamp and the warning.
      double h =
          height_above_ground(gf::read_float(aircraft_altitude), gf::read_float(ground_elevation));
      if (!std::isnan(h)) radio_altitude = h;
      break;
    }
    default:
      break;
  }
}

double bounded(double v, double lo, double hi) {
  if (!(v >= lo)) return lo;  // NaN rests at the bottom stop
  return v > hi ? hi : v;
}

double GAUGE_CALL height_pointer(gf::Element*) { return bounded(radio_altitude, 0, 3000); }
double GAUGE_CALL decision_bug(gf::Element*) { return bounded(decision_height, 0, 1000); }
double GAUGE_CALL dh_lamp(gf::Element*) {
  return dh_lamp_picture(radio_altitude, decision_height, dh_lamp_latch);
}

uint32_t GAUGE_CALL decision_down(gf::MousePosition*, uint32_t) {
  if (decision_height >= kDecisionStep) decision_height -= kDecisionStep;
  return 1;
}
uint32_t GAUGE_CALL decision_up(gf::MousePosition*, uint32_t) {
  if (decision_height <= kDecisionTop - kDecisionStep) decision_height += kDecisionStep;
  return 1;
}

gf::FailureEntry ralt_failures[] = {{0x14, 1}, {0, 0}};
// Shared by the pointer and the bug, so the bug on the rim stands at the
// height it is set to.
gf::NonlinearityEntry height_table[] = {
    {85, 7, 0, {}}, {85, 165, 500, {}}, {8, 101, 2100, {}}, {62, 10, 3000, {}}};

gf::StaticImageElement ralt_bezel = gf::static_image(0x300, {}, 0x1, ralt_failures);
gf::StaticImageElement ralt_dial = gf::static_image(0x310, {}, 0x4003);
gf::NeedleElement ralt_pointer =
    gf::needle(0x320, {85, 85}, {4, 4}, 0x4003, 0, height_pointer, height_table, 0, ralt_failures);
gf::StaticImageElement ralt_mask = gf::static_image(0x330, {}, 0x3);
gf::NeedleElement ralt_bug =
    gf::needle(0x340, {85, 85}, {-67, 8}, 0x4003, 0, decision_bug, height_table);
auto ralt_lamp = gf::icon<gf::IconElement800>(0x350, 1, {}, 0x7, 0, 3, dh_lamp, ralt_failures);

gf::MouseRect ralt_mouse[] = {
    gf::parent(),
    gf::child({139, 135, 17, 37}, gf::kSecondCursor, gf::kLeftHeldMask, decision_down),
    gf::child({158, 135, 17, 37}, gf::kStepCursor, gf::kLeftHeldMask, decision_up),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_800(RALT, 173, ralt_mouse, ralt_callback, ralt_bezel, ralt_dial, ralt_pointer, ralt_mask,
          ralt_bug, ralt_lamp);

}  // namespace tp
