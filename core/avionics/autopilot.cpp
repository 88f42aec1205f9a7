// AP (Century 21 single-axis autopilot), NAVOMATIC_300_AP and NAVGPS.
#include "core/avionics/autopilot.h"

#include <cmath>

#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace core {

namespace {
// Century 21 rocker picture: 0 after the master engaged, 1 after it
// disengaged, 2 neutral.
int32_t ap_rocker_picture = 2;
// The master (token 103, truncated) as last seen, one value per autopilot:
// with both on a panel, each must see every master change once, whichever
// runs first and whether or not the other's window is open.
int32_t ap_master_seen = 0;
// Kept apart from the Century 21's copy: nm_callback compares and stores this one, ap_callback the
// other, so neither gauge uses up a change before the other has seen it.
int32_t navomatic_master_seen = 0;
// Clock second at which the rocker returns to neutral.
int32_t ap_rocker_release = 0;
// The Navomatic's NAV intercept latch, 0.0 or 1.0.
double navomatic_intercept = 0.0;
// Token 848 (truncated) as NAVGPS last saw it.
int32_t nav_gps_seen = 0;
}  // namespace

}  // namespace core

namespace {

// Several values here are read by more than one gauge, for instance the approach and back course
// modes by both autopilots. An id added here also needs a member in Tokens and a case in value().
constexpr uint32_t kMasterToken = 103, kNavToken = 105, kHeadingToken = 106, kApproachToken = 112,
                   kBackCourseToken = 113, kInterceptToken = 49, kSecondToken = 5, kGpsToken = 848;

// The toggles flip whatever state the simulator holds, so a handler that wants one particular
// result reads the mode token first, as ap_heading does before it sends kNavToggle. The on and off
// pairs are chosen from a state already read.
constexpr uint32_t kMasterToggle = 65580, kHeadingToggle = 65798, kNavToggle = 65729,
                   kApproachOff = 65723, kBackCourseOff = 65728, kBackCourseOn = 65814,
                   kApproachOn = 65818, kHeadingSelect = 65819, kNavCapture = 65811,
                   kInterceptOn = 66106, kInterceptOff = 66107, kGpsToggle = 66375;

// Odd host values (NaN, infinities, out of range) truncate to 0 rather than
// to whatever the conversion happens to give.
int32_t truncated(double v) {
  // The lower bound is one below the smallest int32_t because truncation goes toward zero:
  // -2147483648.5 still becomes -2147483648, which fits. The test has to come before the cast,
  // since converting a NaN or an out-of-range double to an integer is undefined.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
  return int32_t(v);
}

// One set of token variables for all three gauges in this file, reached through value(). The
// picture callbacks of the Navomatic's buttons read the token inside their own element instead.
struct Tokens {
  gf::TokenVar master = gf::token_var(kMasterToken);
  gf::TokenVar nav = gf::token_var(kNavToken);
  gf::TokenVar heading = gf::token_var(kHeadingToken);
  gf::TokenVar approach = gf::token_var(kApproachToken);
  gf::TokenVar back_course = gf::token_var(kBackCourseToken);
  gf::TokenVar intercept = gf::token_var(kInterceptToken);
  gf::TokenVar second = gf::token_var(kSecondToken);
  gf::TokenVar gps = gf::token_var(kGpsToken);
};
Tokens tokens;

// Maps an id to its variable in `tokens`. An id without a case of its own falls to the default and
// reads the GPS token, so a forgotten case gives a wrong value and no error.
double value(uint32_t id) {
  switch (id) {
    case kMasterToken:
      return gf::read_float(tokens.master);
    case kNavToken:
      return gf::read_float(tokens.nav);
    case kHeadingToken:
      return gf::read_float(tokens.heading);
    case kApproachToken:
      return gf::read_float(tokens.approach);
    case kBackCourseToken:
      return gf::read_float(tokens.back_course);
    case kInterceptToken:
      return gf::read_float(tokens.intercept);
    case kSecondToken:
      return gf::read_float(tokens.second);
    default:
      return gf::read_float(tokens.gps);
  }
}

// Exactly one event per press: approach off, or the sequence on through back
// course when that is engaged.
void approach_press() {
  // Any reading other than zero counts as engaged. With approach 1 the press sends kApproachOff;
  // with approach 0 and back course 1 it sends kBackCourseOn; with both 0 it sends kApproachOn.
  if (value(kApproachToken) != 0)
    gf::send_key_event(kApproachOff, 0);
  else
    gf::send_key_event(value(kBackCourseToken) != 0 ? kBackCourseOn : kApproachOn, 0);
}

// Serves the buttons of both autopilots. It makes no sound, because the Century 21 clicks when the
// token changes while the Navomatic's handler clicks before calling this.
void back_course_press() {
  gf::send_key_event(value(kBackCourseToken) != 0 ? kBackCourseOff : kBackCourseOn, 0);
}

// ---- Century 21 ---------------------------------------------------------------

enum ApElement { kBcLamp = 2, kAprLamp = 3, kNavLamp = 4, kHdgLamp = 5 };

// The mode tokens in click order, with the value each had at the last update,
// truncated as the master is: a reading that is no number (never equal to
// itself) would otherwise click on every update.
constexpr uint32_t kModeTokens[4] = {kHeadingToken, kNavToken, kApproachToken, kBackCourseToken};
// Runs parallel to kModeTokens, so index 2 is approach in both. Filled at install, so that a mode
// already engaged by then does not click on the first update.
int32_t mode_seen[4];

// Only sends the event and leaves the picture alone. ap_callback moves the rocker once the master
// token changes, so it follows changes made from elsewhere too.
uint32_t GAUGE_CALL ap_rocker(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kMasterToggle, 0);
  return 0;
}

// HDG and NAV exclude each other: the other hold goes off first.
uint32_t GAUGE_CALL ap_heading(gf::MousePosition*, uint32_t) {
  // With NAV on and HDG off this sends two events, NAV off and then HDG on. With HDG already on
  // and NAV off only the second goes out, and it releases heading hold.
  if (value(kNavToken) != 0) gf::send_key_event(kNavToggle, 0);
  gf::send_key_event(kHeadingToggle, 0);
  return 0;
}

// Mirror of ap_heading: a heading hold in force is toggled off before NAV hold is toggled.
uint32_t GAUGE_CALL ap_nav(gf::MousePosition*, uint32_t) {
  if (value(kHeadingToken) != 0) gf::send_key_event(kHeadingToggle, 0);
  gf::send_key_event(kNavToggle, 0);
  return 0;
}

uint32_t GAUGE_CALL ap_approach(gf::MousePosition*, uint32_t) {
  approach_press();
  return 0;
}

uint32_t GAUGE_CALL ap_back_course(gf::MousePosition*, uint32_t) {
  back_course_press();
  return 0;
}

// Picks one of the rocker's three pictures from the state ap_callback keeps; the element has token
// 0 and its value is not consulted.
double GAUGE_CALL rocker_picture(gf::Element*) { return core::ap_rocker_picture; }

// The order must match kWords in annunciator(), which is indexed by these values.
enum Annunciator { kOn, kHdg, kNav, kApr, kRev };

template <Annunciator A>
double GAUGE_CALL annunciator(gf::Element* element) {
  auto* text = reinterpret_cast<gf::StringElement*>(element);
  double first = gf::read_float(text->token[0]);
  // Any non-zero reading lights the word, whereas the lamps in ap_callback ask for exactly 1.0.
  bool lit = first != 0;
  // Approach with back course engaged reads as back course only.
  if (A == kApr) lit = lit && gf::read_float(text->token[1]) == 0;
  static const char* const kWords[] = {"ON ", "HDG", "NAV", "APR", "REV"};
  // The words are padded to three characters, the length given to annunciator_string(). An unlit
  // annunciator writes an empty string, so the old word does not stay in the window.
  gf::write_text(text, "%s", lit ? kWords[A] : "");
  return first;
}

// Install records the current readings as already seen; each pre-update then compares against
// them, plays the clicks, times the rocker and sets the lamps.
void GAUGE_CALL ap_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  using namespace core;
  switch (service) {
    case gf::kServiceInstall:
      // Wrapped into 0 to 59 because the release is found by equality with the clock second: at
      // second 59 the sum is 60, which becomes 0. Adding 60 before the second remainder keeps a
      // negative reading in range, since % keeps the sign in C++.
      ap_rocker_release = (truncated(value(kSecondToken) + 1) % 60 + 60) % 60;
      ap_master_seen = truncated(value(kMasterToken));
      for (int i = 0; i < 4; ++i) mode_seen[i] = truncated(value(kModeTokens[i]));
      break;
    case gf::kServicePreUpdate: {
      // Clicks come from the token change and not from the button handlers, so a mode changed by
      // other means clicks as well. Going from HDG to NAV changes two tokens and starts the sound
      // twice if both change between the same two updates.
      for (int i = 0; i < 4; ++i) {
        int32_t v = truncated(value(kModeTokens[i]));
        if (v != mode_seen[i]) {
          sound_play(snd_knob, 0);
          mode_seen[i] = v;
        }
      }
      int32_t s = truncated(value(kSecondToken));
      int32_t m = truncated(value(kMasterToken));
      // The change is tested before the release, so a new master change restarts the hold even in
      // the second when the previous one would have ended. A change at second 20 shows the pressed
      // picture until the clock reads 21, up to one second later.
      if (m != ap_master_seen) {
        ap_master_seen = m;
        ap_rocker_release = ((s + 1) % 60 + 60) % 60;
        ap_rocker_picture = m == 0 ? 1 : 0;
      } else if (ap_rocker_release == s) {
        ap_rocker_picture = 2;
      }
      gf::Element* first = gf::first_element(gauge);
      gf::show_if(first, kHdgLamp, value(kHeadingToken) == 1.0);
      gf::show_if(first, kNavLamp, value(kNavToken) == 1.0);
      // The order of these two blocks decides the outcome when both modes read 1.0: this one shows
      // APR, then the back course block shows BC and hides APR again, leaving BC alone lit. With
      // approach 1 and back course 0, APR stays lit.
      if (value(kApproachToken) == 1.0) {
        gf::show_element(first, kAprLamp);
        gf::hide_element(first, kBcLamp);
      } else {
        gf::hide_element(first, kAprLamp);
      }
      if (value(kBackCourseToken) == 1.0) {
        gf::show_element(first, kBcLamp);
        gf::hide_element(first, kAprLamp);
      } else {
        gf::hide_element(first, kBcLamp);
      }
      break;
    }
    default:
      break;
  }
}

gf::FailureEntry annunciator_failures[] = {{21, 3}, {0, 0}};

constexpr gf::Colours kAnnunciatorColours{0x0B7AC0, 0x000000, 0x00FFFF};

// Common size, colours and font of the five words. token1 matters only to a callback that reads
// the element's second token.
gf::StringElement annunciator_string(gf::Pos at, gf::ElementCallback callback, uint32_t token0,
                                     uint32_t token1 = 0) {
  return gf::string_element(at, 53, 27, kAnnunciatorColours, gf::kArialBold, 0x25, 3, callback,
                            token0, token1, 0, 0x7, annunciator_failures);
}

// Storage for the elements that the GAUGE_700 line below names one by one; their order in that
// list, not here, gives the indices in ApElement.
struct ApElements {
  gf::StaticImageElement faceplate = gf::static_image(13072, {0, 0}, 0x4001);
  gf::IconElement700 rocker = gf::icon(13056, 3, {25, 29}, 0x4003, 0, 3, rocker_picture);
  gf::IconElement700 bc_lamp = gf::plain_icon(13088, {336, 105}, 0x4003);
  gf::IconElement700 apr_lamp = gf::plain_icon(13088, {272, 105}, 0x4003);
  gf::IconElement700 nav_lamp = gf::plain_icon(13088, {203, 105}, 0x4003);
  gf::IconElement700 hdg_lamp = gf::plain_icon(13088, {136, 105}, 0x4003);
  gf::StringElement rev =
      annunciator_string({342, 25}, annunciator<kRev>, kBackCourseToken, kApproachToken);
  // Needs the back course token as its second one: annunciator<kApr> reads token[1] to blank APR
  // while back course is engaged.
  gf::StringElement apr =
      annunciator_string({295, 25}, annunciator<kApr>, kApproachToken, kBackCourseToken);
  gf::StringElement nav = annunciator_string({239, 25}, annunciator<kNav>, kNavToken);
  gf::StringElement hdg = annunciator_string({182, 25}, annunciator<kHdg>, kHeadingToken);
  gf::StringElement on = annunciator_string({136, 25}, annunciator<kOn>, kMasterToken);
};
ApElements ap;

// Expands to four table entries: a parent box placed at X, its tooltip, a clickable child and the
// parent's end. The child starts at 0, 0 because its box is relative to the parent, so moving a
// button means changing X only.
#define AP_BUTTON(X, TEXT, HANDLER)               \
  gf::parent({X, 8, 52, 132}), gf::tooltip(TEXT), \
      gf::child({0, 0, 52, 132}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()

// The outer parent gives the whole panel its tooltip and the buttons nest inside it. Each parent
// needs its parent_end(), and list_end() must stay last.
gf::MouseRect ap_mouse[] = {
    gf::parent(),
    gf::tooltip("Century 21 single-axis autopilot"),
    AP_BUTTON(22, "Autopilot On/Off Rocker Switch", ap_rocker),
    AP_BUTTON(133, "Autopilot Heading Hold Switch", ap_heading),
    AP_BUTTON(200, "Autopilot Nav Hold Switch", ap_nav),
    AP_BUTTON(268, "Autopilot Approach Switch", ap_approach),
    AP_BUTTON(335, "Autopilot Backcourse Switch", ap_back_course),
    gf::parent_end(),
    gf::list_end(),
};

// ---- Navomatic 300 ------------------------------------------------------------

uint32_t GAUGE_CALL nm_hi_sensitivity(gf::MousePosition*, uint32_t) {
  // The Navomatic's handlers click for themselves, since nm_callback watches the master alone and
  // not the mode tokens.
  core::sound_play(core::snd_knob, 0);
  approach_press();
  return 0;
}

uint32_t GAUGE_CALL nm_back_course(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  back_course_press();
  return 0;
}

uint32_t GAUGE_CALL nm_intercept(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  double& latch = core::navomatic_intercept;
  // Holds exactly 0.0 or 1.0, which is what lets the rest of this code compare it with ==. The
  // event that follows goes by the new value: from 0.0 the latch becomes 1.0 and kInterceptOn is
  // sent.
  latch = latch == 0.0 ? 1.0 : 0.0;
  gf::send_key_event(latch == 1.0 ? kInterceptOn : kInterceptOff, 0);
  gf::send_key_event(kHeadingSelect, 0);
  return 0;
}

uint32_t GAUGE_CALL nm_heading(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  gf::send_key_event(kHeadingSelect, 0);
  // While the intercept is latched, the press gives up the latch instead of toggling heading hold.
  // Clearing it also stops the capture requests in nm_callback and lets hold_picture show the
  // holds as pressed again.
  if (core::navomatic_intercept == 1.0) {
    core::navomatic_intercept = 0.0;
    gf::send_key_event(kInterceptOn, 0);
    gf::send_key_event(kHeadingSelect, 0);
  } else {
    gf::send_key_event(kHeadingToggle, 0);
  }
  return 0;
}

uint32_t GAUGE_CALL nm_nav_track(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kInterceptOff, 0);
  core::sound_play(core::snd_knob, 0);
  // A latched intercept turns the press into a request to capture and drops the latch; otherwise
  // the press toggles NAV hold.
  if (core::navomatic_intercept == 1.0) {
    core::navomatic_intercept = 0.0;
    gf::send_key_event(kInterceptOff, 0);
    gf::send_key_event(kNavCapture, 0);
  } else {
    gf::send_key_event(kNavToggle, 0);
  }
  return 0;
}

// Valid only for elements that really are IconElement700, because the cast is unchecked. The
// picture callbacks that use it are attached to icons made by gf::icon.
gf::TokenVar& icon_token(gf::Element* element) {
  return reinterpret_cast<gf::IconElement700*>(element)->token;
}

// Reduces any non-zero master reading to picture 1, as the icon has just two pictures.
double GAUGE_CALL master_picture(gf::Element* e) {
  return gf::read_float(icon_token(e)) != 0 ? 1.0 : 0.0;
}
// Heading select and NAV track show released while the intercept is latched.
double GAUGE_CALL hold_picture(gf::Element* e) {
  return gf::read_float(icon_token(e)) == 1.0 && core::navomatic_intercept == 0.0 ? 1.0 : 0.0;
}
// Approach and back course can both read 1.0; then this button shows released and the back course
// button shows pressed, the same precedence the Century 21 gives its APR and REV words.
double GAUGE_CALL hi_sensitivity_picture(gf::Element* e) {
  return gf::read_float(icon_token(e)) == 1.0 && value(kBackCourseToken) == 0.0 ? 1.0 : 0.0;
}
double GAUGE_CALL back_course_picture(gf::Element* e) {
  return gf::read_float(icon_token(e)) != 0 ? 1.0 : 0.0;
}
// The latch doubles as the picture number, 0 released and 1 pressed.
double GAUGE_CALL intercept_picture(gf::Element*) { return core::navomatic_intercept; }

void GAUGE_CALL nm_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  using namespace core;
  switch (service) {
    case gf::kServiceInstall:
      // Takes the present master state as seen, so an autopilot already engaged at install does
      // not click on the first update.
      navomatic_master_seen = truncated(value(kMasterToken));
      break;
    case gf::kServicePreUpdate: {
      // Compared truncated, as stored: an odd reading must not click every update.
      int32_t master = truncated(value(kMasterToken));
      if (master != navomatic_master_seen) {
        sound_play(snd_knob, 0);
        navomatic_master_seen = master;
        // Disengaging the autopilot drops the intercept.
        if (navomatic_master_seen == 0) navomatic_intercept = 0.0;
      }
      // With the latch at 1.0, a non-zero signal and NAV at 0, a capture event goes out on each
      // update. Once NAV reads non-zero the requests stop, but the latch stays set until a button
      // or a master disengagement clears it.
      double signal = value(kInterceptToken);
      double nav = value(kNavToken);
      // Until NAV hold engages, keep asking the simulator to capture.
      if (navomatic_intercept == 1.0 && signal != 0 && nav == 0) gf::send_key_event(kNavCapture, 0);
      break;
    }
    default:
      break;
  }
}

// The five mode buttons share one bitmap with two pictures, so their callbacks must return 0.0 or
// 1.0.
gf::IconElement700 button(gf::Pos at, uint32_t token, gf::ElementCallback callback) {
  return gf::icon(21872, 2, at, 0x3, token, 3, callback);
}

struct NavomaticElements {
  gf::StaticImageElement faceplate = gf::static_image(21856, {0, 0}, 0x1);
  gf::IconElement700 master = gf::icon(21840, 2, {94, 99}, 0x3, kMasterToken, 3, master_picture);
  gf::IconElement700 heading = button({121, 35}, kHeadingToken, hold_picture);
  gf::IconElement700 nav_track = button({199, 35}, kNavToken, hold_picture);
  gf::IconElement700 hi_sensitivity = button({242, 35}, kApproachToken, hi_sensitivity_picture);
  gf::IconElement700 back_course = button({281, 35}, kBackCourseToken, back_course_picture);
  // Has no token: its state is the gauge's own latch, which intercept_picture returns directly.
  gf::IconElement700 intercept = button({164, 35}, 0, intercept_picture);
};
NavomaticElements navomatic;

#define NM_BUTTON(X, TEXT, HANDLER)               \
  gf::parent({X, 12, 35, 60}), gf::tooltip(TEXT), \
      gf::child({0, 0, 35, 60}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()

// The master switch sends its event straight from the table and has no handler, so its click comes
// from nm_callback when the token changes.
gf::MouseRect navomatic_mouse[] = {
    gf::parent(),
    gf::tooltip("Cessna 300 Navomatic"),
    gf::parent({87, 90, 50, 60}),
    gf::tooltip("Master Switch"),
    gf::event_child({0, 0, 50, 60}, gf::kHandCursor, gf::kClickMask, kMasterToggle),
    gf::parent_end(),
    NM_BUTTON(122, "Heading Select", nm_heading),
    NM_BUTTON(204, "Nav Track", nm_nav_track),
    NM_BUTTON(243, "Hi Sensitivity", nm_hi_sensitivity),
    NM_BUTTON(282, "Back Course", nm_back_course),
    NM_BUTTON(165, "Nav Intercept", nm_intercept),
    gf::parent_end(),
    gf::list_end(),
};

// ---- NAV/GPS switch -----------------------------------------------------------

enum NavGpsElement { kTowardNav = 1, kTowardGps = 2 };

// Sends the toggle only; the click and the lever follow in nav_gps_callback when the token has
// changed.
uint32_t GAUGE_CALL nav_gps_switch(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kGpsToggle, 0);
  return 0;
}

void GAUGE_CALL nav_gps_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  switch (service) {
    case gf::kServiceInstall:
      core::nav_gps_seen = truncated(value(kGpsToken));
      break;
    case gf::kServicePreUpdate: {
      // Read once per update, so the click and the lever picture go by the same value.
      double gps = value(kGpsToken);
      // Compared truncated, like the autopilots' tokens, so an odd reading
      // clicks once at most.
      if (truncated(gps) != core::nav_gps_seen) {
        core::sound_play(core::snd_click, 0);
        core::nav_gps_seen = truncated(gps);
      }
      gf::Element* first = gf::first_element(gauge);
      // The two conditions are opposites, so exactly one lever picture is shown. A reading that is
      // neither 0 nor 1, NaN included, shows the NAV side.
      gf::show_if(first, kTowardNav, gps != 1.0);
      gf::show_if(first, kTowardGps, gps == 1.0);
      break;
    }
    default:
      break;
  }
}

struct NavGpsElements {
  gf::StaticImageElement plate = gf::static_image(21760, {0, 0}, 0x1);
  gf::IconElement700 toward_nav = gf::plain_icon(21792, {0, 0}, 0x3);
  gf::IconElement700 toward_gps = gf::plain_icon(21776, {0, 0}, 0x3);
};
NavGpsElements nav_gps;

gf::MouseRect nav_gps_mouse[] = {
    gf::parent({}, 0xAB4D),
    gf::child({0, 0, 77, 24}, gf::kHandCursor, gf::kClickMask, nav_gps_switch),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

// The order is binding: ApElement counts positions in this list from the faceplate at 0, so
// bc_lamp must stay at 2, apr_lamp at 3, nav_lamp at 4 and hdg_lamp at 5. Add new elements at the
// end or renumber the enum.
GAUGE_700(AP, 313, ap_mouse, ap_callback, ap.faceplate, ap.rocker, ap.bc_lamp, ap.apr_lamp,
          ap.nav_lamp, ap.hdg_lamp, ap.rev, ap.apr, ap.nav, ap.hdg, ap.on);
GAUGE_700(NAVOMATIC_300_AP, 433, navomatic_mouse, nm_callback, navomatic.faceplate,
          navomatic.master, navomatic.heading, navomatic.nav_track, navomatic.hi_sensitivity,
          navomatic.back_course, navomatic.intercept);
// toward_nav and toward_gps must keep positions 1 and 2, the values of NavGpsElement.
GAUGE_700(NAVGPS, 77, nav_gps_mouse, nav_gps_callback, nav_gps.plate, nav_gps.toward_nav,
          nav_gps.toward_gps);

}  // namespace core
