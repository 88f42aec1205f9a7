#include "host/script/window_mouse.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/render/render.h"
#include "host/script/script.h"

namespace bench {
namespace {

struct WindowPoint {
  int32_t x = 0, y = 0;
};

// "X,Y" of whole numbers within the window's reach.
WindowPoint parse_point(const std::string& s) {
  size_t comma = s.find(',');
  char* end = nullptr;
  WindowPoint p;
  if (comma == std::string::npos) throw ScriptError("a point is X,Y: " + s);
  long x = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + comma) throw ScriptError("a point is X,Y: " + s);
  long y = std::strtol(s.c_str() + comma + 1, &end, 10);
  if (*end || end == s.c_str() + comma + 1 || std::labs(x) > 100000 || std::labs(y) > 100000)
    throw ScriptError("a point is X,Y: " + s);
  p.x = int32_t(x);
  p.y = int32_t(y);
  return p;
}

// What lies under a window point: the placement, the point in its gauge's
// own pixels (those of its mouse boxes), and the area that takes the button.
struct Target {
  Placement* placement = nullptr;
  int32_t gx = 0, gy = 0;
  std::shared_ptr<MouseMap> mouse;  // the hit points into it
  std::optional<MouseHit> hit;
};

// The gauge's picture size, from its first element's bitmap.
bool picture_size(Placement& p, int& w, int& h) {
  const gf::Element* first = p.gauge->elements ? p.gauge->elements[0] : nullptr;
  return render::natural_size(first, p.module->bitmaps().source(), w, h) && w > 0 && h > 0;
}

// The placement's box on the window and its scale, as the window is drawn:
// the `at` corner, the placement's size or else the picture's, a missing
// height following the width's scale.
bool window_box(Placement& p, double& sx, double& sy, int& w, int& h) {
  int nw = 0, nh = 0;
  if (!picture_size(p, nw, nh)) {
    // A gauge without a picture has only the size its placement gives.
    if (p.w <= 0 || p.h <= 0) return false;
    nw = p.w;
    nh = p.h;
  }
  sx = p.w > 0 ? double(p.w) / nw : 1.0;
  sy = p.h > 0 ? double(p.h) / nh : sx;
  w = p.w > 0 ? p.w : int(std::lround(nw * sx));
  h = p.h > 0 ? p.h : int(std::lround(nh * sy));
  return w > 0 && h > 0;
}

// The gauge drawn last is on top, so it is asked first; a gauge whose areas
// do not take the button there lets the click through to the ones below, as
// an invisible click spot over an instrument does. With `button` 0 (the
// pointer resting) the first gauge with a tooltip, help id or cursor there is
// the target. Without either, the top gauge under the point, for the log.
Target find_target(Host& host, uint32_t window, WindowPoint pt, uint32_t button) {
  Target top;
  const auto& all = host.placements();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Placement& p = **it;
    if (p.window != window || !p.installed || p.removed || !p.gauge) continue;
    double sx, sy;
    int w, h;
    if (!window_box(p, sx, sy, w, h)) continue;
    if (pt.x < p.x || pt.y < p.y || pt.x >= p.x + w || pt.y >= p.y + h) continue;
    Target t;
    t.placement = &p;
    t.gx = int32_t(std::floor((pt.x - p.x) / sx));
    t.gy = int32_t(std::floor((pt.y - p.y) / sy));
    if (!top.placement) top = t;
    // Read now: a gauge may change its mouse list while it runs.
    t.mouse = std::make_shared<MouseMap>(p.gauge->mouse);
    const MouseMap& mouse = *t.mouse;
    if (!button) {
      if (mouse.tooltip_at(t.gx, t.gy) || mouse.help_at(t.gx, t.gy) ||
          mouse.cursor_at(t.gx, t.gy) != gf::kNoCursor)
        return t;
      continue;
    }
    t.hit = mouse.hit(t.gx, t.gy, button);
    if (t.hit) return t;
  }
  return top;
}

std::string where_text(uint32_t window, WindowPoint pt) {
  return "window " + std::to_string(window) + " at " + std::to_string(pt.x) + "," +
         std::to_string(pt.y);
}

std::string gauge_point(const Target& t) {
  return t.placement->name + " at " + std::to_string(t.gx) + "," + std::to_string(t.gy);
}

uint32_t window_of(CommandContext& c, const std::string& word) {
  char* end = nullptr;
  unsigned long v = std::strtoul(word.c_str(), &end, 0);
  if (word.empty() || *end || word[0] == '-') throw ScriptError("a window is a number: " + word);
  uint32_t id = uint32_t(v);
  c.host.install_pending();
  if (!c.host.window_known(id)) throw ScriptError("no panel window " + word);
  if (!c.host.window(id).open)
    throw ScriptError("panel window " + word + " is closed: open it to click on it");
  return id;
}

// click window N [left|right] at X,Y
void click_window(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 5 && w.size() != 6) throw UsageError();
  size_t at = w.size() == 6 ? 4 : 3;
  if (w[at].text != "at") throw UsageError();
  uint32_t button = gf::kLeftClick;
  if (w.size() == 6) {
    if (w[3].text == "right")
      button = gf::kRightClick;
    else if (w[3].text != "left")
      throw UsageError("a button is left or right: " + w[3].text);
  }
  uint32_t id = window_of(c, w[2].text);
  WindowPoint pt = parse_point(w[at + 1].text);
  Target t = find_target(c.host, id, pt, button);
  if (!t.placement) {
    c.log.line(where_text(id, pt) + ": no gauge");
    return;
  }
  if (!t.hit) {
    c.log.line(where_text(id, pt) + ": " + gauge_point(t) + ", no area");
    return;
  }
  c.log.line(where_text(id, pt) + ": " + gauge_point(t) + ", area " +
             std::to_string(t.hit->area->index));
  c.host.mouse_event(*t.placement, *t.hit, button);
}

// What the pointer shows there: the top gauge's tooltip and cursor.
struct Pointer {
  Target target;
  std::string tooltip = "none";
  int32_t cursor = gf::kNoCursor;
};

Pointer pointer_at(CommandContext& c, const std::string& window, const std::string& point) {
  Pointer p;
  uint32_t id = window_of(c, window);
  p.target = find_target(c.host, id, parse_point(point), 0);
  if (!p.target.placement) return p;
  MouseMap mouse(p.target.placement->gauge->mouse);
  if (const char* t = mouse.tooltip_at(p.target.gx, p.target.gy))
    p.tooltip = quote(std::string(t, strnlen(t, 512)));
  p.cursor = mouse.cursor_at(p.target.gx, p.target.gy);
  return p;
}

// hover window N at X,Y
void hover_window(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 5 || w[3].text != "at") throw UsageError();
  Pointer p = pointer_at(c, w[2].text, w[4].text);
  std::string head =
      where_text(uint32_t(std::strtoul(w[2].text.c_str(), nullptr, 0)), parse_point(w[4].text));
  if (!p.target.placement) {
    c.log.line("hover " + head + ": no gauge");
    return;
  }
  c.log.line("hover " + head + ": " + gauge_point(p.target) + ", tooltip " + p.tooltip +
             ", cursor " + std::to_string(p.cursor));
}

// expect tooltip window N at X,Y "TEXT" | none ; expect cursor window N at X,Y C
void expect_window_pointer(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 7 || w[4].text != "at") throw UsageError();
  Pointer p = pointer_at(c, w[3].text, w[5].text);
  std::string where = "window " + w[3].text + " at " + w[5].text;
  if (w[1].text == "tooltip") {
    std::string want = w[6].quoted || w[6].text != "none" ? quote(w[6].text) : "none";
    if (p.tooltip != want) c.fail("tooltip " + where + " " + want, p.tooltip);
  } else {
    char* end = nullptr;
    long want = std::strtol(w[6].text.c_str(), &end, 0);
    if (w[6].text.empty() || *end) throw UsageError("a cursor is a number: " + w[6].text);
    if (p.cursor != want) c.fail("cursor " + where + " " + w[6].text, std::to_string(p.cursor));
  }
}

}  // namespace

void register_window_mouse_commands() {
  register_script_commands({
      {"click window", "click window N at X,Y\nclick window N BUTTON at X,Y", click_window},
      {"hover window", "hover window N at X,Y", hover_window},
      {"expect tooltip window", "expect tooltip window N at X,Y \"TEXT\"", expect_window_pointer},
      {"expect cursor window", "expect cursor window N at X,Y C", expect_window_pointer},
  });
}

}  // namespace bench
