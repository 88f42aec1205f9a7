// Cabin items that only change pictures or play a sound: the air and heat
// knobs (HEAT), the glove box (BOX), the ashtray (ASHTRAY) and the door sounds
// (DOOR). None of them tells the simulator anything.
#include "core/controls/cabin.h"
#include "core/controls/electrical.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace {


double flipped(double open) { return open == 0.0 ? 1.0 : 0.0; }

// ---- HEAT ----------------------------------------------------------------------

int32_t cabin_heat = 0;
// Like cabin_heat, 0 means pushed and 1 means pulled. Both start pushed and live only in this
// module.
int32_t cabin_air = 0;

// Positions in the element list given to GAUGE_700(HEAT), where the background is 0. The order
// there and the numbers here must change together.
enum HeatElement { kHeatPulled = 1, kHeatPushed = 2, kAirPulled = 3, kAirPushed = 4 };

uint32_t GAUGE_CALL air_click(gf::MousePosition*, uint32_t) {
  cabin_air = !cabin_air;
  return 0;
}
uint32_t GAUGE_CALL heat_click(gf::MousePosition*, uint32_t) {
  cabin_heat = !cabin_heat;
  return 0;
}

// Each knob has two pictures at one place, shown on opposite conditions, so one of them is visible
// and never both.
void GAUGE_CALL heat_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  gf::show_if(first, kHeatPulled, cabin_heat);
  gf::show_if(first, kHeatPushed, !cabin_heat);
  gf::show_if(first, kAirPulled, cabin_air);
  gf::show_if(first, kAirPushed, !cabin_air);
}

auto heat_background = gf::static_image(8272, {0, 0}, 0x1);
auto heat_pulled = gf::plain_icon(8256, {87, 3}, 0x3);
auto heat_pushed = gf::plain_icon(8240, {87, 3}, 0x3);
auto air_pulled = gf::plain_icon(8224, {2, 3}, 0x3);
auto air_pushed = gf::plain_icon(8208, {2, 3}, 0x3);

// Each parent needs its own parent_end, and the outermost one closes just before list_end. Air is
// the left area, Heat the right one starting at x 83.
gf::MouseRect heat_mouse[] = {
    gf::parent(),        gf::parent({0, 0, 50, 62}),
    gf::tooltip("Air"),  gf::child({0, 0, 50, 62}, gf::kHandCursor, gf::kClickMask, air_click),
    gf::parent_end(),    gf::parent({83, 0, 50, 62}),
    gf::tooltip("Heat"), gf::child({0, 0, 50, 62}, gf::kHandCursor, gf::kClickMask, heat_click),
    gf::parent_end(),    gf::parent_end(),
    gf::list_end(),
};

// ---- BOX -----------------------------------------------------------------------

double glove_box_open = 0.0;

uint32_t GAUGE_CALL glove_box_click(gf::MousePosition*, uint32_t) {
  glove_box_open = flipped(glove_box_open);
  return 0;
}

// Element 1 is the open picture, laid over the closed background at the same origin. The
// background is never hidden, so hiding element 1 is enough to show the box closed.
void GAUGE_CALL glove_box_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate)
    gf::show_if(gf::first_element(gauge), 1, glove_box_open != 0.0);
}

auto glove_box_background = gf::static_image(6544, {0, 0}, 0x1);
auto glove_box_opened = gf::plain_icon(8192, {0, 0}, 0x3);

gf::MouseRect glove_box_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 213, 128}),
    gf::tooltip("Glove Box"),
    gf::child({0, 0, 213, 128}, gf::kHandCursor, gf::kClickMask, glove_box_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- ASHTRAY -------------------------------------------------------------------

double ashtray_open = 0.0;

// Changes only the flag; the picture follows at the next pre-update call.
uint32_t GAUGE_CALL ashtray_click(gf::MousePosition*, uint32_t) {
  ashtray_open = flipped(ashtray_open);
  return 0;
}

void GAUGE_CALL ashtray_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate)
    gf::show_if(gf::first_element(gauge), 1, ashtray_open != 0.0);
}

auto ashtray_background = gf::static_image(22832, {0, 0}, 0x1);
auto ashtray_opened = gf::plain_icon(22848, {0, 0}, 0x3);

gf::MouseRect ashtray_mouse[] = {
    gf::parent(),           gf::parent({0, 0, 201, 85}),
    gf::tooltip("Ashtray"), gf::child({0, 0, 201, 85}, gf::kHandCursor, gf::kClickMask, ashtray_click),
    gf::parent_end(),       gf::parent_end(),
    gf::list_end(),
};

// ---- DOOR ----------------------------------------------------------------------

// The door is opened by the simulator's own command; the gauge only hears it.
alignas(8) gf::TokenVar door = gf::token_var(868);
// The last door value heard. It is compared with the token on each update, so a steady door stays
// silent.
double door_seen = 0.0;

void GAUGE_CALL door_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  // Takes the door's present position at install, so a door already open when the gauge loads does
  // not play the opening sound on the first update.
  if (service == gf::kServiceInstall) door_seen = gf::read_float(door);
  if (service != gf::kServicePreUpdate) return;
  double now = gf::read_float(door);
  if (now == door_seen) return;
  door_seen = now;
  // Only a value of exactly 1.0 sounds as opening; a change to any other value sounds as closing.
  // Going from 0.0 to 1.0 plays the open sound, and back to 0.0 the close sound.
  core::sound_play(now == 1.0 ? core::snd_door_open : core::snd_door_close, 0);
}

auto door_background = gf::static_image(22320, {0, 0}, 0x1);

// Holds no click area, since the gauge only listens to the door.
gf::MouseRect door_mouse[] = {
    gf::parent(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

// The open picture has to come right after the background, because glove_box_callback addresses it
// as element 1. ASHTRAY below depends on the same order.
GAUGE_700(BOX, 266, glove_box_mouse, glove_box_callback, glove_box_background, glove_box_opened);
GAUGE_700(HEAT, 132, heat_mouse, heat_callback, heat_background, heat_pulled, heat_pushed,
          air_pulled, air_pushed);
GAUGE_700(ASHTRAY, 201, ashtray_mouse, ashtray_callback, ashtray_background, ashtray_opened);
GAUGE_700(DOOR, 169, door_mouse, door_callback, door_background);

}  // namespace core
