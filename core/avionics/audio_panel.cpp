// KING_KMA24_ASP: which receivers are heard and which COM transmits, the
// marker lamps and their test. The audio states are the simulator's; the
// panel's NAV buttons combine with the radios' ident switches, and the panel
// clicks whenever a NAV, DME or ADF audio state changes, whoever changed it.
#include "core/avionics/audio_panel.h"

#include <cstring>

#include "core/avionics/navcom.h"
#include "core/avionics/radio_values.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace core {

int32_t asp_tel_button = 0;
int32_t asp_test_button = 0;

}  // namespace core

namespace {

constexpr uint32_t kSelectCom1 = 66463, kSelectCom2 = 66464, kReceiveBoth = 66465;
constexpr uint32_t kNav1Ident = 65842, kNav2Ident = 65843;
constexpr uint32_t kDmeAudio = 65844, kAdfAudio = 65846, kMarkerAudio = 66477;

alignas(8) gf::TokenVar com1_transmit = gf::token_var(874);
alignas(8) gf::TokenVar com2_transmit = gf::token_var(875);
alignas(8) gf::TokenVar receive_both = gf::token_var(876);
alignas(8) gf::TokenVar nav1_audio = gf::token_var(877);
alignas(8) gf::TokenVar nav2_audio = gf::token_var(878);
alignas(8) gf::TokenVar dme_audio = gf::token_var(879);
alignas(8) gf::TokenVar adf_audio = gf::token_var(880);
alignas(8) gf::TokenVar marker_audio = gf::token_var(881);
alignas(8) gf::TokenVar marker_passed = gf::token_var(354);
alignas(8) gf::TokenVar avionics_master = gf::token_var(740);
alignas(8) gf::TokenVar bus_powered = gf::token_var(769);

// The audio states the change clicks watch, and their values last seen.
gf::TokenVar* const kWatched[4] = {&nav1_audio, &nav2_audio, &dme_audio, &adf_audio};
double seen[4] = {0.0, 0.0, 0.0, 0.0};

gf::FailureEntry marker_failures[] = {{21, 3}, {0, 0}};

int32_t truncated(gf::TokenVar& token) { return core::radio::whole(gf::read_float(token)); }

uint32_t GAUGE_CALL com_both(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  gf::send_key_event(kReceiveBoth, 0);
  return 0;
}

// Selecting the COM that already transmits does nothing at all.
template <int Com>
uint32_t GAUGE_CALL com_select(gf::MousePosition*, uint32_t) {
  if (gf::read_float(Com == 1 ? com1_transmit : com2_transmit) == 0.0) {
    core::sound_play(core::snd_knob, 0);
    gf::send_key_event(Com == 1 ? kSelectCom1 : kSelectCom2, 0);
  }
  return 0;
}

// A NAV button: the station's ident is heard only while both this button and
// the radio's ident switch are on. When an event goes out, the click comes
// from the change watch on the next update instead.
template <int Nav>
uint32_t GAUGE_CALL nav_button(gf::MousePosition*, uint32_t) {
  int32_t& button = Nav == 1 ? core::asp_nav1_button : core::asp_nav2_button;
  int32_t ident_switch = Nav == 1 ? core::nav1_ident_switch : core::nav2_ident_switch;
  gf::TokenVar& audio = Nav == 1 ? nav1_audio : nav2_audio;
  uint32_t toggle = Nav == 1 ? kNav1Ident : kNav2Ident;
  bool send;
  if (button == 0) {
    button = 1;
    send = ident_switch == 1 && truncated(audio) == 0;
  } else {
    button = 0;
    send = truncated(audio) == 1;
  }
  if (send)
    gf::send_key_event(toggle, 0);
  else
    core::sound_play(core::snd_knob, 0);
  return 0;
}

template <uint32_t Event>
uint32_t GAUGE_CALL audio_toggle(gf::MousePosition*, uint32_t) {
  gf::send_key_event(Event, 0);
  return 0;
}

uint32_t GAUGE_CALL marker_button(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  gf::send_key_event(kMarkerAudio, 0);
  return 0;
}

uint32_t GAUGE_CALL tel_button(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  core::asp_tel_button = core::asp_tel_button ? 0 : 1;
  return 0;
}

uint32_t GAUGE_CALL test_button(gf::MousePosition*, uint32_t) {
  core::asp_test_button = core::asp_test_button ? 0 : 1;
  return 0;
}

enum AspElement {
  kLampA = 1,
  kLampM = 2,
  kLampO = 3,
  kComBoth = 4,  // each button: unlit at n, lit at n + 1
  kCom1 = 6,
  kCom2 = 8,
  kNav1 = 10,
  kNav2 = 12,
  kDme = 14,
  kMarker = 16,
  kAdf = 18,
  kTel = 20,
  kMicCom2 = 22,
  kMicCom1 = 23,
  kTestPressed = 24,
  kTestReleased = 25,
};

using Chain = gf::ChainElements<kTestReleased + 1>;

void lamp(const Chain& chain, int button, bool lit) {
  chain.show_if(button, !lit);
  chain.show_if(button + 1, lit);
}

// A NAV ident audio switched on elsewhere turns on both the radio's switch
// and the button; switched off while both were on, it turns both off.
void sync_ident(gf::TokenVar& audio, int32_t& ident_switch, int32_t& button) {
  if (truncated(audio) == 1) {
    ident_switch = 1;
    button = 1;
  } else if (ident_switch == 1 && button == 1) {
    ident_switch = 0;
    button = 0;
  }
}

void GAUGE_CALL callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  using namespace core;
  if (service == gf::kServiceInstall) {
    if (gf::read_float(nav1_audio) == 1.0) asp_nav1_button = 1;
    if (gf::read_float(nav2_audio) == 1.0) asp_nav2_button = 1;
    for (int i = 0; i < 4; ++i) seen[i] = gf::read_float(*kWatched[i]);
    return;
  }
  if (service != gf::kServicePreUpdate) return;
  const Chain chain(gf::first_element(gauge));

  for (int i = 0; i < 4; ++i) {
    double v = gf::read_float(*kWatched[i]);
    // Compared as stored bits, so a value that is not a number is one
    // change, not a click on every update.
    if (std::memcmp(&v, &seen[i], sizeof v) != 0) {
      sound_play(snd_knob, 0);
      seen[i] = v;
    }
  }
  bool power = gf::read_on(avionics_master) && gf::read_on(bus_powered);

  chain.show_if(kTestPressed, asp_test_button != 0);
  chain.show_if(kTestReleased, asp_test_button == 0);

  bool com1_transmits = gf::read_on(com1_transmit);
  chain.show_if(kMicCom2, !com1_transmits);
  chain.show_if(kMicCom1, com1_transmits);

  lamp(chain, kTel, asp_tel_button == 1 && power);
  lamp(chain, kAdf, gf::read_on(adf_audio) && power);
  lamp(chain, kMarker, gf::read_on(marker_audio) && power);
  lamp(chain, kDme, gf::read_on(dme_audio) && power);
  lamp(chain, kNav2, asp_nav2_button == 1 && power);
  lamp(chain, kNav1, asp_nav1_button == 1 && power);
  lamp(chain, kCom2, gf::read_on(com2_transmit) && power && navcom2_power != 0.0);
  lamp(chain, kCom1, gf::read_on(com1_transmit) && power && navcom1_power != 0.0);
  lamp(chain, kComBoth, gf::read_on(receive_both) && power);

  if (asp_test_button == 1) {
    for (int n : {kLampA, kLampM, kLampO}) chain.show(n);
  } else {
    double marker = gf::read_float(marker_passed);
    chain.show_if(kLampO, marker == 1.0);
    chain.show_if(kLampM, marker == 2.0);
    chain.show_if(kLampA, marker != 0.0 && marker != 1.0 && marker != 2.0);
  }

  sync_ident(nav1_audio, nav1_ident_switch, asp_nav1_button);
  sync_ident(nav2_audio, nav2_ident_switch, asp_nav2_button);
}

// ---- definitions -------------------------------------------------------------

struct Button {
  gf::IconElement700 unlit, lit;
};
Button button(int32_t x) {
  return {gf::plain_icon(10016, {x, 16}, 0x3), gf::plain_icon(10032, {x, 16}, 0x7)};
}

struct Kma24 {
  gf::StaticImageElement faceplate = gf::static_image(10000, {0, 0}, 0x1);
  gf::IconElement700 lamp_a = gf::plain_icon(9984, {19, 19}, 0x7, marker_failures);
  gf::IconElement700 lamp_m = gf::plain_icon(9985, {19, 68}, 0x7, marker_failures);
  gf::IconElement700 lamp_o = gf::plain_icon(9986, {19, 41}, 0x7, marker_failures);
  Button com_both = button(97);
  Button com1 = button(135);
  Button com2 = button(173);
  Button nav1 = button(212);
  Button nav2 = button(249);
  Button dme = button(288);
  Button marker = button(325);
  Button adf = button(363);
  Button tel = button(401);
  gf::IconElement700 mic_com2 = gf::plain_icon(10064, {435, 26}, 0x3);
  gf::IconElement700 mic_com1 = gf::plain_icon(10048, {435, 26}, 0x3);
  gf::IconElement700 test_pressed = gf::plain_icon(10080, {54, 21}, 0x3);
  gf::IconElement700 test_released = gf::plain_icon(10096, {54, 21}, 0x3);
};
Kma24 kma24;

#define ASP_BUTTON(X, Y, TEXT, HANDLER)          \
  gf::parent({X, Y, 25, 80}), gf::tooltip(TEXT), \
      gf::child({0, 0, 25, 80}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()

gf::MouseRect kma24_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KMA24 Audio Control Panel"),
    ASP_BUTTON(91, 14, "Com Both Select Button", com_both),
    ASP_BUTTON(129, 14, "Com1 Select Button", com_select<1>),
    ASP_BUTTON(167, 14, "Com2 Select Button", com_select<2>),
    ASP_BUTTON(205, 14, "Nav1 Select Button", nav_button<1>),
    ASP_BUTTON(249, 14, "Nav2 Select Button", nav_button<2>),
    ASP_BUTTON(288, 14, "DME Select Button", audio_toggle<kDmeAudio>),
    ASP_BUTTON(325, 14, "Marker Beacons Select Button", marker_button),
    ASP_BUTTON(363, 14, "ADF Select Button", audio_toggle<kAdfAudio>),
    ASP_BUTTON(401, 14, "Telephone Select Button", tel_button),
    ASP_BUTTON(54, 25, "Test Beacon Lights Button", test_button),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

#define ASP_PAIR(B) kma24.B.unlit, kma24.B.lit

namespace core {

GAUGE_700(KING_KMA24_ASP, 313, kma24_mouse, callback, kma24.faceplate, kma24.lamp_a, kma24.lamp_m,
          kma24.lamp_o, ASP_PAIR(com_both), ASP_PAIR(com1), ASP_PAIR(com2), ASP_PAIR(nav1),
          ASP_PAIR(nav2), ASP_PAIR(dme), ASP_PAIR(marker), ASP_PAIR(adf), ASP_PAIR(tel),
          kma24.mic_com2, kma24.mic_com1, kma24.test_pressed, kma24.test_released);

}  // namespace core
