// State of the nav/com radios and the pieces every model of a side shares.
#include "core/avionics/navcom.h"

#include "core/avionics/navcom_side.h"

namespace core {

// 0.0 is off and any other value counts as on; both radios start on.
double navcom1_power = 1.0, navcom2_power = 1.0;
// Zero means nothing is saved, so restore_saved sends no event for it.
uint32_t navcom1_saved_com = 0, navcom1_saved_nav = 0;
uint32_t navcom2_saved_com = 0, navcom2_saved_nav = 0;
int32_t nav1_ident_switch = 0, nav2_ident_switch = 0;
int32_t asp_nav1_button = 0, asp_nav2_button = 0;
double com1_test_pulled = 0.0, com2_test_pulled = 0.0;

namespace navcom {

// The COM2 fraction-up event really is 66440, one past the pattern.
const Side kSides[2] = {
    {
        .knob_down = {65636, 65638, 65640, 65642},
        .knob_up = {65637, 65639, 65641, 65643},
        .com_swap = 66372,
        .nav_swap = 66448,
        .com_set = 65707,
        .nav_set = 65708,
        .ident_toggle = 65842,
        .power = &navcom1_power,
        .saved_com = &navcom1_saved_com,
        .saved_nav = &navcom1_saved_nav,
        .ident_switch = &nav1_ident_switch,
        .asp_nav_button = &asp_nav1_button,
        .com_test_pulled = &com1_test_pulled,
        .kx155_loop = &snd_radio_loop_1,
        .drum_loop = &snd_radio_loop_3,
    },
    {
        .knob_down = {66436, 66438, 65644, 65646},
        .knob_up = {66437, 66440, 65645, 65647},
        .com_swap = 66444,
        .nav_swap = 66452,
        .com_set = 66442,
        .nav_set = 65709,
        .ident_toggle = 65843,
        .power = &navcom2_power,
        .saved_com = &navcom2_saved_com,
        .saved_nav = &navcom2_saved_nav,
        .ident_switch = &nav2_ident_switch,
        .asp_nav_button = &asp_nav2_button,
        .com_test_pulled = &com2_test_pulled,
        .kx155_loop = &snd_radio_loop_2,
        .drum_loop = &snd_radio_loop_4,
    },
};

// Indexed like kSides: entry 0 belongs to radio 1 and entry 1 to radio 2.
SideTokens side_tokens[2] = {
    {gf::token_var(23), gf::token_var(24), gf::token_var(874), gf::token_var(877)},
    {gf::token_var(870), gf::token_var(27), gf::token_var(875), gf::token_var(878)},
};
// Shared by both sides. squelch_loop uses the values held in these variables without reading them
// anew, so they must be read before it is called.
alignas(8) gf::TokenVar receive_both = gf::token_var(876);
alignas(8) gf::TokenVar avionics_master = gf::token_var(740);

gf::FailureEntry radio_failures[] = {{21, 3}, {0, 0}};

namespace {
// The ident audio token truncated toward zero; a value no integer holds (not
// a number, or beyond 32 bits) reads as 0, so it neither turns the audio off
// nor keeps it from coming on by accident.
int32_t ident_audio(gf::TokenVar& token) {
  double v = gf::read_float(token);
  // Written as a negated range test so that a NaN, for which both comparisons are false, is caught
  // as well.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return int32_t(v);
}
}  // namespace

void ident_switch_click(const Side& side, SideTokens& tokens) {
  if (*side.ident_switch == 0) {
    *side.ident_switch = 1;
    // The event is a toggle, so the audio is read first: sending it while the ident is already on
    // would switch it off. Switching on also needs the audio panel's NAV button.
    int32_t audio = ident_audio(tokens.ident);
    if (*side.asp_nav_button == 1 && audio == 0) gf::send_key_event(side.ident_toggle);
  } else {
    *side.ident_switch = 0;
    int32_t audio = ident_audio(tokens.ident);
    // Switching off ignores the audio panel's button and sends the toggle only if the audio is on.
    if (audio == 1) gf::send_key_event(side.ident_toggle);
  }
}

void squelch_loop(SideTokens& tokens, Sound& loop, bool pulled) {
  // Either token is enough for the side to be heard, but the loop also needs the knob pulled and
  // the avionics master on. If any of these fails the loop is stopped.
  bool heard = receive_both.value.f == 1.0 || tokens.transmit.value.f == 1.0;
  if (pulled && heard && avionics_master.value.f == 1.0)
    sound_play(loop, 1);
  else
    sound_stop(loop);
}

void restore_saved(const Side& side) {
  // Each saved value is cleared once sent, so a second call sends nothing until something is saved
  // again. COM and NAV are handled independently.
  if (*side.saved_com != 0) {
    gf::send_key_event(side.com_set, bcd_of_decimal(*side.saved_com));
    *side.saved_com = 0;
  }
  if (*side.saved_nav != 0) {
    gf::send_key_event(side.nav_set, bcd_of_decimal(*side.saved_nav));
    *side.saved_nav = 0;
  }
}

}  // namespace navcom

// Radios are numbered from 1 and kSides from 0; any other number is ignored.
void navcom_restore_saved(int radio) {
  if (radio == 1 || radio == 2) navcom::restore_saved(navcom::kSides[radio - 1]);
}

void navcom_keyboard_power(int radio) {
  if (radio != 1 && radio != 2) return;
  const navcom::Side& side = navcom::kSides[radio - 1];
  *side.power = *side.power == 0.0 ? 1.0 : 0.0;
  // Runs after the power has flipped, in either direction, and does nothing when no frequency is
  // saved.
  navcom::restore_saved(side);
}

}  // namespace core
