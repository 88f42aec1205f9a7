// The panel lights knob (PNLTS) and the two rows of light and heat switches
// (LIGHTS, LIGHTS2). A light switch clicks whenever its light changes, whoever
// changed it; both rows share what they have seen, so one change clicks once
// however many rows are on the panel.
#include <iterator>

#include "core/controls/electrical.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace core {
int32_t avionics_lights = 0;
}  // namespace core

namespace {


// The watched lights in the order they are checked. The avionics master is
// watched by LIGHTS only (it has the switch); LIGHTS2 watches the taxi lights
// although it has no switch for them.
struct WatchedLight {
  alignas(8) gf::TokenVar var;
  double seen;
};
enum { kWatchAvionicsMaster = 0, kFirstLight = 1 };
WatchedLight light_seen[] = {
    {gf::token_var(740), 0.0},  // avionics master
    {gf::token_var(10), 0.0},   // dome
    {gf::token_var(13), 0.0},   // pitot heat
    {gf::token_var(619), 0.0},  // navigation
    {gf::token_var(11), 0.0},   // strobes
    {gf::token_var(368), 0.0},  // beacon
    {gf::token_var(369), 0.0},  // taxi
    {gf::token_var(14), 0.0},   // landing
};

void take_lights(int first) {
  for (size_t i = first; i < std::size(light_seen); ++i)
    light_seen[i].seen = gf::read_float(light_seen[i].var);
}

void click_changed_lights(int first) {
  for (size_t i = first; i < std::size(light_seen); ++i) {
    double now = gf::read_float(light_seen[i].var);
    if (now == light_seen[i].seen) continue;
    light_seen[i].seen = now;
    core::sound_play(core::snd_toggle, 0);
  }
}

double GAUGE_CALL switch_up_when_on(gf::Element* element) {
  return reinterpret_cast<gf::IconElement700*>(element)->token.value.f != 0.0 ? 1 : 0;
}
// LIGHTS2's pictures come the other way round: picture 0 is the lever on.
double GAUGE_CALL switch_first_when_on(gf::Element* element) {
  return reinterpret_cast<gf::IconElement700*>(element)->token.value.f != 0.0 ? 0 : 1;
}
double GAUGE_CALL avionics_lights_picture(gf::Element*) { return core::avionics_lights ? 1 : 0; }

// ---- PNLTS ---------------------------------------------------------------------

uint32_t GAUGE_CALL panel_lights_click(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  core::toggle_avionics_lights();
  return 0;
}

auto panel_lights_background = gf::static_image(4368, {0, 0}, 0x1);
auto panel_lights_knob = gf::icon(4352, 2, {0, 0}, 0x3, 10, 3, avionics_lights_picture);

gf::MouseRect panel_lights_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 43, 41}),
    gf::tooltip("Panel Lights Switch"),
    gf::child({0, 0, 43, 41}, gf::kHandCursor, gf::kClickMask, panel_lights_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- LIGHTS --------------------------------------------------------------------

uint32_t GAUGE_CALL avionics_light_click(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_toggle, 0);
  core::toggle_avionics_lights();
  return 0;
}

void GAUGE_CALL lights_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) take_lights(kWatchAvionicsMaster);
  if (service == gf::kServicePreUpdate) click_changed_lights(kWatchAvionicsMaster);
}

// Takes at install every light it watches, the taxi lights included, so a
// light that is already on when the row arrives does not click.
void GAUGE_CALL lights2_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) take_lights(kFirstLight);
  if (service == gf::kServicePreUpdate) click_changed_lights(kFirstLight);
}

auto lights_background = gf::static_image(18832, {0, 0}, 0x1);
auto lights_taxi = gf::icon(20544, 2, {226, 9}, 0x2, 369, 3, switch_up_when_on);
auto lights_landing = gf::icon(20544, 2, {242, 9}, 0x2, 14, 3, switch_up_when_on);
auto lights_strobe = gf::icon(20544, 2, {201, 10}, 0x2, 11, 3, switch_up_when_on);
auto lights_beacon = gf::icon(20544, 2, {178, 10}, 0x2, 368, 3, switch_up_when_on);
auto lights_navigation = gf::icon(20544, 2, {154, 10}, 0x2, 619, 3, switch_up_when_on);
auto lights_pitot_heat = gf::icon(20544, 2, {129, 10}, 0x2, 13, 3, switch_up_when_on);
auto lights_avionics_master = gf::icon(20512, 2, {99, 8}, 0x3, 740, 3, switch_up_when_on);
auto lights_avionics_lights = gf::icon(20480, 2, {47, 0}, 0x3, 0, 3, avionics_lights_picture);
auto lights_dome = gf::icon(20480, 2, {0, 0}, 0x3, 10, 3, switch_up_when_on);

// One switch: a parent with its tooltip and one child that fills it, which
// either makes the host send the key event or calls a handler.
#define SWITCH_EVENT(X, Y, W, H, TOOLTIP, EVENT)  \
  gf::parent({X, Y, W, H}), gf::tooltip(TOOLTIP), \
      gf::event_child({0, 0, W, H}, gf::kHandCursor, gf::kClickMask, EVENT), gf::parent_end()
#define SWITCH_HANDLER(X, Y, W, H, TOOLTIP, HANDLER) \
  gf::parent({X, Y, W, H}), gf::tooltip(TOOLTIP),    \
      gf::child({0, 0, W, H}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()

gf::MouseRect lights_mouse[] = {
    gf::parent(),
    SWITCH_EVENT(220, 0, 20, 44, "Taxi Lights Switch", 66240),
    SWITCH_EVENT(242, 0, 20, 44, "Landing Lights Switch", 65751),
    SWITCH_EVENT(197, 0, 20, 44, "Strobe Lights Switch", 65560),
    SWITCH_EVENT(173, 0, 20, 44, "Beacon Lights Switch", 66239),
    SWITCH_EVENT(149, 0, 20, 44, "Navigation Lights Switch", 66379),
    SWITCH_EVENT(125, 0, 20, 44, "Pitot Heat Switch", 65858),
    SWITCH_EVENT(95, 0, 24, 44, "Avionics Master", 66293),
    SWITCH_HANDLER(47, 0, 44, 44, "Avionics Light Switch", avionics_light_click),
    SWITCH_EVENT(0, 0, 44, 44, "Dome Light Switch", 65750),
    gf::parent_end(),
    gf::list_end(),
};

// ---- LIGHTS2 -------------------------------------------------------------------

auto lights2_background = gf::static_image(4384, {0, 0}, 0x1);
auto lights2_dome = gf::icon(4400, 2, {5, 7}, 0x2, 10, 3, switch_first_when_on);
auto lights2_pitot_heat = gf::icon(4416, 2, {30, 7}, 0x2, 13, 3, switch_first_when_on);
auto lights2_navigation = gf::icon(4400, 2, {57, 7}, 0x2, 619, 3, switch_first_when_on);
auto lights2_strobe = gf::icon(4416, 2, {82, 7}, 0x2, 11, 3, switch_first_when_on);
auto lights2_beacon = gf::icon(4400, 2, {107, 7}, 0x2, 368, 3, switch_first_when_on);
auto lights2_landing = gf::icon(4400, 2, {151, 7}, 0x2, 14, 3, switch_first_when_on);

gf::MouseRect lights2_mouse[] = {
    gf::parent(),
    SWITCH_EVENT(0, 0, 21, 46, "Dome Light Switch", 65750),
    SWITCH_EVENT(26, 0, 21, 46, "Pitot Heat Switch", 65858),
    SWITCH_EVENT(52, 0, 21, 46, "Navigation Lights Switch", 66379),
    SWITCH_EVENT(77, 0, 21, 46, "Strobe Lights Switch", 65560),
    SWITCH_EVENT(102, 0, 21, 46, "Beacon Lights Switch", 66239),
    SWITCH_EVENT(149, 0, 21, 46, "Landing Lights Switch", 65751),
    gf::parent_end(),
    gf::list_end(),
};

#undef SWITCH_EVENT
#undef SWITCH_HANDLER

}  // namespace

namespace core {

GAUGE_700(PNLTS, 43, panel_lights_mouse, nullptr, panel_lights_background, panel_lights_knob);
GAUGE_700(LIGHTS, 263, lights_mouse, lights_callback, lights_background, lights_taxi,
          lights_landing, lights_strobe, lights_beacon, lights_navigation, lights_pitot_heat,
          lights_avionics_master, lights_avionics_lights, lights_dome);
GAUGE_700(LIGHTS2, 170, lights2_mouse, lights2_callback, lights2_background, lights2_dome,
          lights2_pitot_heat, lights2_navigation, lights2_strobe, lights2_beacon, lights2_landing);

}  // namespace core
