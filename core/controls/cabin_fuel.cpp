// The fuel shutoff valve (FUELOFF) and the tank selector (FUELSELECT). They
// work together through the selector position: closing and reopening the
// valve brings back the tank that the selector shows, and moving the selector
// with the valve closed only moves its picture.
#include "core/controls/cabin.h"
#include "core/services/sound.h"
#include "gauge_frame/define.h"

namespace {


// The simulator's tank selection (token 307, an enumeration).
enum Selection : int32_t { kOff = 0, kBoth = 1, kLeft = 2, kRight = 3 };
alignas(8) gf::TokenVar fuel_selection = gf::token_var(307);

constexpr uint32_t kFuelOffEvent = 65955;
constexpr uint32_t kFuelBothEvent = 65956;
constexpr uint32_t kFuelLeftEvent = 65957;
constexpr uint32_t kFuelRightEvent = 65958;

// The selector's own position, kept while the valve is closed.
constexpr double kSelectorLeft = 1.0, kSelectorBoth = 2.0, kSelectorRight = 3.0;
double fuel_selector = kSelectorLeft;

struct SelectorPosition {
  double position;
  Selection selection;
  uint32_t event;
};
constexpr SelectorPosition kSelectorPositions[] = {
    {kSelectorLeft, kLeft, kFuelLeftEvent},
    {kSelectorBoth, kBoth, kFuelBothEvent},
    {kSelectorRight, kRight, kFuelRightEvent},
};

const SelectorPosition* selector_position() {
  for (const SelectorPosition& p : kSelectorPositions)
    if (p.position == fuel_selector) return &p;
  return nullptr;
}

// ---- FUELOFF -------------------------------------------------------------------

uint32_t GAUGE_CALL fuel_shutoff_click(gf::MousePosition*, uint32_t) {
  if (gf::read_int(fuel_selection) != kOff) {
    gf::send_key_event(kFuelOffEvent);
  } else if (const SelectorPosition* p = selector_position()) {
    gf::send_key_event(p->event);
  }
  return 0;
}

void GAUGE_CALL fuel_shutoff_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServicePreUpdate)
    gf::show_if(gf::first_element(gauge), 1, gf::read_int(fuel_selection) != kOff);
}

auto fuel_shutoff_closed = gf::static_image(22144, {0, 0}, 0x1);
auto fuel_shutoff_open = gf::plain_icon(22160, {0, 0}, 0x3);

gf::MouseRect fuel_shutoff_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 39, 54}),
    gf::tooltip("Fuel Shutoff"),
    gf::child({0, 0, 39, 54}, gf::kHandCursor, gf::kClickMask, fuel_shutoff_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- FUELSELECT ----------------------------------------------------------------

enum SelectorElement { kAtRight = 1, kAtLeft = 2 };

// Left click turns toward LEFT, right click toward RIGHT; the ends stop it.
uint32_t GAUGE_CALL fuel_selector_click(gf::MousePosition*, uint32_t flags) {
  if (flags == gf::kLeftClick && fuel_selector > kSelectorLeft) {
    fuel_selector -= 1.0;
    core::sound_play(core::snd_fuel_select, 0);
  } else if (flags == gf::kRightClick && fuel_selector < kSelectorRight) {
    fuel_selector += 1.0;
    core::sound_play(core::snd_fuel_select, 0);
  }
  return 0;
}

void take_simulator_selection() {
  switch (gf::read_int(fuel_selection)) {
    case kOff:
    case kBoth:
      fuel_selector = kSelectorBoth;
      break;
    case kLeft:
      fuel_selector = kSelectorLeft;
      break;
    case kRight:
      fuel_selector = kSelectorRight;
      break;
    default:
      break;
  }
}

// The simulator follows the selector unless the valve is closed, so a
// selection made elsewhere is turned back to what the selector shows.
void follow_selector(gf::Element* first) {
  int32_t selection = gf::read_int(fuel_selection);
  const SelectorPosition* p = selector_position();
  if (!p) return;
  gf::show_if(first, kAtLeft, p->selection == kLeft);
  gf::show_if(first, kAtRight, p->selection == kRight);
  if (selection != kOff && selection != p->selection) gf::send_key_event(p->event);
}

void GAUGE_CALL fuel_selector_callback(gf::GaugeHeader* gauge, int32_t service, uint32_t) {
  if (service == gf::kServiceInstall) take_simulator_selection();
  if (service == gf::kServicePreUpdate) follow_selector(gf::first_element(gauge));
}

auto fuel_selector_at_both = gf::static_image(22272, {0, 0}, 0x1);
auto fuel_selector_at_right = gf::plain_icon(22304, {0, 0}, 0x3);
auto fuel_selector_at_left = gf::plain_icon(22288, {0, 0}, 0x3);

gf::MouseRect fuel_selector_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 90, 67}),
    gf::tooltip("Fuel Selector"),
    gf::child({0, 0, 90, 67}, gf::kHandCursor, gf::kClickMask, fuel_selector_click),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

}  // namespace

namespace core {

GAUGE_700(FUELOFF, 39, fuel_shutoff_mouse, fuel_shutoff_callback, fuel_shutoff_closed,
          fuel_shutoff_open);
GAUGE_700(FUELSELECT, 90, fuel_selector_mouse, fuel_selector_callback, fuel_selector_at_both,
          fuel_selector_at_right, fuel_selector_at_left);

}  // namespace core
