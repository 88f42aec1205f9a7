// A small module for the bench's own tests. Its handlers and callbacks report
// what they received as key events, the only channel the bench may watch:
//   handler calls:  event 7000 + handler number, argument (x << 16) | y,
//                   then event 7100 with the flags;
//   gauge services: service 16 of CLOSER closes windows 31 and 32;
//   module init and deinit: events 7200 and 7201 (so the services table must
//   be in place before init runs).
#include <cstring>

#include "gauge_frame/define.h"

namespace {

uint32_t pack(gf::MousePosition* p) { return (uint32_t(p->x) << 16) | uint32_t(p->y & 0xFFFF); }

template <int N>
uint32_t GAUGE_CALL report(gf::MousePosition* p, uint32_t flags) {
  gf::send_key_event(7000 + N, pack(p));
  gf::send_key_event(7100, flags);
  return 0;
}

gf::TokenVar switch_token = {132, nullptr, 0, {}, {}};

double GAUGE_CALL switch_picture(gf::Element* e) {
  auto* icon = reinterpret_cast<gf::IconElement700*>(e);
  return icon->token.value.i == 4 ? 2.0 : double(icon->token.value.i % 2);
}

double GAUGE_CALL readout_text(gf::Element* e) {
  auto* s = reinterpret_cast<gf::StringElement*>(e);
  gf::write_text(s, "%04.0f", s->token[0].value.f);
  return s->token[0].value.f;
}

double GAUGE_CALL lever_y(gf::Element* e) {
  return 25.0 - reinterpret_cast<gf::SliderElement*>(e)->y_token.value.f / 655.0;
}

// ---- SWITCH: nested boxes, a second area, a key-event area, repeats
gf::StaticImageElement switch_background = gf::static_image(100, {}, 0x1);
gf::IconElement700 switch_icon = gf::icon(110, 3, {}, 0x3, 132, 3, switch_picture);
gf::StringElement switch_readout =
    gf::string_element({2, 2}, 40, 10, {0xFFFFFF, 0, 0}, gf::kArial, 0x25, 4, readout_text, 128);

gf::MouseRect switch_mouse[] = {
    gf::parent({}, 0xAB45),
    gf::tooltip("Whole gauge"),
    gf::child({0, 0, 20, 20}, gf::kStepCursor, gf::kClickMask, report<1>),
    gf::child({}, gf::kSecondCursor, gf::kClickMask, report<2>),
    gf::parent({10, 30, 40, 20}),
    gf::tooltip("Inner"),
    gf::event_child({5, 5, 10, 10}, gf::kStepCursor, 0x20000000, 65571),
    gf::parent({20, 0, 20, 20}),
    gf::child({0, 0, 20, 20}, gf::kHandCursor, 0x20200000, report<3>),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// Its outer tooltip follows the switch, as a gauge with live tooltips would.
void GAUGE_CALL switch_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::read_token_var(switch_token);
  switch_mouse[1].tooltip = switch_token.value.i == 4 ? "Whole gauge at START" : "Whole gauge";
}

// ---- LEVER: drag events
gf::StaticImageElement lever_background = gf::static_image(200, {}, 0x1);
gf::SliderElement lever_knob = gf::slider(210, {2, 2}, 0x3, {}, {128, 1.0, lever_y});
gf::MouseRect lever_mouse[] = {
    gf::parent(),
    gf::parent({0, 0, 50, 73}),
    gf::tooltip("Lever"),
    gf::child({0, 0, 50, 73}, gf::kStepCursor, gf::kLeverMask, report<4>),
    gf::child({}, gf::kSecondCursor, gf::kLeverMask, report<5>),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// ---- CLOSER: window services
gf::StaticImageElement closer_background = gf::static_image(300, {}, 0x1);
gf::MouseRect closer_mouse[] = {
    gf::parent(),
    gf::child({0, 0, 100, 100}, gf::kHandCursor, gf::kClickMask, report<6>),
    gf::parent_end(),
    gf::list_end(),
};
void GAUGE_CALL closer_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service == gf::kServiceWindowOpen) {
    gf::close_panel_window(31);
    gf::close_panel_window(32);
  }
}

// ---- HIDER: hides its element 1 while token 742 reads 1.0
gf::StaticImageElement hider_background = gf::static_image(400, {}, 0x1);
gf::IconElement700 hider_knob = gf::plain_icon(410, {}, 0x3);
gf::TokenVar hider_token = {742, nullptr, 0, {}, {}};
gf::MouseRect hider_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
void GAUGE_CALL hider_callback(gf::GaugeHeader* g, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  gf::show_if(gf::first_element(g), 1, !gf::read_on(hider_token));
}

// ---- PLAN: binds the host's flight-plan block and reports what it reads
// (event 7300: waypoint count, 7301: active flag, 7302: the first
// waypoint's size word, 7303: its identifier's first four bytes).
gf::StaticImageElement plan_background = gf::static_image(500, {}, 0x1);
gf::MouseRect plan_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};
gf::TokenVar plan_var = {0, nullptr, 0, {}, {}};
void GAUGE_CALL plan_callback(gf::GaugeHeader*, int32_t service, uint32_t) {
  if (service != gf::kServicePreUpdate) return;
  if (!plan_var.host_ptr) gf::bind_named_var(plan_var, "FS2002 GPS DATA");
  auto* block = static_cast<const uint8_t*>(plan_var.host_ptr);
  if (!block) return;
  uint32_t count, active, array;
  std::memcpy(&count, block + 0xA8, 4);
  std::memcpy(&active, block + 0x40, 4);
  std::memcpy(&array, block + 0xAC, 4);
  gf::send_key_event(7300, count);
  gf::send_key_event(7301, active);
  if (count && array) {
    auto* first = reinterpret_cast<const uint8_t*>(uintptr_t(array));
    uint32_t size, ident;
    std::memcpy(&size, first, 4);
    std::memcpy(&ident, first + 0x38, 4);
    gf::send_key_event(7302, size);
    gf::send_key_event(7303, ident);
  }
}

// ---- LOOP: an element whose child list holds itself (damaged data)
gf::IconElement700 loop_icon = gf::icon(700, 2, {}, 0x3, 742, 3, nullptr);
gf::MouseRect loop_mouse[] = {gf::parent(), gf::list_end()};  // no parent end either
gf::Element* loop_list[] = {&loop_icon.head, nullptr};
struct LoopLink {
  LoopLink() { loop_icon.head.children = loop_list; }
} loop_link;

// ---- FAULTY: what the soak and `expect sane` look for, on request by token
// 744: 1 writes past its 4-character text, 2 prints "nan", 3 picks picture 7
// of 3, 4 sends event 7400 with what a NaN converted to an integer leaves.
gf::TokenVar faulty_mode = {744, nullptr, 0, {}, {}};
double GAUGE_CALL faulty_text(gf::Element* e) {
  auto* s = reinterpret_cast<gf::StringElement*>(e);
  gf::read_token_var(faulty_mode);
  const double mode = faulty_mode.value.f;
  if (mode == 1.0 && s->text) std::memcpy(s->text, "much too long", 14);
  if (mode == 2.0 && s->text) std::memcpy(s->text, "nan", 4);
  if (mode == 4.0) gf::send_key_event(7400, 0x80000000u);
  return 0;
}
double GAUGE_CALL faulty_picture(gf::Element*) {
  gf::read_token_var(faulty_mode);
  return faulty_mode.value.f == 3.0 ? 7.0 : 0.0;
}
gf::StaticImageElement faulty_background = gf::static_image(800, {}, 0x1);
gf::IconElement700 faulty_icon = gf::icon(810, 3, {}, 0x3, 744, 3, faulty_picture);
gf::StringElement faulty_readout =
    gf::string_element({2, 2}, 40, 10, {0xFFFFFF, 0, 0}, gf::kArial, 0x25, 4, faulty_text, 744);
gf::MouseRect faulty_mouse[] = {gf::parent(), gf::parent_end(), gf::list_end()};

void GAUGE_CALL module_init() { gf::send_key_event(7200, 0); }
void GAUGE_CALL module_deinit() { gf::send_key_event(7201, 0); }

}  // namespace

GAUGE_700(SWITCH, 50, switch_mouse, switch_callback, switch_background, switch_icon,
          switch_readout);
GAUGE_700(LEVER, 50, lever_mouse, nullptr, lever_background, lever_knob);
GAUGE_700(CLOSER, 100, closer_mouse, closer_callback, closer_background);
GAUGE_700(HIDER, 20, hider_mouse, hider_callback, hider_background, hider_knob);
GAUGE_700(PLAN, 20, plan_mouse, plan_callback, plan_background);
gf::GaugeHeader700 LOOP_gauge = {gf::header(700, "LOOP", loop_list, 10, loop_mouse, nullptr), {}};
GAUGE_700(FAULTY, 20, faulty_mouse, nullptr, faulty_background, faulty_icon, faulty_readout);

GAUGE_LINKAGE(0, module_init, module_deinit, &SWITCH_gauge.head, &LEVER_gauge.head,
              &CLOSER_gauge.head, &HIDER_gauge.head, &PLAN_gauge.head, &LOOP_gauge.head,
              &FAULTY_gauge.head);
