// Alt, VC_ALT and Alt2: the sensitive altimeters. Three pointers on token 74,
// barometric windows and a digital readout on token 75, three coloured bugs
// on Alt and VC_ALT, and one cover plate that hides all three at once.
#include "core/instruments/altimeter.h"

#include <cmath>

#include "gauge_frame/gauge_frame.h"

namespace core {

int32_t alt_bug_green = 700;
int32_t alt_bug_orange = 200;
int32_t alt_bug_yellow = 850;
int alt_readout_mode = 0;
double alt_cover = 0.0;

int32_t alt_bug_click_down(int32_t bug) {
  int32_t next = bug - 10;
  return next < 10 ? 1000 : next;
}

int32_t alt_bug_click_up(int32_t bug) {
  int32_t next = bug + 10;
  return next > 1000 ? 10 : next;
}

namespace {

constexpr uint32_t kAltitude = 74;      // indicated altitude, feet
constexpr uint32_t kBarometric = 75;    // Kollsman setting, millibars
constexpr uint32_t kAltHelp = 43783;    // 0xAB07
constexpr uint32_t kBaroStepA = 65884;  // left click on the knob
constexpr uint32_t kBaroStepB = 65883;  // right click on the knob
constexpr double kStandardMillibars = 1013.25;

bool covered() { return alt_cover == 1.0; }

double altitude(gf::Element* e) { return reinterpret_cast<gf::NeedleElement*>(e)->token.value.f; }
double millibars(gf::Element* e) {
  return reinterpret_cast<gf::StringElement*>(e)->token[0].value.f;
}

// The long pointer goes round once per 1000 ft. Above 1000 the value is
// brought into (0, 1000], so 2000 stays at the top as 1000; below, it is
// returned as it is. The remainder is taken in one step: counting down by
// 1000 would never end for a huge or infinite altitude.
double GAUGE_CALL hundreds_pointer(gf::Element* e) {
  double a = altitude(e);
  if (!std::isfinite(a)) return 0.0;
  if (a <= 1000.0) return a;
  double r = std::fmod(a, 1000.0);
  return r == 0.0 ? 1000.0 : r;
}
double GAUGE_CALL thousands_pointer(gf::Element* e) { return altitude(e) / 10.0; }
double GAUGE_CALL ten_thousands_pointer(gf::Element* e) { return altitude(e) / 100.0; }

double GAUGE_CALL green_bug(gf::Element*) { return alt_bug_green; }
double GAUGE_CALL orange_bug(gf::Element*) { return alt_bug_orange; }
double GAUGE_CALL yellow_bug(gf::Element*) { return alt_bug_yellow; }

double GAUGE_CALL millibar_window(gf::Element* e) {
  double b = millibars(e);
  gf::write_text(reinterpret_cast<gf::StringElement*>(e), "%4.0f", b);
  return b;
}

double GAUGE_CALL inches_window(gf::Element* e) {
  double b = millibars(e);
  gf::write_text(reinterpret_cast<gf::StringElement*>(e), "%4.0f", b / kStandardMillibars * 2992.0);
  return b;
}

double GAUGE_CALL digital_readout(gf::Element* e) {
  auto* text = reinterpret_cast<gf::StringElement*>(e);
  double b = millibars(e);
  if (alt_readout_mode == 1 && !covered())
    gf::write_text(text, "%4.1f", b);
  else if (alt_readout_mode == 2 && !covered())
    gf::write_text(text, "%2.2f", b / kStandardMillibars * 29.92);
  else
    gf::write_text(text, "%s", "");
  return b;
}

constexpr gf::StringElement window(gf::Pos at, gf::ElementCallback callback) {
  return gf::string_element(at, 51, 27, {0xFFFFFF, 0x080808, 0xFFFFFF}, gf::kArial, 0x5, 4,
                            callback, kBarometric, 0, 0, 0x4002);
}

// Six characters: millibars with a decimal ("1009.6") need them all. Five
// would cut the last figure off.
constexpr gf::StringElement readout() {
  return gf::string_element({60, 265}, 190, 75, {0x00FFFF, 0x000000, 0x00FFFF}, gf::kArialBold, 0x5,
                            6, digital_readout, kBarometric, 0, 0, 0x7);
}

// Each placement needs its own records, which the host writes into, so every
// gauge has its own instance of the face it shows.
struct Pointers {
  // One full turn clockwise per 1000 units, 0 at the top.
  gf::NonlinearityEntry table[2] = {{155, 27, 0, {}}, {81, 53, 900, {}}};
  gf::NeedleElement ten_thousands =
      gf::needle(5920, {156, 152}, {72, 71}, 0x4083, kAltitude, ten_thousands_pointer, table);
  gf::NeedleElement thousands =
      gf::needle(5888, {156, 152}, {24, 9}, 0x4083, kAltitude, thousands_pointer, table);
  gf::NeedleElement hundreds =
      gf::needle(5904, {156, 152}, {50, 6}, 0x4083, kAltitude, hundreds_pointer, table);
};

struct BuggedFace {
  gf::StaticImageElement face = gf::static_image(5776, {}, 0x4001);
  gf::IconElement700 face_again = gf::plain_icon(5776, {}, 0x4003);
  gf::StringElement left_window = window({34, 142}, millibar_window);
  gf::StringElement right_window = window({228, 142}, inches_window);
  Pointers pointers;
  gf::NeedleElement yellow =
      gf::needle(5952, {156, 152}, {0, 35}, 0x4083, 0, yellow_bug, pointers.table);
  gf::NeedleElement orange =
      gf::needle(5968, {156, 152}, {0, 8}, 0x4083, 0, orange_bug, pointers.table);
  gf::NeedleElement green =
      gf::needle(5936, {156, 152}, {0, 8}, 0x4083, 0, green_bug, pointers.table);
  gf::IconElement700 cover = gf::plain_icon(6032, {}, 0x3);
  gf::IconElement700 knob = gf::plain_icon(6016, {16, 243}, 0x3);
  gf::StringElement text = readout();
};

struct PlainFace {
  gf::StaticImageElement blank = gf::static_image(5984, {}, 0x1);
  gf::IconElement700 face = gf::plain_icon(5776, {}, 0x4003);
  gf::StringElement left_window = window({34, 142}, millibar_window);
  gf::StringElement right_window = window({228, 142}, inches_window);
  Pointers pointers;
  gf::IconElement700 cover = gf::plain_icon(6032, {}, 0x3);
  gf::IconElement700 knob = gf::plain_icon(6016, {16, 243}, 0x3);
  gf::StringElement text = readout();
};

BuggedFace alt;
BuggedFace vc_alt;
PlainFace alt2;

// Handlers act on a plain left or right click only; repeats and the wheel
// reach them with other flags and do nothing.
uint32_t GAUGE_CALL baro_knob(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    gf::send_key_event(kBaroStepA, 0);
  else if (flags == gf::kRightClick)
    gf::send_key_event(kBaroStepB, 0);
  return 0;
}

template <int32_t* Bug>
uint32_t GAUGE_CALL set_bug(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    *Bug = alt_bug_click_down(*Bug);
  else if (flags == gf::kRightClick)
    *Bug = alt_bug_click_up(*Bug);
  return 0;
}

uint32_t GAUGE_CALL centre_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    if (!covered())
      alt_readout_mode = alt_readout_mode >= 0 && alt_readout_mode < 2 ? alt_readout_mode + 1 : 0;
  } else if (flags == gf::kRightClick) {
    alt_cover = covered() ? 0.0 : 1.0;
  }
  return 0;
}

// The knob lists its second area first.
#define ALT_KNOB_AREA                                                                             \
  gf::parent({0, 226, 80, 80}), gf::tooltip("Altimeter Barometric Calibration Knob"),             \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, baro_knob), gf::child({0, 0, 80, 80}, gf::kStepCursor, gf::kKnobMask, baro_knob), \
      gf::parent_end()

#define ALT_BUG_AREA(X, Y, TIP, BUG)            \
  gf::parent({X, Y, 80, 80}), gf::tooltip(TIP), \
      gf::child({0, 0, 80, 80}, gf::kStepCursor, gf::kKnobMask, set_bug<&BUG>), gf::parent_end()

#define ALT_CENTRE_AREA gf::child({94, 91, 125, 125}, gf::kHandCursor, gf::kClickMask, centre_click)

gf::MouseRect alt_mouse[] = {
    gf::parent({}, kAltHelp),
    ALT_KNOB_AREA,
    ALT_BUG_AREA(0, 0, "Set Green Bug", alt_bug_green),
    ALT_BUG_AREA(229, 0, "Set Orange Bug", alt_bug_orange),
    ALT_BUG_AREA(229, 226, "Set Yellow Bug", alt_bug_yellow),
    ALT_CENTRE_AREA,
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect vc_alt_mouse[] = {
    gf::parent({}, kAltHelp),
    gf::parent_end(),
    gf::list_end(),
};

gf::MouseRect alt2_mouse[] = {
    gf::parent({}, kAltHelp), ALT_KNOB_AREA, ALT_CENTRE_AREA, gf::parent_end(), gf::list_end(),
};

// What the cover plate hides, by chain index; the face and the knob stay.
struct CoverLayout {
  int cover;
  int hidden[10];
  int hidden_count;
};
constexpr CoverLayout kAltCover = {10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}, 10};
constexpr CoverLayout kVcAltCover = {10, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9};
constexpr CoverLayout kAlt2Cover = {7, {1, 2, 3, 4, 5, 6, 9}, 7};

void follow_cover(gf::GaugeHeader* gauge, const CoverLayout& layout) {
  gf::Element* first = gf::first_element(gauge);
  bool on = covered();
  gf::show_if(first, layout.cover, on);
  for (int i = 0; i < layout.hidden_count; ++i) gf::show_if(first, layout.hidden[i], !on);
}

template <const CoverLayout& Layout>
void GAUGE_CALL altimeter_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) follow_cover(gauge, Layout);
}

}  // namespace

GAUGE_700(Alt, 125, alt_mouse, altimeter_callback<kAltCover>, alt.face, alt.face_again,
          alt.left_window, alt.right_window, alt.pointers.ten_thousands, alt.pointers.thousands,
          alt.pointers.hundreds, alt.yellow, alt.orange, alt.green, alt.cover, alt.knob, alt.text);
GAUGE_700(VC_ALT, 125, vc_alt_mouse, altimeter_callback<kVcAltCover>, vc_alt.face,
          vc_alt.face_again, vc_alt.left_window, vc_alt.right_window, vc_alt.pointers.ten_thousands,
          vc_alt.pointers.thousands, vc_alt.pointers.hundreds, vc_alt.yellow, vc_alt.orange,
          vc_alt.green, vc_alt.cover, vc_alt.knob);
GAUGE_700(Alt2, 125, alt2_mouse, altimeter_callback<kAlt2Cover>, alt2.blank, alt2.face,
          alt2.left_window, alt2.right_window, alt2.pointers.ten_thousands, alt2.pointers.thousands,
          alt2.pointers.hundreds, alt2.cover, alt2.knob, alt2.text);

}  // namespace core
