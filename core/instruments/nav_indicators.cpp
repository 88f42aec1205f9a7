// VOR1, VOR2 and their VC twins: course deviation indicators with glideslope
// needles on the NAV receivers; ADF_IND and VC_ADF_IND: the ADF bearing
// pointer over a card turned by hand; the blank knock-out plates that fill a
// hole where the panel designer leaves an instrument out.
#include "core/instruments/nav_indicators.h"

#include <cmath>

#include "core/avionics/adf.h"
#include "core/avionics/navcom.h"
#include "gauge_frame/gauge_frame.h"

namespace core {

double vor1_cover = 0.0, vor2_cover = 0.0, adf_cover = 0.0;
int readout_vor1 = 0, readout_vor2 = 0, readout_adf = 0;
double vor1_knob_picture = 0.0, vor2_knob_picture = 0.0, adf_knob_picture = 0.0;

constexpr double kLastKnobPicture = 7.0;

int toggled_readout(int flag) { return flag == 1 ? 0 : 1; }

namespace {

// The glideslope and deviation needles go dead with the instrument's power.
gf::FailureEntry electric_failures[] = {{0x14, 2}, {0, 0}};

// A picture for an icon, never a NaN or a value past the last picture: the
// host turns it into an index.
double knob_shown(double picture) {
  return picture >= 0.0 && picture <= kLastKnobPicture ? picture : 0.0;
}

// ---- course deviation indicators ---------------------------------------------

alignas(8) gf::TokenVar nav1_glideslope_valid = gf::token_var(44);
alignas(8) gf::TokenVar nav2_glideslope_valid = gf::token_var(53);

// What differs between the NAV1 and NAV2 indicators.
struct Cdi {
  double* power;
  double* cover;
  int* readout;
  double* knob_picture;
  gf::TokenVar* glideslope_valid;
  uint32_t course, deviation, glideslope, to_from;
  uint32_t face;
  uint32_t knob_down, knob_up;  // the left and the right click's key events
  uint32_t help;
  const char* tooltip;
};

// clang-format off
//                     power           cover        readout        knob picture
//                     glideslope valid        course dev  GS   TO/FROM face
//                     knob down, up  help   tooltip
constexpr Cdi kNav1 = {&navcom1_power, &vor1_cover, &readout_vor1, &vor1_knob_picture,
                       &nav1_glideslope_valid, 45,    40, 41,  43,     6400,
                       65663, 65662,  43890, "Omni Bearing Selector Knob NAV1"};
constexpr Cdi kNav2 = {&navcom2_power, &vor2_cover, &readout_vor2, &vor2_knob_picture,
                       &nav2_glideslope_valid, 54,    50, 882, 52,     16528,
                       65665, 65664,  43892, "Omni Bearing Selector Knob NAV2"};
// clang-format on

bool covered(const Cdi& c) { return *c.cover == 1.0; }

// A dead receiver centres both needles; so does a value that is no number.
template <const Cdi& C>
double GAUGE_CALL cdi_needle(gf::Element* e) {
  double v = reinterpret_cast<gf::NeedleElement*>(e)->token.value.f;
  if (*C.power == 0.0 || !std::isfinite(v)) return 0.0;
  return v;
}

template <const Cdi& C>
double GAUGE_CALL to_from_picture(gf::Element* e) {
  int32_t flag = reinterpret_cast<gf::IconElement700*>(e)->token.value.i;
  if (*C.power == 0.0) return 0.0;
  return flag == 1 || flag == 2 ? flag : 0.0;
}

template <const Cdi& C>
double GAUGE_CALL cdi_knob(gf::Element*) {
  return knob_shown(*C.knob_picture);
}

// The selected course in whole degrees. The twins print nothing; a course
// that is no number prints nothing rather than "nan".
template <const Cdi& C, bool Twin>
double GAUGE_CALL course_readout(gf::Element* e) {
  auto* text = reinterpret_cast<gf::StringElement*>(e);
  double course = text->token[0].value.f;
  if (!Twin && *C.readout == 1 && !covered(C) && std::isfinite(course))
    gf::write_text(text, "%3.0f", course);
  else
    gf::write_text(text, "%s", "");
  return course;
}

template <const Cdi& C>
uint32_t GAUGE_CALL obs_knob(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    gf::send_key_event(C.knob_down, 0);
    *C.knob_picture = knob_picture_down(*C.knob_picture);
  } else if (flags == gf::kRightClick) {
    gf::send_key_event(C.knob_up, 0);
    *C.knob_picture = knob_picture_up(*C.knob_picture);
  }
  return 1;
}

// The knob's second area turns it down on any call, as the left click does.
template <const Cdi& C>
uint32_t GAUGE_CALL obs_knob_second_area(gf::MousePosition*, uint32_t) {
  gf::send_key_event(C.knob_down, 0);
  *C.knob_picture = knob_picture_down(*C.knob_picture);
  return 1;
}

template <const Cdi& C>
uint32_t GAUGE_CALL cdi_face_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    if (!covered(C)) *C.readout = toggled_readout(*C.readout);
  } else if (flags == gf::kRightClick) {
    *C.cover = toggled_cover(*C.cover);
  }
  return 0;
}

// Chain indexes of the face.
enum CdiPart {
  kCdiFaceAgain = 1,
  kCdiGlideslopeFlag = 2,
  kCdiCourseIndex = 7,
  kCdiKnob = 8,
  kCdiCover = 9,
  kCdiReadout = 10,
};

// Each placement needs its own records, which the host writes into, so every
// gauge has its own instance of the face it shows.
template <const Cdi& C, bool Twin>
struct CdiFace {
  gf::StaticImageElement face = gf::static_image(C.face, {}, 0x4001);
  gf::IconElement700 face_again = gf::plain_icon(C.face, {}, 0x4003);
  gf::IconElement700 glideslope_flag = gf::plain_icon(6448, {108, 77}, 0x4003);
  gf::IconElement700 to_from =
      gf::icon(6496, 3, {80, 111}, 0x4003, C.to_from, 3, to_from_picture<C>);
  // The card turns against the course: the selected course stands at the top.
  gf::NonlinearityEntry card_table[4] = {
      {90, 0, 360, {}}, {150, 89, 270, {}}, {90, 150, 180, {}}, {89, 0, 0, {}}};
  gf::NeedleElement card =
      gf::needle(6512, {90, 89}, {74, 74}, 0x4083, C.course, nullptr, card_table);
  gf::NonlinearityEntry glideslope_table[3] = {
      {126, 59, -127, {}}, {150, 89, 0, {}}, {126, 120, 127, {}}};
  gf::NeedleElement glideslope = gf::needle(6432, {40, 89}, {0, 2}, 0x4083, C.glideslope,
                                            cdi_needle<C>, glideslope_table, 3, electric_failures);
  gf::NonlinearityEntry deviation_table[3] = {
      {133, 99, 127, {}}, {90, 150, 0, {}}, {47, 101, -127, {}}};
  gf::NeedleElement deviation = gf::needle(6480, {90, 40}, {0, 2}, 0x4083, C.deviation,
                                           cdi_needle<C>, deviation_table, 3, electric_failures);
  gf::IconElement700 course_index = gf::plain_icon(6288, {84, 35}, 0x4003);
  gf::IconElement700 knob = gf::icon(6464, 8, {10, 141}, 0x3, 0, 3, cdi_knob<C>);
  gf::IconElement700 cover = gf::plain_icon(6528, {}, 0x3);
  gf::StringElement readout =
      gf::string_element({120, 145}, 60, 50, {0x00FFFF, 0x000000, 0x00FFFF}, gf::kArialBold, 0x5, 3,
                         course_readout<C, Twin>, C.course, 0, 0, 0x7);
};

CdiFace<kNav1, false> vor1;
CdiFace<kNav2, false> vor2;
CdiFace<kNav1, true> vc_vor1;
CdiFace<kNav2, true> vc_vor2;

#define CDI_MOUSE(C)                                                                              \
  gf::parent({}, C.help), gf::parent({0, 131, 50, 50}), gf::tooltip(C.tooltip),                   \
      gf::child({0, 0, 45, 45}, gf::kStepCursor, gf::kKnobMask, obs_knob<C>),                     \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, obs_knob_second_area<C>), gf::parent_end(), \
      gf::child({0, 0, 180, 124}, gf::kHandCursor, gf::kClickMask, cdi_face_click<C>),            \
      gf::parent_end(), gf::list_end()

gf::MouseRect vor1_mouse[] = {CDI_MOUSE(kNav1)};
gf::MouseRect vor2_mouse[] = {CDI_MOUSE(kNav2)};
gf::MouseRect vc_vor1_mouse[] = {gf::parent({}, kNav1.help), gf::parent_end(), gf::list_end()};
gf::MouseRect vc_vor2_mouse[] = {gf::parent({}, kNav2.help), gf::parent_end(), gf::list_end()};

// The flag warns while there is no glideslope signal. A signal word that is
// no number cannot be trusted, so it warns as well.
template <const Cdi& C>
void GAUGE_CALL cdi_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  double valid = gf::read_float(*C.glideslope_valid);
  bool on = covered(C);
  gf::show_if(first, kCdiCover, on);
  gf::show_if(first, kCdiReadout, !on && *C.readout == 1);
  for (int n = kCdiFaceAgain; n <= kCdiCourseIndex; ++n) gf::show_if(first, n, !on);
  if (!on && valid != 0.0 && !std::isnan(valid)) gf::hide_element(first, kCdiGlideslopeFlag);
  gf::show_element(first, kCdiKnob);
}

// ---- ADF bearing indicators ---------------------------------------------------

constexpr uint32_t kCardHeading = 22;  // the card's heading, set with the knob
constexpr uint32_t kAdfBearing = 39;   // relative bearing of the station, degrees
constexpr uint32_t kCardDown = 65881;  // left click on the knob
constexpr uint32_t kCardUp = 65882;    // right click
constexpr uint32_t kAdfHelp = 43776;   // 0xAB00
constexpr double kParked = 90.0;       // pointing right, away from any station ahead

bool adf_covered() { return adf_cover == 1.0; }

// The pointer parks with the receiver off, its T12D selector at off or the
// frequency outside the T12D's band; the needle test sweeps it one degree
// per update of every indicator on screen. A value that is no number parks
// it too.
double GAUGE_CALL adf_needle(gf::Element* e) {
  double v = reinterpret_cast<gf::NeedleElement*>(e)->token.value.f;
  if (adf_power == 0 || t12d_mode == 0.0) v = kParked;
  if (adf_out_of_band == 1.0) v = kParked;
  if (adf_test_active == 1.0) {
    v = adf_test_needle;
    adf_test_needle += 1.0;
  }
  return std::isfinite(v) ? v : kParked;
}

double GAUGE_CALL adf_knob(gf::Element*) { return knob_shown(adf_knob_picture); }

template <bool Twin>
double GAUGE_CALL card_readout(gf::Element* e) {
  auto* text = reinterpret_cast<gf::StringElement*>(e);
  double heading = text->token[0].value.f;
  if (!Twin && readout_adf == 1 && !adf_covered() && std::isfinite(heading))
    gf::write_text(text, "%3.0f", heading);
  else
    gf::write_text(text, "%s", "");
  return heading;
}

uint32_t GAUGE_CALL card_knob(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    gf::send_key_event(kCardDown, 0);
    adf_knob_picture = knob_picture_down(adf_knob_picture);
  } else if (flags == gf::kRightClick) {
    gf::send_key_event(kCardUp, 0);
    adf_knob_picture = knob_picture_up(adf_knob_picture);
  }
  return 0;
}

uint32_t GAUGE_CALL card_knob_second_area(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kCardDown, 0);
  adf_knob_picture = knob_picture_down(adf_knob_picture);
  return 0;
}

uint32_t GAUGE_CALL adf_face_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick) {
    if (!adf_covered()) readout_adf = toggled_readout(readout_adf);
  } else if (flags == gf::kRightClick) {
    adf_cover = toggled_cover(adf_cover);
  }
  return 0;
}

enum AdfPart {
  kAdfCard = 1,
  kAdfNeedle = 2,
  kAdfKnob = 3,
  kAdfLubber = 4,
  kAdfCover = 5,
  kAdfReadout = 6
};

template <bool Twin>
struct AdfFace {
  gf::StaticImageElement face = gf::static_image(16768, {}, 0x4001);
  gf::SpriteElement card =
      gf::sprite(16672, {27, 25}, {101, 99}, 0x4083, {0, 0, 0, 0, nullptr, kCardHeading, 1.0});
  gf::NeedleElement needle =
      gf::needle(16704, {101, 99}, {10, 52}, 0x4083, kAdfBearing, adf_needle, 3, electric_failures);
  gf::IconElement700 knob = gf::icon(16720, 8, {10, 160}, 0x3, 0, 3, adf_knob);
  gf::IconElement700 lubber = gf::plain_icon(21040, {95, 13}, 0x4003);
  gf::IconElement700 cover = gf::plain_icon(16752, {}, 0x3);
  gf::StringElement readout =
      gf::string_element({125, 140}, 60, 50, {0x00FFFF, 0x000000, 0x000000}, gf::kArialBold, 0x5, 3,
                         card_readout<Twin>, kCardHeading, 0, 0, 0x7);
};

AdfFace<false> adf_ind;
AdfFace<true> vc_adf_ind;

gf::MouseRect adf_ind_mouse[] = {
    gf::parent({}, kAdfHelp),
    gf::parent({7, 151, 50, 50}),
    gf::tooltip("ADF Heading Adjust Knob"),
    gf::child({0, 0, 50, 50}, gf::kStepCursor, gf::kKnobMask, card_knob),
    gf::child({}, gf::kSecondCursor, gf::kKnobMask, card_knob_second_area),
    gf::parent_end(),
    gf::child({29, 29, 140, 120}, gf::kHandCursor, gf::kHeldMask, adf_face_click),
    gf::parent_end(),
    gf::list_end(),
};
gf::MouseRect vc_adf_ind_mouse[] = {gf::parent({}, kAdfHelp), gf::parent_end(), gf::list_end()};

void GAUGE_CALL adf_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  bool on = adf_covered();
  gf::show_if(first, kAdfCover, on);
  gf::show_if(first, kAdfReadout, !on && readout_adf == 1);
  for (int n : {kAdfCard, kAdfNeedle, kAdfLubber}) gf::show_if(first, n, !on);
  gf::show_element(first, kAdfKnob);
}

// ---- knock-out plates ----------------------------------------------------------

// A plate only fills its hole: nothing to click, nothing to do.
void GAUGE_CALL plate_callback(gf::GaugeHeader*, int32_t, uint32_t) {}

gf::MouseRect adfind_ko_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::MouseRect clock_ko_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::MouseRect tach_ko_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::MouseRect vor1_ko_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::MouseRect vor2_ko_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};

gf::StaticImageElement adfind_ko_plate = gf::static_image(16944, {}, 0x1);
gf::StaticImageElement clock_ko_plate = gf::static_image(16960, {}, 0x1);
gf::StaticImageElement tach_ko_plate = gf::static_image(16976, {}, 0x1);
gf::StaticImageElement vor1_ko_plate = gf::static_image(16992, {}, 0x1);
gf::StaticImageElement vor2_ko_plate = gf::static_image(17008, {}, 0x1);

}  // namespace

#define CDI_GAUGE(NAME, FACE, MOUSE, C)                                                          \
  GAUGE_700(NAME, 180, MOUSE, cdi_callback<C>, FACE.face, FACE.face_again, FACE.glideslope_flag, \
            FACE.to_from, FACE.card, FACE.glideslope, FACE.deviation, FACE.course_index,         \
            FACE.knob, FACE.cover, FACE.readout)

CDI_GAUGE(VOR1, vor1, vor1_mouse, kNav1);
CDI_GAUGE(VOR2, vor2, vor2_mouse, kNav2);
CDI_GAUGE(VC_VOR1, vc_vor1, vc_vor1_mouse, kNav1);
CDI_GAUGE(VC_VOR2, vc_vor2, vc_vor2_mouse, kNav2);

#define ADF_GAUGE(NAME, FACE, MOUSE)                                                      \
  GAUGE_700(NAME, 200, MOUSE, adf_callback, FACE.face, FACE.card, FACE.needle, FACE.knob, \
            FACE.lubber, FACE.cover, FACE.readout)

ADF_GAUGE(ADF_IND, adf_ind, adf_ind_mouse);
ADF_GAUGE(VC_ADF_IND, vc_adf_ind, vc_adf_ind_mouse);

GAUGE_700(ADFIND_KO, 130, adfind_ko_mouse, plate_callback, adfind_ko_plate);
GAUGE_700(CLOCK_KO, 93, clock_ko_mouse, plate_callback, clock_ko_plate);
GAUGE_700(TACH_KO, 131, tach_ko_mouse, plate_callback, tach_ko_plate);
GAUGE_700(VOR1_KO, 131, vor1_ko_mouse, plate_callback, vor1_ko_plate);
GAUGE_700(VOR2_KO, 126, vor2_ko_mouse, plate_callback, vor2_ko_plate);

}  // namespace core
