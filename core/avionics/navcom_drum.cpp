// COLLINS_VHF250_1/_2 and KING_KX175B_NAVCOM_1/_2: single-frequency radios
// with mechanical drums. Unlike the KX155 they do their own arithmetic: each
// click reads the active frequency, steps it through the band's 25 kHz
// channels with wrap-around, and sets the result. The two models of a side
// share the pull and ident latches, so either one shows what the other did.
#include "core/avionics/navcom_side.h"
#include "core/controls/electrical.h"

namespace {

using core::navcom::Knob;
using core::navcom::kSides;
using core::navcom::Side;
using core::navcom::side_tokens;

// A band in decimal-digit form (10 kHz above 100 MHz): COM 118.00 to 135.99,
// NAV 108.00 to 117.99.
struct Band {
  double low, high;
};
constexpr Band kComBand{1800, 3599};
constexpr Band kNavBand{800, 1799};

// One click of a knob on f. Whole knobs move a megahertz; fraction knobs walk
// x.x0, x.x2, x.x5, x.x7 (25 kHz channels shown with two decimals) and carry
// into the megahertz. Both wrap across the band.
double step(double f, Knob knob, bool up) {
  const Band& band =
      knob == core::navcom::kComWhole || knob == core::navcom::kComFraction ? kComBand : kNavBand;
  // high is itself a usable value, so the wrap distance is one more than high - low: 1800 for COM,
  // 1000 for NAV. With 1799 for COM, 135.00 plus one megahertz would land on 118.01 instead of
  // 118.00.
  double span = band.high + 1 - band.low;
  bool whole = knob == core::navcom::kComWhole || knob == core::navcom::kNavWhole;
  if (whole) {
    // The fraction stays as it is, also across the wrap: COM 3550 up gives 3650, then 1850; 1850
    // down gives 1750, then 3550.
    f += up ? 100 : -100;
  } else {
    double d = f - 10 * double(uint64_t(f / 10));
    bool short_step = d == 2 || d == 7;
    // The digits 0, 2, 5, 7 lie 2, 3, 2, 3 apart, so the digit being left decides the size of the
    // step. Up runs 1800, 1802, 1805, 1807, 1810, and down from 1810 takes 3, 2, 3, 2 back to
    // 1800.
    f += up ? (short_step ? 3 : 2) : (short_step ? -2 : -3);
  }
  // One span is enough for a start inside the band, since no step is longer than 100. COM 3597 up
  // gives 3600 and wraps to 1800; 1800 down gives 1797 and wraps to 3597.
  if (up && f > band.high) f -= span;
  // The caller casts the result to an unsigned type, so it must not be negative. From 0 a whole
  // step down gives -100, and the span lifts it to 1700 for COM or 900 for NAV.
  if (!up && f < band.low) f += span;
  return f;
}

// The frequency goes from BCD to decimal, through step and back, because step adds plain numbers:
// 0x1807 becomes 1807, one fraction step up gives 1810, and 0x1810 is sent. Adding 3 to the BCD
// form would give 0x180A.
template <int S, Knob K>
void set_frequency(uint32_t flags) {
  const Side& side = kSides[S];
  bool com = K == core::navcom::kComWhole || K == core::navcom::kComFraction;
  gf::TokenVar& token = com ? side_tokens[S].com : side_tokens[S].nav;
  // Read afresh at each click, as another radio of the side or the simulator can have changed the
  // frequency since; stepping an older value would undo that change.
  gf::read_token_var(token);
  double f = core::navcom::decimal_of_bcd(core::navcom::bcd_of(token));
  // Flags that are neither click leave f alone, and the frequency just read is sent again
  // unchanged.
  if (flags == gf::kRightClick)
    f = step(f, K, true);
  else if (flags == gf::kLeftClick)
    f = step(f, K, false);
  gf::send_key_event(com ? side.com_set : side.nav_set, core::navcom::bcd_of_decimal(uint64_t(f)));
}

template <int S, Knob K>
uint32_t GAUGE_CALL knob(gf::MousePosition*, uint32_t flags) {
  set_frequency<S, K>(flags);
  return 0;
}

// Handler of a knob's second area. It ignores its own flags and passes a right click on, so
// whichever button the mask lets through steps the frequency up.
template <int S, Knob K>
uint32_t GAUGE_CALL knob_up(gf::MousePosition*, uint32_t) {
  set_frequency<S, K>(gf::kRightClick);
  return 0;
}

// The click just flips the latch and plays the knob sound. The noise is started or stopped by the
// callback at the next pre-update, which reads the tokens it depends on.
template <int S>
uint32_t GAUGE_CALL com_pull(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  double& pulled = *kSides[S].com_test_pulled;
  pulled = pulled == 1.0 ? 0.0 : 1.0;
  return 0;
}

template <int S>
uint32_t GAUGE_CALL nav_pull(gf::MousePosition*, uint32_t) {
  const Side& side = kSides[S];
  // The knob sound plays here just when the audio panel's NAV button is 0. Flipping the latch and
  // handling the ident audio are left to the shared click function, which the KX155 ident switch
  // calls too.
  if (*side.asp_nav_button == 0) core::sound_play(core::snd_knob, 0);
  core::navcom::ident_switch_click(side, side_tokens[S]);
  return 0;
}

// Decimal place of a drum: 1000 thousands .. 1 units; 0 is the leading 1.
// The remainder gives the digit repeated subtraction would, without looping
// over a huge value the host might hold.
template <uint32_t Place>
double GAUGE_CALL digit(gf::Element* element) {
  // Place 0 needs a branch of its own at compile time, as the other one divides by Place.
  if constexpr (Place == 0) {
    return 1.0;
  } else {
    // A drum takes its frequency from the token of its own element, so this function fits icon
    // elements with a COM or NAV token. The gauge callback therefore doesn't read those two
    // tokens.
    auto* icon = reinterpret_cast<gf::IconElement700*>(element);
    uint64_t x = core::navcom::decimal_of_bcd(core::navcom::bcd_of(icon->token));
    // For 2345, Place 100 gives 2345 / 100 = 23 and 23 % 10 = 3, while Place 1000 gives 2. The
    // first remainder drops whatever lies above the four digits.
    return double((x % 10000) / Place % 10);
  }
}

template <int S>
double GAUGE_CALL com_knob_picture(gf::Element*) {
  return *kSides[S].com_test_pulled;
}

template <int S>
double GAUGE_CALL nav_knob_picture(gf::Element*) {
  return *kSides[S].ident_switch;
}

// LitFirst..LitLast: the lit copies of a model's windows and drums, as chain
// indexes (kCollinsLitFirst and friends below).
template <int S, int LitFirst, int LitLast>
void GAUGE_CALL callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  const Side& side = kSides[S];
  core::navcom::SideTokens& tokens = side_tokens[S];
  // These three have to be read before squelch_loop, which decides from them whether the noise may
  // sound.
  gf::read_token_var(core::navcom::receive_both);
  gf::read_token_var(tokens.transmit);
  gf::read_token_var(core::navcom::avionics_master);
  // Both drum models of a side pass the same loop and the same latch, so with both on the panel
  // they ask for the same thing and don't work against each other. The KX155 has a loop of its
  // own.
  core::navcom::squelch_loop(tokens, *side.drum_loop, *side.com_test_pulled == 1.0);
  gf::Element* first = gf::first_element(gauge);
  bool lit = core::avionics_lights == 1;
  // LitLast is included. The unlit copies at the same places are not touched, so they remain when
  // the lit ones are hidden.
  for (int n = LitFirst; n <= LitLast; ++n) gf::show_if(first, n, lit);
}

// ---- definitions -------------------------------------------------------------

using core::navcom::radio_failures;

// One drum: ten digit pictures from `bitmap`, picked by the digit callback.
template <uint32_t Place>
gf::IconElement700 drum(uint32_t bitmap, gf::Pos at, uint32_t token, bool lit) {
  return gf::icon(bitmap, 10, at, lit ? 0x7 : 0x3, token, 3, digit<Place>,
                  lit ? radio_failures : nullptr);
}

// COLLINS_VHF250: windows, five drums a receiver (the leading 1 included).
constexpr uint32_t kCollinsDigits = 17408;
constexpr uint32_t kCollinsKnob = 17456;

template <int S>
struct Collins {
  // The KX155 uses the same token numbers for its active COM and NAV windows, so the drums show
  // the active frequency of the side.
  static constexpr uint32_t kCom = S == 0 ? 23 : 870;
  static constexpr uint32_t kNav = S == 0 ? 24 : 27;

  static gf::IconElement700 nav_window(bool lit) {
    return gf::plain_icon(17504, {210, 34}, lit ? 0x7 : 0x3, lit ? radio_failures : nullptr);
  }
  static gf::IconElement700 com_window(bool lit) {
    return gf::plain_icon(17440, {41, 33}, lit ? 0x7 : 0x3, lit ? radio_failures : nullptr);
  }

  // Icon elements and nothing else may go in here, because the set's member count is worked out
  // further down as its size divided by the size of one icon.
  struct Set {
    gf::IconElement700 nav_window, com_window;
    gf::IconElement700 nav_units, nav_tens, nav_hundreds, nav_thousands, nav_lead;
    gf::IconElement700 com_units, com_tens, com_hundreds, com_thousands, com_lead;
  };
  static Set set(bool lit) {
    // The list is positional and the members share one type, so the compiler wouldn't notice two
    // that are swapped. Drums go from right to left; the gap of 12 between hundreds and tens,
    // against 9 elsewhere, is where the decimal point falls.
    return {nav_window(lit),
            com_window(lit),
            drum<1>(kCollinsDigits, {251, 33}, kNav, lit),
            drum<10>(kCollinsDigits, {242, 33}, kNav, lit),
            drum<100>(kCollinsDigits, {230, 33}, kNav, lit),
            drum<1000>(kCollinsDigits, {221, 33}, kNav, lit),
            drum<0>(kCollinsDigits, {212, 34}, kNav, lit),
            drum<1>(kCollinsDigits, {82, 33}, kCom, lit),
            drum<10>(kCollinsDigits, {73, 33}, kCom, lit),
            drum<100>(kCollinsDigits, {61, 33}, kCom, lit),
            drum<1000>(kCollinsDigits, {52, 33}, kCom, lit),
            drum<0>(kCollinsDigits, {43, 33}, kCom, lit)};
  }

  gf::StaticImageElement faceplate = gf::static_image(S == 0 ? 17472 : 17488, {0, 0}, 0x1);
  Set unlit = set(false);
  Set lit = set(true);
  // The knobs follow the latches and not the lights, so they stand outside both sets.
  gf::IconElement700 nav_knob =
      gf::icon(kCollinsKnob, 2, {193, 97}, 0x3, 0, 3, nav_knob_picture<S>);
  gf::IconElement700 com_knob = gf::icon(kCollinsKnob, 2, {24, 97}, 0x3, 0, 3, com_knob_picture<S>);
};
Collins<0> collins_1;
Collins<1> collins_2;

// KING_KX175B: the same without the leading-digit drums.
constexpr uint32_t kKx175bDigits = 22592;

template <int S>
struct Kx175b {
  static constexpr uint32_t kCom = S == 0 ? 23 : 870;
  static constexpr uint32_t kNav = S == 0 ? 24 : 27;

  struct Set {
    gf::IconElement700 nav_window, com_window;
    gf::IconElement700 nav_units, nav_tens, nav_hundreds, nav_thousands;
    gf::IconElement700 com_units, com_tens, com_hundreds, com_thousands;
  };
  static Set set(bool lit) {
    uint32_t flags = lit ? 0x7 : 0x3;
    gf::FailureEntry* failures = lit ? radio_failures : nullptr;
    return {gf::plain_icon(22784, {181, 36}, flags, failures),
            gf::plain_icon(22624, {17, 36}, flags, failures),
            drum<1>(kKx175bDigits, {225, 42}, kNav, lit),
            drum<10>(kKx175bDigits, {215, 42}, kNav, lit),
            drum<100>(kKx175bDigits, {199, 42}, kNav, lit),
            drum<1000>(kKx175bDigits, {190, 42}, kNav, lit),
            drum<1>(kKx175bDigits, {61, 42}, kCom, lit),
            drum<10>(kKx175bDigits, {51, 42}, kCom, lit),
            drum<100>(kKx175bDigits, {35, 42}, kCom, lit),
            drum<1000>(kKx175bDigits, {25, 42}, kCom, lit)};
  }

  gf::StaticImageElement faceplate = gf::static_image(S == 0 ? 22656 : 22672, {0, 0}, 0x1);
  Set unlit = set(false);
  Set lit = set(true);
  gf::IconElement700 nav_knob = gf::icon(22800, 2, {263, 30}, 0x3, 0, 3, nav_knob_picture<S>);
  gf::IconElement700 com_knob = gf::icon(22640, 2, {92, 32}, 0x3, 0, 3, com_knob_picture<S>);
};
Kx175b<0> kx175b_1;
Kx175b<1> kx175b_2;

// The mouse list of a drum radio: four knobs, then the two pull knobs.
struct DrumBoxes {
  // Places are measured on the gauge, apart from pull_child, which is measured from the corner of
  // its parent box and serves both pull knobs.
  gf::Box com_whole, com_fraction, nav_whole, nav_fraction, com_pull, nav_pull, pull_child;
};
constexpr DrumBoxes kCollinsBoxes{{91, 34, 36, 72},  {132, 34, 36, 72}, {265, 34, 36, 72},
                                  {306, 34, 36, 72}, {12, 88, 50, 50},  {181, 88, 50, 50},
                                  {0, 0, 36, 72}};
constexpr DrumBoxes kKx175bBoxes{{76, 46, 40, 75},  {119, 46, 40, 75}, {251, 46, 40, 75},
                                 {294, 46, 40, 75}, {79, 4, 75, 40},   {255, 4, 75, 40},
                                 {0, 0, 75, 40}};

struct DrumTexts {
  const char *gauge, *com_whole, *com_fraction, *nav_whole, *nav_fraction, *com_pull, *nav_pull;
};

// S and K end up as template arguments, so they must be constants, and K is written without its
// namespace because the macro adds it. Both areas of a knob sit in one parent and share its
// tooltip.
#define DRUM_KNOB(S, K, BOX, TEXT)                                                  \
  gf::parent(BOX), gf::tooltip(TEXT),                                               \
      gf::child({0, 0, (BOX).w, (BOX).h}, gf::kStepCursor, gf::kKnobMask, knob<S, core::navcom::K>), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, knob_up<S, core::navcom::K>), gf::parent_end()

#define DRUM_MOUSE(NAME, S, BOXES, TEXTS)                                 \
  gf::MouseRect NAME[] = {                                                \
      gf::parent(),                                                       \
      gf::tooltip(TEXTS.gauge),                                           \
      DRUM_KNOB(S, kComWhole, BOXES.com_whole, TEXTS.com_whole),          \
      DRUM_KNOB(S, kComFraction, BOXES.com_fraction, TEXTS.com_fraction), \
      DRUM_KNOB(S, kNavWhole, BOXES.nav_whole, TEXTS.nav_whole),          \
      DRUM_KNOB(S, kNavFraction, BOXES.nav_fraction, TEXTS.nav_fraction), \
      gf::parent(BOXES.com_pull),                                         \
      gf::tooltip(TEXTS.com_pull),                                        \
      gf::child(BOXES.pull_child, gf::kHandCursor, gf::kKnobMask, com_pull<S>),            \
      gf::parent_end(),                                                   \
      gf::parent(BOXES.nav_pull),                                         \
      gf::tooltip(TEXTS.nav_pull),                                        \
      gf::child(BOXES.pull_child, gf::kHandCursor, gf::kKnobMask, nav_pull<S>),            \
      gf::parent_end(),                                                   \
      gf::parent_end(),                                                   \
      gf::list_end(),                                                     \
  }

constexpr DrumTexts kCollins1Texts{
    "Collins VHF250 Nav/Comm 1",         "Set Com1 Whole Frequency",
    "Set Com1 Fractional Frequency",     "Set Nav1 Whole Frequency",
    "Set Nav1 Fractional Frequency",     "Collins COM1 Knob (pull to test)",
    "Collins NAV1 Knob (pull for ident)"};
constexpr DrumTexts kCollins2Texts{
    "Collins VHF250 Nav/Comm 2",         "Set Com2 Whole Frequency",
    "Set Com2 Fractional Frequency",     "Set Nav2 Whole Frequency",
    "Set Nav2 Fractional Frequency",     "Collins COM2 Knob (pull to test)",
    "Collins NAV2 Knob (pull for ident)"};
constexpr DrumTexts kKx175b1Texts{
    "King KX175B Nav/Comm 1",   "Set Com1 Whole Frequency",      "Set Com1 Fractional Frequency",
    "Set Nav1 Whole Frequency", "Set Nav1 Fractional Frequency", "KX175 COM1 Knob",
    "KX175 NAV1 Knob"};
constexpr DrumTexts kKx175b2Texts{
    "King KX175B Nav/Comm 2",   "Set Com2 Whole Frequency",      "Set Com2 Fractional Frequency",
    "Set Nav2 Whole Frequency", "Set Nav2 Fractional Frequency", "KX175 COM2 Knob",
    "KX175 NAV2 Knob"};

// The side index and the texts are passed separately and nothing checks that they agree: index 0
// goes with the texts of radio 1.
DRUM_MOUSE(collins_1_mouse, 0, kCollinsBoxes, kCollins1Texts);
DRUM_MOUSE(collins_2_mouse, 1, kCollinsBoxes, kCollins2Texts);
DRUM_MOUSE(kx175b_1_mouse, 0, kKx175bBoxes, kKx175b1Texts);
DRUM_MOUSE(kx175b_2_mouse, 1, kKx175bBoxes, kKx175b2Texts);

}  // namespace

// The faceplate gets index 0, the unlit set 1 to 12, the lit set 13 to 24 and the knobs 25 and 26.
// The lit set must be listed without a break, as the callback walks it as one range.
#define COLLINS_CHAIN(R)                                                                        \
  R.faceplate, R.unlit.nav_window, R.unlit.com_window, R.unlit.nav_units, R.unlit.nav_tens,     \
      R.unlit.nav_hundreds, R.unlit.nav_thousands, R.unlit.nav_lead, R.unlit.com_units,         \
      R.unlit.com_tens, R.unlit.com_hundreds, R.unlit.com_thousands, R.unlit.com_lead,          \
      R.lit.nav_window, R.lit.com_window, R.lit.nav_units, R.lit.nav_tens, R.lit.nav_hundreds,  \
      R.lit.nav_thousands, R.lit.nav_lead, R.lit.com_units, R.lit.com_tens, R.lit.com_hundreds, \
      R.lit.com_thousands, R.lit.com_lead, R.nav_knob, R.com_knob
// With ten members to a set, the unlit one takes 1 to 10, the lit one 11 to 20 and the knobs 21
// and 22.
#define KX175B_CHAIN(R)                                                                          \
  R.faceplate, R.unlit.nav_window, R.unlit.com_window, R.unlit.nav_units, R.unlit.nav_tens,      \
      R.unlit.nav_hundreds, R.unlit.nav_thousands, R.unlit.com_units, R.unlit.com_tens,          \
      R.unlit.com_hundreds, R.unlit.com_thousands, R.lit.nav_window, R.lit.com_window,           \
      R.lit.nav_units, R.lit.nav_tens, R.lit.nav_hundreds, R.lit.nav_thousands, R.lit.com_units, \
      R.lit.com_tens, R.lit.com_hundreds, R.lit.com_thousands, R.nav_knob, R.com_knob

namespace {

// The lit set's place in the chains above: the faceplate, the unlit set, then
// the lit set, so the callback shows and hides exactly the lit copies. A set
// that gains a member moves these; the asserts catch a set that grows alone.
constexpr int kCollinsLitFirst = 13, kCollinsLitLast = 24;
constexpr int kKx175bLitFirst = 11, kKx175bLitLast = 20;
constexpr int kCollinsSetSize = int(sizeof(Collins<0>::Set) / sizeof(gf::IconElement700));
constexpr int kKx175bSetSize = int(sizeof(Kx175b<0>::Set) / sizeof(gf::IconElement700));
// For twelve members this checks 13 == 1 + 12 and 24 == 13 + 12 - 1. The asserts see the struct
// and not the chain macro, so a new member has to be added there by hand as well.
static_assert(kCollinsLitFirst == 1 + kCollinsSetSize &&
              kCollinsLitLast == kCollinsLitFirst + kCollinsSetSize - 1);
static_assert(kKx175bLitFirst == 1 + kKx175bSetSize &&
              kKx175bLitLast == kKx175bLitFirst + kKx175bSetSize - 1);

}  // namespace

namespace core {

// The callback stands in parentheses because the commas between its template arguments would
// otherwise split it into several macro arguments.
GAUGE_700(COLLINS_VHF250_1, 233, collins_1_mouse, (callback<0, kCollinsLitFirst, kCollinsLitLast>),
          COLLINS_CHAIN(collins_1));
GAUGE_700(COLLINS_VHF250_2, 233, collins_2_mouse, (callback<1, kCollinsLitFirst, kCollinsLitLast>),
          COLLINS_CHAIN(collins_2));
GAUGE_700(KING_KX175B_NAVCOM_1, 236, kx175b_1_mouse, (callback<0, kKx175bLitFirst, kKx175bLitLast>),
          KX175B_CHAIN(kx175b_1));
GAUGE_700(KING_KX175B_NAVCOM_2, 236, kx175b_2_mouse, (callback<1, kKx175bLitFirst, kKx175bLitLast>),
          KX175B_CHAIN(kx175b_2));

}  // namespace core
