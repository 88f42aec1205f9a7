/*
 * Keeps one panel running and lets a page work it through JSON messages. start() runs the set-up,
 * each frame() moves the simulation on by one step, and stop() ends the runner for good. Most
 * messages become script lines that run_line() hands to the same runner, while mouse presses go
 * straight to the host and leave a record in pressed_ for later moves and repeats. The handlers
 * and the state, log, picture and sound calls lock the mutex themselves; start(), frame() and
 * stop() do not, so their caller must hold it once other threads are at work.
 */
#include "host/live/live_session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "host/render/render.h"
#include "host/sim/tokens.h"
#include "platform/portable/control.h"

namespace bench {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The most a message may hold: every kind fits in a few hundred bytes, and
// typed text is one person's typing between two sends.
constexpr size_t kMaxMessage = 16 * 1024;
// Compared with the string's size, so it counts bytes: 128 characters of two bytes each fill it.
constexpr size_t kMaxTyped = 256;

// Gauges' texts (tooltips, window titles, sound names) are the system's own
// 8-bit characters, not always UTF-8: they are sent with a replacement
// character rather than failing the whole answer.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

LiveReply refuse(const std::string& why) {
  return {400, dump(json{{"ok", false}, {"error", why}})};
}
// extra must be a JSON object, since the ok field is added to it.
LiveReply done(json extra = json::object()) {
  extra["ok"] = true;
  return {200, dump(extra)};
}

// A whole number field within [lo, hi], or nothing.
std::optional<int64_t> whole(const json& m, const char* key, int64_t lo, int64_t hi) {
  auto it = m.find(key);
  // JSON numbers of either form are taken, so 3.0 counts as 3 while 3.5 and the text "3" do not.
  if (it == m.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v) || v != std::floor(v) || v < double(lo) || v > double(hi))
    return std::nullopt;
  // The tests above come first because converting a double outside the range of int64_t is
  // undefined.
  return int64_t(v);
}

// Too large a value gives the same empty result as a missing one, so a caller needs only one test.
std::optional<double> finite(const json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end() || !it->is_number()) return std::nullopt;
  double v = it->get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e12) return std::nullopt;
  return v;
}

std::optional<std::string> text(const json& m, const char* key) {
  auto it = m.find(key);
  if (it == m.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::string number_word(double v) {
  char buf[64];
  // 17 significant digits bring a double back unchanged when the text is read again: 0.1 is
  // written as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// The module names a panel configuration's gauge lines use ("NAME!GAUGE").
std::vector<std::string> modules_named_in(const std::string& cfg_path) {
  std::ifstream in(cfg_path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  // A line such as gauge00=Alt!Dial,0,0 yields alt; a gauge line without the exclamation mark is
  // passed over. The multiline flag lets the pattern start at every line, not just at the start of
  // the text.
  static const std::regex gauge_line(R"(^\s*gauge\d+\s*=\s*([A-Za-z0-9_]+)!)",
                                     std::regex::icase | std::regex::multiline);
  for (auto it = std::sregex_iterator(all.begin(), all.end(), gauge_line);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1].str();
    for (char& ch : name) ch = char(std::tolower(uint8_t(ch)));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// A placement's size on its window (nw x nh) and in its own pixels (ow x oh),
// as `snapshot window` lays it out. A gauge without a picture (a click spot)
// covers the size the panel gives it, one window pixel a gauge pixel.
bool placement_box(const Placement& p, int& ow, int& oh, int& nw, int& nh) {
  render::BitmapSource source = p.module->bitmaps().source();
  const gf::Element* first = p.gauge->elements ? p.gauge->elements[0] : nullptr;
  if (!render::natural_size(first, source, ow, oh) || ow <= 0 || oh <= 0) {
    if (p.w <= 0 || p.h <= 0) return false;
    ow = nw = p.w;
    oh = nh = p.h;
    return true;
  }
  // A width of 0 means the picture's own width, and a height of 0 keeps the proportions. A picture
  // of 200 x 100 placed with w = 100 and h = 0 covers 100 x 50.
  nw = p.w ? p.w : ow;
  nh = p.h ? p.h : int(std::lround(double(oh) * nw / ow));
  return nw > 0 && nh > 0;
}

}  // namespace

// A message after handle() has checked it: the body is a JSON object with a text kind, so press()
// and move() can look up fields without testing that again.
struct LiveMessage {
  json body;
  std::string kind;
};

LiveSession::LiveSession(LiveOptions options) : options_(std::move(options)) {
  // A rate that is not a number from 1 to 100 falls back to 18, whatever the caller has checked.
  double rate = std::isfinite(options_.rate) && options_.rate >= 1 && options_.rate <= 100
                    ? options_.rate
                    : 18.0;
  // Rounded to whole milliseconds: 18 frames a second give 56 ms, 100 give 10 ms. The server's
  // loop sleeps by the same figure, so panel time and real time keep step.
  frame_ms_ = uint32_t(std::lround(1000.0 / rate));
  env_ = make_environment();
  // The runner works on *env_ and log_, so the environment has to be made first.
  runner_ = std::make_unique<ScriptRunner>(*env_, log_, options_.run);
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = ".";
  // A folder only this process writes, so no other user can steer where
  // the pictures go.
  std::string pattern = (base / "gauge-bench-live-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp writes the final name over the X characters, hence the writable copy with its own
  // terminator. On failure work_dir_ stays empty, and window_picture() refuses to draw.
  if (mkdtemp(buf.data())) work_dir_ = buf.data();
}

LiveSession::~LiveSession() {
  // The runner ends before its picture folder is removed.
  stop();
  if (!work_dir_.empty()) {
    std::error_code ec;
    // The form with an error code is used because an exception must not leave a destructor.
    fs::remove_all(work_dir_, ec);
  }
}

// Runs one step given as separate words. The words are passed on as they are, so typed text or a
// path with spaces stays one word; the source line put together here is only their readable form.
// error may be null.
bool LiveSession::run_line(const std::vector<Word>& words, bool echo, std::string* error) {
  ScriptLine line;
  line.file = "live";
  line.dir = ".";
  // Counts every step, failed ones and frames included, so a line number in a message is the
  // step's place in the session.
  line.line = ++line_number_;
  for (size_t i = 0; i < words.size(); ++i)
    line.source += (i ? " " : "") + (words[i].quoted ? quote(words[i].text) : words[i].text);
  line.words = words;
  bool ok = runner_->step(line, echo);
  if (!ok && error) *error = runner_->error();
  return ok;
}

// error must not be null here. A false result can leave part of the set-up done, so stop() is
// still needed.
bool LiveSession::start(std::string* error) {
  runner_->begin();
  // Set before the first step, or stop() would take a half-made set-up for one that never began
  // and would not end the runner.
  started_ = true;
  const std::string& setup = options_.setup;
  std::vector<ScriptLine> lines;
  std::string ext = fs::path(setup).extension().string();
  // Makes .CFG count as .cfg. The cast matters because tolower is undefined for a negative char.
  for (char& ch : ext) ch = char(std::tolower(uint8_t(ch)));
  if (ext == ".cfg") {
    if (!fs::is_regular_file(setup)) {
      *error = "cannot read " + setup;
      return false;
    }
    fs::path sim = fs::path(options_.run.modules_dir) / "sim";
    std::vector<std::vector<Word>> steps;
    // The modules are loaded before the panel step that names their gauges.
    for (const std::string& m : modules_named_in(setup)) steps.push_back({{"module"}, {m}});
    if (fs::is_directory(sim)) steps.push_back({{"simfolder"}, {sim.string(), true}});
    // The navigator's keyboard library listens to the simulator's window.
    steps.push_back({{"window"}, {"class"}, {"FS98MAIN"}});
    // Made absolute so that the step does not depend on the line's own folder, which run_line()
    // sets to the current one.
    steps.push_back({{"panel"}, {"load"}, {fs::absolute(setup).string(), true}});
    steps.push_back({{"install"}});
    for (const auto& s : steps)
      if (!run_line(s, true, error)) return false;
    return true;
  }
  try {
    // Anything but a .cfg is read as a script. parse() reports by exception, unlike step(), which
    // returns false.
    lines = runner_->parse(setup);
  } catch (const ScriptError& e) {
    *error = e.what();
    return false;
  }
  for (const ScriptLine& l : lines)
    if (!runner_->step(l)) {
      *error = runner_->error();
      return false;
    }
  // A set-up that placed gauges without installing them still shows them.
  return run_line({{"install"}}, true, error);
}

void LiveSession::frame() {
  // Does nothing before start() or after stop(), so a caller's loop needs no test of its own.
  if (!started_ || stopped_) return;
  // Asks for a run exactly as long as its own step: at 18 frames a second, run 56ms every 56ms.
  // The echo is off so that idle time does not fill the log.
  run_line(
      {{"run"}, {std::to_string(frame_ms_) + "ms"}, {"every"}, {std::to_string(frame_ms_) + "ms"}},
      false, nullptr);
  if (!pressed_ || !pressed_->has_area) return;
  // Looked up by name each time, since the placement may be gone since the press.
  Placement* p = host().placement(pressed_->placement);
  if (!p || p->removed || !host().window(p->window).open) {
    // A press cannot outlive its gauge or the open window, so it is dropped and later moves find
    // nothing held.
    pressed_.reset();
    return;
  }
  // The area is found again: a gauge may have changed its mouse list.
  MouseMap mouse(p->gauge->mouse);
  for (const MouseArea& a : mouse.areas())
    if (a.index == pressed_->area_index && (a.rect->event_mask & gf::kRepeatWhileHeld)) {
      // Sent once a frame for as long as the button is held, at the point of the first press;
      // move() does not change that point.
      host().mouse_event(*p, MouseHit{&a, pressed_->hit.x, pressed_->hit.y}, pressed_->flag);
      host().observe_environment();
    }
}

void LiveSession::stop() {
  if (!started_ || stopped_) return;
  // Never set back, so a stopped session cannot be started again. The server and the destructor
  // both call stop(), and this makes the second call do nothing.
  stopped_ = true;
  runner_->end();
}

// Finds the gauge under a window point and turns the point into the gauge's own pixels. Gauges not
// yet installed, removed or without a size are looked through to the one below.
std::optional<LiveSession::GaugePoint> LiveSession::gauge_at(uint32_t window, int32_t x,
                                                             int32_t y) {
  // The topmost placement: the last drawn is on top.
  const auto& all = host().placements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Placement& p = **it;
    if (p.window != window || !p.installed || p.removed || !p.gauge) continue;
    int ow = 0, oh = 0, nw = 0, nh = 0;
    if (!placement_box(p, ow, oh, nw, nh)) continue;
    // The right and bottom edges lie outside: a gauge at x = 10 that is 100 wide takes 10 to 109.
    if (x < p.x || y < p.y || x >= p.x + nw || y >= p.y + nh) continue;
    GaugePoint g;
    g.placement = &p;
    // Window point 50 on a gauge at 10, drawn 100 wide from a 200 wide picture, gives 40 * 200 /
    // 100 = 80. Dividing last keeps the precision, and the 64-bit product cannot overflow. The
    // last point, 109, gives 198 and so stays inside the picture.
    g.x = int32_t(int64_t(x - p.x) * ow / nw);
    g.y = int32_t(int64_t(y - p.y) * oh / nh);
    return g;
  }
  return std::nullopt;
}

// Holds the lock for the whole message, so no frame runs in the middle of it. The mutex cannot be
// taken twice by one thread: code called from here must not use state_json(), log_json() or the
// other calls that lock.
LiveReply LiveSession::handle(const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || stopped_) return refuse("the panel is not running");
  if (message.size() > kMaxMessage) return refuse("message too large");
  LiveMessage m;
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  m.body = json::parse(message, nullptr, false);
  if (m.body.is_discarded() || !m.body.is_object())
    return refuse("malformed message: not a JSON object");
  auto kind = text(m.body, "kind");
  if (!kind) return refuse("malformed message: no kind");
  m.kind = *kind;
  const json& b = m.body;

  if (m.kind == "press") return press(m);
  if (m.kind == "move") return move(m);
  if (m.kind == "release") {
    bool was = pressed_.has_value();
    // Sends the gauge nothing; it ends the repeats and lets later moves answer that nothing is
    // dragged. A release without a press is not an error.
    pressed_.reset();
    return done({{"released", was}});
  }
  if (m.kind == "pointer") {
    auto win = whole(b, "window", 0, 0xFFFFFFFFLL);
    auto x = whole(b, "x", -100000, 100000), y = whole(b, "y", -100000, 100000);
    if (!win || !x || !y) return refuse("pointer needs window, x and y as whole numbers");
    if (!host().window_known(uint32_t(*win)))
      return refuse("unknown window " + std::to_string(*win));
    auto g = gauge_at(uint32_t(*win), int32_t(*x), int32_t(*y));
    // A point beside every gauge is an ordinary answer, with cursor -1 and no tooltip, because a
    // pointer crosses such places all the time.
    if (!g) return done({{"gauge", nullptr}, {"cursor", -1}, {"tooltip", nullptr}});
    MouseMap mouse(g->placement->gauge->mouse);
    const char* t = mouse.tooltip_at(g->x, g->y);
    json tip = t ? json(std::string(t, strnlen(t, 512))) : json(nullptr);
    return done({{"gauge", g->placement->name},
                 {"x", g->x},
                 {"y", g->y},
                 {"cursor", mouse.cursor_at(g->x, g->y)},
                 {"tooltip", tip}});
  }
  if (m.kind == "window") {
    auto op = text(b, "op");
    auto id = whole(b, "id", 0, 0xFFFFFFFFLL);
    if (!op || (*op != "open" && *op != "close" && *op != "toggle"))
      return refuse("window needs op open, close or toggle");
    if (!id) return refuse("window needs an id");
    if (!host().window_known(uint32_t(*id))) return refuse("unknown window " + std::to_string(*id));
    std::string error;
    if (!run_line({{"panel"}, {*op}, {std::to_string(*id)}}, true, &error)) return refuse(error);
    // Read back after the step, so a page that sent toggle learns which way it went.
    return done({{"open", host().window(uint32_t(*id)).open}});
  }
  if (m.kind == "key") {
    auto vk = whole(b, "vk", 1, 255);
    auto down = b.find("down");
    // Only a JSON true or false will do; 0 and 1 are refused.
    if (!vk || down == b.end() || !down->is_boolean())
      return refuse("key needs vk 1..255 and down true or false");
    std::string error;
    if (!run_line({{down->get<bool>() ? "keydown" : "keyup"}, {std::to_string(*vk)}}, true, &error))
      return refuse(error);
    return done();
  }
  if (m.kind == "type") {
    auto t = text(b, "text");
    if (!t || t->empty() || t->size() > kMaxTyped)
      return refuse("type needs text of 1 to " + std::to_string(kMaxTyped) + " characters");
    // Read as unsigned so that the bytes of a UTF-8 character, 0x80 and up, do not look like
    // negative control codes. Enter must come as a carriage return: a line feed is refused.
    for (unsigned char ch : *t)
      if (ch < 0x20 && ch != '\r' && ch != '\b' && ch != '\t')
        return refuse("type: text holds a control character");
    std::string error;
    if (!run_line({{"type"}, {*t, true}}, true, &error)) return refuse(error);
    return done();
  }
  if (m.kind == "token") {
    auto token = whole(b, "token", 1, 0xFFFFFFFFLL);
    auto value = finite(b, "value");
    if (!token) return refuse("token needs a token number");
    if (!value) return refuse("token needs a finite value");
    std::string error;
    if (!run_line({{"set"}, {std::to_string(*token)}, {"="}, {number_word(*value)}}, true, &error))
      return refuse(error);
    // Answers with the value the aircraft now gives for the token, not with the one that was sent.
    return done({{"value", host().aircraft().get(uint32_t(*token))}});
  }
  if (m.kind == "flight") {
    // Checked as a whole first, so a bad field leaves every target as it was.
    static const std::map<std::string, std::pair<double, double>> ranges = {
        {"heading", {0, 360}}, {"altitude", {-1500, 60000}}, {"speed", {0, 1000}}};
    // Steps wait here until every field has passed. They run in the map's order, altitude,
    // heading, speed, with pause last, whatever order the page used.
    std::vector<std::vector<Word>> lines;
    for (const auto& [key, range] : ranges) {
      if (!b.contains(key)) continue;
      auto v = finite(b, key.c_str());
      if (!v || *v < range.first || *v > range.second)
        return refuse("flight " + key + " must be a number from " + number_word(range.first) +
                      " to " + number_word(range.second));
      lines.push_back({{"fly"}, {key}, {number_word(*v)}});
    }
    if (b.contains("pause")) {
      if (!b["pause"].is_boolean()) return refuse("flight pause must be true or false");
      lines.push_back({{"pause"}, {b["pause"].get<bool>() ? "on" : "off"}});
    }
    if (lines.empty()) return refuse("flight needs heading, altitude, speed or pause");
    // Pause alone is allowed on the ground: it makes one line, and 1 > 1 is false. Heading alone
    // gives 1 > 0, and heading with pause 2 > 1, so both need a flying aircraft.
    if (lines.size() > (b.contains("pause") ? 1u : 0u) && !host().aircraft().flight().flying())
      return refuse("flight: the aircraft is not flying (a set-up starts it with fly at)");
    std::string error;
    for (const auto& l : lines)
      if (!run_line(l, true, &error)) return refuse(error);
    return done();
  }
  if (m.kind == "engine") {
    auto on = b.find("on");
    if (on == b.end() || !on->is_boolean()) return refuse("engine needs on true or false");
    std::string error;
    if (!run_line({{"engine"}, {on->get<bool>() ? "on" : "off"}}, true, &error))
      return refuse(error);
    return done({{"runs", host().aircraft().engine_runs()}});
  }
  if (m.kind == "radio") {
    // Only the station file beside the modules: a page never names a path on
    // the bench's machine.
    auto on = b.find("world");
    if (on == b.end() || !on->is_boolean()) return refuse("radio needs world true or false");
    std::string error;
    std::vector<Word> line = {{"radio"}, {"world"}, {on->get<bool>() ? "on" : "off"}};
    // The file is needed only for turning the stations on, so turning them off works without it.
    if (on->get<bool>()) {
      fs::path file = fs::absolute(fs::path(options_.run.modules_dir) / "navaids.csv");
      if (!fs::is_regular_file(file))
        return refuse("radio world: no navaids.csv beside the modules");
      line.push_back({file.string(), true});
    }
    // The echo would hold the bench's own folders; the log names the file only.
    if (on->get<bool>()) log_.line("live: radio world on navaids.csv");
    if (!run_line(line, !on->get<bool>(), &error)) return refuse(error);
    return done({{"world", host().aircraft().radio_world()}});
  }
  return refuse("unknown message kind " + quote(m.kind));
}

// Takes the point in one of two ways, by gauge name in gauge pixels or by window in window pixels.
// Both ways end with the placement in p and a gauge point in gx and gy, and the rest is common.
// The caller holds the lock.
LiveReply LiveSession::press(const LiveMessage& m) {
  const json& b = m.body;
  auto button = text(b, "button");
  if (!button || (*button != "left" && *button != "right"))
    return refuse("press needs button left or right");
  uint32_t flag = *button == "left" ? gf::kLeftClick : gf::kRightClick;
  // Optional: a missing field, or one that is not a boolean, counts as false and is not refused.
  bool second = b.contains("second") && b["second"].is_boolean() && b["second"].get<bool>();
  auto x = whole(b, "x", -100000, 100000), y = whole(b, "y", -100000, 100000);
  if (!x || !y) return refuse("press needs x and y as whole numbers");
  Placement* p = nullptr;
  int32_t gx = 0, gy = 0;
  if (auto gauge = text(b, "gauge")) {
    // A placement by name, at a point in its own pixels, as `click` takes it.
    p = host().placement(*gauge);
    if (!p || p->removed || !p->installed) return refuse("unknown gauge " + quote(*gauge));
    if (!host().window(p->window).open)
      return refuse(*gauge + " is on window " + std::to_string(p->window) + ", which is closed");
    gx = int32_t(*x);
    gy = int32_t(*y);
    int ow = 0, oh = 0, nw = 0, nh = 0;
    // When no size is known, only negative coordinates can be refused.
    bool sized = placement_box(*p, ow, oh, nw, nh);
    if (gx < 0 || gy < 0 || (sized && (gx >= ow || gy >= oh)))
      return refuse("point outside " + *gauge);
  } else {
    auto win = whole(b, "window", 0, 0xFFFFFFFFLL);
    if (!win) return refuse("press needs a window or a gauge");
    if (!host().window_known(uint32_t(*win)))
      return refuse("unknown window " + std::to_string(*win));
    const PanelWindow& w = host().window(uint32_t(*win));
    if (!w.open) return refuse("window " + std::to_string(*win) + " is closed");
    // A window width or height of 0 sets no limit on that side.
    if (*x < 0 || *y < 0 || (w.width > 0 && *x >= w.width) || (w.height > 0 && *y >= w.height))
      return refuse("point outside window " + std::to_string(*win));
    auto g = gauge_at(uint32_t(*win), int32_t(*x), int32_t(*y));
    // Window background is a valid place to press, so this succeeds without a gauge.
    if (!g) return done({{"gauge", nullptr}, {"area", false}});
    p = g->placement;
    gx = g->x;
    gy = g->y;
  }
  MouseMap mouse(p->gauge->mouse);
  auto hit = second ? mouse.second_area(gx, gy, flag) : mouse.hit(gx, gy, flag);
  log_.line("live: " + p->name + " " + *button + (second ? " second" : "") + " at " +
            std::to_string(gx) + "," + std::to_string(gy));
  // Keeps the placement's name and the area's index, by which frame() and move() find both again;
  // of the stored hit, frame() uses only x and y.
  Press held;
  held.placement = p->name;
  held.flag = flag;
  if (!hit) {
    log_.line(p->name + ": no area");
  } else {
    held.has_area = true;
    held.hit = *hit;
    held.area_index = hit->area->index;
    host().mouse_event(*p, *hit, flag);
  }
  host().observe_environment();
  host().notify_step_observers();
  // Kept even when no area was hit, so the release that follows still reports a press; has_area
  // then stops repeats and drags.
  pressed_ = held;
  return done({{"gauge", p->name}, {"area", bool(hit)}, {"x", gx}, {"y", gy}});
}

LiveReply LiveSession::move(const LiveMessage& m) {
  const json& b = m.body;
  auto x = whole(b, "x", -100000, 100000), y = whole(b, "y", -100000, 100000);
  if (!x || !y) return refuse("move needs x and y as whole numbers");
  // Moves with nothing held are normal, so they get a plain answer and not an error.
  if (!pressed_ || !pressed_->has_area) return done({{"dragging", false}});
  Placement* p = host().placement(pressed_->placement);
  if (!p || p->removed) {
    pressed_.reset();
    return done({{"dragging", false}});
  }
  // In the window's pixels unless the press named the gauge.
  int32_t gx = int32_t(*x), gy = int32_t(*y);
  if (!b.contains("gauge")) {
    int ow = 0, oh = 0, nw = 0, nh = 0;
    if (!placement_box(*p, ow, oh, nw, nh)) return done({{"dragging", false}});
    // Same scaling as in gauge_at(), but without its bounds test: a drag may run off the gauge,
    // and the point can then be negative or past the edge.
    gx = int32_t(int64_t(*x - p->x) * ow / nw);
    gy = int32_t(int64_t(*y - p->y) * oh / nh);
  }
  MouseMap mouse(p->gauge->mouse);
  for (const MouseArea& a : mouse.areas()) {
    if (a.index != pressed_->area_index) continue;
    // As `drag` moves: inside the pressed area a move, outside a leave.
    uint32_t flag = a.box.contains(gx, gy) ? gf::kDragMove : gf::kDragLeave;
    // The area is told only of the events in its mask; for one that does not ask for this kind,
    // nothing is sent.
    if (!(a.rect->event_mask & flag)) return done({{"dragging", false}});
    // The point is given from the area's own corner: gx = 35 in a box that starts at 30 becomes 5.
    // On a leave it can be negative.
    host().mouse_event(*p, MouseHit{&a, gx - a.box.x, gy - a.box.y}, flag);
    host().observe_environment();
    host().notify_step_observers();
    return done({{"dragging", true}});
  }
  return done({{"dragging", false}});
}

// Everything is gathered under one lock, so windows, tokens, sounds and counters all belong to the
// same moment.
std::string LiveSession::state_json() {
  std::lock_guard<std::mutex> lock(mutex_);
  json windows = json::array();
  // Windows are found through their gauges, so one without any is not listed. The set names each
  // id once, in rising order.
  std::set<uint32_t> ids;
  for (const auto& p : host().placements())
    if (!p->removed) ids.insert(p->window);
  for (uint32_t id : ids) {
    if (!host().window_known(id)) continue;
    const PanelWindow& w = host().window(id);
    // Where each gauge sits, so a page can outline it or aim at a point of it.
    json gauges = json::array();
    for (const auto& p : host().placements()) {
      int ow = 0, oh = 0, nw = 0, nh = 0;
      // A gauge without a size is left out, as there is no outline to give for it.
      if (p->window != id || p->removed || !p->gauge || !placement_box(*p, ow, oh, nw, nh))
        continue;
      gauges.push_back({{"name", p->name},
                        {"x", p->x},
                        {"y", p->y},
                        {"width", nw},
                        {"height", nh},
                        {"gauge_width", ow},
                        {"gauge_height", oh}});
    }
    windows.push_back({{"id", id},
                       {"open", w.open},
                       {"title", w.title},
                       {"width", w.width},
                       {"height", w.height},
                       {"gauges", gauges}});
  }
  json tokens = json::array();
  for (uint32_t t : host().tokens_read()) {
    json row = {{"token", t}, {"value", host().aircraft().get(t)}};
    // Name, unit and range from the bench's table, so the page can label the
    // field and give a ranged token a slider.
    if (const TokenRow* r = token_by_number(t)) {
      row["name"] = r->name;
      row["unit"] = r->unit;
      if (r->ranged()) {
        row["min"] = r->min;
        row["max"] = r->max;
      }
    }
    tokens.push_back(row);
  }
  // What the modules play, as the page needs it to play the same clips.
  json sounds = json::array();
  for (const SoundBufferState& b : env_->sound_buffers()) {
    if (b.released) continue;
    sounds.push_back({{"serial", b.serial},
                      {"source", std::string(b.source, strnlen(b.source, sizeof b.source))},
                      {"playing", b.playing != 0},
                      {"looping", b.looping != 0},
                      {"volume", b.volume},
                      {"plays", b.plays}});
  }
  json flight = {{"flying", host().aircraft().flight().flying()},
                 {"engine", host().aircraft().engine_runs()},
                 {"radio_world", host().aircraft().radio_world()}};
  uint64_t frames = 0;
  // Removed placements count as well, unlike in the window list above.
  for (const auto& p : host().placements()) frames += uint64_t(p->frames);
  return dump(json{{"windows", windows},
                   {"tokens", tokens},
                   {"flight", flight},
                   {"sounds", sounds},
                   {"frames", frames},
                   {"tick", host().aircraft().tick_count()},
                   {"log_size", log_.lines().size()},
                   {"pressed", pressed_.has_value()}});
}

// The page sends the next of one answer as the from of the following one. A from past the end
// gives no lines and the true size, which puts a page with a wrong count right again.
std::string LiveSession::log_json(size_t from) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto& lines = log_.lines();
  json out = json::array();
  // A page that has been away long gets the latest lines, not a flood.
  size_t begin = std::min(from, lines.size());
  // With 5000 lines and from = 0, begin becomes 3000. The lines before it are skipped for good, as
  // next still points to the end.
  if (lines.size() - begin > 2000) begin = lines.size() - 2000;
  for (size_t i = begin; i < lines.size(); ++i) out.push_back(lines[i]);
  return dump(json{{"lines", out}, {"next", lines.size()}});
}

bool LiveSession::window_png(uint32_t id, std::vector<uint8_t>& png, std::string* error) {
  std::string tag;
  // An empty tag matches no picture, so success here always comes with bytes. The lock is taken in
  // window_picture(), not here.
  return window_picture(id, "", png, tag, error);
}

// Has the runner draw the window into a file and reads that back. True with an empty png means
// that the caller's picture, named by have, is still right; tag is set either way.
bool LiveSession::window_picture(uint32_t id, const std::string& have, std::vector<uint8_t>& png,
                                 std::string& tag, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  png.clear();
  tag.clear();
  if (!started_ || stopped_) {
    *error = "the panel is not running";
    return false;
  }
  if (!host().window_known(id)) {
    *error = "unknown window " + std::to_string(id);
    return false;
  }
  if (work_dir_.empty()) {
    *error = "no folder to draw in";
    return false;
  }
  // One file a window, written again at each call; the lock keeps two requests from using it at
  // once.
  std::string file = (fs::path(work_dir_) / ("window" + std::to_string(id) + ".png")).string();
  if (!run_line({{"snapshot"}, {"window"}, {std::to_string(id)}, {file, true}}, false, error))
    return false;
  // Opened at the end so that the position gives the size.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
  if (size > 0) {
    png.resize(static_cast<size_t>(size));
    in.seekg(0);
    // A short read counts as no picture, so a partly read file is never sent.
    if (!in.read(reinterpret_cast<char*>(png.data()), size)) png.clear();
  }
  if (png.empty()) {
    *error = "window " + std::to_string(id) + " drew nothing";
    return false;
  }
  // The encoder is deterministic, so equal bytes are an unchanged picture.
  // The window is part of the tag: a tag kept for one window never matches
  // another's picture.
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t byte : png) hash = (hash ^ byte) * 1099511628211ull;
  char buf[48];
  // At most 10 digits, a dash and 16 hex digits, 27 characters in all, so buf has room to spare.
  std::snprintf(buf, sizeof buf, "%u-%016llx", unsigned(id), static_cast<unsigned long long>(hash));
  tag = buf;
  if (!have.empty() && have == tag) png.clear();
  return true;
}

// Wraps the samples a module gave its sound buffer in a WAV header. wav is written only on
// success.
bool LiveSession::sound_wav(int serial, std::vector<uint8_t>& wav, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  platctl_sound_buffer_state b{};
  if (serial < 1 || !platctl_sound_buffer(serial, &b) || b.released) {
    *error = "no sound " + std::to_string(serial);
    return false;
  }
  uint32_t length = 0;
  const void* data = platctl_sound_buffer_data(serial, &length);
  const plat_wave_format& f = b.format;
  // Only what a browser decodes from a plain WAV: 8- or 16-bit PCM.
  constexpr uint16_t kPcm = 1;
  if (!data || length == 0 || f.format_tag != kPcm || f.channels < 1 || f.channels > 2 ||
      (f.bits_per_sample != 8 && f.bits_per_sample != 16) || f.samples_per_sec < 1000 ||
      f.samples_per_sec > 192000 || length > 64u * 1024 * 1024) {
    *error = "sound " + std::to_string(serial) + " holds no PCM to play";
    return false;
  }
  // Bytes of one sample over all channels: 16-bit stereo gives 2 * 16 / 8 = 4. The format test
  // above keeps this from being 0.
  const uint16_t block = uint16_t(f.channels * f.bits_per_sample / 8);
  // Drops an unfinished last sample: 10 bytes of 16-bit stereo become 8.
  length -= length % block;
  uint8_t header[44] = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                        ' ', 16,  0,   0,   0, 0, 0,   0,   0,   0,   0,   0,   0,   0,   0,
                        0,   0,   0,   0,   0, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
  // Writes the low byte first, as WAV wants it, whatever the machine's own order: 0x1234 in two
  // bytes becomes 34 12.
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) header[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  // The RIFF size leaves out its own first 8 bytes: the other 36 of the header plus the samples.
  put(4, 36 + length, 4);
  put(20, kPcm, 2);
  put(22, f.channels, 2);
  put(24, f.samples_per_sec, 4);
  // Bytes a second: 44100 samples of 4 bytes make 176400. The limits above keep this at 768000 or
  // less.
  put(28, f.samples_per_sec * block, 4);
  put(32, block, 2);
  put(34, f.bits_per_sample, 2);
  put(40, length, 4);
  wav.assign(header, header + sizeof header);
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Copied while the lock is held, so the answer no longer depends on the module's buffer once
  // this returns.
  wav.insert(wav.end(), bytes, bytes + length);
  return true;
}

}  // namespace bench
