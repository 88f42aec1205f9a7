// The ADF receiver in its three models. The simulator owns the active
// frequency: the KR87 keeps a standby frequency and two timers of its own and
// sets the active one by value; the drum sets send the simulator's step events
// and only read the frequency back for their drums and the band lamp.
#include "core/avionics/adf.h"

#include <array>

#include "core/avionics/radio_values.h"
#include "core/controls/electrical.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"
#include "gauge_frame/kept_text.h"

namespace core {

int32_t adf_power = 1;
uint32_t adf_saved_freq = 0;
// Until the pilot or a transfer changes it, the standby window reads 0414.0.
uint32_t adf_standby_freq = 414, adf_standby_fraction = 0;
int32_t kr87_ant_mode = 0, kr87_bfo = 0;
int32_t kr87_mode_flt = 0, kr87_mode_et = 0;
uint32_t flt_hours = 0, flt_minutes = 0, flt_seconds = 0;
uint32_t et_minutes = 0, et_seconds = 0;
int32_t flt_running = 0, et_running = 0;
int32_t flt_colon = 1, et_colon = 1;
// The timers compare the clock with these for inequality only, so the value they hold while a
// timer stands still does not matter to the others.
int32_t flt_last_second = 0, et_last_second = 0;
double t12d_mode = 1.0, t12d_band = 1.0;
double adf_out_of_band = 0.0;
double adf_test_active = 0.0, adf_test_needle = 0.0;
// Position 2 is neither the tone (0) nor the needle test (3), so the Cessna starts with both off.
int32_t c300_adf_mode = 2;

}  // namespace core

namespace {

using core::radio::low_word;

constexpr uint32_t kSetFrequency = 65714;
constexpr uint32_t kToggleHalfKilohertz = 66454;
// Already in the BCD form the set event takes, so it is sent without passing through
// bcd_of_decimal.
constexpr uint32_t kParkedBcd = 0x555;
// Hundreds, tens, units.
constexpr uint32_t kStepUp[3] = {65648, 65649, 65650};
// Both tables use the same index as the knobs' Place argument: 0 hundreds, 1 tens, 2 units.
constexpr uint32_t kStepDown[3] = {65666, 65667, 65668};

// A token's value is only as fresh as its last read, so handlers call gf::read_token_var before
// they take low_word of it.
alignas(8) gf::TokenVar adf_frequency = gf::token_var(16);
alignas(8) gf::TokenVar adf_fraction = gf::token_var(18);
alignas(8) gf::TokenVar adf_needle = gf::token_var(39);
alignas(8) gf::TokenVar clock_second = gf::token_var(5);
alignas(8) gf::TokenVar avionics_master = gf::token_var(740);
alignas(8) gf::TokenVar bus_powered = gf::token_var(769);
alignas(8) gf::TokenVar adf_audio = gf::token_var(880);

gf::FailureEntry adf_failures[] = {{21, 3}, {0, 0}};

// Reads each hexadecimal digit as a decimal one: 0x414, which is 1044 as a plain number, becomes
// 414. The standby and saved frequencies are kept in this form so that they can be stepped and
// compared with ordinary arithmetic.
uint32_t decimal_of_bcd(uint32_t bcd) { return uint32_t(gf::rebase_digits(bcd, 16, 10)); }
// The set event carries four BCD digits. A frequency in decimal-digit form
// that came from host digits above 9, or a standby stepped unsigned past
// zero, keeps its last four digits, so the argument is always BCD the event
// can carry; every real ADF frequency passes unchanged.
uint32_t bcd_of_decimal(uint32_t decimal) {
  // 414 becomes 0x414. A standby of 50 stepped down by 100 wraps to 4294967246, and the remainder
  // sends 7246 as 0x7246.
  return uint32_t(gf::rebase_digits(decimal % 10000, 10, 16));
}

// The 500 Hz digit as the simulator gives it: 0 or 5, sometimes with 0x100.
uint32_t half_digit(uint32_t v) { return v > 0xFF ? v - 0x100 : v; }

bool powered() { return core::adf_power != 0; }

// The power change both the switch and the keyboard make: off parks the
// simulator on 555 kHz and keeps the real frequency, on sends it back. The
// slot, not the direction, decides which, as the keyboard can flip the power
// while a KR87 is not running.
void toggle_power() {
  core::adf_power = core::adf_power == 0 ? 1 : 0;
  // A nonzero slot means the simulator is parked. Clearing it after the restore makes the next
  // flip park again; left filled, that flip would send the old frequency once more.
  if (core::adf_saved_freq != 0) {
    gf::send_key_event(kSetFrequency, bcd_of_decimal(core::adf_saved_freq));
    core::adf_saved_freq = 0;
  } else {
    // The frequency has to be read before the parking event goes out, or 555 itself could be saved
    // as the real one.
    gf::read_token_var(adf_frequency);
    core::adf_saved_freq = decimal_of_bcd(low_word(adf_frequency));
    gf::send_key_event(kSetFrequency, kParkedBcd);
  }
}

// Gives the simulator its frequency back when the KR87 is removed, so it is not left on 555 kHz.
// The power state stays as it was, and an empty slot sends nothing.
void restore_saved() {
  if (core::adf_saved_freq == 0) return;
  gf::send_key_event(kSetFrequency, bcd_of_decimal(core::adf_saved_freq));
  core::adf_saved_freq = 0;
}

// ---- KING_KR87_ADF ---------------------------------------------------------

enum Kr87Element { kKr87Legends = 1 };

// What one step adds or takes away, by the same place index as the event tables.
constexpr uint32_t kPlace[3] = {100, 10, 1};

// Unsigned on purpose: a standby frequency taken over from the simulator
// outside 100..999 is stepped as it is, never corrected.
void step_standby(int place, bool up) {
  // The range wraps instead of stopping, and the carry runs into the higher digits: 950 up a
  // hundred is 1050 and becomes 150, 995 up ten becomes 105, and 150 down a hundred is 50 and
  // becomes 950.
  uint32_t& f = core::adf_standby_freq;
  if (up) {
    f += kPlace[place];
    if (f > 999) f -= 900;
  } else {
    f -= kPlace[place];
    if (f < 100) f += 900;
  }
}

// Turns the standby frequency only; the simulator hears nothing until the transfer button sends
// it. A left click lowers the digit and a right click raises it, and other events are ignored.
template <int Place>
uint32_t GAUGE_CALL kr87_knob(gf::MousePosition*, uint32_t flags) {
  if (!powered()) return 0;
  if (flags == gf::kLeftClick)
    step_standby(Place, false);
  else if (flags == gf::kRightClick)
    step_standby(Place, true);
  return 0;
}

// Serves the knob's second mouse area, which only ever raises the digit, so the flags need no
// test.
template <int Place>
uint32_t GAUGE_CALL kr87_knob_up(gf::MousePosition*, uint32_t) {
  if (powered()) step_standby(Place, true);
  return 0;
}

uint32_t GAUGE_CALL kr87_fraction(gf::MousePosition*, uint32_t) {
  if (!powered()) return 0;
  // Adding or taking 5 leaves a 0x100 from the simulator in place: 0x105 becomes 0x100, which
  // still reads as 0, and the next click makes it 0x105 again.
  if (half_digit(core::adf_standby_fraction) == 0)
    core::adf_standby_fraction += 5;
  else
    core::adf_standby_fraction -= 5;
  return 0;
}

uint32_t GAUGE_CALL kr87_transfer(gf::MousePosition*, uint32_t) {
  if (!powered()) return 0;
  // While a timer covers the standby frequency, the first press only uncovers it and swaps
  // nothing. The timers go on counting behind the window.
  if (core::kr87_mode_flt == 1 || core::kr87_mode_et == 1) {
    core::kr87_mode_flt = 0;
    core::kr87_mode_et = 0;
    return 0;
  }
  // Both parts of the active frequency are taken before any event is sent, because they become the
  // new standby below.
  gf::read_token_var(adf_frequency);
  gf::read_token_var(adf_fraction);
  uint32_t active = low_word(adf_frequency);
  uint32_t active_fraction = low_word(adf_fraction);
  uint32_t a = half_digit(active_fraction);
  uint32_t b = half_digit(core::adf_standby_fraction);
  // The half kilohertz has only a toggle event here, so it goes out just when the two digits
  // differ. With 414.5 active and 300.0 on standby, a is 5 and b is 0: the toggle clears the half,
  // 0x300 is set, and the standby becomes 414.5.
  if ((b == 5 && a == 0) || (b == 0 && a == 5)) gf::send_key_event(kToggleHalfKilohertz, 0);
  gf::send_key_event(kSetFrequency, bcd_of_decimal(core::adf_standby_freq));
  core::adf_standby_freq = decimal_of_bcd(active);
  // Stored as the simulator gave it, possibly with 0x100, which is why later readers of the
  // standby digit go through half_digit.
  core::adf_standby_fraction = active_fraction;
  return 0;
}

uint32_t GAUGE_CALL kr87_power(gf::MousePosition*, uint32_t) {
  core::sound_play(core::snd_knob, 0);
  toggle_power();
  return 0;
}

uint32_t GAUGE_CALL kr87_ant(gf::MousePosition*, uint32_t) {
  if (!powered()) return 0;
  core::kr87_ant_mode = core::kr87_ant_mode ? 0 : 1;
  // The BFO legend hides the ANT/ADF one, so dropping BFO here lets the newly chosen mode show.
  core::kr87_bfo = 0;
  return 0;
}

uint32_t GAUGE_CALL kr87_bfo_button(gf::MousePosition*, uint32_t) {
  if (powered()) core::kr87_bfo = core::kr87_bfo ? 0 : 1;
  return 0;
}

uint32_t GAUGE_CALL kr87_timer_select(gf::MousePosition*, uint32_t) {
  if (!powered()) return 0;
  // From the frequency or from the elapsed timer the button goes to the flight timer, and from
  // there to the elapsed timer. It never returns to the frequency; the transfer button does that.
  // Setting one flag and clearing the other keeps the two modes exclusive.
  if (core::kr87_mode_flt == 0) {
    core::kr87_mode_flt = 1;
    core::kr87_mode_et = 0;
  } else {
    core::kr87_mode_flt = 0;
    core::kr87_mode_et = 1;
  }
  return 0;
}

uint32_t GAUGE_CALL kr87_timer_start(gf::MousePosition*, uint32_t) {
  if (!powered()) return 0;
  // The button works on the timer in the window and leaves the other running or stopped. One press
  // starts it, the next stops it and clears the digits shown, so there is no pause. With the
  // frequency showing, neither test holds and the press does nothing.
  if (core::kr87_mode_flt == 1) {
    if (core::flt_running == 0) {
      core::flt_running = 1;
    } else {
      // A timer can be stopped in the blank half of its blink, so the colon is put back for the
      // resting display.
      core::flt_colon = 1;
      core::flt_running = 0;
      core::flt_hours = 0;
      core::flt_minutes = 0;
    }
  }
  if (core::kr87_mode_et == 1) {
    if (core::et_running == 0) {
      core::et_running = 1;
    } else {
      core::et_colon = 1;
      core::et_running = 0;
      core::et_minutes = 0;
      core::et_seconds = 0;
    }
  }
  return 0;
}

// The cast is valid only for callbacks installed on string elements, as the windows and legends of
// the KR87 are.
gf::StringElement* text_of(gf::Element* element) {
  return reinterpret_cast<gf::StringElement*>(element);
}

// The two windows' texts, formatted again only when what they show changed:
// power, what the window shows (0 frequency, 1 flight timer, 2 elapsed
// timer) and the numbers it is made of.
using WindowKey = std::array<uint32_t, 5>;
gf::KeptText<WindowKey> active_text, standby_text;

// A frequency as the windows show it: four digits before the point, so
// 414.5 kHz reads 0414.5.
void format_frequency(char* out, size_t size, uint32_t kilohertz, uint32_t half) {
  // A frequency above 999 already fills the four places, so 1250 with half 0 reads 1250.0 without
  // the added zero.
  gf::format_text(out, size, kilohertz > 999 ? "%u.%u" : "0%u.%u", kilohertz, half);
}

double GAUGE_CALL kr87_active(gf::Element* element) {
  // With the power off the key is all zeros and the text empty, so the parked 555 never appears.
  // Any further value this window prints must also enter the key, or a change in it alone would
  // not be shown.
  const bool on = powered();
  uint32_t kilohertz = 0, half = 0;
  if (on) {
    gf::read_token_var(adf_frequency);
    gf::read_token_var(adf_fraction);
    kilohertz = decimal_of_bcd(low_word(adf_frequency));
    half = half_digit(low_word(adf_fraction));
  }
  active_text.show(text_of(element), {on, 0, kilohertz, half, 0},
                   [&](char* out, size_t size) {
                     if (on)
                       format_frequency(out, size, kilohertz, half);
                     else
                       out[0] = '\0';
                   });
  return 0.0;
}

// Hours and minutes, or minutes and seconds, with a leading space and the
// separator that blinks while the timer runs.
void format_timer(char* out, size_t size, uint32_t high, uint32_t low, int32_t colon) {
  // Each part gets its own leading zero. With 5 and 7 the text is " 05:07" while the colon shows
  // and " 05 07" while it is off, so the digits keep their place in the string.
  const char* lead = high > 9 ? " " : " 0";
  const char* separator = colon == 0 ? (low < 10 ? " 0" : " ") : (low < 10 ? ":0" : ":");
  gf::format_text(out, size, "%s%u%s%u", lead, high, separator, low);
}

double GAUGE_CALL kr87_standby(gf::Element* element) {
  const bool on = powered();
  WindowKey key{0, 0, 0, 0, 0};
  // The flight timer is tested first, then the elapsed timer, then the frequency. The separator
  // state is part of a timer's key, so each blink formats the text again even though the minutes
  // stand still.
  if (on && core::kr87_mode_flt == 1)
    key = {1, 1, core::flt_hours, core::flt_minutes, uint32_t(core::flt_colon)};
  else if (on && core::kr87_mode_et == 1)
    key = {1, 2, uint32_t(core::et_minutes), uint32_t(core::et_seconds), uint32_t(core::et_colon)};
  else if (on)
    key = {1, 0, core::adf_standby_freq, half_digit(core::adf_standby_fraction), 0};
  standby_text.show(text_of(element), key, [&key](char* out, size_t size) {
    if (!key[0])
      out[0] = '\0';
    else if (key[1] == 0)
      format_frequency(out, size, key[2], key[3]);
    else
      format_timer(out, size, key[2], key[3], int32_t(key[4]));
  });
  return 0.0;
}

// A dark legend is an empty text, not a hidden element, and the lack of power blanks them all
// here, so the callers pass only their own condition.
void annunciate(gf::Element* element, bool shown, const char* legend) {
  gf::write_text(text_of(element), "%s", powered() && shown ? legend : "");
}

// One place serves two legends, and it goes blank while BFO is on.
double GAUGE_CALL kr87_ant_legend(gf::Element* element) {
  annunciate(element, core::kr87_bfo != 1, core::kr87_ant_mode == 1 ? "ANT" : "ADF");
  return 0.0;
}
double GAUGE_CALL kr87_bfo_legend(gf::Element* element) {
  annunciate(element, core::kr87_bfo == 1, "BFO");
  return 0.0;
}
// Lit while a timer covers the standby frequency, when a press of the transfer button would bring
// the frequency back.
double GAUGE_CALL kr87_frq_legend(gf::Element* element) {
  annunciate(element, core::kr87_mode_flt == 1 || core::kr87_mode_et == 1, "FRQ");
  return 0.0;
}
double GAUGE_CALL kr87_flt_legend(gf::Element* element) {
  annunciate(element, core::kr87_mode_flt == 1, "FLT");
  return 0.0;
}
double GAUGE_CALL kr87_et_legend(gf::Element* element) {
  annunciate(element, core::kr87_mode_et == 1, " ET");
  return 0.0;
}

double GAUGE_CALL kr87_power_picture(gf::Element*) { return core::adf_power != 0 ? 1.0 : 0.0; }

// One count at each new clock second while a timer runs; the separator
// flips with it. The flight timer's seconds count unseen under its minutes.
void count_flight_timer(int32_t second) {
  using namespace core;
  // Several updates can fall in one clock second, and only the first of them counts. The test is
  // for a change, not for a larger value, so the step from 59 to 0 counts like any other. A jump
  // of several seconds adds a single count.
  if (flt_running != 1 || second == flt_last_second) return;
  flt_colon = flt_colon ? 0 : 1;
  flt_last_second = second;
  // Each level carries only when the one below it passes 59. After 59 hours 59 minutes the display
  // starts again at 00:00.
  if (++flt_seconds > 59) {
    flt_seconds = 0;
    if (++flt_minutes > 59) {
      flt_minutes = 0;
      if (++flt_hours > 59) flt_hours = 0;
    }
  }
}

void count_elapsed_timer(int32_t second) {
  using namespace core;
  // Works as the flight timer does, with its own last second, so both can count in the same
  // update.
  if (et_running != 1 || second == et_last_second) return;
  et_colon = et_colon ? 0 : 1;
  et_last_second = second;
  if (++et_seconds > 59) {
    et_seconds = 0;
    if (++et_minutes > 59) et_minutes = 0;
  }
}

// Runs on every update without power, not just at the moment it fails. Clearing the modes means
// the standby window shows the frequency when power returns.
void reset_timers() {
  using namespace core;
  kr87_mode_flt = kr87_mode_et = 0;
  flt_running = et_running = 0;
  flt_colon = et_colon = 1;
  flt_hours = flt_minutes = 0;
  et_minutes = et_seconds = 0;
}

void GAUGE_CALL kr87_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate) {
    // The lit legends need the receiver on as well as the lights.
    gf::show_if(gf::first_element(gauge), kKr87Legends, powered() && core::avionics_lights == 1);
    double second = gf::read_float(clock_second);
    bool master = gf::read_on(avionics_master);
    bool bus = gf::read_on(bus_powered);
    // The timers need the avionics master, the bus and the receiver's own switch; losing one of
    // the three clears them.
    if (master && bus && powered()) {
      int32_t s = core::radio::whole(second);
      count_flight_timer(s);
      count_elapsed_timer(s);
    } else {
      reset_timers();
    }
  } else if (service == gf::kServiceRemove) {
    // Removal is the last chance to unpark the simulator, since the saved frequency lives only in
    // this module.
    restore_saved();
  }
}

// ---- BENDIX_T12D_ADF and CESSNA_300_ADF -------------------------------------

// Digit knobs of the drum sets: the simulator steps its own frequency.
template <int Place>
uint32_t GAUGE_CALL drum_knob(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick)
    gf::send_key_event(kStepDown[Place], 0);
  else if (flags == gf::kRightClick)
    gf::send_key_event(kStepUp[Place], 0);
  return 0;
}

// Serves the second mouse area of a drum knob, where every accepted click steps upward.
template <int Place>
uint32_t GAUGE_CALL drum_knob_up(gf::MousePosition*, uint32_t) {
  gf::send_key_event(kStepUp[Place], 0);
  return 0;
}

// The Cessna's hundreds knob reads the frequency on a right click and uses
// nothing of it.
uint32_t GAUGE_CALL c300_hundreds_knob(gf::MousePosition* at, uint32_t flags) {
  if (flags == gf::kRightClick) gf::read_token_var(adf_frequency);
  return drum_knob<0>(at, flags);
}

// A drum shows one hexadecimal digit of the BCD frequency (units 0 .. the
// thousands' count); a digit above 9 from the host shows as 9.
template <int Shift>
double GAUGE_CALL bcd_digit(gf::Element* element) {
  // The cast needs an icon element whose first token is the frequency, as drum_set builds them.
  uint32_t v = low_word(reinterpret_cast<gf::IconElement700*>(element)->token);
  // For 0x1250 the shifts 12, 8, 4 and 0 give 1, 2, 5 and 0.
  uint32_t digit = Shift == 12 ? v >> 12 : (v >> Shift) & 0xF;
  return core::radio::picture(double(digit), 10);
}

// A selector moved by one click: clamped silently at its ends, a click
// otherwise. Returns whether it moved.
bool step_selector(double& value, double low, double high, bool up) {
  // At the upper end of the T12D's mode, 3 up gives 4, which is above 3: the value stays 3, no
  // click sounds and the result is false.
  double next = value + (up ? 1.0 : -1.0);
  if (up && next > high) {
    value = high;
    return false;
  }
  if (!up && next < low) {
    value = low;
    return false;
  }
  value = next;
  core::sound_play(core::snd_knob, 0);
  return true;
}

// The selector's address is a template argument because a mouse handler has no parameter for it.
// Each knob thus gets a plain function of its own, with 0 as the lower end and High as the upper.
template <double* Selector, int High>
uint32_t GAUGE_CALL t12d_selector(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kRightClick)
    step_selector(*Selector, 0.0, High, true);
  else if (flags == gf::kLeftClick)
    step_selector(*Selector, 0.0, High, false);
  return 0;
}

template <double* Selector, int High>
uint32_t GAUGE_CALL t12d_selector_up(gf::MousePosition*, uint32_t) {
  step_selector(*Selector, 0.0, High, true);
  return 0;
}

// The needle's present value is taken at the start so that the test moves on from where the needle
// stands.
void start_needle_test() {
  core::adf_test_active = 1.0;
  core::adf_test_needle = gf::read_float(adf_needle);
}

// A second press ends the test. Only the flag is cleared; the stored needle value is overwritten
// at the next start.
uint32_t GAUGE_CALL t12d_test(gf::MousePosition*, uint32_t) {
  if (core::adf_test_active == 0.0)
    start_needle_test();
  else
    core::adf_test_active = 0.0;
  return 0;
}

double GAUGE_CALL t12d_mode_picture(gf::Element*) {
  return core::radio::picture(core::t12d_mode, 4);
}
// The band picture has a fourth id without a bitmap; it is never drawn.
double GAUGE_CALL t12d_band_picture(gf::Element*) {
  return core::radio::picture(core::t12d_band, 3);
}

// The drum sets start on whole kilohertz.
void drop_half_kilohertz() {
  // The event flips the digit, so it may go out only when the digit is 5; sent at 0 it would add
  // the half kilohertz that the drums cannot show.
  gf::read_token_var(adf_fraction);
  if (half_digit(low_word(adf_fraction)) == 5) gf::send_key_event(kToggleHalfKilohertz, 0);
}

// Lit drums at chain 1..4, unlit at 5..8.
void light_drums(gf::Element* first) {
  // The two sets lie on the same spots, so each digit must have exactly one of its pair showing; n
  // and n + 4 always get opposite states.
  bool lit = core::avionics_lights == 1 && gf::read_on(avionics_master);
  for (int n = 1; n <= 4; ++n) {
    gf::show_if(first, n, lit);
    gf::show_if(first, n + 4, !lit);
  }
}

// Covers only the conditions both drum sets share; each callback adds its own selector position.
bool tone_heard() {
  bool master = gf::read_on(avionics_master);
  bool bus = gf::read_on(bus_powered);
  bool audio = gf::read_on(adf_audio);
  return audio && master && bus;
}

// Called on every update with the wanted state, so no caller has to remember whether the tone is
// already sounding.
void tone(bool on) {
  if (on)
    core::sound_play(core::snd_adf_loop, 1);
  else
    core::sound_stop(core::snd_adf_loop);
}

// Place in the element chain: faceplate 0, drums 1 to 8, mode 9, band 10, lamp 11.
enum T12dElement { kT12dBandLamp = 11 };

// Outside 200 to 1599 no band fits, so the answer is true whatever the selector says. 414 falls in
// the second range and is in band only at position 1. Comparing doubles exactly works because the
// selector moves in whole steps between whole ends.
bool out_of_band(uint32_t f, double band) {
  if (f < 200 || f > 1599) return true;
  if (f < 400) return band != 0.0;
  if (f < 800) return band != 1.0;
  return band != 2.0;
}

void GAUGE_CALL t12d_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) {
    drop_half_kilohertz();
    return;
  }
  if (service != gf::kServicePreUpdate) return;
  gf::Element* first = gf::first_element(gauge);
  // The selector decides the power on every update, so a change made elsewhere does not outlast
  // the next one while this gauge runs.
  core::adf_power = core::t12d_mode == 0.0 ? 0 : 1;
  tone(core::t12d_mode == 3.0);
  light_drums(first);
  gf::read_token_var(adf_frequency);
  uint32_t f = decimal_of_bcd(low_word(adf_frequency));
  core::adf_out_of_band = out_of_band(f, core::t12d_band) ? 1.0 : 0.0;
  // The stored flag depends on frequency and band alone; the lamp also needs the avionics master.
  gf::show_if(first, kT12dBandLamp, core::adf_out_of_band == 1.0 && gf::read_on(avionics_master));
  tone(tone_heard() && core::t12d_mode == 3.0);
}

// The Cessna's mode is an integer; position 3 holds the needle test.
void c300_step(bool up) {
  int32_t& mode = core::c300_adf_mode;
  if (up) {
    if (++mode > 3)
      mode = 3;
    else
      core::sound_play(core::snd_knob, 0);
    // Another click up at the stop arrives here with the test already active, and it must not take
    // a new starting value from the needle.
    if (mode == 3) {
      if (core::adf_test_active == 0.0) start_needle_test();
    } else {
      core::adf_test_active = 0.0;
    }
  } else {
    if (--mode < 0)
      mode = 0;
    else
      core::sound_play(core::snd_knob, 0);
    // A step down cannot end on position 3, so the test ends without looking at the mode.
    core::adf_test_active = 0.0;
  }
}

uint32_t GAUGE_CALL c300_mode(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kRightClick)
    c300_step(true);
  else if (flags == gf::kLeftClick)
    c300_step(false);
  return 0;
}

uint32_t GAUGE_CALL c300_mode_up(gf::MousePosition*, uint32_t) {
  c300_step(true);
  return 0;
}

double GAUGE_CALL c300_mode_picture(gf::Element*) {
  return core::radio::picture(core::c300_adf_mode, 4);
}

// The Cessna's band picture never changes.
constexpr double kC300Band = 1.0;
double GAUGE_CALL c300_band_picture(gf::Element*) { return kC300Band; }

void GAUGE_CALL c300_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) {
    drop_half_kilohertz();
    return;
  }
  if (service != gf::kServicePreUpdate) return;
  light_drums(gf::first_element(gauge));
  // The tone sits at position 0 on this set, where the T12D has it at 3. This callback leaves the
  // receiver's power alone.
  tone(tone_heard() && core::c300_adf_mode == 0);
}

// ---- definitions -------------------------------------------------------------

constexpr gf::Colours kKr87Colours{0x0B7AC0, 0x000000, 0x00FFFF};
constexpr gf::Font kArialBold700{"ARIAL", 700};

// The two windows differ only in place and callback, so size, font and failure list are held here
// once.
gf::StringElement kr87_window(gf::Pos at, gf::ElementCallback callback) {
  return gf::string_element(at, 96, 36, kKr87Colours, gf::kQuartz, 0x25, 6, callback, 0, 0, 0, 0x7,
                            adf_failures);
}
gf::StringElement kr87_legend(gf::Pos at, gf::ElementCallback callback) {
  return gf::string_element(at, 34, 20, kKr87Colours, kArialBold700, 0x5, 3, callback, 0, 0, 0, 0x7,
                            adf_failures);
}

struct Kr87 {
  gf::StaticImageElement faceplate = gf::static_image(12288, {0, 0}, 0x1);
  gf::IconElement700 legends = gf::plain_icon(12304, {93, 78}, 0x7, adf_failures);
  gf::IconElement700 power = gf::icon(12320, 2, {379, 63}, 0x3, 0, 3, kr87_power_picture);
  gf::StringElement active = kr87_window({87, 11}, kr87_active);
  gf::StringElement ant = kr87_legend({51, 34}, kr87_ant_legend);
  gf::StringElement bfo = kr87_legend({182, 14}, kr87_bfo_legend);
  gf::StringElement standby = kr87_window({231, 11}, kr87_standby);
  gf::StringElement frq = kr87_legend({193, 37}, kr87_frq_legend);
  gf::StringElement flt = kr87_legend({324, 18}, kr87_flt_legend);
  gf::StringElement et = kr87_legend({324, 35}, kr87_et_legend);
};
Kr87 kr87;

// The buttons share one row and size, so only the left edge varies. The child's box is relative to
// its parent, hence the zeros.
#define KR87_BUTTON(X, TEXT, HANDLER)             \
  gf::parent({X, 66, 39, 49}), gf::tooltip(TEXT), \
      gf::child({0, 0, 39, 49}, gf::kHandCursor, gf::kClickMask, HANDLER), gf::parent_end()
// P is the digit place, 0 for hundreds. The first area steps both ways by mouse button and the
// second only upward.
#define KR87_KNOB(X, Y, TEXT, P)                                               \
  gf::parent({X, Y, 50, 50}), gf::tooltip(TEXT),                               \
      gf::child({0, 0, 50, 50}, gf::kStepCursor, gf::kKnobMask, kr87_knob<P>), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, kr87_knob_up<P>), gf::parent_end()

// Each parent must be matched by its parent_end, including those inside the macros, and the
// list_end entry closes the table. The fraction knob uses one handler for both areas because
// flipping between 0 and 5 has no direction.
gf::MouseRect kr87_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix/King KR87 ADF"),
    gf::parent({365, 53, 39, 49}),
    gf::tooltip("Power Switch"),
    gf::child({0, 0, 39, 49}, gf::kHandCursor, gf::kClickMask, kr87_power),
    gf::parent_end(),
    KR87_BUTTON(90, "ANT/ADF Mode Button", kr87_ant),
    KR87_BUTTON(141, "BFO Button", kr87_bfo_button),
    KR87_BUTTON(191, "Frequency Transfer Button", kr87_transfer),
    KR87_KNOB(414, 0, "Set ADF Frequency 100's", 0),
    KR87_KNOB(470, 0, "Set ADF Frequency 10's", 1),
    KR87_KNOB(414, 59, "Set ADF Frequency 1's", 2),
    gf::parent({470, 59, 50, 50}),
    gf::tooltip("Set ADF Fractional Frequency"),
    gf::child({0, 0, 50, 50}, gf::kStepCursor, gf::kHeldMask, kr87_fraction),
    gf::child({}, gf::kSecondCursor, gf::kHeldMask, kr87_fraction),
    gf::parent_end(),
    KR87_BUTTON(241, "Flight Timer/Elapsed Timer Select Button", kr87_timer_select),
    KR87_BUTTON(291, "FT/ET Start/Reset Button", kr87_timer_start),
    gf::parent_end(),
    gf::list_end(),
};

// Drums: units, tens, hundreds, thousands, lit (0x7) then unlit (0x3).
struct DrumSet {
  gf::IconElement700 units, tens, hundreds, thousands;
};
// The callback's shift must match the position: at[0] shows the units with shift 0 and at[3] the
// thousands with shift 12.
DrumSet drum_set(uint32_t bitmap, const gf::Pos (&at)[4], uint32_t flags) {
  return {gf::icon(bitmap, 10, at[0], flags, 16, 3, bcd_digit<0>),
          gf::icon(bitmap, 10, at[1], flags, 16, 3, bcd_digit<4>),
          gf::icon(bitmap, 10, at[2], flags, 16, 3, bcd_digit<8>),
          gf::icon(bitmap, 10, at[3], flags, 16, 3, bcd_digit<12>)};
}

// In drum order, units first, so the positions run from right to left.
constexpr gf::Pos kT12dDrums[4] = {{198, 57}, {170, 57}, {143, 57}, {116, 57}};

struct T12d {
  gf::StaticImageElement faceplate = gf::static_image(18240, {0, 0}, 0x1);
  DrumSet lit = drum_set(18208, kT12dDrums, 0x7);
  DrumSet unlit = drum_set(18208, kT12dDrums, 0x3);
  gf::IconElement700 mode = gf::icon(18272, 4, {8, 77}, 0x3, 16, 3, t12d_mode_picture);
  gf::IconElement700 band = gf::icon(18256, 4, {256, 77}, 0x3, 0, 3, t12d_band_picture);
  gf::IconElement700 band_lamp = gf::plain_icon(18288, {27, 24}, 0x7);
};
T12d t12d;

// An argument with commas inside braces or template brackets must be wrapped in parentheses by the
// caller, or the preprocessor splits it. That is why the boxes and the selector handlers are
// passed in parentheses.
#define DRUM_KNOB(BOX, TEXT, KNOB, UP)                                           \
  gf::parent(BOX), gf::tooltip(TEXT),                                            \
      gf::child({0, 0, (BOX).w, (BOX).h}, gf::kStepCursor, gf::kKnobMask, KNOB), \
      gf::child({}, gf::kSecondCursor, gf::kKnobMask, UP), gf::parent_end()

gf::MouseRect t12d_mouse[] = {
    gf::parent(),
    gf::tooltip("Bendix T12D ADF"),
    DRUM_KNOB((gf::Box{0, 56, 80, 100}), "Mode Selector Knob", (t12d_selector<&core::t12d_mode, 3>),
              (t12d_selector_up<&core::t12d_mode, 3>)),
    DRUM_KNOB((gf::Box{250, 56, 80, 100}), "Band Selector Knob",
              (t12d_selector<&core::t12d_band, 2>), (t12d_selector_up<&core::t12d_band, 2>)),
    DRUM_KNOB((gf::Box{136, 30, 25, 75}), "set ADF 100s", drum_knob<0>, drum_knob_up<0>),
    DRUM_KNOB((gf::Box{164, 30, 25, 75}), "set ADF 10s", drum_knob<1>, drum_knob_up<1>),
    DRUM_KNOB((gf::Box{192, 30, 25, 75}), "set ADF 1s", drum_knob<2>, drum_knob_up<2>),
    gf::parent({49, 14, 30, 30}),
    gf::tooltip("ADF test"),
    gf::child({0, 0, 30, 30}, gf::kHandCursor, gf::kKnobMask, t12d_test),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

constexpr gf::Pos kC300Drums[4] = {{190, 31}, {174, 31}, {159, 31}, {143, 31}};

struct C300 {
  gf::StaticImageElement faceplate = gf::static_image(18480, {0, 0}, 0x1);
  DrumSet lit = drum_set(18304, kC300Drums, 0x7);
  DrumSet unlit = drum_set(18304, kC300Drums, 0x3);
  gf::IconElement700 mode = gf::icon(18432, 4, {297, 118}, 0x3, 0, 3, c300_mode_picture);
  gf::IconElement700 band = gf::icon(18464, 4, {38, 118}, 0x3, 0, 3, c300_band_picture);
};
C300 c300;

gf::MouseRect c300_mouse[] = {
    gf::parent(),
    gf::tooltip("Cessna 300 ADF"),
    DRUM_KNOB((gf::Box{280, 98, 50, 50}), "Mode Selector Knob", c300_mode, c300_mode_up),
    DRUM_KNOB((gf::Box{73, 53, 50, 59}), "set ADF 100s", c300_hundreds_knob, drum_knob_up<0>),
    DRUM_KNOB((gf::Box{151, 53, 50, 59}), "set ADF 10s", drum_knob<1>, drum_knob_up<1>),
    DRUM_KNOB((gf::Box{227, 53, 50, 59}), "set ADF 1s", drum_knob<2>, drum_knob_up<2>),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

// Keeps the order light_drums counts on: right after the faceplate, the lit drums take 1 to 4 and
// the unlit ones 5 to 8, each from units to thousands.
#define DRUM_CHAIN(S)                                                                    \
  S.lit.units, S.lit.tens, S.lit.hundreds, S.lit.thousands, S.unlit.units, S.unlit.tens, \
      S.unlit.hundreds, S.unlit.thousands

namespace core {

// Gives other modules a way to toggle_power, which has internal linkage in the unnamed namespace.
void adf_keyboard_power() { toggle_power(); }

// The order of the elements fixes their chain numbers: the legends must stay right behind the
// faceplate to match kKr87Legends.
GAUGE_700(KING_KR87_ADF, 313, kr87_mouse, kr87_callback, kr87.faceplate, kr87.legends, kr87.power,
          kr87.active, kr87.ant, kr87.bfo, kr87.standby, kr87.frq, kr87.flt, kr87.et);
// A new element placed before the band lamp would shift it away from kT12dBandLamp.
GAUGE_700(BENDIX_T12D_ADF, 233, t12d_mouse, t12d_callback, t12d.faceplate, DRUM_CHAIN(t12d),
          t12d.mode, t12d.band, t12d.band_lamp);
GAUGE_700(CESSNA_300_ADF, 234, c300_mouse, c300_callback, c300.faceplate, DRUM_CHAIN(c300),
          c300.mode, c300.band);

}  // namespace core
