// KING_KX155_NAVCOM_1 and _2: digital nav/coms with an active and a standby
// frequency per receiver. The knobs only send step and swap events; the
// simulator owns the frequency arithmetic. Switching the radio off parks the
// simulator's active frequencies on fixed off-values, so nothing is received,
// and keeps the real ones to send back when it comes on again.
#include <cstdio>
#include <utility>

#include "core/avionics/navcom_side.h"
#include "core/controls/electrical.h"
#include "gauge_frame/kept_text.h"

namespace {

using core::navcom::Knob;
using core::navcom::kSides;
using core::navcom::Side;
using core::navcom::side_tokens;

constexpr uint32_t kComOffValue = 0x12345;
constexpr uint32_t kNavOffValue = 0x11632;

// Places in the element chain of the gauge definitions at the end. The faceplate at 0 and the
// power knob at 8 have no name here because the callback leaves them alone.
enum Kx155Element {
  kComStandby = 1,
  kComActive = 2,
  kNavStandby = 3,
  kNavActive = 4,
  kIdentPulled = 5,
  kNavTransferLit = 6,
  kComTransferLit = 7,
};

template <int S, Knob K>
uint32_t GAUGE_CALL knob(gf::MousePosition*, uint32_t flags) {
  const Side& side = kSides[S];
  // A radio that is off ignores its knobs; pulled, with power at 2, still counts as on. K serves
  // as the index into the side's event arrays, so those must keep the order of Knob.
  if (*side.power == 0.0) return 0;
  if (flags == gf::kLeftClick)
    gf::send_key_event(side.knob_down[K], 0);
  else if (flags == gf::kRightClick)
    gf::send_key_event(side.knob_up[K], 0);
  return 0;
}

template <int S, Knob K>
uint32_t GAUGE_CALL knob_up(gf::MousePosition*, uint32_t) {
  const Side& side = kSides[S];
  if (*side.power != 0.0) gf::send_key_event(side.knob_up[K], 0);
  return 0;
}

template <int S, bool Com>
uint32_t GAUGE_CALL transfer(gf::MousePosition*, uint32_t) {
  const Side& side = kSides[S];
  // A swap while off would make the standby frequency active in place of the off-value, and the
  // radio would receive again.
  if (*side.power != 0.0) gf::send_key_event(Com ? side.com_swap : side.nav_swap, 0);
  return 0;
}

// Left: on and pulled go off, off comes on. Right: in and out of the
// squelch-test position, never from off.
template <int S>
uint32_t GAUGE_CALL power_knob(gf::MousePosition*, uint32_t flags) {
  const Side& side = kSides[S];
  double& power = *side.power;
  if (flags == gf::kLeftClick) {
    core::sound_play(core::snd_knob, 0);
    power = power == 1.0 ? 0.0 : 1.0;
    // Besides sending the real frequencies back, this empties the slots. They must be empty for
    // the next switch-off, since the callback parks a frequency only when its slot holds 0.
    core::navcom::restore_saved(side);
  } else if (flags == gf::kRightClick) {
    // The value 2.0 is what the callback passes on as pulled to run the squelch noise, and it also
    // selects the knob's third picture. The else keeps one click from going out and straight back
    // in.
    if (power == 2.0)
      power = 1.0;
    else if (power == 1.0)
      power = 2.0;
  }
  return 0;
}

template <int S>
uint32_t GAUGE_CALL ident_switch(gf::MousePosition*, uint32_t) {
  core::navcom::ident_switch_click(kSides[S], side_tokens[S]);
  return 0;
}

// The four windows of one radio, each with the text it showed last.
constexpr int kWindows = 4;
using WindowKey = std::pair<uint32_t, bool>;  // frequency (BCD), powered
// A null element marks a free slot. The array has static storage, so all slots start out free.
struct KeptWindow {
  const gf::Element* element;
  gf::KeptText<WindowKey> text;
};
KeptWindow kept_windows[2][kWindows];

gf::KeptText<WindowKey>* kept_window(int side, const gf::Element* element) {
  for (KeptWindow& w : kept_windows[side]) {
    if (w.element == element) return &w.text;
    // Slots fill from the front and are not given back, so the first free one ends the search and
    // goes to the new element. A fifth element on a side would get nullptr, which display handles
    // by writing without a kept text.
    if (!w.element) {
      w.element = element;
      return &w.text;
    }
  }
  return nullptr;
}

// A digit outside 0..9 from the host prints as two characters; the text is
// still cut at the window's length.
template <int S>
double GAUGE_CALL display(gf::Element* element) {
  auto* text = reinterpret_cast<gf::StringElement*>(element);
  uint32_t v = core::navcom::bcd_of(text->token[0]);
  const bool on = *kSides[S].power != 0.0;
  auto format = [v, on](char* out, size_t size) {
    if (on)
      std::snprintf(out, size, "1%d%d.%d%d", int((v >> 12) & 15), int((v >> 8) & 15),
                    int((v >> 4) & 15), int(v & 15));
    else
      out[0] = '\0';
  };
  if (gf::KeptText<WindowKey>* kept = kept_window(S, element)) {
    // The power state is part of the key because the same frequency gives different texts: digits
    // while on, an empty string while off.
    kept->show(text, {v, on}, format);
  } else {
    char out[32];
    format(out, sizeof out);
    gf::write_text(text, "%s", out);
  }
  return double(v);
}

template <int S>
double GAUGE_CALL power_picture(gf::Element*) {
  return *kSides[S].power;
}

template <int S>
void GAUGE_CALL callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  const Side& side = kSides[S];
  core::navcom::SideTokens& tokens = side_tokens[S];
  switch (service) {
    case gf::kServiceInstall:
      // Takes over an ident that is already on in the simulator. Other values leave the latch
      // alone, since another radio of the side may have set it.
      if (gf::read_float(tokens.ident) == 1.0) *side.ident_switch = 1;
      break;
    case gf::kServicePreUpdate: {
      gf::read_token_var(core::navcom::receive_both);
      gf::read_token_var(tokens.transmit);
      gf::read_token_var(core::navcom::avionics_master);
      // COM and NAV are read here for the parking below, which needs the values from before its
      // own events.
      gf::read_token_var(tokens.com);
      gf::read_token_var(tokens.nav);
      core::navcom::squelch_loop(tokens, *side.kx155_loop, *side.power == 2.0);
      // Covers indexes 0 to 7, enough for the highest element shown or hidden here.
      const gf::ChainElements<kComTransferLit + 1> chain(gf::first_element(gauge));
      if (*side.power == 0.0) {
        for (int n :
             {kComStandby, kComActive, kNavStandby, kNavActive, kNavTransferLit, kComTransferLit})
          chain.hide(n);
        // Parked once, on the first update while off: the values read above
        // are the real ones, from before the off-values were sent.
        if (*side.saved_com == 0) {
          // A filled slot marks the job as done. With 2345 parked, the next update while off finds
          // the slot non-zero and keeps it; without that test it would park the off-value over the
          // real frequency. COM and NAV are tested apart, each by its own slot.
          gf::send_key_event(side.com_set, kComOffValue);
          *side.saved_com = core::navcom::decimal_of_bcd(core::navcom::bcd_of(tokens.com));
        }
        if (*side.saved_nav == 0) {
          gf::send_key_event(side.nav_set, kNavOffValue);
          *side.saved_nav = core::navcom::decimal_of_bcd(core::navcom::bcd_of(tokens.nav));
        }
      } else {
        // Undoes the hiding from the off state. The transfer lights need both power and the
        // avionics lights, so they are decided separately.
        for (int n : {kComStandby, kComActive, kNavStandby, kNavActive}) chain.show(n);
        bool lit = core::avionics_lights == 1;
        chain.show_if(kNavTransferLit, lit);
        chain.show_if(kComTransferLit, lit);
      }
      // Stands outside the power test, so the ident switch shows its position on a radio that is
      // off too.
      chain.show_if(kIdentPulled, *side.ident_switch == 1);
      break;
    }
    case gf::kServiceRemove:
      // Taking the gauge away while it is off would otherwise leave the simulator tuned to the
      // off-values.
      core::navcom::restore_saved(side);
      break;
    default:
      break;
  }
}

// ---- definitions -------------------------------------------------------------

using core::navcom::radio_failures;

constexpr gf::Colours kWindowColours{0x0B7AC0, 0x000000, 0x00FFFF};

template <int S>
gf::StringElement window(gf::Pos at, uint32_t token) {
  return gf::string_element(at, 96, 31, kWindowColours, gf::kQuartz, 0x25, 7, display<S>, token, 0,
                            0, 0x7, radio_failures);
}

// The parts of one radio's table that differ between radio 1 and 2.
struct Kx155 {
  uint32_t faceplate;
  uint32_t com_standby, com_active, nav_standby, nav_active;
};
// Row S belongs to radio S + 1. The active numbers, 23 and 24 or 870 and 27, are those the drum
// radios of the same side show.
constexpr Kx155 kKx155[2] = {{10128, 617, 23, 872, 24}, {10240, 871, 870, 873, 27}};

template <int S>
struct Kx155Elements {
  gf::StaticImageElement faceplate = gf::static_image(kKx155[S].faceplate, {0, 0}, 0x1);
  gf::StringElement com_standby = window<S>({145, 21}, kKx155[S].com_standby);
  gf::StringElement com_active = window<S>({38, 21}, kKx155[S].com_active);
  gf::StringElement nav_standby = window<S>({406, 21}, kKx155[S].nav_standby);
  gf::StringElement nav_active = window<S>({292, 21}, kKx155[S].nav_active);
  gf::IconElement700 ident_pulled = gf::plain_icon(10256, {313, 127}, 0x3);
  gf::IconElement700 nav_transfer_lit =
      gf::icon(10336, 1, {358, 84}, 0x7, 0, 0, power_picture<S>, radio_failures);
  gf::IconElement700 com_transfer_lit =
      gf::icon(10320, 1, {96, 84}, 0x7, 0, 0, power_picture<S>, radio_failures);
  // Three pictures for the power values 0, 1 and 2, which power_picture returns as they are.
  gf::IconElement700 power = gf::icon(10272, 3, {45, 127}, 0x3, 0, 3, power_picture<S>);
};
Kx155Elements<0> kx155_1;
Kx155Elements<1> kx155_2;

// One knob's parent: the box with its tooltip, the knob and its up area.
#define KX155_KNOB(S, K, X, TEXT)                                         \
  gf::parent({X, 84, 27, 65}), gf::tooltip(TEXT),                         \
      gf::child({0, 0, 27, 65}, gf::kStepCursor, gf::kKnobMask, knob<S, core::navcom::K>), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, knob_up<S, core::navcom::K>), gf::parent_end()
// X and Y place the parent on the gauge, and the child's box starts at the parent's corner. A
// handler with a comma in its template arguments, such as transfer, has to be passed in
// parentheses.
#define KX155_BUTTON(X, Y, TEXT, HANDLER)        \
  gf::parent({X, Y, 50, 50}), gf::tooltip(TEXT), \
      gf::child({0, 0, 50, 50}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()

gf::MouseRect kx155_1_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KX155 Nav/Comm 1"),
    KX155_KNOB(0, kComWhole, 162, "Set Com1 Whole Frequency"),
    KX155_KNOB(0, kComFraction, 195, "Set Com1 Fractional Frequency"),
    KX155_KNOB(0, kNavWhole, 423, "Set Nav1 Whole Frequency"),
    KX155_KNOB(0, kNavFraction, 460, "Set Nav1 Fractional Frequency"),
    KX155_BUTTON(29, 112, "Power Switch", power_knob<0>),
    KX155_BUTTON(298, 112, "Ident Switch", ident_switch<0>),
    KX155_BUTTON(87, 69, "Transfer Com1 Frequency Button", (transfer<0, true>)),
    KX155_BUTTON(348, 69, "Transfer Nav1 Frequency Button", (transfer<0, false>)),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect kx155_2_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KX155 Nav/Comm 2"),
    KX155_KNOB(1, kComWhole, 162, "Set Com2 Whole Frequency"),
    KX155_KNOB(1, kComFraction, 195, "Set Com2 Fractional Frequency"),
    KX155_KNOB(1, kNavWhole, 423, "Set Nav2 Whole Frequency"),
    KX155_KNOB(1, kNavFraction, 460, "Set Nav2 Fractional Frequency"),
    KX155_BUTTON(29, 112, "Power Switch", power_knob<1>),
    KX155_BUTTON(298, 112, "Ident Switch", ident_switch<1>),
    KX155_BUTTON(87, 69, "Transfer Com2 Frequency Switch", (transfer<1, true>)),
    KX155_BUTTON(348, 69, "Transfer Nav2 Frequency Switch", (transfer<1, false>)),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

// The order after the callback must match Kx155Element, counted from the faceplate at 0; a change
// here without one there would make the callback hide or show the wrong element.
GAUGE_700(KING_KX155_NAVCOM_1, 313, kx155_1_mouse, callback<0>, kx155_1.faceplate,
          kx155_1.com_standby, kx155_1.com_active, kx155_1.nav_standby, kx155_1.nav_active,
          kx155_1.ident_pulled, kx155_1.nav_transfer_lit, kx155_1.com_transfer_lit, kx155_1.power);
GAUGE_700(KING_KX155_NAVCOM_2, 313, kx155_2_mouse, callback<1>, kx155_2.faceplate,
          kx155_2.com_standby, kx155_2.com_active, kx155_2.nav_standby, kx155_2.nav_active,
          kx155_2.ident_pulled, kx155_2.nav_transfer_lit, kx155_2.com_transfer_lit, kx155_2.power);

}  // namespace core
