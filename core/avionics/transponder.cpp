// The three transponder models. The squawk code lives in the simulator and
// the code knobs only send its step events; the selector, IDENT and the reply
// lamp are the module's, one state for all three models, timed by the
// simulator's clock second.
#include "core/avionics/transponder.h"

#include "core/avionics/radio_values.h"
#include "core/controls/electrical.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace core {

// A double, but it holds whole numbers as long as it is moved by the steps below, which add or
// take 1.0 and clamp. That is what makes the == tests against 0.0, 1.0 and kTest reliable.
double xpdr_function = 0.0;
double xpdr_test_switch = 0.0;
int32_t xpdr_ident = 0;
// Has a meaning only while xpdr_ident is 1. A stale value is harmless because callback checks the
// flag first.
uint32_t xpdr_ident_end = 0;
uint32_t xpdr_test_end = 0;
// Starts at 0 rather than at the simulator's second, and callback walks it forward one step per
// call, so a simulator second of 40 is reached after forty calls.
uint32_t xpdr_second = 0;
int32_t xpdr_reply_light = 0, xpdr_blink_phase = 0;
uint32_t xpdr_blink_next = 0;

}  // namespace core

namespace {

using core::radio::clock_second;

constexpr double kTest = 4.0;
// Serves three purposes: the Cessna's upper stop, the position TST springs back to, and the lowest
// position the KT76A selector reaches downward without a click.
constexpr double kAlt = 3.0;
// Thousands, hundreds, tens, units.
constexpr uint32_t kCodeUp[4] = {65651, 65652, 65653, 65654};
// Same order as kCodeUp, because one Place indexes both tables.
constexpr uint32_t kCodeDown[4] = {66455, 66456, 66457, 66458};

alignas(8) gf::TokenVar clock_token = gf::token_var(5);
alignas(8) gf::TokenVar avionics_master = gf::token_var(740);

uint32_t read_second() { return clock_second(gf::read_float(clock_token)); }

// `second` plus `n` on the clock's 0..59 dial.
uint32_t later(uint32_t second, uint32_t n) {
  // One subtraction is enough while second is within 0..59 and n is at most 60: 57 plus 6 gives
  // 63, which becomes 3.
  uint32_t t = second + n;
  return t > 59 ? t - 60 : t;
}

// Place counts from the thousands (0) to the units (3), the reverse of the drum order in Model.
// Flags other than a plain left or right click send nothing.
template <int Place>
uint32_t GAUGE_CALL code_knob(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    gf::send_key_event(kCodeDown[Place], 0);
  else if (flags == gf::kRightClick)
    gf::send_key_event(kCodeUp[Place], 0);
  return 0;
}

// Handler of the knob's second area, which can only raise the digit, so the flags are not looked
// at.
template <int Place>
uint32_t GAUGE_CALL code_knob_up(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kCodeUp[Place], 0);
  return 0;
}

// KT76A / TDR950L: entering TST starts its spring-back; leaving it for ALT
// is silent, as is bumping into either end.
bool kt76a_step(int direction) {
  double& f = core::xpdr_function;
  if (direction > 0) {
    f += 1.0;
    if (f > kTest) f = kTest;
    if (f < kTest) {
      core::sound_play(core::snd_knob, 0);
      return true;
    }
    // Also reached by a right step made while already in TST: f goes to 5, is clamped to 4, and
    // the two seconds start again.
    if (f == kTest) core::xpdr_test_end = later(read_second(), 2);
    return false;
  }
  f -= 1.0;
  if (f < 0.0) {
    f = 0.0;
    return false;
  }
  // From TST a left step gives 3, which is not below kAlt, so it makes no sound and returns false.
  // From ALT it gives 2 and clicks.
  if (f < kAlt) {
    core::sound_play(core::snd_knob, 0);
    return true;
  }
  return false;
}

uint32_t GAUGE_CALL kt76a_selector(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kRightClick)
    kt76a_step(+1);
  else if (flags == gf::kLeftClick)
    kt76a_step(-1);
  return 0;
}

uint32_t GAUGE_CALL kt76a_selector_up(gf::MousePosition*, uint32_t) {
  kt76a_step(+1);
  return 0;
}

// Clamps at OFF and ALT, and clicks only when the selector did not run into a stop. Unlike
// kt76a_step it has no TST position and starts no timer.
void c300_step(bool up) {
  double& f = core::xpdr_function;
  f += up ? 1.0 : -1.0;
  if (up && f > kAlt)
    f = kAlt;
  else if (!up && f < 0.0)
    f = 0.0;
  else
    core::sound_play(core::snd_knob, 0);
}

uint32_t GAUGE_CALL c300_selector(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kRightClick)
    c300_step(true);
  else if (flags == gf::kLeftClick)
    c300_step(false);
  return 0;
}

uint32_t GAUGE_CALL c300_selector_up(gf::MousePosition*, uint32_t) {
  c300_step(true);
  return 0;
}

// Every call moves the end to two seconds past the simulator's second, so repeated calls prolong
// the test. callback<true> lights the lamp and clears the switch.
uint32_t GAUGE_CALL c300_test(gf::MousePosition*, uint32_t) {
  core::xpdr_test_end = later(read_second(), 2);
  core::xpdr_test_switch = 1.0;
  return 0;
}

// Works as a toggle: a second press during IDENT cancels it, and with the selector at OFF it can
// only be cleared.
uint32_t GAUGE_CALL ident(gf::MousePosition*, uint32_t) {
  if (core::xpdr_function == 0.0) {
    core::xpdr_ident = 0;
  } else if (core::xpdr_ident == 0) {
    core::xpdr_ident = 1;
    // Counted from the module's own second, since callback compares the end with that copy. At
    // second 57 the end is 3.
    core::xpdr_ident_end = later(core::xpdr_second, 6);
  } else {
    core::xpdr_ident = 0;
  }
  return 0;
}

// One octal digit of the code a drum: a nibble above 7 (or a thousands count
// above 7) from the host shows as 7.
template <int Shift>
double GAUGE_CALL code_digit(gf::Element* element) {
  // The code is packed one digit per nibble: for 0x1200 a shift of 12 gives 1 and a shift of 8
  // gives 2. The thousands are not masked, so anything above the fourth nibble raises that count
  // and is then clamped.
  uint32_t v = core::radio::low_word(reinterpret_cast<gf::IconElement700*>(element)->token);
  uint32_t digit = Shift == 12 ? v >> 12 : (v >> Shift) & 0xF;
  return core::radio::picture(double(digit), 8);
}

// The clamp matters on the four-picture Cessna: the selector state is shared, so a 4 set through
// kt76a_step is drawn there as picture 3.
template <int Pictures>
double GAUGE_CALL selector_picture(gf::Element*) {
  return core::radio::picture(core::xpdr_function, Pictures);
}

// Positions in the element list built by XPDR_CHAIN, where faceplate is 0 and selector 1. Each
// drum set takes four places in a row, so reordering that macro means changing these numbers.
enum XpdrElement { kReplyLamp = 2, kUnlitFirst = 3, kLitFirst = 7 };

// The reply lamp's cycle: lit one second, dark six.
void reply_cycle() {
  using namespace core;
  // Runs once, on the first update. Started at second 10, the lamp goes dark at 11, lights at 17
  // and goes dark again at 18.
  if (xpdr_blink_phase == 0) {
    xpdr_blink_phase = 1;
    xpdr_blink_next = later(xpdr_second, 1);
    xpdr_reply_light = 1;
  }
  if (xpdr_blink_phase == 1 && xpdr_second == xpdr_blink_next) {
    xpdr_reply_light = 0;
    xpdr_blink_next = later(xpdr_second, 6);
    xpdr_blink_phase = 2;
  }
  if (xpdr_blink_phase == 2 && xpdr_second == xpdr_blink_next) {
    xpdr_reply_light = 1;
    xpdr_blink_next = later(xpdr_second, 1);
    xpdr_blink_phase = 1;
  }
}

// Cessna chooses how a test ends: by clearing the separate test switch, or by springing the
// selector back from TST. The order inside matters: the clock moves first, then IDENT, the cycle
// and the test set the lamp, and the blanking rules come last.
template <bool Cessna>
void GAUGE_CALL callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  using namespace core;
  if (service != gf::kServicePreUpdate) return;
  const gf::ChainElements<kLitFirst + 4> chain(gf::first_element(gauge));
  bool master = gf::read_on(avionics_master);
  bool lit = xpdr_function != 0.0 && master && avionics_lights == 1;
  // Both drum sets sit at the same places, so exactly one of them is shown at a time.
  for (int n = 0; n < 4; ++n) {
    chain.show_if(kUnlitFirst + n, !lit);
    chain.show_if(kLitFirst + n, lit);
  }

  // Stepping by one instead of copying the simulator's second visits every value from 0 to 59. The
  // timers below compare for equality and would miss their end if a second were skipped.
  if (xpdr_second != read_second() && ++xpdr_second > 59) xpdr_second = 0;

  if (xpdr_ident == 1 && xpdr_second == xpdr_ident_end) {
    // reply_cycle writes the lamp only when its phase changes, so without this reset a lamp forced
    // on by IDENT could stay lit through a dark stretch.
    xpdr_reply_light = 0;
    xpdr_ident = 0;
  }
  // IDENT holds the lamp through its six seconds: the cycle's own steps run
  // underneath and take over where it is when IDENT ends.
  bool held = xpdr_ident == 1;
  reply_cycle();
  if (held) xpdr_reply_light = 1;

  if (Cessna) {
    if (xpdr_test_switch == 1.0) {
      xpdr_reply_light = 1;
      if (xpdr_second == xpdr_test_end) {
        xpdr_reply_light = 0;
        xpdr_test_switch = 0.0;
      }
    }
  } else if (xpdr_function == kTest) {
    xpdr_reply_light = 1;
    if (xpdr_second == xpdr_test_end) {
      xpdr_reply_light = 0;
      // The spring-back happens here, in the update, and makes no sound.
      xpdr_function = kAlt;
    }
  }
  // Placed after everything that lights the lamp, so OFF, SBY and a dead avionics master win over
  // IDENT and test. Only the lamp is cleared; the cycle's phase and timers keep running.
  if (xpdr_function == 0.0 || xpdr_function == 1.0) xpdr_reply_light = 0;
  if (!gf::read_on(avionics_master)) xpdr_reply_light = 0;
  chain.show_if(kReplyLamp, xpdr_reply_light != 0);
}

// ---- definitions -------------------------------------------------------------

struct Model {
  uint32_t faceplate, selector, selector_pictures, lamp, digits;
  gf::Pos selector_at, lamp_at;
  gf::Pos drums[4];  // units, tens, hundreds, thousands
};
constexpr Model kKt76a{12848, 12864,    5,         12912,
                       12624, {39, 53}, {121, 37}, {{451, 25}, {366, 25}, {281, 25}, {194, 25}}};
constexpr Model kTdr950l{18064, 18176,    5,        18192,
                         17536, {24, 23}, {84, 70}, {{303, 22}, {241, 22}, {179, 22}, {116, 22}}};
constexpr Model kC300{18528, 18560,    4,       18544,
                      18496, {27, 35}, {28, 8}, {{293, 29}, {238, 29}, {183, 29}, {128, 29}}};

// Units first, matching Model::drums and the order in which XPDR_CHAIN lists them.
struct Drums {
  gf::IconElement700 units, tens, hundreds, thousands;
};
// The drum's place picks the nibble: units shift by 0, thousands by 12. Both sets share pictures
// and positions and differ only in flags.
Drums drums(const Model& m, uint32_t flags) {
  return {gf::icon(m.digits, 8, m.drums[0], flags, 38, 3, code_digit<0>),
          gf::icon(m.digits, 8, m.drums[1], flags, 38, 3, code_digit<4>),
          gf::icon(m.digits, 8, m.drums[2], flags, 38, 3, code_digit<8>),
          gf::icon(m.digits, 8, m.drums[3], flags, 38, 3, code_digit<12>)};
}

// Pictures sets both the selector icon's picture count and the clamp in selector_picture, so the
// two cannot disagree.
template <int Pictures>
struct Transponder {
  explicit Transponder(const Model& m)
      : faceplate(gf::static_image(m.faceplate, {0, 0}, 0x1)),
        selector(
            gf::icon(m.selector, Pictures, m.selector_at, 0x3, 0, 3, selector_picture<Pictures>)),
        lamp(gf::plain_icon(m.lamp, m.lamp_at, 0x7)),
        unlit(drums(m, 0x3)),
        lit(drums(m, 0x7)) {}
  gf::StaticImageElement faceplate;
  gf::IconElement700 selector, lamp;
  Drums unlit, lit;
};
Transponder<5> kt76a(kKt76a);
Transponder<5> tdr950l(kTdr950l);
Transponder<4> c300(kC300);

// BOX is passed in parentheses because the commas inside its braces would otherwise split it into
// several macro arguments. The child starts at 0, 0 with the parent's size and so covers the whole
// knob.
#define XPDR_KNOB(BOX, TEXT, KNOB, UP)                                           \
  gf::parent(BOX), gf::tooltip(TEXT),                                            \
      gf::child({0, 0, (BOX).w, (BOX).h}, gf::kStepCursor, gf::kKnobMask, KNOB), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, UP), gf::parent_end()
#define XPDR_BUTTON(BOX, TEXT, HANDLER)                                             \
  gf::parent(BOX), gf::tooltip(TEXT),                                               \
      gf::child({0, 0, (BOX).w, (BOX).h}, gf::kHandCursor, gf::kHeldMask, HANDLER), \
      gf::parent_end()
#define XPDR_CODE_KNOBS(K1000, K100, K10, K1)                                            \
  XPDR_KNOB(K1000, "Set Transponder Frequency 1000's", code_knob<0>, code_knob_up<0>),   \
      XPDR_KNOB(K100, "Set Transponder Frequency 100's", code_knob<1>, code_knob_up<1>), \
      XPDR_KNOB(K10, "Set Transponder Frequency 10's", code_knob<2>, code_knob_up<2>),   \
      XPDR_KNOB(K1, "Set Transponder Frequency 1's", code_knob<3>, code_knob_up<3>)

gf::MouseRect kt76a_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KT76A Transponder"),
    XPDR_KNOB((gf::Box{28, 7, 60, 120}), "Function Selector Knob", kt76a_selector,
              kt76a_selector_up),
    XPDR_KNOB((gf::Box{174, 7, 60, 120}), "Set Transponder Frequency 1000's", code_knob<0>,
              code_knob_up<0>),
    // The hundreds knob's two areas have no box of their own: the host finds
    // them as the knob's second areas and sends their events.
    gf::parent({258, 7, 60, 120}),
    gf::tooltip("Set Transponder Frequency 100's"),
    gf::child({}, gf::kStepCursor, gf::kKnobMask, code_knob<1>),
    gf::child({}, gf::kSecondCursor, gf::kKnobMask, code_knob_up<1>),
    gf::parent_end(),
    XPDR_KNOB((gf::Box{347, 7, 60, 120}), "Set Transponder Frequency 10's", code_knob<2>,
              code_knob_up<2>),
    XPDR_KNOB((gf::Box{434, 7, 60, 120}), "Set Transponder Frequency 1's", code_knob<3>,
              code_knob_up<3>),
    XPDR_BUTTON((gf::Box{105, 7, 60, 120}), "Ident Switch", ident),
    gf::parent_end(),
    gf::list_end(),
};

// Uses the KT76A selector handlers, so this model has the same TST position and spring-back.
gf::MouseRect tdr950l_mouse[] = {
    gf::parent(),
    gf::tooltip("Collins TDR950L Transponder"),
    XPDR_KNOB((gf::Box{0, 0, 70, 89}), "Function Selector Knob", kt76a_selector, kt76a_selector_up),
    XPDR_CODE_KNOBS((gf::Box{108, 0, 40, 89}), (gf::Box{165, 0, 40, 89}), (gf::Box{229, 0, 40, 89}),
                    (gf::Box{293, 0, 40, 89})),
    XPDR_BUTTON((gf::Box{78, 54, 25, 35}), "Ident Switch", ident),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect c300_mouse[] = {
    gf::parent(),
    gf::tooltip("Cessna 300 Transponder"),
    XPDR_KNOB((gf::Box{0, 0, 70, 97}), "Function Selector Knob", c300_selector, c300_selector_up),
    XPDR_CODE_KNOBS((gf::Box{118, 0, 40, 97}), (gf::Box{168, 0, 40, 97}), (gf::Box{224, 0, 40, 97}),
                    (gf::Box{283, 0, 40, 97})),
    XPDR_BUTTON((gf::Box{76, 0, 35, 35}), "Ident Switch", ident),
    XPDR_BUTTON((gf::Box{76, 62, 35, 35}), "Test Switch", c300_test),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

#define XPDR_CHAIN(T)                                                             \
  T.faceplate, T.selector, T.lamp, T.unlit.units, T.unlit.tens, T.unlit.hundreds, \
      T.unlit.thousands, T.lit.units, T.lit.tens, T.lit.hundreds, T.lit.thousands

namespace core {

// Gives other files a way to kt76a_step, which has internal linkage.
bool xpdr_selector_step(int direction) { return kt76a_step(direction); }

GAUGE_700(KING_KT76A_XPNDR, 313, kt76a_mouse, callback<false>, XPDR_CHAIN(kt76a));
GAUGE_700(COLLINS_TDR950L_XPNDR, 234, tdr950l_mouse, callback<false>, XPDR_CHAIN(tdr950l));
GAUGE_700(CESSNA_300_XPNDR, 215, c300_mouse, callback<true>, XPDR_CHAIN(c300));

}  // namespace core
