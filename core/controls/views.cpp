// Panel windows and view switching: the QUICKDECK selector and the invisible
// click spots laid over other panels. One table each; every gauge is a row.
#include <array>
#include <cstddef>
#include <utility>

#include "core/gauges.h"

namespace core {
namespace {

// One host call: what a button or spot does when clicked.
struct Call {
  enum Kind { kOpen, kToggle, kKeyEvent } kind;
  uint32_t id;
};
constexpr Call open(uint32_t window) { return {Call::kOpen, window}; }
constexpr Call toggle(uint32_t window) { return {Call::kToggle, window}; }
constexpr Call key_event(uint32_t event) { return {Call::kKeyEvent, event}; }

void make_call(const Call& call) {
  switch (call.kind) {
    case Call::kOpen:
      gf::open_panel_window(call.id);
      break;
    case Call::kToggle:
      gf::toggle_panel_window(call.id);
      break;
    case Call::kKeyEvent:
      gf::send_key_event(call.id, 0);
      break;
  }
}

constexpr uint32_t kAtcWindow = 65564;  // 0x1001C: the simulator's own ATC window

void GAUGE_CALL ignore_services(gf::GaugeHeader*, int32_t, uint32_t) {}

// ---- QUICKDECK ------------------------------------------------------------------

struct Button {
  gf::Pos at;
  const char* tooltip;
  Call call;
};

// Five by three buttons; the fourth of the last row has no area. The three
// views open their window, everything else toggles.
constexpr Button kQuickdeck[] = {
    {{14, 11}, "Toggle Leftview", open(30)},      {{34, 11}, "Toggle Rightview", open(31)},
    {{54, 11}, "Toggle Landingview", open(32)},   {{74, 11}, "Toggle Radiostack", toggle(33)},
    {{94, 11}, "Toggle GPS", toggle(34)},         {{14, 33}, "Toggle DME", toggle(35)},
    {{34, 33}, "Toggle Pedestal", toggle(36)},    {{54, 33}, "Toggle 3rd Party", toggle(37)},
    {{74, 33}, "Toggle OAT/Compass", toggle(38)}, {{94, 33}, "Toggle ADF", toggle(39)},
    {{14, 55}, "Toggle Flaps", toggle(40)},       {{34, 55}, "Toggle Left Yoke", toggle(41)},
    {{54, 55}, "Toggle Right Yoke", toggle(42)},  {{94, 55}, "Toggle Quickdeck", toggle(43)},
};
constexpr size_t kButtons = sizeof kQuickdeck / sizeof kQuickdeck[0];

template <size_t I>
uint32_t GAUGE_CALL quickdeck_button(gf::MousePosition*, uint32_t) {
  make_call(kQuickdeck[I].call);
  return 0;
}

template <size_t... I>
constexpr std::array<gf::MouseRect, 4 + 4 * kButtons> quickdeck_areas(std::index_sequence<I...>) {
  std::array<gf::MouseRect, 4 + 4 * kButtons> m{};
  size_t n = 0;
  m[n++] = gf::parent();
  m[n++] = gf::tooltip("Quickdeck");
  gf::MouseHandler handlers[] = {quickdeck_button<I>...};
  for (size_t b = 0; b < kButtons; ++b) {
    m[n++] = gf::parent({kQuickdeck[b].at.x, kQuickdeck[b].at.y, 16, 20});
    m[n++] = gf::tooltip(kQuickdeck[b].tooltip);
    m[n++] = gf::child({0, 0, 16, 20}, gf::kHandCursor, gf::kClickMask, handlers[b]);
    m[n++] = gf::parent_end();
  }
  m[n++] = gf::parent_end();
  m[n++] = gf::list_end();
  return m;
}

auto quickdeck_mouse = quickdeck_areas(std::make_index_sequence<kButtons>{});

gf::StaticImageElement quickdeck_face = gf::static_image(22560, {}, 0x1);

}  // namespace

GAUGE_700(QUICKDECK, 123, quickdeck_mouse.data(), ignore_services, quickdeck_face);

// ---- click spots ------------------------------------------------------------------

namespace {

struct Spot {
  const char* tooltip;  // or null, and then
  uint32_t help;        // the outermost parent's help id
  Call click;
  bool has_callback;
  uint32_t closes[4];  // closed, in this order, when the spot's window opens; 0 ends
};

constexpr Spot tip(const char* text, Call click, std::array<uint32_t, 4> closes = {}) {
  return {text, 0, click, true, {closes[0], closes[1], closes[2], closes[3]}};
}
// Spots known by a help id have no gauge callback at all.
constexpr Spot help(uint32_t id, Call click) { return {nullptr, id, click, false, {}}; }

template <const Spot& S>
uint32_t GAUGE_CALL spot_click(gf::MousePosition*, uint32_t) {
  make_call(S.click);
  return 0;
}

template <const Spot& S>
void GAUGE_CALL spot_services(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service != gf::kServiceWindowOpen) return;
  for (uint32_t window : S.closes)
    if (window) gf::close_panel_window(window);
}

template <const Spot& S>
constexpr auto spot_areas() {
  std::array<gf::MouseRect, S.tooltip ? 5 : 4> m{};
  size_t n = 0;
  m[n++] = gf::parent({}, S.help);
  if (S.tooltip) m[n++] = gf::tooltip(S.tooltip);
  m[n++] = gf::child({0, 0, 100, 100}, gf::kHandCursor, gf::kClickMask, spot_click<S>);
  m[n++] = gf::parent_end();
  m[n++] = gf::list_end();
  return m;
}

template <const Spot& S>
auto spot_mouse = spot_areas<S>();

template <const Spot& S>
constexpr gf::GaugeCallback spot_callback() {
  return S.has_callback ? spot_services<S> : nullptr;
}

}  // namespace

// Each spot: a black 100x100 picture and one area over all of it.
#define CLICK_SPOT(NAME, ...)                                              \
  namespace {                                                              \
  constexpr Spot NAME##_spot = __VA_ARGS__;                                \
  gf::StaticImageElement NAME##_picture = gf::static_image(5760, {}, 0x1); \
  }                                                                        \
  GAUGE_700(NAME, 100, spot_mouse<NAME##_spot>.data(), spot_callback<NAME##_spot>(), NAME##_picture)

// clang-format off
//         gauge                tooltip or help id                  click             closes when its window opens
CLICK_SPOT(CLICK_QDECK,         tip("Hide / Display Quickdeck",     toggle(43)));
CLICK_SPOT(CLICK_PEDESTAL,      tip("Hide / Display Pedestal",      toggle(36)));
CLICK_SPOT(CLICK_ADF,           tip("Hide / Display ADF",           toggle(39)));
CLICK_SPOT(CLICK_LDGVIEW,       tip("Hide / Display Landingview",   toggle(32)));
CLICK_SPOT(CLICK_ATC,           tip("Hide / Display ATC Window",    key_event(kAtcWindow)));
CLICK_SPOT(CLICK_RADIOS,        help(0xAB86,                        toggle(33)));
CLICK_SPOT(CLICK_RIGHTVIEW,     tip("Switch to Rightseat View",     toggle(31),       {31, 32, 42}));
CLICK_SPOT(CLICK_LEFTVIEW,      tip("Switch to Leftseat View",      toggle(30),       {30, 32, 41}));
CLICK_SPOT(CLICK_LDG_RIGHTVIEW, tip("Switch to Rightseat View",     toggle(31)));
CLICK_SPOT(CLICK_LDG_LEFTVIEW,  tip("Switch to Leftseat View",      toggle(30),       {30, 31, 41, 42}));
CLICK_SPOT(CLICK_L_YOKE,        tip("Hide / Display Left Yoke",     toggle(41)));
CLICK_SPOT(CLICK_R_YOKE,        tip("Hide / Display Right Yoke",    toggle(42)));
CLICK_SPOT(TACHSWITCH,          tip("Hide / Display Tachometer",    toggle(34)));
CLICK_SPOT(GPSPANEL,            help(0xAB87,                        toggle(225)));
// clang-format on

#undef CLICK_SPOT

}  // namespace core
