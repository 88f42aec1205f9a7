// The split battery/alternator master switch (MSTR) and the avionics master
// switch (RADIOMSTR).
#include "core/controls/electrical.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace {

constexpr uint32_t kBatteryToken = 364;
constexpr uint32_t kAlternatorToken = 363;
constexpr uint32_t kFuelPumpSwitchToken = 367;
constexpr uint32_t kAvionicsMasterToken = 740;

constexpr uint32_t kBatteryEvent = 66241;
constexpr uint32_t kAlternatorEvent = 66242;
constexpr uint32_t kBatteryAndAlternatorEvent = 66374;
constexpr uint32_t kAvionicsMasterEvent = 66293;

constexpr int32_t kFullVolume = 0;
constexpr int32_t kSilent = -10000;

alignas(8) gf::TokenVar battery = gf::token_var(kBatteryToken);
alignas(8) gf::TokenVar alternator = gf::token_var(kAlternatorToken);
alignas(8) gf::TokenVar fuel_pump_switch = gf::token_var(kFuelPumpSwitchToken);
alignas(8) gf::TokenVar avionics_master = gf::token_var(kAvionicsMasterToken);

// The last battery and alternator values MSTR has seen, so a change made
// anywhere (keyboard, other gauge, the simulator) clicks and spins the gyros.
double battery_seen = 0.0;
double alternator_seen = 0.0;

// ---- MSTR --------------------------------------------------------------------

// Pictures: 0 battery half on only, 1 both halves on, 2 both off. The
// alternator half can only be shown up together with the battery half.
double GAUGE_CALL master_picture(gf::Element* element) {
  auto* icon = reinterpret_cast<gf::IconElement700*>(element);
  if (gf::read_float(alternator) != 0.0) return 1;
  if (icon->token.value.f != 0.0) return 0;
  return 2;
}

// The alternator cannot charge a dead bus: switching it on with the battery
// off brings the battery on too.
uint32_t GAUGE_CALL alternator_click(gf::MousePosition*, uint32_t) {
  bool battery_on = gf::read_on(battery);
  gf::read_token_var(alternator);
  gf::send_key_event(battery_on ? kAlternatorEvent : kBatteryAndAlternatorEvent);
  return 0;
}

// Switching the battery off with the alternator on takes both halves down.
uint32_t GAUGE_CALL battery_click(gf::MousePosition*, uint32_t) {
  bool battery_on = gf::read_on(battery);
  bool alternator_on = gf::read_on(alternator);
  gf::send_key_event(battery_on && alternator_on ? kBatteryAndAlternatorEvent : kBatteryEvent);
  return 0;
}

// The gyros spin up or down with the battery; the pair is switched over by
// volume so the one that is not meant to be heard stays silent.
void spin_gyros(bool up) {
  core::Sound& heard = up ? core::snd_gyro_up : core::snd_gyro_down;
  core::Sound& muted = up ? core::snd_gyro_down : core::snd_gyro_up;
  core::sound_set_volume(heard, kFullVolume);
  core::sound_set_volume(muted, kSilent);
  core::sound_rewind(heard, 0);
  core::sound_play(heard, 0);
}

void GAUGE_CALL master_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      battery_seen = gf::read_float(battery);
      alternator_seen = gf::read_float(alternator);
      break;
    case gf::kServicePreUpdate: {
      double battery_now = gf::read_float(battery);
      double alternator_now = gf::read_float(alternator);
      if (battery_now != battery_seen) {
        battery_seen = battery_now;
        core::sound_play(core::snd_click, 0);
        if (battery_now == 1.0) {
          spin_gyros(true);
          if (gf::read_on(fuel_pump_switch)) {
            core::sound_set_volume(core::snd_fuel_pump, kFullVolume);
            core::sound_play(core::snd_fuel_pump, 0);
            core::sound_rewind(core::snd_fuel_pump, 0);
          }
        } else {
          spin_gyros(false);
        }
      }
      if (alternator_now != alternator_seen) {
        alternator_seen = alternator_now;
        core::sound_play(core::snd_click, 0);
      }
      break;
    }
    default:
      break;
  }
}

auto master_background = gf::static_image(4224, {0, 0}, 0x1);
auto master_switch = gf::icon(4240, 3, {0, 0}, 0x3, kBatteryToken, 3, master_picture);

gf::MouseRect master_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 17, 57}),
    gf::tooltip("Alternator Master Switch"),
    gf::child({0, 0, 17, 57}, gf::kHandCursor, gf::kClickMask, alternator_click),
    gf::parent_end(),
    gf::parent({19, 0, 17, 57}),
    gf::tooltip("Battery Master Switch"),
    gf::child({0, 0, 17, 57}, gf::kHandCursor, gf::kClickMask, battery_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- RADIOMSTR ---------------------------------------------------------------

enum RadioMasterElement { kLeverDown = 1, kLeverUp = 2 };

uint32_t GAUGE_CALL radio_master_click(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_click, 0);
  gf::send_key_event(kAvionicsMasterEvent);
  return 0;
}

void GAUGE_CALL radio_master_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  bool on = gf::read_on(avionics_master);
  gf::show_if(first, kLeverDown, !on);
  gf::show_if(first, kLeverUp, on);
}

auto radio_master_background = gf::static_image(10384, {0, 0}, 0x1);
auto radio_master_down = gf::plain_icon(10368, {0, 0}, 0x3);
auto radio_master_up = gf::plain_icon(10352, {0, 0}, 0x3);

gf::MouseRect radio_master_mouse[] = {
    gf::parent({}, 0xAB0F),
    gf::child({0, 0, 22, 26}, gf::kHandCursor, gf::kClickMask, radio_master_click),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

GAUGE_700(MSTR, 34, master_mouse, master_callback, master_background, master_switch);
GAUGE_700(RADIOMSTR, 35, radio_master_mouse, radio_master_callback, radio_master_background,
          radio_master_down, radio_master_up);

}  // namespace core
