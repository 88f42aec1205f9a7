#include "host/script/snapshot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/element_chain.h"
#include "host/render/render.h"
#include "host/script/last_frame.h"
#include "host/script/script.h"

namespace bench {
namespace {

// What one placement needs for drawing: its module's bitmaps and its last
// frame.
struct PlacementView {
  render::BitmapSource source;
  render::Frame frame;
};

std::unique_ptr<PlacementView> view_of(Placement& p) {
  auto v = std::make_unique<PlacementView>();
  v->source = p.module->bitmaps().source();
  v->frame = last_frame(p);
  return v;
}

// Lays what self-drawing elements painted over the rendered gauge: each
// surface pixel the gauge drew (alpha above 0) replaces the element's picture.
// (ox, oy): the gauge's top-left corner on the canvas; scale_x/y: canvas
// pixels per gauge pixel.
void overlay_surfaces(render::Image& canvas, Host& host, Environment& env, Placement& p, int ox,
                      int oy, double scale_x, double scale_y) {
  for (const auto& [element, i] : chain_indexes(p.gauge->elements, kMaxElements)) {
    void* context = host.surface_of(element);
    if (!context || (element->image_flags & gf::kHiddenFlag)) continue;
    std::vector<uint8_t> rgba;
    if (!env.surface_pixels(context, rgba)) continue;
    // Its size is in the image record the host gave the element.
    auto* image = reinterpret_cast<const gf::StaticImageElement*>(element);
    auto* record = reinterpret_cast<const uint32_t*>(uintptr_t(image->host[0]));
    if (!record) continue;
    int w = int(record[1]), h = int(record[2]);
    if (rgba.size() != size_t(w) * size_t(h) * 4) continue;
    // In doubles until clipped to the canvas: a gauge placed near the 32-bit
    // limit, or drawn at a huge scale, must not overflow on the way.
    const double left = double(ox) + std::floor(element->x * scale_x);
    const double top = double(oy) + std::floor(element->y * scale_y);
    const double x0 = std::max(0.0, left), y0 = std::max(0.0, top);
    const double x1 = std::min(double(canvas.width()), left + std::round(w * scale_x));
    const double y1 = std::min(double(canvas.height()), top + std::round(h * scale_y));
    if (!(x0 < x1 && y0 < y1)) continue;
    for (int cy = int(y0); cy < int(std::ceil(y1)); ++cy) {
      int sy = std::min(h - 1, int((cy - top) / scale_y));
      for (int cx = int(x0); cx < int(std::ceil(x1)); ++cx) {
        int sx = std::min(w - 1, int((cx - left) / scale_x));
        const uint8_t* px = &rgba[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
        if (px[3] == 0) continue;
        canvas.at(cx, cy) = render::Rgba{px[0], px[1], px[2], 255};
      }
    }
  }
}

// A window's background picture, decoded once and kept while its file stays
// as it was (same size and time): the live panel draws a window many times a
// second. A few files are kept; the one asked for least lately goes first.
// The picture stays valid until the next call.
const render::Image& window_background(const std::string& path) {
  struct Kept {
    std::string path;
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    render::Image image;
  };
  static std::vector<Kept> kept;
  static const render::Image none;
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return none;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return none;
  size_t i = 0;
  while (i < kept.size() && kept[i].path != path) ++i;
  if (i == kept.size()) {
    if (kept.size() >= 4) kept.pop_back();
    kept.insert(kept.begin(), Kept{path, {}, 0, {}});
  } else {
    std::rotate(kept.begin(), kept.begin() + long(i), kept.begin() + long(i) + 1);
  }
  Kept& k = kept.front();
  if (k.image.empty() || k.time != time || k.size != size) {
    k.time = time;
    k.size = size;
    k.image = render::load_bmp_file(path);
  }
  return k.image;
}

double parse_scale(const std::string& s) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end || !(v > 0.0) || v > 16.0)
    throw ScriptError("a scale is a number above 0 and up to 16: " + s);
  return v;
}

bool parse_size(const std::string& s, int& w, int& h) {
  size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  long a = std::strtol(s.c_str(), &end, 10);
  if (end != s.c_str() + comma) return false;
  long b = std::strtol(s.c_str() + comma + 1, &end, 10);
  if (*end || a <= 0 || b <= 0 || a > 8192 || b > 8192) return false;
  w = int(a);
  h = int(b);
  return true;
}

void write(const render::Image& image, const std::string& path) {
  if (!render::write_png(image, path)) throw ScriptError("cannot write " + path);
}

}  // namespace

render::Image draw_window(Host& host, Environment& env, uint32_t id, int width, int height) {
  std::vector<std::unique_ptr<PlacementView>> views;
  std::vector<render::GaugeView> gauges;
  struct Placed {
    Placement* p;
    int w, h;  // its size on the canvas
  };
  std::vector<Placed> placed;
  int right = 1, bottom = 1;
  for (const auto& pp : host.placements()) {
    Placement& p = *pp;
    if (p.window != id || !p.installed || p.removed) continue;
    views.push_back(view_of(p));
    PlacementView& v = *views.back();
    render::GaugeView g;
    g.first = p.gauge->elements ? p.gauge->elements[0] : nullptr;
    g.bitmaps = &v.source;
    g.frame = &v.frame;
    g.x = p.x;
    g.y = p.y;
    g.width = p.w;
    g.height = p.h;
    int nw = p.w, nh = p.h;
    if (nw == 0 && !render::natural_size(g.first, v.source, nw, nh)) nw = nh = 0;
    if (nh == 0 && p.w) {
      int ow, oh;
      if (render::natural_size(g.first, v.source, ow, oh) && ow > 0) {
        const double scaled = std::round(double(oh) * p.w / ow);
        if (!(std::fabs(scaled) <= double(INT32_MAX)))
          throw ScriptError(p.name + " of width " + std::to_string(p.w) + " is too tall to draw");
        nh = int(scaled);
      }
    }
    // A damaged panel configuration or a `place ... at` can put a gauge near
    // the 32-bit limit: its far edges must still be positions on a canvas.
    const int64_t far_x = int64_t(p.x) + nw, far_y = int64_t(p.y) + nh;
    if (far_x > INT32_MAX || far_y > INT32_MAX || far_x < INT32_MIN || far_y < INT32_MIN)
      throw ScriptError(p.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                        " size " + std::to_string(nw) + "," + std::to_string(nh) +
                        " reaches past the largest position a window can draw");
    right = int(std::max<int64_t>(right, far_x));
    bottom = int(std::max<int64_t>(bottom, far_y));
    gauges.push_back(g);
    placed.push_back({&p, nw, nh});
  }
  // A window from the panel configuration has its design size and may have
  // a background picture, scaled to that size under the gauges.
  const PanelWindow* configured = host.window_known(id) ? &host.window(id) : nullptr;
  if (width == 0 && configured && configured->width > 0 && configured->height > 0) {
    width = std::min(int(configured->width), 8192);
    height = std::min(int(configured->height), 8192);
  }
  if (width == 0) {
    width = std::min(right, 8192);
    height = std::min(bottom, 8192);
  }
  render::Image canvas;
  static const render::Image no_background;
  const render::Image& background = configured && !configured->background.empty()
                                        ? window_background(configured->background)
                                        : no_background;
  if (background.empty() && configured && configured->has_background_color) {
    // A virtual-cockpit surface's texture colour under its gauges.
    const uint8_t* c3 = configured->background_color;
    canvas = render::Image(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) canvas.at(x, y) = render::Rgba{c3[0], c3[1], c3[2], 255};
    for (const render::GaugeView& g : gauges) render::draw_gauge(canvas, g);
  } else if (background.empty()) {
    canvas = render::render_window(width, height, gauges);
  } else {
    canvas = render::Image(width, height);
    for (int y = 0; y < height; ++y) {
      int sy = int(int64_t(y) * background.height() / height);
      for (int x = 0; x < width; ++x)
        canvas.at(x, y) = background.at(int(int64_t(x) * background.width() / width), sy);
    }
    for (const render::GaugeView& g : gauges) render::draw_gauge(canvas, g);
  }
  for (const Placed& pl : placed) {
    int ow = 0, oh = 0;
    auto v = view_of(*pl.p);
    const gf::Element* first = pl.p->gauge->elements ? pl.p->gauge->elements[0] : nullptr;
    if (!render::natural_size(first, v->source, ow, oh) || ow <= 0 || oh <= 0) continue;
    overlay_surfaces(canvas, host, env, *pl.p, pl.p->x, pl.p->y, double(pl.w) / ow,
                     double(pl.h) / oh);
  }
  return canvas;
}

namespace {

void snapshot(CommandContext& c) {
  const auto& w = c.line.words;
  auto word = [&](size_t i) -> const std::string& {
    if (i >= w.size()) throw UsageError();
    return w[i].text;
  };
  if (word(1) == "window" && !w[1].quoted) {
    // snapshot window N FILE [size W,H]
    uint32_t id = uint32_t(std::strtoul(word(2).c_str(), nullptr, 0));
    std::string file = c.path(word(3));
    int width = 0, height = 0;
    if (w.size() == 6 && w[4].text == "size") {
      if (!parse_size(w[5].text, width, height)) throw ScriptError("a size is W,H: " + w[5].text);
    } else if (w.size() != 4) {
      throw UsageError();
    }
    // A window the bench has never heard of would draw as an empty 1x1
    // picture; that is a mistyped number, not a picture.
    if (!c.host.window_known(id))
      throw ScriptError("no panel window " + word(2) +
                        ": place a gauge on it or load a panel that has it");
    write(draw_window(c.host, c.env, id, width, height), file);
    return;
  }
  // snapshot GAUGE FILE [scale S]
  Placement* p = c.host.placement(word(1));
  if (!p) throw ScriptError("no placement named " + word(1));
  std::string file = c.path(word(2));
  double scale = 1.0;
  if (w.size() == 5 && w[3].text == "scale")
    scale = parse_scale(w[4].text);
  else if (w.size() != 3)
    throw UsageError();
  auto v = view_of(*p);
  const gf::Element* first = p->gauge->elements ? p->gauge->elements[0] : nullptr;
  render::Image image = render::render_gauge(first, v->source, v->frame, scale);
  if (image.empty())
    throw ScriptError(word(1) + " has no picture to draw (its first bitmap is missing)");
  overlay_surfaces(image, c.host, c.env, *p, 0, 0, scale, scale);
  write(image, file);
}

// Whole numbers from 0 to `most`, separated by commas, as many as `out` holds.
bool parse_numbers(const std::string& s, std::vector<int>& out, long most) {
  const char* p = s.c_str();
  for (size_t i = 0; i < out.size(); ++i) {
    char* end = nullptr;
    if (*p < '0' || *p > '9') return false;
    long v = std::strtol(p, &end, 10);
    if (v > most) return false;
    out[i] = int(v);
    if (i + 1 < out.size() && *end != ',') return false;
    p = i + 1 < out.size() ? end + 1 : end;
  }
  return *p == '\0';
}

// expect pixel GAUGE X,Y == R,G,B [within E]: the placement drawn as a
// snapshot at scale 1 would draw it now, read in memory, so both benches
// check it whether or not they can write PNG files.
void expect_pixel(CommandContext& c) {
  const auto& w = c.line.words;
  if ((w.size() != 6 && w.size() != 8) || w[4].text != "==") throw UsageError();
  if (w.size() == 8 && w[6].text != "within") throw UsageError();
  std::vector<int> point(2), want(3), within(1, 0);
  if (!parse_numbers(w[3].text, point, 8192)) throw UsageError("a point is X,Y: " + w[3].text);
  if (!parse_numbers(w[5].text, want, 255))
    throw UsageError("a colour is R,G,B of 0..255: " + w[5].text);
  if (w.size() == 8 && !parse_numbers(w[7].text, within, 255))
    throw UsageError("a tolerance is 0..255: " + w[7].text);
  const int x = point[0], y = point[1];
  Placement* p = c.host.placement(w[2].text);
  if (!p) throw ScriptError("no placement named " + w[2].text);
  std::string desc = w[2].text + " pixel " + w[3].text + " == " + w[5].text +
                     (w.size() == 8 ? " within " + w[7].text : "");
  auto v = view_of(*p);
  const gf::Element* first = p->gauge->elements ? p->gauge->elements[0] : nullptr;
  render::Image image = render::render_gauge(first, v->source, v->frame, 1.0);
  if (image.empty()) return c.fail(desc, "no picture (its first bitmap is missing)");
  overlay_surfaces(image, c.host, c.env, *p, 0, 0, 1.0, 1.0);
  if (x >= image.width() || y >= image.height())
    return c.fail(desc, "outside its " + std::to_string(image.width()) + "x" +
                            std::to_string(image.height()) + " picture");
  const render::Rgba& got = image.at(x, y);
  std::string got_text = std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                         std::to_string(got.b) + (got.a == 0 ? " (transparent)" : "");
  auto near = [&](int a, int b) { return std::abs(a - b) <= within[0]; };
  if (got.a == 0 || !near(got.r, want[0]) || !near(got.g, want[1]) || !near(got.b, want[2]))
    c.fail(desc, got_text);
}

}  // namespace

render::Frame last_frame(const Placement& p) {
  auto index = std::make_shared<const std::map<const gf::Element*, int>>(
      chain_indexes(p.gauge->elements, kMaxElements));
  auto value_of = [index, &p](const gf::Element& e) -> const ElementValue* {
    auto i = index->find(&e);
    if (i == index->end()) return nullptr;
    auto it = p.values.find(i->second);
    return it == p.values.end() ? nullptr : &it->second;
  };
  render::Frame frame;
  frame.values = [value_of](const gf::Element& e) {
    render::ElementValues out;
    if (const ElementValue* v = value_of(e)) {
      out.value = v->main;
      out.x = v->x;
      out.y = v->y;
      out.rotation = v->rotation;
    }
    return out;
  };
  frame.text = [value_of](const gf::StringElement& s) {
    const ElementValue* v = value_of(s.head);
    return v ? v->text : std::string();
  };
  return frame;
}

void register_snapshot_command() {
  register_script_commands({
      {"snapshot", "snapshot GAUGE FILE.png [scale S]", snapshot},
      {"snapshot window", "snapshot window N FILE.png [size W,H]", snapshot},
      {"expect pixel", "expect pixel GAUGE X,Y == R,G,B [within E]", expect_pixel},
  });
}

}  // namespace bench
