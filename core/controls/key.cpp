// KEY: the ignition key with its start sequence. Its install and removal
// also create and release every sound of the module.
#include <cstdint>
#include <cstring>

#include "core/gauges.h"
#include "core/services/sound.h"

namespace core {

namespace {
bool key_removed = false;    // the ignition key has been taken out
bool start_wait = false;     // call-out played, the two-second wait is running
bool start_cleared = false;  // the wait has ended: the next step may reach START
int32_t start_second = 0;    // the clock second at which the wait ends
}  // namespace

namespace {

constexpr uint32_t kIgnitionTowardOff = 65634;    // 0x10062
constexpr uint32_t kIgnitionTowardStart = 65635;  // 0x10063
constexpr uint32_t kKeyUpdateEvent = 66070;       // 0x10216

enum Ignition : int32_t { kOff = 0, kRight = 1, kLeft = 2, kBoth = 3, kStart = 4 };

alignas(8) gf::TokenVar clock_second = gf::token_var(5);
alignas(8) gf::TokenVar key_token_114 = gf::token_var(114);
alignas(8) gf::TokenVar ignition_switch = gf::token_var(132);
alignas(8) gf::TokenVar engine_rpm = gf::token_var(135);
alignas(8) gf::TokenVar battery_master = gf::token_var(364);

double GAUGE_CALL key_picture(gf::Element* element);
uint32_t GAUGE_CALL key_turn(gf::MousePosition*, uint32_t flags);
uint32_t GAUGE_CALL key_turn_right(gf::MousePosition*, uint32_t flags);
uint32_t GAUGE_CALL key_remove(gf::MousePosition*, uint32_t flags);
void GAUGE_CALL key_callback(gf::GaugeHeader*, int32_t service, uint32_t extra);

gf::StaticImageElement key_background = gf::static_image(4096, {}, 0x1);
// OFF, L, R, BOTH, START, the empty keyhole
gf::IconElement700 key_switch = gf::icon(4128, 6, {}, 0x3, 132, 3, key_picture);

gf::MouseRect key_mouse[] = {
    gf::parent({}, 0xAB45),
    gf::child({0, 0, 68, 50}, gf::kStepCursor, gf::kKnobMask, key_turn),
    gf::child({}, gf::kSecondCursor, gf::kKnobMask, key_turn_right),
    gf::parent({0, 59, 68, 24}),
    gf::tooltip("Remove/Replace Ignition Key"),
    gf::child({0, 0, 68, 24}, gf::kStepCursor, gf::kClickMask, key_remove),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

GAUGE_700(KEY, 68, key_mouse, key_callback, key_background, key_switch);

namespace {

double GAUGE_CALL key_picture(gf::Element* element) {
  if (key_removed) return 5;
  switch (reinterpret_cast<gf::IconElement700*>(element)->token.value.i) {
    case kOff:
      return 0;
    case kRight:
      return 2;
    case kLeft:
      return 1;
    case kBoth:
      return 3;
    case kStart:
      return 4;
    default:
      return 3;
  }
}

// The first step toward START from BOTH with the engine stopped and the
// battery on plays the call-out and is swallowed, as is every step until
// the clock reaches the start second.
void step_toward_start() {
  double battery = gf::read_float(battery_master);
  int32_t ignition = gf::read_int(ignition_switch);
  double rpm = gf::read_float(engine_rpm);
  double second = gf::read_float(clock_second);
  if (ignition == kBoth && rpm < 100 && battery == 1.0 && !start_cleared && !start_wait) {
    sound_play(snd_clear, 0);
    start_wait = true;
    start_second = int32_t(second + 2);
    if (start_second > 59) start_second -= 60;
  }
  if (start_wait) return;
  gf::send_key_event(kIgnitionTowardStart);
  if (gf::read_int(ignition_switch) != kStart) sound_play(snd_click, 0);
}

uint32_t GAUGE_CALL key_turn(gf::MousePosition*, uint32_t flags) {
  if (key_removed) return 0;
  if (flags == gf::kLeftClick) {
    gf::send_key_event(kIgnitionTowardOff);
    if (gf::read_int(ignition_switch) != kOff) sound_play(snd_click, 0);
  } else if (flags == gf::kRightClick) {
    step_toward_start();
  }
  return 0;
}

uint32_t GAUGE_CALL key_turn_right(gf::MousePosition*, uint32_t) {
  if (!key_removed) step_toward_start();
  return 0;
}

// The key comes out only at OFF: the whole 8-byte value must be zero.
uint32_t GAUGE_CALL key_remove(gf::MousePosition*, uint32_t) {
  if (key_removed) {
    key_removed = false;
    return 0;
  }
  gf::read_token_var(ignition_switch);
  uint64_t raw = 0;
  std::memcpy(&raw, ignition_switch.value.bytes, sizeof raw);
  if (raw == 0) key_removed = true;
  return 0;
}

void key_update() {
  if (gf::read_on(key_token_114)) gf::send_key_event(kKeyUpdateEvent);
  // The wait ends on the exact clock second it was set for.
  if (start_wait && gf::read_float(clock_second) == start_second) {
    start_cleared = true;
    start_wait = false;
  }
  // Reaching START re-arms the call-out for the next attempt.
  if (gf::read_int(ignition_switch) == kStart) start_cleared = false;
}

void GAUGE_CALL key_callback(gf::GaugeHeader*, int32_t service, uint32_t extra) {
  switch (service) {
    case gf::kServiceInstall:
      sound_setup(extra);
      break;
    case gf::kServicePreUpdate:
      key_update();
      break;
    case gf::kServiceRemove:
      sound_teardown();
      break;
    default:
      break;
  }
}

}  // namespace

}  // namespace core
