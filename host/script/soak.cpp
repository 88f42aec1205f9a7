// A seeded random run over whatever the script before it loaded: clicks,
// drags and held presses on the placed gauges' own mouse areas, panel windows
// opened and closed, modifier and other keys, typed characters, and wild
// token values, with every loaded gauge checked after each frame. It looks for
// the cases no scenario thought of; the same seed gives the same run.
#include "host/script/soak.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/element_chain.h"
#include "host/panel/host.h"
#include "host/panel/mouse.h"
#include "host/script/script.h"

namespace bench {
namespace {

constexpr int kFrameMs = 55;
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
// What x86 leaves of a NaN or out-of-range real converted to a 32-bit
// integer: an event argument equal to it almost always comes from one.
constexpr uint32_t kIndefiniteInteger = 0x80000000u;
// The clock's hours, minutes and seconds are set through their own rules
// (Aircraft::set), and only as whole numbers.
bool clock_token(uint32_t token) { return token >= 3 && token <= 5; }

bool letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// "nan" or "inf" as printf writes them (any case, "-nan", "1.#INF"), but not
// inside a word such as "INFO" or "FINAL".
bool prints_non_finite(const std::string& text) {
  std::string lower;
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* word : {"nan", "inf"}) {
    for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
      bool before = at > 0 && letter(lower[at - 1]);
      bool after = at + 3 < lower.size() && letter(lower[at + 3]);
      if (!before && !after) return true;
    }
  }
  return false;
}

// What every running gauge shows after a frame: no text with "nan" or "inf",
// no icon picked past its pictures by its callback.
void check_gauges(Host& host, const std::function<void(const std::string&)>& finding) {
  for (const auto& owned : host.placements()) {
    Placement& p = *owned;
    if (!p.installed || p.removed || !p.gauge || !host.window(p.window).open) continue;
    walk_chain(p.gauge->elements, kMaxElements, [&](int i, gf::Element* e) {
      auto found = p.values.find(i);
      if (found == p.values.end()) return;
      const ElementValue& v = found->second;
      const std::string where = p.name + " element " + std::to_string(i);
      if (v.has_text && prints_non_finite(v.text)) finding(where + " printed " + quote(v.text));
      for (const DrawnText& d : v.drawn)
        if (prints_non_finite(d.text)) finding(where + " drew " + quote(d.text));
      const auto* icon = reinterpret_cast<const gf::IconElement700*>(e);
      // Only a callback's index is the gauge's own choice: an icon read
      // straight from a token shows whatever the simulator put there.
      if (e->kind == gf::kIcon && icon->callback && v.has_main &&
          !(e->image_flags & gf::kHiddenFlag)) {
        // -1 asks for no picture; a one-picture icon may report a state and is
        // shown or hidden by its gauge.
        const bool none = v.main == -1.0;
        if (!std::isfinite(v.main) || (!none && v.main < 0) ||
            (icon->pictures > 1 && v.main >= double(icon->pictures)))
          finding(where + " icon index " + std::to_string(v.main) + " of " +
                  std::to_string(icon->pictures) + " pictures");
      }
    });
  }
}

struct Counts {
  uint64_t frames = 0, actions = 0, checks = 0, findings = 0;
};

class Soak {
 public:
  Soak(CommandContext& c, uint64_t seed) : c_(c), host_(c.host), rng_(seed) {}

  int run(uint64_t frames);

 private:
  uint32_t pick(uint32_t n) {
    return n ? std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_) : 0;
  }
  bool chance(int percent) { return int(pick(100)) < percent; }

  std::vector<Placement*> running() {
    std::vector<Placement*> out;
    for (const auto& p : host_.placements())
      if (p->installed && !p->removed && p->gauge && host_.window(p->window).open)
        out.push_back(p.get());
    return out;
  }

  void frame();
  void act();
  void mouse_action();
  void window_action();
  void key_action();
  void type_action();
  void token_action();
  void plan_action();
  double wild_value(bool integer);
  void check_invariants();
  void finding(const std::string& what);
  void release_expired_tokens();
  void run_row(const std::string& text);

  CommandContext& c_;
  Host& host_;
  std::mt19937_64 rng_;
  Counts n_;
  std::map<uint32_t, uint64_t> held_until_;  // token -> frame its script value is released
  std::vector<std::string> first_findings_;
  int seen_overruns_ = 0;
  int seen_stale_ = 0;
};

void Soak::finding(const std::string& what) {
  ++n_.findings;
  if (first_findings_.size() < 20 &&
      std::find(first_findings_.begin(), first_findings_.end(), what) == first_findings_.end())
    first_findings_.push_back(what);
}

double Soak::wild_value(bool integer) {
  if (integer) {
    static const double kInts[] = {
        0, 1, -1, 2, 255, 65535, -32768, 2147483647, -2147483647.0 - 1, 1000000, -1000000};
    if (chance(50)) return kInts[pick(sizeof kInts / sizeof kInts[0])];
    return double(int32_t(uint32_t(rng_())));
  }
  static const double kReals[] = {std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  1e300,
                                  -1e300,
                                  4294967296.0,
                                  -2147483649.0,
                                  0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5};
  switch (pick(3)) {
    case 0:
      return kReals[pick(sizeof kReals / sizeof kReals[0])];
    case 1:
      return std::uniform_real_distribution<double>(-100000.0, 100000.0)(rng_);
    default:
      return std::uniform_real_distribution<double>(-2.0, 2.0)(rng_);
  }
}

// Clicks, drags and held presses on one mouse area of a running gauge, at a
// point inside its box; an area with no box of its own is reached directly,
// as a host reaches it by another button or a modifier.
void Soak::mouse_action() {
  auto gauges = running();
  if (gauges.empty()) return;
  Placement& p = *gauges[pick(uint32_t(gauges.size()))];
  if (!p.gauge->mouse) return;
  MouseMap mouse(p.gauge->mouse);
  if (mouse.areas().empty()) return;
  const MouseArea& area = mouse.areas()[pick(uint32_t(mouse.areas().size()))];
  const uint32_t mask = area.rect->event_mask;
  int32_t x = 0, y = 0;
  if (area.box.unbounded) {
    x = int32_t(pick(512));
    y = int32_t(pick(512));
  } else if (!area.zero_box && area.box.w > 0 && area.box.h > 0) {
    x = int32_t(pick(uint32_t(area.box.w)));
    y = int32_t(pick(uint32_t(area.box.h)));
  }
  // Now and then a point just outside the box, as a drag leaves it.
  if (chance(5)) x = chance(50) ? -1 - int32_t(pick(4)) : area.box.w + int32_t(pick(4));
  std::vector<uint32_t> buttons;
  for (uint32_t b : {gf::kLeftClick, gf::kRightClick})
    if (mask & b) buttons.push_back(b);
  // Sometimes a button the area did not ask for: a host may send it anyway.
  if (buttons.empty() || chance(3))
    buttons.push_back(chance(50) ? gf::kLeftClick : gf::kRightClick);
  const uint32_t button = buttons[pick(uint32_t(buttons.size()))];
  const bool ctrl = chance(15), shift = chance(15);
  if (ctrl) c_.env.set_key_down(kVkControl, true);
  if (shift) c_.env.set_key_down(kVkShift, true);
  host_.mouse_event(p, MouseHit{&area, x, y}, button);
  ++n_.actions;
  const bool may_hold = (mask & gf::kRepeatWhileHeld) != 0;
  const bool may_drag = (mask & (gf::kDragMove | gf::kDragLeave)) != 0;
  if (may_hold && chance(40)) {
    // Held: the host repeats the press each frame while the button is down.
    // The gauge may drop or change its list meanwhile, so it is read again.
    for (int f = int(pick(12)) + 1; f > 0; --f) {
      frame();
      if (!p.installed || p.removed || !p.gauge->mouse) break;
      MouseMap again(p.gauge->mouse);
      for (const MouseArea& a : again.areas())
        if (a.index == area.index) host_.mouse_event(p, MouseHit{&a, x, y}, button);
      ++n_.actions;
    }
  } else if (may_drag && chance(50)) {
    for (int s = int(pick(8)) + 1; s > 0; --s) {
      x += int32_t(pick(21)) - 10;
      y += int32_t(pick(21)) - 10;
      uint32_t flag =
          area.box.contains(area.box.x + x, area.box.y + y) ? gf::kDragMove : gf::kDragLeave;
      if (!(mask & flag)) continue;
      host_.mouse_event(p, MouseHit{&area, x, y}, flag);
      ++n_.actions;
    }
  }
  if (ctrl) c_.env.set_key_down(kVkControl, false);
  if (shift) c_.env.set_key_down(kVkShift, false);
}

void Soak::window_action() {
  std::vector<uint32_t> ids;
  for (const auto& p : host_.placements()) ids.push_back(p->window);
  if (ids.empty()) return;
  static const char* const kOps[] = {"open", "close", "toggle"};
  host_.user_window(kOps[pick(3)], ids[pick(uint32_t(ids.size()))]);
  ++n_.actions;
}

void Soak::key_action() {
  static const int kKeys[] = {kVkShift, kVkControl, kVkMenu, 0x08, 0x09, 0x0D, 0x1B, 0x20,
                              0x21,     0x22,       0x25,    0x26, 0x27, 0x28, 0x2E, 0x70};
  const int vk = kKeys[pick(sizeof kKeys / sizeof kKeys[0])];
  c_.env.set_key_down(vk, chance(50));
  ++n_.actions;
}

// Runs one of the bench's own rows (the navigator's typed keys), so what it
// does is what a script line would do.
void Soak::run_row(const std::string& text) {
  ScriptLine line;
  line.file = c_.line.file;
  line.dir = c_.line.dir;
  line.line = c_.line.line;
  line.source = text;
  line.words = split_words(text);
  for (const CommandRow& row : script_commands()) {
    if (row.name != line.words[0].text || !row.handler) continue;
    CommandContext sub{c_.host, c_.env, c_.log, line, c_.fail, c_.runner};
    row.handler(sub);
    return;
  }
}

void Soak::type_action() {
  static const char* const kKeys[] = {"backspace", "tab", "enter", "pageup", "pagedown"};
  if (chance(30)) {
    run_row(std::string("type key ") + kKeys[pick(5)]);
  } else {
    // Letters, digits and the odd byte no keyboard of the navigator has.
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -./";
    std::string text;
    for (int i = int(pick(4)) + 1; i > 0; --i)
      text += chance(90) ? kChars[pick(sizeof kChars - 1)] : char(pick(255) + 1);
    std::string quoted = "\"";
    for (char ch : text) {
      if (ch == '"' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 ||
          static_cast<unsigned char>(ch) >= 0x7F)
        ch = 'X';  // the script language's quotes carry printable text only
      quoted += ch;
    }
    run_row("type " + quoted + "\"");
  }
  ++n_.actions;
}

void Soak::token_action() {
  const auto& read = host_.tokens_read();
  if (read.empty()) return;
  auto it = read.begin();
  std::advance(it, pick(uint32_t(read.size())));
  const uint32_t token = *it;
  const bool integer = host_.aircraft().type(token) == TokenType::kInt || clock_token(token);
  double v = wild_value(integer);
  if (clock_token(token)) v = std::fmod(std::fabs(v), 60.0) - (chance(10) ? 1 : 0);
  if (clock_token(token)) v = std::floor(v);
  host_.aircraft().set(token, v);
  // Held for a while, often for many frames, then left to the simulator again.
  held_until_[token] = n_.frames + (chance(20) ? 200 + pick(2000) : pick(20));
  ++n_.actions;
}

// The simulator's flight plan as the navigator reads it: odd identifiers (none,
// eight characters without a terminator, bytes past ASCII), positions at and
// past the poles and the date line, odd active indexes and size words.
void Soak::plan_action() {
  FlightPlan& plan = host_.flight_plan();
  switch (pick(7)) {
    case 0:
      plan.clear();
      break;
    case 1: {
      std::string ident;
      for (int i = int(pick(10)); i > 0; --i)
        ident += char(chance(80) ? 'A' + pick(26) : pick(256));
      double lat = chance(20) ? (chance(50) ? 90.0 : -90.0) : wild_value(false);
      double lon = chance(20) ? (chance(50) ? 180.0 : -180.0) : wild_value(false);
      if (!std::isfinite(lat) || std::fabs(lat) > 90)
        lat = std::fmod(std::isfinite(lat) ? lat : 0, 90);
      if (!std::isfinite(lon) || std::fabs(lon) > 180)
        lon = std::fmod(std::isfinite(lon) ? lon : 0, 180);
      if (plan.waypoints() < 64)
        plan.add_waypoint(ident, lat, lon,
                          chance(30) ? FlightPlan::kIdentBytes : FlightPlan::kIdentBytes - 1);
      break;
    }
    case 2:
      plan.set_active(chance(70));
      break;
    case 3:
      plan.set_active_index(int32_t(wild_value(true)));
      break;
    case 4:
      plan.set_distance_m(wild_value(false));
      plan.set_cross_track_m(wild_value(false));
      break;
    case 5:
      plan.set_size_word(chance(50) ? FlightPlan::kBlockSize : uint32_t(rng_()));
      break;
    default: {
      // A count word that disagrees with the array: near the 32-bit limits,
      // negative, or one past the waypoints there are.
      // (Counts the bench cannot back with its own records are left out.)
      static const uint32_t kCounts[] = {0xFFFFFFFFu,
                                         0x7FFFFFFFu,
                                         0x80000000u,
                                         0xFFFFFFFEu,
                                         0x02000000u,
                                         FlightPlan::kMaxBackedCount,
                                         0};
      plan.set_count_word(chance(30) ? uint32_t(plan.waypoints() + 1) : kCounts[pick(7)]);
      break;
    }
  }
  ++n_.actions;
}

void Soak::release_expired_tokens() {
  for (auto it = held_until_.begin(); it != held_until_.end();) {
    if (it->second > n_.frames) {
      ++it;
      continue;
    }
    host_.aircraft().release(it->first);
    it = held_until_.erase(it);
  }
}

void Soak::act() {
  const uint32_t roll = pick(100);
  if (roll < 45)
    mouse_action();
  else if (roll < 70)
    token_action();
  else if (roll < 77)
    window_action();
  else if (roll < 85)
    key_action();
  else if (roll < 93)
    type_action();
  else
    plan_action();
}

void Soak::frame() {
  host_.aircraft().advance(kFrameMs);
  c_.env.set_tick_count(host_.aircraft().tick_count());
  host_.run_frame();
  ++n_.frames;
  release_expired_tokens();
  check_invariants();
}

void Soak::check_invariants() {
  ++n_.checks;
  if (host_.text_overruns() != seen_overruns_) {
    finding("a text callback wrote past its buffer (" +
            std::to_string(host_.text_overruns() - seen_overruns_) + " times)");
    seen_overruns_ = host_.text_overruns();
  }
  int stale = c_.env.stale_sound_calls();
  if (stale > seen_stale_) {
    finding("a sound buffer used after its release (" + std::to_string(stale - seen_stale_) +
            " calls)");
    seen_stale_ = stale;
  }
  // A radio echoes the digits of its integer token: while one holds a wild
  // value the argument may carry those bits honestly.
  bool wild_integer = false;
  for (uint32_t token : host_.tokens_read())
    if (host_.aircraft().type(token) == TokenType::kInt &&
        std::fabs(host_.aircraft().get(token)) >= 16777216.0)
      wild_integer = true;
  for (const auto& ev : host_.events())
    if (ev.argument == kIndefiniteInteger && !wild_integer)
      finding("event " + std::to_string(ev.id) + " sent with argument 0x80000000");
  host_.events().clear();
  host_.calls().clear();
  check_gauges(host_, [this](const std::string& what) { finding(what); });
}

int Soak::run(uint64_t frames) {
  const bool was_quiet = c_.log.quiet();
  const int objects_before = c_.env.draw_objects();
  seen_stale_ = std::max(0, c_.env.stale_sound_calls());
  seen_overruns_ = host_.text_overruns();
  c_.log.line("soak: the log is quiet from here to its summary");
  c_.log.set_quiet(true);
  while (n_.frames < frames) {
    for (int a = int(pick(4)); a > 0; --a) act();
    frame();
  }
  for (auto& [token, until] : held_until_) host_.aircraft().release(token);
  for (int vk : {kVkShift, kVkControl, kVkMenu}) c_.env.set_key_down(vk, false);
  // What the modules leave behind once they are gone.
  host_.unload_all();
  c_.log.set_quiet(was_quiet);
  int sounds = 0;
  for (const auto& b : c_.env.sound_buffers())
    if (!b.released) ++sounds;
  const int devices = c_.env.sound_devices_open();
  const int objects_after = c_.env.draw_objects();
  const int objects = objects_before < 0 ? 0 : std::max(0, objects_after - objects_before);
  const int leaks = sounds + devices + objects;
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "soak: %llu frames, %llu actions, %llu invariant checks, %llu findings, %d leaks "
                "(%d sound buffers, %d sound devices, %d drawing objects)",
                (unsigned long long)n_.frames, (unsigned long long)n_.actions,
                (unsigned long long)n_.checks, (unsigned long long)n_.findings, leaks, sounds,
                devices, objects);
  c_.log.line(summary);
  std::printf("%s\n", summary);
  for (const std::string& f : first_findings_) {
    c_.log.line("soak finding: " + f);
    std::printf("soak finding: %s\n", f.c_str());
  }
  std::fflush(stdout);
  if (n_.findings || leaks) c_.fail("no findings and no leaks", summary);
  return n_.findings || leaks ? 1 : 0;
}

// soak frames N seed S
void cmd_soak(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 5 || w[1].text != "frames" || w[3].text != "seed") throw UsageError();
  const double frames = parse_script_number(w[2].text);
  const double seed = parse_script_number(w[4].text);
  if (!(frames >= 1 && frames <= 1e9) || frames != std::floor(frames))
    throw ScriptError("soak: frames is a whole number from 1 to 1000000000");
  if (!(seed >= 0 && seed <= 4294967295.0) || seed != std::floor(seed))
    throw ScriptError("soak: a seed is a whole number from 0 to 4294967295");
  Soak(c, uint64_t(seed)).run(uint64_t(frames));
}

// expect sane: the soak's checks once, on what the last frame left.
void cmd_expect_sane(CommandContext& c) {
  if (c.line.words.size() != 2) throw UsageError();
  std::vector<std::string> found;
  check_gauges(c.host, [&](const std::string& what) {
    if (std::find(found.begin(), found.end(), what) == found.end()) found.push_back(what);
  });
  if (c.host.text_overruns() > 0)
    found.push_back(std::to_string(c.host.text_overruns()) + " texts written past their buffers");
  if (c.env.stale_sound_calls() > 0)
    found.push_back(std::to_string(c.env.stale_sound_calls()) +
                    " calls with released sound buffers");
  std::string got;
  for (const std::string& f : found) got += (got.empty() ? "" : "; ") + f;
  if (!found.empty()) c.fail("every gauge sane", got);
}

}  // namespace

void register_soak_command() {
  register_script_commands({{"soak", "soak frames N seed S", cmd_soak},
                            {"expect sane", "expect sane", cmd_expect_sane}});
}

}  // namespace bench
