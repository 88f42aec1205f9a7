// contactsheet MODULE FILE.png: every gauge of a loaded module on one sheet,
// each at its own size over a cell with its name (and size) under it. A gauge
// is drawn as its first placement's last frame left it, or at rest where it
// has not run; one whose picture is all transparent, a click spot, shows as
// its dashed outline (so does a glove box that is shut, say).
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/element_chain.h"
#include "host/render/render.h"
#include "host/render/text.h"
#include "host/script/last_frame.h"
#include "host/script/panel_command.h"
#include "host/script/script.h"

namespace bench {
namespace {

namespace render = bench::render;

constexpr int kSheetWidth = 1400;
constexpr int kGap = 12;
constexpr int kLabelHeight = 30;  // two lines: name, size
constexpr render::Rgba kSheet{24, 26, 28, 255};
constexpr render::Rgba kCell{70, 74, 80, 255};
constexpr render::Rgba kOutline{150, 150, 150, 255};
constexpr render::Rgba kLabel{235, 235, 225, 255};
constexpr render::Rgba kSubLabel{165, 170, 175, 255};

void fill(render::Image& img, int x0, int y0, int w, int h, render::Rgba c) {
  for (int y = std::max(0, y0); y < std::min(img.height(), y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width(), x0 + w); ++x) img.at(x, y) = c;
}

void outline(render::Image& img, int x0, int y0, int w, int h, render::Rgba c) {
  for (int x = x0; x < x0 + w; ++x) {
    if ((x - x0) % 6 >= 3) continue;  // dashed: nothing is there to click on sight
    fill(img, x, y0, 1, 1, c);
    fill(img, x, y0 + h - 1, 1, 1, c);
  }
  for (int y = y0; y < y0 + h; ++y) {
    if ((y - y0) % 6 >= 3) continue;
    fill(img, x0, y, 1, 1, c);
    fill(img, x0 + w - 1, y, 1, 1, c);
  }
}

void label(render::Image& img, int x, int y, int w, int h, const std::string& text,
           render::Rgba colour, int32_t weight) {
  render::detail::TextRequest req;
  req.face = "ARIAL";
  req.weight = weight;
  req.box_width = w;
  req.box_height = h;
  req.format = 0x1 | 0x4 | 0x20;
  req.text = text;
  std::vector<uint8_t> mask;
  if (!render::detail::text_coverage(req, mask) || mask.size() != size_t(w) * size_t(h)) return;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      int cx = x + i, cy = y + j;
      if (cx < 0 || cy < 0 || cx >= img.width() || cy >= img.height()) continue;
      unsigned a = mask[size_t(j) * size_t(w) + size_t(i)];
      if (!a) continue;
      render::Rgba& d = img.at(cx, cy);
      d.r = uint8_t((colour.r * a + d.r * (255 - a)) / 255);
      d.g = uint8_t((colour.g * a + d.g * (255 - a)) / 255);
      d.b = uint8_t((colour.b * a + d.b * (255 - a)) / 255);
    }
  }
}

struct Tile {
  std::string name;
  uint32_t width_mm = 0;
  render::Image picture;
  bool visible = false;            // some pixel of the picture shows
  int x = 0, y = 0, w = 0, h = 0;  // cell on the sheet
};

void contact_sheet(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 3) throw UsageError();
  ModuleFile* module = nullptr;
  for (const auto& m : c.host.modules())
    if (m->name() == w[1].text) module = m.get();
  if (!module) throw ScriptError("no loaded module " + w[1].text);
  std::string file = c.path(w[2].text);

  render::BitmapSource source = module->bitmaps().source();
  std::vector<Tile> tiles;
  for (gf::GaugeHeader* g : module->gauges()) {
    Tile t;
    t.name = g->name ? std::string(g->name, strnlen(g->name, 256)) : "(no name)";
    t.width_mm = g->width_mm;
    const gf::Element* first = g->elements ? g->elements[0] : nullptr;
    // The values of the gauge's first placement that ran, else at rest.
    const Placement* ran = nullptr;
    for (const auto& p : c.host.placements())
      if (p->gauge == g && p->frames > 0 && !ran) ran = p.get();
    render::Frame frame;
    if (ran) frame = last_frame(*ran);
    t.picture = render::render_gauge(first, source, frame);
    for (const auto& px : t.picture.pixels())
      if (px.a) t.visible = true;
    tiles.push_back(std::move(t));
  }

  // Shelves: left to right, a new row when the next cell does not fit.
  int x = kGap, y = kGap, row_h = 0, right = 0;
  for (Tile& t : tiles) {
    int pw = t.picture.empty() ? 60 : t.picture.width();
    int ph = t.picture.empty() ? 40 : t.picture.height();
    // Wide enough for the name in the label's bold face (about 9 pixels a letter).
    t.w = std::max({pw, 120, int(t.name.size()) * 9 + 8}) + 2 * 8;
    t.h = ph + 2 * 8 + kLabelHeight;
    if (x + t.w + kGap > kSheetWidth && x > kGap) {
      x = kGap;
      y += row_h + kGap;
      row_h = 0;
    }
    t.x = x;
    t.y = y;
    x += t.w + kGap;
    row_h = std::max(row_h, t.h);
    right = std::max(right, x);
  }
  int height = y + row_h + kGap;
  render::Image sheet(std::max(right, 1), std::max(height, 1), kSheet);
  for (const Tile& t : tiles) {
    fill(sheet, t.x, t.y, t.w, t.h, kCell);
    int px = t.x + (t.w - (t.picture.empty() ? 60 : t.picture.width())) / 2;
    int py = t.y + 8;
    if (t.picture.empty()) {
      label(sheet, px, py, 60, 40, "no bitmap", kSubLabel, 400);
    } else {
      for (int j = 0; j < t.picture.height(); ++j)
        for (int i = 0; i < t.picture.width(); ++i) {
          const render::Rgba& p = t.picture.at(i, j);
          if (p.a) sheet.at(px + i, py + j) = {p.r, p.g, p.b, 255};
        }
      if (!t.visible) {
        outline(sheet, px, py, t.picture.width(), t.picture.height(), kOutline);
        label(sheet, px + 2, py + t.picture.height() / 2 - 7, t.picture.width() - 4, 14,
              "draws nothing", kSubLabel, 400);
      }
    }
    int ly = t.y + t.h - kLabelHeight - 2;
    label(sheet, t.x + 2, ly, t.w - 4, 16, t.name, kLabel, 700);
    std::string sub = std::to_string(t.width_mm) + " mm";
    if (!t.picture.empty())
      sub += ", " + std::to_string(t.picture.width()) + "x" + std::to_string(t.picture.height());
    label(sheet, t.x + 2, ly + 16, t.w - 4, 13, sub, kSubLabel, 400);
  }
  if (!render::write_png(sheet, file)) throw ScriptError("cannot write " + w[2].text);
}

}  // namespace

void register_contact_sheet_command() {
  register_script_commands({{"contactsheet", "contactsheet MODULE FILE.png", contact_sheet}});
}

}  // namespace bench
