// KEYBOARD: cockpit items worked from the computer's keyboard while Ctrl and
// Shift are held, by the keys the user assigned in the settings file. It
// draws nothing and has no mouse areas; everything it moves belongs to the
// gauges that show it, so a key and a click on the same item agree.
#include <iterator>

#include "core/avionics/adf.h"
#include "core/avionics/dme.h"
#include "core/avionics/navcom.h"
#include "core/avionics/transponder.h"
#include "core/controls/electrical.h"
#include "core/gauges.h"
#include "core/instruments/altimeter.h"
#include "core/instruments/flight_instruments.h"
#include "core/instruments/nav_indicators.h"
#include "core/services/settings.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"
#include "platform/platform.h"

namespace {

using core::CustomKeyAction;

constexpr int kShiftKey = 0x10;
constexpr int kControlKey = 0x11;

// Windows virtual-key codes run 1..254. A number the user wrote outside that
// is no key: it is never asked about, and 321 is not taken for its low byte
// (the A key).
bool usable_key(int32_t code) { return code >= 1 && code <= 254; }

bool key_held(int32_t code) { return plat_key_down(code) != 0; }

// ---- bugs: they move on every update while their key is held --------------

// Two steps a key update, wrapping past either end of the 100-ft scale. The
// sums are wide so a bug some other writer left far off the dial still wraps.
int32_t bug_down(int32_t bug) {
  int64_t moved = int64_t(bug) - 2;
  return moved < 2 ? 1000 : int32_t(moved);
}
int32_t bug_up(int32_t bug) {
  int64_t moved = int64_t(bug) + 2;
  return moved > 1000 ? 0 : int32_t(moved);
}

struct BugKey {
  CustomKeyAction action;
  int32_t* bug;
  int32_t (*step)(int32_t);
};

const BugKey kBugKeys[] = {
    {core::kYellowBugDec, &core::alt_bug_yellow, bug_down},
    {core::kYellowBugInc, &core::alt_bug_yellow, bug_up},
    {core::kGreenBugDec, &core::alt_bug_green, bug_down},
    {core::kGreenBugInc, &core::alt_bug_green, bug_up},
    {core::kOrangeBugDec, &core::alt_bug_orange, bug_down},
    {core::kOrangeBugInc, &core::alt_bug_orange, bug_up},
};

// ---- everything else acts once per press ----------------------------------

void panel_lights() {
  core::toggle_avionics_lights();
  core::sound_play(core::snd_click, 0);
}

template <int Radio>
void radio_power() {
  core::navcom_keyboard_power(Radio);
  core::sound_play(core::snd_knob, 0);
}

void adf_power() {
  core::adf_keyboard_power();
  core::sound_play(core::snd_knob, 0);
}

void dme_power() {
  core::dme_power = core::dme_power != 0 ? 0 : 1;
  core::sound_play(core::snd_knob, 0);
}

void dme_source() {
  core::dme_nav_select = core::dme_nav_select == 1 ? 2 : 1;
  core::sound_play(core::snd_knob, 0);
}

// The KT76A selector's own step: it knows when a step clicks and when TST
// starts its spring-back.
void transponder_down() { core::xpdr_selector_step(-1); }
void transponder_up() { core::xpdr_selector_step(+1); }

template <double& Cover>
void cover() {
  Cover = core::toggled_cover(Cover);
}

struct PressKey {
  CustomKeyAction action;
  void (*act)();
};

// In the order each update looks at them, which is not the order the file
// lists them in: two actions on one key act in this order.
const PressKey kPressKeys[] = {
    {core::kTogglePanelLights, panel_lights},
    {core::kToggleRadio1, radio_power<1>},
    {core::kToggleRadio2, radio_power<2>},
    {core::kToggleAdf, adf_power},
    {core::kToggleDme, dme_power},
    {core::kSelectDme12, dme_source},
    {core::kXpndrDec, transponder_down},
    {core::kXpndrInc, transponder_up},
    {core::kVor1Cover, cover<core::vor1_cover>},
    {core::kVor2Cover, cover<core::vor2_cover>},
    {core::kVsiCover, cover<core::vsi_cover>},
    {core::kAltCover, cover<core::alt_cover>},
    {core::kHsiCover, cover<core::hsi_cover>},
    {core::kAsiCover, cover<core::asi_cover>},
    {core::kTcCover, cover<core::tc_cover>},
    {core::kAdfCover, cover<core::adf_cover>},
};

// Set when a press acted, cleared by the first update that sees its key up
// with Ctrl and Shift held; a key released while they were not keeps it.
int32_t press_latch[std::size(kPressKeys)] = {};

void poll_keys() {
  const core::CustomKeys& keys = core::custom_keys;
  if (keys.enable != 1) return;
  if (!key_held(kControlKey)) return;
  if (!key_held(kShiftKey)) return;

  for (const BugKey& k : kBugKeys) {
    int32_t code = keys.codes[k.action];
    if (usable_key(code) && key_held(code)) *k.bug = k.step(*k.bug);
  }
  for (size_t i = 0; i < std::size(kPressKeys); ++i) {
    int32_t code = keys.codes[kPressKeys[i].action];
    if (!usable_key(code)) continue;
    if (!key_held(code)) {
      press_latch[i] = 0;
    } else if (!press_latch[i]) {
      press_latch[i] = 1;
      kPressKeys[i].act();
    }
  }
}

void GAUGE_CALL keyboard_services(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall)
    core::settings_read_custom_keys(core::custom_keys);
  else if (service == gf::kServicePreUpdate)
    poll_keys();
}

gf::StaticImageElement keyboard_picture = gf::static_image(5760, {}, 0x1);

gf::MouseRect keyboard_mouse[] = {
    gf::parent(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

GAUGE_700(KEYBOARD, 100, keyboard_mouse, keyboard_services, keyboard_picture);

}  // namespace core
