// AF, the propeller auto-feather panel with the beta and marker-beacon lamps,
// and the two annunciator panels ANN1 and ANN2. Every lamp is a one-picture
// icon whose callback shows it (picture 0) or hides it (-1).
#include <cmath>

#include "gauge_frame/define.h"
#include "turboprop/engine.h"
#include "turboprop/panels.h"

namespace tp {
namespace {

constexpr uint32_t kAutoFeatherToggle = 66297;  // 0x102F9
constexpr double kBetaRange = -50;              // power lever units, in reverse

// A host reading that is NaN counts as off, as a switch the host cannot read.
bool on(double v) { return !std::isnan(v) && v != 0; }
double lamp(bool lit) { return lit ? 0 : kHidden; }
double token(gf::Element* e) { return reinterpret_cast<gf::IconElement800*>(e)->token.value.f; }

// The engines' running words, bound by AF and refreshed at its every update.
alignas(8) gf::TokenVar engine_running_1 = gf::token_var(131);
alignas(8) gf::TokenVar engine_running_2 = gf::token_var(166);

void GAUGE_CALL af_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      gf::init_token_var(engine_running_1);
      gf::init_token_var(engine_running_2);
      break;
    case gf::kServicePreUpdate:
      gf::read_token_var(engine_running_1);
      gf::read_token_var(engine_running_2);
      break;
    default:
      break;
  }
}

bool engine_1_runs() { return on(engine_running_1.value.f); }
bool engine_2_runs() { return on(engine_running_2.value.f); }

double GAUGE_CALL feather_switch(gf::Element* e) { return on(token(e)) ? 1 : 0; }
double GAUGE_CALL arm_legend(gf::Element* e) { return lamp(on(token(e))); }
double GAUGE_CALL beta_backup_disarmed(gf::Element*) {
  return lamp(!(engine_1_runs() && engine_2_runs()));
}
// NaN compares false, so a lever the host cannot read is not in beta.
double GAUGE_CALL beta_range_1(gf::Element* e) {
  return lamp(engine_1_runs() && token(e) < kBetaRange);
}
double GAUGE_CALL beta_range_2(gf::Element* e) {
  return lamp(engine_2_runs() && token(e) < kBetaRange);
}
double GAUGE_CALL outer_marker(gf::Element* e) { return lamp(token(e) == 1); }
double GAUGE_CALL middle_marker(gf::Element* e) { return lamp(token(e) == 2); }
double GAUGE_CALL inner_marker(gf::Element* e) { return lamp(token(e) == 3); }

gf::FailureEntry lamp_failures[] = {{0x14, 3}, {0, 0}};

// A one-picture lamp carrying `tok`, with the lamps' flags and failure.
constexpr gf::IconElement800 lamp_icon(uint32_t bitmap, gf::Pos at, uint32_t tok, uint32_t mode,
                                       gf::ElementCallback callback) {
  return gf::icon<gf::IconElement800>(bitmap, 1, at, 0x7, tok, mode, callback, lamp_failures);
}

gf::StaticImageElement af_panel = gf::static_image(0x400, {}, 0x1);
auto af_switch = gf::icon<gf::IconElement800>(0x410, 2, {}, 0x3, 741, 0, feather_switch);
auto af_arm = lamp_icon(0x420, {35, 29}, 741, 0, arm_legend);
auto af_disarmed = lamp_icon(0x430, {7, 61}, 741, 0, beta_backup_disarmed);
auto af_beta_1 = lamp_icon(0x440, {31, 61}, 128, 0, beta_range_1);
auto af_beta_2 = lamp_icon(0x440, {57, 61}, 163, 0, beta_range_2);
auto af_outer = lamp_icon(0x450, {85, 28}, 354, 3, outer_marker);
auto af_middle = lamp_icon(0x460, {85, 54}, 354, 3, middle_marker);
auto af_inner = lamp_icon(0x470, {85, 1}, 354, 3, inner_marker);

gf::MouseRect af_mouse[] = {
    gf::parent(),
    gf::event_child({0, 0, 31, 53}, gf::kHandCursor, gf::kLeftMask, kAutoFeatherToggle),
    gf::parent_end(),
    gf::list_end(),
};

// ---- ANN1 ---------------------------------------------------------------------

double GAUGE_CALL fuel_press_low_left(gf::Element*) { return lamp(fuel_flow_low_1 != 0); }
double GAUGE_CALL fuel_press_low_right(gf::Element*) { return lamp(fuel_flow_low_2 != 0); }
double GAUGE_CALL oil_press_low_left(gf::Element*) { return lamp(oil_press_low_1 != 0); }
double GAUGE_CALL oil_press_low_right(gf::Element*) { return lamp(oil_press_low_2 != 0); }
double GAUGE_CALL forward_fuel_qty(gf::Element*) { return lamp(fuel_qty_low_1 != 0); }
double GAUGE_CALL aft_fuel_qty(gf::Element*) { return lamp(fuel_qty_low_2 != 0); }
double GAUGE_CALL autofeather_off(gf::Element* e) { return lamp(!on(token(e))); }
double GAUGE_CALL token_set(gf::Element* e) { return lamp(on(token(e))); }

gf::StaticImageElement ann1_panel = gf::static_image(0x500, {}, 0x1);
auto ann1_fuel_left = lamp_icon(0x510, {0, 0}, 741, 0, fuel_press_low_left);
auto ann1_fuel_right = lamp_icon(0x520, {49, 0}, 741, 0, fuel_press_low_right);
auto ann1_oil_left = lamp_icon(0x530, {0, 17}, 741, 0, oil_press_low_left);
auto ann1_oil_right = lamp_icon(0x540, {49, 17}, 741, 0, oil_press_low_right);
auto ann1_fwd_qty = lamp_icon(0x560, {54, 33}, 741, 0, forward_fuel_qty);
auto ann1_aft_qty = lamp_icon(0x550, {5, 33}, 741, 0, aft_fuel_qty);
auto ann1_autofeather = lamp_icon(0x570, {100, 0}, 741, 0, autofeather_off);
auto ann1_brake = lamp_icon(0x580, {103, 17}, 323, 0, token_set);
auto ann1_door = lamp_icon(0x590, {101, 39}, 868, 0, token_set);

// ---- ANN2 ---------------------------------------------------------------------

// The generator lamps read the running word their own icon carries, which the
// host refreshes before the callback: AF's records would be stale whenever AF
// is not on an open window.
double GAUGE_CALL oil_temp_left(gf::Element*) { return lamp(oil_temp_low_1 != 0); }
double GAUGE_CALL oil_temp_right(gf::Element*) { return lamp(oil_temp_low_2 != 0); }
double GAUGE_CALL dc_gen_left(gf::Element* e) { return lamp(!(on(token(e)) && gen_switch_1)); }
double GAUGE_CALL dc_gen_right(gf::Element* e) { return lamp(!(on(token(e)) && gen_switch_2)); }
double GAUGE_CALL token_clear(gf::Element* e) { return lamp(!on(token(e))); }

gf::StaticImageElement ann2_panel = gf::static_image(0x600, {}, 0x1);
auto ann2_oil_left = lamp_icon(0x610, {0, 0}, 741, 0, oil_temp_left);
auto ann2_oil_right = lamp_icon(0x620, {48, 0}, 741, 0, oil_temp_right);
auto ann2_gen_left = lamp_icon(0x630, {3, 18}, 131, 0, dc_gen_left);
auto ann2_gen_right = lamp_icon(0x640, {50, 18}, 166, 0, dc_gen_right);
auto ann2_pitot = lamp_icon(0x650, {97, 0}, 13, 0, token_clear);
auto ann2_anti_ice = lamp_icon(0x660, {104, 18}, 742, 0, token_set);

// No areas: the panels are only read.
gf::MouseRect annunciator_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};

}  // namespace

GAUGE_800(AF, 104, af_mouse, af_callback, af_panel, af_switch, af_arm, af_disarmed, af_beta_1,
          af_beta_2, af_outer, af_middle, af_inner);
GAUGE_800(ANN1, 137, annunciator_mouse, nullptr, ann1_panel, ann1_fuel_left, ann1_fuel_right,
          ann1_oil_left, ann1_oil_right, ann1_fwd_qty, ann1_aft_qty, ann1_autofeather, ann1_brake,
          ann1_door);
GAUGE_800(ANN2, 134, annunciator_mouse, nullptr, ann2_panel, ann2_oil_left, ann2_oil_right,
          ann2_gen_left, ann2_gen_right, ann2_pitot, ann2_anti_ice);

}  // namespace tp
