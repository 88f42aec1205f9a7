// The portable drawing surface: GDI's drawing model over a bench-owned RGBA
// buffer, with FreeType text, and a record of every text drawn so that the
// bench can read what a screen says.
#include "platform/draw.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/portable/draw_control.h"
#include "platform/portable/draw_fonts.h"
#include "platform/portable/draw_region.h"
#include "platform/portable/faults.h"

namespace pd = plat_draw_portable;

namespace {
enum ObjectKind { kPen = 1, kBrush, kFont, kRegion };
}

struct plat_draw_object {
  int kind = 0;
  bool stock = false;
  int32_t selected = 0;  // how many surfaces hold it
  // pen and brush
  uint32_t colour = 0;
  int32_t style = PLAT_PEN_SOLID;
  int32_t width = 1;
  bool null_brush = false;
  // font
  std::shared_ptr<pd::FontInstance> font;
  std::string face;
  uint64_t face_serial = 0;  // a number no other font object had, for the text record
  int32_t height = 0, weight = 0;
  // region
  pd::region region;
};

namespace {

struct StoredText {
  char short_text[32];  // a text shorter than this, as most are; `text` holds longer ones
  std::string text, face;
  uint64_t face_serial = 0;  // of the font object `face` was copied from
  plat_drawn_text view{};
};

// The texts drawn, oldest first, in blocks that stay where they are, so the
// views' strings do too. A clear keeps the blocks and their strings' room for
// the next draw's texts instead of freeing and making them again.
class TextRecord {
 public:
  size_t size() const { return count_; }
  StoredText& operator[](size_t i) {
    const size_t k = first_ + i;
    return blocks_[k / kBlock][k % kBlock];
  }
  void clear() { first_ = count_ = 0; }
  void pop_front() {
    --count_;
    if (++first_ == kBlock) {
      // The emptied block goes to the end, for the texts still to come.
      std::rotate(blocks_.begin(), blocks_.begin() + 1, blocks_.end());
      first_ = 0;
    }
  }
  StoredText& emplace_back() {
    if ((first_ + count_) / kBlock >= blocks_.size()) blocks_.emplace_back(new StoredText[kBlock]);
    return (*this)[count_++];
  }

 private:
  static constexpr size_t kBlock = 256;
  std::vector<std::unique_ptr<StoredText[]>> blocks_;
  size_t first_ = 0, count_ = 0;
};

struct ClipRun {
  int32_t left, right;
};

}  // namespace

struct plat_surface {
  uint8_t* rgba = nullptr;
  int32_t width = 0, height = 0;
  plat_draw_object* pen = nullptr;
  plat_draw_object* brush = nullptr;
  plat_draw_object* font = nullptr;
  uint32_t text_colour = 0;
  uint32_t background_colour = 0xFFFFFF;
  int32_t background_mode = PLAT_BK_OPAQUE;
  int32_t x = 0, y = 0;  // current position
  bool clipped = false;
  pd::region clip;
  // While clipped, the clip as runs of pixels along each row: row y shows
  // clip_runs[clip_rows[y].first .. clip_rows[y].second). A screen combines
  // several regions into one clip before it draws, so the runs are built at
  // the first pixel drawn after a change, once.
  bool clip_stale = false;
  std::vector<ClipRun> clip_runs;
  std::vector<std::pair<int32_t, int32_t>> clip_rows;
  // The first row below row y with other runs than y's: a box is looked at
  // once per band of the clip it crosses, not once per row.
  std::vector<int32_t> clip_band_end;
  pd::rect32 clip_box{0, 0, 0, 0};  // the runs' bounds
  TextRecord texts;
};

namespace {

// ---- handles -------------------------------------------------------------------------
// Gauges hand back whatever they were given, or what the host left in a
// record; only handles this backend made and has not freed are used.

std::unordered_set<plat_surface*>& surfaces() {
  static auto* s = new std::unordered_set<plat_surface*>;
  return *s;
}
std::unordered_set<plat_draw_object*>& objects() {
  static auto* s = new std::unordered_set<plat_draw_object*>;
  return *s;
}

// A screen passes the same surface and a handful of objects to every call:
// those found last are remembered, and forgotten again when they are freed.
plat_surface* g_known_surface = nullptr;
// Font objects are numbered from 1; 0 is no font's.
uint64_t g_face_serials = 0;
constexpr size_t kKnownObjects = 16;
plat_draw_object* g_known_objects[kKnownObjects] = {};
size_t known_slot(const plat_draw_object* o) {
  return (reinterpret_cast<uintptr_t>(o) >> 4) % kKnownObjects;
}

__attribute__((noinline)) bool look_up(plat_surface* s) {
  if (!surfaces().count(s)) return false;
  g_known_surface = s;
  return true;
}
__attribute__((noinline)) bool look_up(plat_draw_object* o) {
  if (!objects().count(o)) return false;
  g_known_objects[known_slot(o)] = o;
  return true;
}
// Every call of a screen checks its handles: the ones found last are
// answered without a call.
inline bool live(plat_surface* s) {
  if (!s) return false;
  return s == g_known_surface || look_up(s);
}
inline bool live(plat_draw_object* o) {
  if (!o) return false;
  return o == g_known_objects[known_slot(o)] || look_up(o);
}
void forget(plat_surface* s) {
  if (g_known_surface == s) g_known_surface = nullptr;
  surfaces().erase(s);
}
void forget(plat_draw_object* o) {
  plat_draw_object*& known = g_known_objects[known_slot(o)];
  if (known == o) known = nullptr;
  objects().erase(o);
}

plat_draw_object* make_stock(plat_draw_object* o) {
  o->stock = true;
  objects().insert(o);
  return o;
}

// Stock objects as a fresh drawing context has them.
struct StockObjects {
  plat_draw_object* black_pen;
  plat_draw_object* white_brush;
  plat_draw_object* null_brush;
  plat_draw_object* system_font;
};

StockObjects& stock() {
  static StockObjects* st = [] {
    auto* s = new StockObjects;
    auto* pen = new plat_draw_object;
    pen->kind = kPen;
    s->black_pen = make_stock(pen);
    auto* white = new plat_draw_object;
    white->kind = kBrush;
    white->colour = 0xFFFFFF;
    s->white_brush = make_stock(white);
    auto* null = new plat_draw_object;
    null->kind = kBrush;
    null->null_brush = true;
    s->null_brush = make_stock(null);
    auto* font = new plat_draw_object;
    font->kind = kFont;
    font->face = "System";
    font->face_serial = ++g_face_serials;
    font->height = 16;
    font->weight = PLAT_FONT_BOLD;
    font->font = pd::open_font(font->face, font->height, font->weight);
    s->system_font = make_stock(font);
    return s;
  }();
  return *st;
}

// ---- pixels ---------------------------------------------------------------------------

// Pixels are RGBA bytes; as a word (x86 is little-endian) red is the low byte.
inline uint32_t pixel_word(uint32_t colour) {
  return plat_red(colour) | plat_green(colour) << 8 | plat_blue(colour) << 16 | 0xFF000000u;
}
inline uint32_t load(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

void rebuild_clip_runs(plat_surface* s) {
  s->clip_runs.clear();
  s->clip_rows.assign(size_t(s->height), {0, 0});
  bool any = false;
  pd::rect32& box = s->clip_box;
  box = {0, 0, 0, 0};
  s->clip.for_each_run([&](pd::rect32 c) {
    const int32_t l = std::max(c.left, 0), r = std::min(c.right, s->width);
    const int32_t t = std::max(c.top, 0), b = std::min(c.bottom, s->height);
    if (l >= r || t >= b) return;
    // Runs come band by band, left to right, so a row's runs follow each other.
    const int32_t at = int32_t(s->clip_runs.size());
    s->clip_runs.push_back({l, r});
    for (int32_t y = t; y < b; ++y) {
      std::pair<int32_t, int32_t>& row = s->clip_rows[size_t(y)];
      if (row.first == row.second) row.first = at;
      row.second = at + 1;
    }
    box = any ? pd::rect32{std::min(box.left, l), std::min(box.top, t), std::max(box.right, r),
                           std::max(box.bottom, b)}
              : pd::rect32{l, t, r, b};
    any = true;
  });
  s->clip_band_end.resize(size_t(s->height));
  for (int32_t y = s->height - 1; y >= 0; --y) {
    const bool same = y + 1 < s->height && s->clip_rows[size_t(y)] == s->clip_rows[size_t(y) + 1];
    s->clip_band_end[size_t(y)] = same ? s->clip_band_end[size_t(y) + 1] : y + 1;
  }
}

inline void ensure_clip(plat_surface* s) {
  if (!s->clip_stale) return;
  s->clip_stale = false;
  rebuild_clip_runs(s);
}

// Calls fn(a, b) for each part of pixels [a, b) of row y (both on the
// surface) that the clip shows, left to right.
template <class Fn>
inline void for_visible(plat_surface* s, int32_t y, int32_t a, int32_t b, Fn fn) {
  if (!s->clipped) return fn(a, b);
  ensure_clip(s);
  const std::pair<int32_t, int32_t> row = s->clip_rows[size_t(y)];
  for (int32_t k = row.first; k < row.second; ++k) {
    const ClipRun run = s->clip_runs[size_t(k)];
    const int32_t l = std::max(a, run.left), r = std::min(b, run.right);
    if (l < r) fn(l, r);
  }
}

inline bool visible(plat_surface* s, int32_t x, int32_t y) {
  if (uint32_t(x) >= uint32_t(s->width) || uint32_t(y) >= uint32_t(s->height)) return false;
  if (!s->clipped) return true;
  ensure_clip(s);
  const std::pair<int32_t, int32_t> row = s->clip_rows[size_t(y)];
  const ClipRun* runs = s->clip_runs.data();
  for (int32_t k = row.first; k < row.second; ++k)
    if (x >= runs[k].left && x < runs[k].right) return true;
  return false;
}

// Whether the clip shows every pixel of [left, right) x [top, bottom), all on
// the surface. Rows of one band of the clip share their runs, so one row of
// each band the box crosses is looked at.
inline bool inside_clip(plat_surface* s, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!s->clipped) return true;
  ensure_clip(s);
  const ClipRun* runs = s->clip_runs.data();
  const int32_t* band_end = s->clip_band_end.data();
  for (int32_t y = top; y < bottom; y = band_end[y]) {
    const std::pair<int32_t, int32_t> row = s->clip_rows[size_t(y)];
    bool in = false;
    for (int32_t k = row.first; k < row.second && !in; ++k)
      in = left >= runs[k].left && right <= runs[k].right;
    if (!in) return false;
  }
  return true;
}

inline uint8_t* pixel_at(plat_surface* s, int32_t x, int32_t y) {
  return s->rgba + (size_t(y) * size_t(s->width) + size_t(x)) * 4;
}

inline void put(plat_surface* s, int32_t x, int32_t y, uint32_t colour) {
  if (visible(s, x, y)) store(pixel_at(s, x, y), pixel_word(colour));
}

// Pixels [a, b) of one row set to one word: short runs a word at a time,
// longer ones sixteen pixels at a time.
inline void fill_run(uint8_t* row, int32_t a, int32_t b, uint32_t word) {
  uint8_t* p = row + size_t(a) * 4;
  size_t n = size_t(b - a);
  if (n > 16) {
    const __m128i four = _mm_set1_epi32(int32_t(word));
    for (; n >= 16; n -= 16, p += 64) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 32), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 48), four);
    }
    for (; n >= 4; n -= 4, p += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
  }
  for (size_t i = 0; i < n; ++i) store(p + 4 * i, word);
}

// Pixels [a, b) of row y, all on the surface, each part that the clip shows
// as one run of memory.
inline void span_on(plat_surface* s, int32_t y, int32_t a, int32_t b, uint32_t word) {
  uint8_t* row = pixel_at(s, 0, y);
  if (!s->clipped) return fill_run(row, a, b, word);
  ensure_clip(s);
  const std::pair<int32_t, int32_t> runs = s->clip_rows[size_t(y)];
  for (int32_t k = runs.first; k < runs.second; ++k) {
    const ClipRun run = s->clip_runs[size_t(k)];
    const int32_t l = std::max(a, run.left), r = std::min(b, run.right);
    if (l < r) fill_run(row, l, r, word);
  }
}

// Pixels [x0, x1) of row y.
void span(plat_surface* s, int32_t y, int64_t x0, int64_t x1, uint32_t colour) {
  if (y < 0 || y >= s->height) return;
  const int32_t a = int32_t(std::max<int64_t>(x0, 0));
  const int32_t b = int32_t(std::min<int64_t>(x1, s->width));
  if (a < b) span_on(s, y, a, b, pixel_word(colour));
}

void fill_box(plat_surface* s, pd::rect32 r, uint32_t colour) {
  const int32_t top = std::max(r.top, 0), bottom = std::min(r.bottom, s->height);
  const int32_t a = std::max(r.left, 0), b = std::min(r.right, s->width);
  if (a >= b) return;
  const uint32_t word = pixel_word(colour);
  if (top < bottom && inside_clip(s, a, top, b, bottom)) {
    // Wholly inside the clip (a map symbol, mostly): no look at it row by row.
    for (int32_t y = top; y < bottom; ++y) fill_run(pixel_at(s, 0, y), a, b, word);
    return;
  }
  for (int32_t y = top; y < bottom; ++y) span_on(s, y, a, b, word);
}

// ---- lines -----------------------------------------------------------------------------

// Cosmetic dash pattern: 18 on, 6 off.
constexpr int32_t kDashOn = 18, kDashPeriod = 24;

// Paints a pen's dot centred on (x, y).
void pen_dot(plat_surface* s, int32_t x, int32_t y, const plat_draw_object* pen) {
  const int32_t w = std::max<int32_t>(pen->width, 1);
  if (w == 1) return put(s, x, y, pen->colour);
  // Round pen: a disc of diameter w.
  const double r = w / 2.0;
  const int32_t lo = -(w / 2), hi = lo + w;
  for (int32_t dy = lo; dy < hi; ++dy)
    for (int32_t dx = lo; dx < hi; ++dx) {
      const double cx = dx + 0.5 - (w % 2 ? 0.5 : 0.0), cy = dy + 0.5 - (w % 2 ? 0.5 : 0.0);
      if (cx * cx + cy * cy <= r * r) put(s, x + dx, y + dy, pen->colour);
    }
}

// Rows [top, bottom) of column x, all on the surface, set to one word where
// the clip shows them.
inline void column_on(plat_surface* s, int32_t x, int32_t top, int32_t bottom, uint32_t word) {
  uint8_t* p = pixel_at(s, x, top);
  const size_t pitch = size_t(s->width) * 4;
  if (inside_clip(s, x, top, x + 1, bottom)) {
    for (int32_t y = top; y < bottom; ++y, p += pitch) store(p, word);
  } else {
    for (int32_t y = top; y < bottom; ++y, p += pitch)
      if (visible(s, x, y)) store(p, word);
  }
}

// line() for a solid thin pen's segment along an axis, the same pixels:
// false for any other segment.
inline bool axis_line(plat_surface* s, plat_point p0, plat_point p1, uint32_t word) {
  if (p0.y == p1.y) {
    if (p0.x == p1.x || p0.y < 0 || p0.y >= s->height) return true;
    const int64_t a = p0.x < p1.x ? p0.x : int64_t(p1.x) + 1;
    const int64_t b = p0.x < p1.x ? p1.x : int64_t(p0.x) + 1;
    const int32_t l = int32_t(std::max<int64_t>(a, 0)), r = int32_t(std::min<int64_t>(b, s->width));
    if (l < r) span_on(s, p0.y, l, r, word);
    return true;
  }
  if (p0.x != p1.x) return false;
  const int32_t x = p0.x;
  if (x < 0 || x >= s->width) return true;
  const int32_t top = int32_t(std::max<int64_t>(p0.y < p1.y ? p0.y : int64_t(p1.y) + 1, 0));
  const int32_t bottom =
      int32_t(std::min<int64_t>(p0.y < p1.y ? p1.y : int64_t(p0.y) + 1, s->height));
  if (top < bottom) column_on(s, x, top, bottom, word);
  return true;
}

// Clips the segment to a square far outside any surface, so that absurd
// coordinates cannot make the rasteriser walk billions of pixels. Lines that
// stay inside the square (every sane one) are not touched.
bool limit_segment(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) {
  constexpr double kLimit = double(1 << 28);
  double t0 = 0, t1 = 1;
  const double dx = double(x1 - x0), dy = double(y1 - y0);
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {double(x0) + kLimit, kLimit - double(x0), double(y0) + kLimit,
                       kLimit - double(y0)};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const int64_t ox = x0, oy = y0;
  if (t1 < 1) {
    x1 = ox + std::llround(t1 * dx);
    y1 = oy + std::llround(t1 * dy);
  }
  if (t0 > 0) {
    x0 = ox + std::llround(t0 * dx);
    y0 = oy + std::llround(t0 * dy);
  }
  return true;
}

// q > 0.
int64_t ceil_div(int64_t p, int64_t q) { return p >= 0 ? (p + q - 1) / q : -((-p) / q); }

// The line from (x0, y0) towards (x1, y1) without its end point, as GDI
// draws it. Each pixel is computed from its step number, so only the steps
// that can reach the surface are visited.
void line(plat_surface* s, plat_point a, plat_point b, const plat_draw_object* pen) {
  if (pen->style == PLAT_PEN_NULL) return;
  // A solid thin line along an axis is a run of a row or a column: the same
  // pixels as the steps below give, without stepping.
  if (pen->style == PLAT_PEN_SOLID && pen->width <= 1 && axis_line(s, a, b, pixel_word(pen->colour)))
    return;
  int64_t x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
  if (!limit_segment(x0, y0, x1, y1)) return;
  const int64_t dx = x1 - x0, dy = y1 - y0;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const bool x_major = adx >= ady;
  const int64_t steps = x_major ? adx : ady;
  if (steps == 0) return;
  const int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
  const int64_t m0 = x_major ? x0 : y0, msign = x_major ? sx : sy;
  const int64_t limit = x_major ? s->width : s->height;
  const int64_t pad = std::max<int32_t>(pen->width, 1);
  // Steps whose major coordinate lies within the surface (plus the pen).
  int64_t first = 0, last = steps - 1;
  if (msign > 0) {
    first = std::max<int64_t>(first, -pad - m0);
    last = std::min<int64_t>(last, limit + pad - m0);
  } else {
    first = std::max<int64_t>(first, m0 - limit - pad);
    last = std::min<int64_t>(last, m0 + pad);
  }
  const bool dashed = pen->style == PLAT_PEN_DASH && pen->width <= 1;
  const int64_t nsign = x_major ? sy : sx;
  // The nearest minor coordinate; a tie goes to the smaller one, in every
  // direction, as GDI draws it: off(i) = ceil((2 nsign minor i - major) / 2 major).
  // Divided once at the first step, then carried from step to step by its
  // remainder (rest = off * den - num, 0 <= rest < den), which gives the
  // same pixels without a 64-bit division a pixel.
  const int64_t den = 2 * major, step = 2 * nsign * minor;  // |step| <= den
  int64_t off = 0, rest = 0;
  if (first <= last) {
    const int64_t num = step * first - major;
    off = ceil_div(num, den);
    rest = off * den - num;
  }
  for (int64_t i = first; i <= last; ++i) {
    if (!(dashed && i % kDashPeriod >= kDashOn)) {
      const int64_t x = x_major ? x0 + sx * i : x0 + off;
      const int64_t y = x_major ? y0 + off : y0 + sy * i;
      pen_dot(s, int32_t(x), int32_t(y), pen);
    }
    rest -= step;
    if (rest < 0) {
      ++off;
      rest += den;
    } else if (rest >= den) {
      --off;
      rest -= den;
    }
  }
}

// ---- polygons -----------------------------------------------------------------------

// Alternate (even-odd) filling. As GDI does, a pixel is filled when its
// integer point lies inside, with points on a left or top edge in and those
// on a right or bottom edge out.
void fill_polygon(plat_surface* s, const plat_point* pts, int32_t n, uint32_t colour) {
  int64_t ymin = pts[0].y, ymax = pts[0].y;
  for (int32_t i = 1; i < n; ++i) {
    ymin = std::min<int64_t>(ymin, pts[i].y);
    ymax = std::max<int64_t>(ymax, pts[i].y);
  }
  ymin = std::max<int64_t>(ymin, 0);
  ymax = std::min<int64_t>(ymax, s->height);
  std::vector<double> xs;
  for (int64_t y = ymin; y < ymax; ++y) {
    xs.clear();
    for (int32_t i = 0; i < n; ++i) {
      const plat_point a = pts[i], b = pts[(i + 1) % n];
      if (a.y == b.y) continue;
      if (y < std::min(a.y, b.y) || y >= std::max(a.y, b.y)) continue;
      xs.push_back(a.x + double(y - a.y) * double(int64_t(b.x) - a.x) / double(int64_t(b.y) - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      const double l = std::ceil(xs[k]), r = std::ceil(xs[k + 1]);
      span(s, int32_t(y), int64_t(std::max(l, -1.0)), int64_t(std::min(r, double(s->width) + 1)),
           colour);
    }
  }
}

// ---- text -------------------------------------------------------------------------------

const pd::FontInstance& font_of(plat_surface* s) { return *s->font->font; }

int32_t extent_of(plat_surface* s, const char* text, size_t n) {
  pd::FontInstance& f = *s->font->font;
  int64_t w = 0;
  for (size_t i = 0; i < n; ++i) w += f.ansi(uint8_t(text[i])).advance;
  return int32_t(std::min<int64_t>(w, INT32_MAX));
}

// The text colour as two lanes of 16 bits (red and blue) and green alone.
struct TextColour {
  uint32_t red_blue, green;
  explicit TextColour(uint32_t colour)
      : red_blue(plat_red(colour) | plat_blue(colour) << 16), green(plat_green(colour)) {}
};

// The pixel word `under` with the text colour blended over it by `coverage`:
// each channel (under (255 - coverage) + text coverage + 127) / 255. Red and
// blue go through in one word, a lane of 16 bits each, which no sum of the
// formula overflows; x / 255 is (x + (x >> 8) + 1) >> 8 for every such sum.
inline uint32_t blended(uint32_t under, const TextColour& c, uint32_t coverage) {
  const uint32_t keep = 255 - coverage;
  uint32_t rb = (under & 0x00FF00FFu) * keep + c.red_blue * coverage + 0x007F007Fu;
  uint32_t g = ((under >> 8) & 0xFFu) * keep + c.green * coverage + 127;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
  g = (g + (g >> 8) + 1) >> 8;
  return rb | g << 8 | 0xFF000000u;
}

// The first and end columns of a row's coverage that are not 0 (both the
// width when none is).
inline void ink_of(const uint8_t* cov, int32_t width, uint16_t* first_end) {
  int32_t first = 0, end = width;
  while (first < end && !cov[first]) ++first;
  while (end > first && !cov[end - 1]) --end;
  first_end[0] = uint16_t(first);
  first_end[1] = uint16_t(end);
}

// The glyph's rows as draw_glyph reads them, made at its first use.
const pd::GlyphRows& rows_of(const pd::Glyph& g) {
  pd::GlyphRows& k = g.paint;
  if (!k.ink.empty() || g.rows <= 0) return k;
  k.ink.assign(size_t(g.rows) * 2, 0);
  k.stride = (g.width + 3) / 4 * 4 + 4;
  k.padded.assign(size_t(g.rows) * size_t(k.stride), 0);
  for (int32_t r = 0; r < g.rows; ++r) {
    const uint8_t* cov = g.coverage.data() + size_t(r) * size_t(g.width);
    std::copy_n(cov, g.width, k.padded.begin() + ptrdiff_t(r) * k.stride);
    ink_of(cov, g.width, &k.ink[size_t(r) * 2]);
  }
  return k;
}

// blended() for four pixels at once, in lanes of 16 bits: the same sums, and
// the alpha lane kept where nothing covers and made 255 where anything does.
// A pixel of coverage 0 comes out as it went in.
struct Blend4 {
  __m128i over, zero, full, half, one, alpha;
  explicit Blend4(const TextColour& c)
      : over(_mm_set_epi16(0, int16_t(c.red_blue >> 16), int16_t(c.green),
                           int16_t(c.red_blue & 0xFF), 0, int16_t(c.red_blue >> 16),
                           int16_t(c.green), int16_t(c.red_blue & 0xFF))),
        zero(_mm_setzero_si128()),
        full(_mm_set1_epi16(255)),
        half(_mm_set1_epi16(127)),
        one(_mm_set1_epi16(1)),
        alpha(_mm_set1_epi32(int32_t(0xFF000000u))) {}

  __m128i lanes(__m128i d, __m128i v) const {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, v)), _mm_mullo_epi16(over, v));
    x = _mm_add_epi16(x, half);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), one), 8);
  }
  void apply(uint8_t* p, uint32_t coverage4) const {
    __m128i v = _mm_cvtsi32_si128(int32_t(coverage4));
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);  // each pixel's coverage in its four bytes
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = lanes(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(v, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(v, zero));
    const __m128i covered = _mm_andnot_si128(_mm_cmpeq_epi8(v, zero), alpha);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     _mm_or_si128(_mm_packus_epi16(lo, hi), covered));
  }
};

// Rows [r0, r1) and columns [c0, c1) of a glyph whose bitmap's corner lies
// at (gx, gy), all of them on the surface. Four pixels at a time where the
// rest of the row beyond the part drawn is uncovered (the pixels past it come
// out as they were, whether the clip shows them or not) and the surface's row
// holds all four; pixel by pixel elsewhere.
void draw_glyph(plat_surface* s, const pd::Glyph& g, int32_t gx, int32_t gy, int32_t r0, int32_t r1,
                int32_t c0, int32_t c1, const TextColour& c, const Blend4& four) {
  const pd::GlyphRows& k = rows_of(g);
  const uint16_t* ink = k.ink.data();
  if (c0 == 0 && c1 == g.width && int64_t(gx) + g.width + 3 <= s->width &&
      inside_clip(s, gx, gy + r0, gx + g.width, gy + r1)) {
    // The whole glyph shows and its rows' last words lie on the surface.
    for (int32_t r = r0; r < r1; ++r) {
      const int32_t first = ink[2 * r], end = ink[2 * r + 1];
      const uint8_t* cov = k.padded.data() + size_t(r) * size_t(k.stride) + first;
      uint8_t* p = pixel_at(s, gx + first, gy + r);
      for (int32_t x = first; x < end; x += 4, cov += 4, p += 16) {
        uint32_t coverage4;
        std::memcpy(&coverage4, cov, 4);
        if (coverage4) four.apply(p, coverage4);
      }
    }
    return;
  }
  for (int32_t r = r0; r < r1; ++r) {
    const int32_t first = std::max<int32_t>(c0, ink[2 * r]);
    const int32_t end = std::min<int32_t>(c1, ink[2 * r + 1]);
    if (first >= end) continue;
    const uint8_t* cov = k.padded.data() + size_t(r) * size_t(k.stride);
    const int32_t py = gy + r;
    uint8_t* row = pixel_at(s, 0, py);
    const int32_t ink_end = ink[2 * r + 1];
    for_visible(s, py, gx + first, gx + end, [&](int32_t a, int32_t b) {
      int32_t x = a;
      if (b - gx >= ink_end) {
        for (; x < b && x + 4 <= s->width; x += 4) {
          uint32_t coverage4;
          std::memcpy(&coverage4, cov + (x - gx), 4);
          if (coverage4) four.apply(row + size_t(x) * 4, coverage4);
        }
      }
      for (; x < b; ++x)
        if (const uint8_t v = cov[x - gx]) {
          uint8_t* p = row + size_t(x) * 4;
          store(p, blended(load(p), c, v));
        }
    });
  }
}

// Bounds of a text image (coverage bytes): larger texts go glyph by glyph.
constexpr int32_t kImageBytes = 2048;

// The lanes of blended() for text colour `colour` over each pixel of the
// image: red, green and blue under (255 - c) + text c + 127, alpha 255 where
// anything covers; a pixel nothing covers comes out as it was.
void make_lanes(pd::TextImage& im, uint32_t colour) {
  im.colour = colour;
  const size_t pixels = im.coverage.size();
  im.lanes.resize(pixels * 8);
  const uint32_t ink[3] = {plat_red(colour), plat_green(colour), plat_blue(colour)};
  uint16_t* keep = im.lanes.data();
  uint16_t* add = keep + pixels * 4;
  for (size_t i = 0; i < pixels; ++i, keep += 4, add += 4) {
    const uint32_t c = im.coverage[i];
    for (int k = 0; k < 3; ++k) {
      keep[k] = uint16_t(255 - c);
      add[k] = uint16_t(ink[k] * c + 127);
    }
    keep[3] = c ? 0 : 255;
    add[3] = c ? 255 * 255 + 127 : 127;
  }
}

void compose(pd::FontInstance& f, const char* text, size_t n, uint32_t colour, pd::TextImage& im) {
  im = pd::TextImage{};
  int64_t pen = 0, left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
  for (size_t i = 0; i < n; ++i) {
    const pd::Glyph& g = f.ansi(uint8_t(text[i]));
    if (g.width > 0 && g.rows > 0) {
      left = std::min(left, pen + g.left);
      right = std::max(right, pen + g.left + g.width);
      top = std::min<int64_t>(top, -int64_t(g.top));
      bottom = std::max<int64_t>(bottom, int64_t(g.rows) - g.top);
    }
    pen += g.advance;
  }
  im.advance = pen;
  if (left == INT64_MAX) {  // nothing to paint
    im.whole = true;
    return;
  }
  const int64_t width = right - left, rows = bottom - top;
  const int64_t stride = (width + 3) / 4 * 4 + 4;
  if (width > kImageBytes || rows > kImageBytes || stride * rows > kImageBytes) return;
  im.left = int32_t(left);
  im.top = int32_t(top);
  im.width = int32_t(width);
  im.rows = int32_t(rows);
  im.stride = int32_t(stride);
  im.coverage.assign(size_t(stride * rows), 0);
  pen = 0;
  for (size_t i = 0; i < n; ++i) {
    const pd::Glyph& g = f.ansi(uint8_t(text[i]));
    const int64_t gx = pen + g.left - left, gy = -int64_t(g.top) - top;
    pen += g.advance;
    for (int32_t r = 0; r < g.rows; ++r) {
      const uint8_t* from = g.coverage.data() + size_t(r) * size_t(g.width);
      uint8_t* to = im.coverage.data() + size_t(gy + r) * size_t(stride) + size_t(gx);
      for (int32_t c = 0; c < g.width; ++c) {
        if (!from[c]) continue;
        if (to[c]) return;  // two glyphs over one pixel: glyph by glyph
        to[c] = from[c];
      }
    }
  }
  im.ink.assign(size_t(rows) * 2, 0);
  for (int64_t r = 0; r < rows; ++r)
    ink_of(im.coverage.data() + size_t(r * stride), im.width, &im.ink[size_t(r) * 2]);
  make_lanes(im, colour);
  im.whole = true;
}

// The image of a short text in font f, made at its first use; null for a
// text too long to keep.
const pd::TextImage* text_image(pd::FontInstance& f, const char* text, size_t n, uint32_t colour) {
  using Images = pd::TextImages;
  if (n == 0 || n > Images::kChars) return nullptr;
  Images& t = f.text_images;
  if (t.slots.empty()) t.slots.resize(Images::kSlots);
  uint32_t h = (2166136261u ^ colour) * 16777619u;
  for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(text[i])) * 16777619u;
  h ^= h >> 15;
  Images::Slot* free = nullptr;
  for (size_t k = 0; k < Images::kProbes; ++k) {
    Images::Slot& slot = t.slots[(h + k) & (Images::kSlots - 1)];
    if (slot.length == n && slot.colour == colour && std::memcmp(slot.text, text, n) == 0)
      return &slot.image;
    if (!slot.length && !free) free = &slot;
  }
  Images::Slot& slot = free ? *free : t.slots[h & (Images::kSlots - 1)];
  auto held = [](const pd::TextImage& im) {
    return im.coverage.capacity() + im.lanes.capacity() * 2 + im.ink.capacity() * 2;
  };
  auto name = [&] {
    slot.length = uint8_t(n);
    slot.colour = colour;
    std::memcpy(slot.text, text, n);
  };
  t.bytes -= held(slot.image);
  name();
  compose(f, text, n, colour, slot.image);
  t.bytes += held(slot.image);
  if (t.bytes > Images::kBytes) {
    // Kept for this draw; the rest are dropped.
    pd::TextImage kept = std::move(slot.image);
    t.slots.assign(Images::kSlots, Images::Slot{});
    name();
    slot.image = std::move(kept);
    t.bytes = held(slot.image);
  }
  return &slot.image;
}

// A text image with its corner at (ix, iy), cut to the box [bl, br) x [bt,
// bb) on the surface and to the clip. Every pixel gets the one blend the
// glyph covering it would give; four at a time where the row beyond the part
// drawn is uncovered (those pixels come out as they were) and the surface
// holds all four.
void draw_image(plat_surface* s, const pd::TextImage& im, int64_t ix, int64_t iy, int64_t bl,
                int64_t bt, int64_t br, int64_t bb, const TextColour& c) {
  const int64_t r0 = std::max<int64_t>(0, bt - iy), r1 = std::min<int64_t>(im.rows, bb - iy);
  const int64_t c0 = std::max<int64_t>(0, bl - ix), c1 = std::min<int64_t>(im.width, br - ix);
  if (r0 >= r1 || c0 >= c1) return;
  const uint16_t* ink = im.ink.data();
  const int32_t x0 = int32_t(ix), width = s->width;
  const __m128i zero = _mm_setzero_si128(), by255 = _mm_set1_epi16(int16_t(0x8081));
  const size_t adds = im.coverage.size() * 4;
  // Pixels [a, b) of image row r (a and b on the surface, relative to it).
  auto run = [&](int64_t r, int32_t a, int32_t b) {
    const int32_t ink_end = ink[2 * r + 1];
    const size_t at = size_t(r) * size_t(im.stride) + size_t(a - x0);
    const uint8_t* cov = im.coverage.data() + at;
    const uint16_t* keep = im.lanes.data() + at * 4;
    uint8_t* p = pixel_at(s, a, int32_t(iy + r));
    const int32_t stop = b - x0 >= ink_end ? std::min(b, width - 3) : std::min(b, width) - 3;
    int32_t x = a;
    // (under * keep + add) / 255 in each lane: x / 255 is (x * 0x8081) >> 23
    // for every x below 65536, and no sum here reaches 65536.
    for (; x < stop; x += 4, cov += 4, keep += 16, p += 16) {
      uint32_t coverage4;
      std::memcpy(&coverage4, cov, 4);
      if (!coverage4) continue;
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i* k = reinterpret_cast<const __m128i*>(keep);
      const __m128i* add = reinterpret_cast<const __m128i*>(keep + adds);
      const __m128i lo = _mm_add_epi16(
          _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_loadu_si128(k)), _mm_loadu_si128(add));
      const __m128i hi =
          _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_loadu_si128(k + 1)),
                        _mm_loadu_si128(add + 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                       _mm_packus_epi16(_mm_srli_epi16(_mm_mulhi_epu16(lo, by255), 7),
                                        _mm_srli_epi16(_mm_mulhi_epu16(hi, by255), 7)));
    }
    for (; x < b; ++x, ++cov, p += 4)
      if (*cov) store(p, blended(load(p), c, *cov));
  };
  // A text wholly inside the clip needs no look at it row by row.
  const bool inside =
      inside_clip(s, x0 + int32_t(c0), int32_t(iy + r0), x0 + int32_t(c1), int32_t(iy + r1));
  if (inside && c0 == 0 && c1 == im.width && int64_t(x0) + im.width + 3 <= width) {
    // Whole rows show and every row's last group of four lies on the
    // surface: each row's groups from its first covered pixel on, straight.
    uint8_t* row = pixel_at(s, x0, int32_t(iy + r0));
    const size_t pitch = size_t(width) * 4;
    for (int32_t r = int32_t(r0); r < int32_t(r1); ++r, row += pitch) {
      const int32_t first = ink[2 * r], groups = (ink[2 * r + 1] - first + 3) >> 2;
      const size_t at = size_t(r) * size_t(im.stride) + size_t(first);
      const uint8_t* cov = im.coverage.data() + at;
      const __m128i* keep = reinterpret_cast<const __m128i*>(im.lanes.data() + at * 4);
      const __m128i* add = keep + adds / 8;
      uint8_t* p = row + size_t(first) * 4;
      for (int32_t g = 0; g < groups; ++g) {
        uint32_t coverage4;
        std::memcpy(&coverage4, cov + 4 * g, 4);
        if (!coverage4) continue;
        __m128i* at_p = reinterpret_cast<__m128i*>(p + 16 * g);
        const __m128i d = _mm_loadu_si128(at_p);
        const __m128i lo =
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_loadu_si128(keep + 2 * g)),
                          _mm_loadu_si128(add + 2 * g));
        const __m128i hi = _mm_add_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_loadu_si128(keep + 2 * g + 1)),
            _mm_loadu_si128(add + 2 * g + 1));
        _mm_storeu_si128(at_p, _mm_packus_epi16(_mm_srli_epi16(_mm_mulhi_epu16(lo, by255), 7),
                                                _mm_srli_epi16(_mm_mulhi_epu16(hi, by255), 7)));
      }
    }
    return;
  }
  for (int64_t r = r0; r < r1; ++r) {
    const int32_t first = std::max<int32_t>(int32_t(c0), ink[2 * r]);
    const int32_t end = std::min<int32_t>(int32_t(c1), ink[2 * r + 1]);
    if (first >= end) continue;
    if (inside)
      run(r, x0 + first, x0 + end);
    else
      for_visible(s, int32_t(iy + r), x0 + first, x0 + end,
                  [&](int32_t a, int32_t b) { run(r, a, b); });
  }
}

// One line of text `extent` wide with its cell's top-left corner at (x, y);
// `limit` (when given) cuts the glyphs as DrawText's rectangle does. An
// extent below 0 is not known yet: it is measured, or read off the text's
// kept image. Gives the extent.
int32_t draw_line(plat_surface* s, const char* text, size_t n, int32_t x, int32_t y,
                  const pd::rect32* limit, int32_t extent) {
  pd::FontInstance& f = *s->font->font;
  if (extent < 0 && s->background_mode == PLAT_BK_OPAQUE) extent = extent_of(s, text, n);
  // The box every pixel must lie in: the surface, the layout rectangle and
  // the clip's bounds (its runs cut each row further).
  int64_t box_left = 0, box_top = 0, box_right = s->width, box_bottom = s->height;
  if (limit) {
    box_left = std::max<int64_t>(box_left, limit->left);
    box_top = std::max<int64_t>(box_top, limit->top);
    box_right = std::min<int64_t>(box_right, limit->right);
    box_bottom = std::min<int64_t>(box_bottom, limit->bottom);
  }
  if (s->background_mode == PLAT_BK_OPAQUE) {
    const int64_t top = limit ? std::max<int64_t>(y, limit->top) : y;
    const int64_t bottom =
        limit ? std::min<int64_t>(int64_t(y) + f.height, limit->bottom) : int64_t(y) + f.height;
    const int64_t left = limit ? std::max<int64_t>(x, limit->left) : x;
    const int64_t right =
        limit ? std::min<int64_t>(int64_t(x) + extent, limit->right) : int64_t(x) + extent;
    for (int64_t py = std::max<int64_t>(top, 0); py < std::min<int64_t>(bottom, s->height); ++py)
      span(s, int32_t(py), left, right, s->background_colour);
  }
  if (s->clipped) {
    ensure_clip(s);
    box_left = std::max<int64_t>(box_left, s->clip_box.left);
    box_top = std::max<int64_t>(box_top, s->clip_box.top);
    box_right = std::min<int64_t>(box_right, s->clip_box.right);
    box_bottom = std::min<int64_t>(box_bottom, s->clip_box.bottom);
  }
  if (box_left >= box_right || box_top >= box_bottom)
    return extent < 0 ? extent_of(s, text, n) : extent;
  const TextColour colour(s->text_colour);
  const int64_t baseline = int64_t(y) + f.ascent;
  // Below INT32_MAX the glyph by glyph loop would reach every glyph.
  if (const pd::TextImage* im = text_image(f, text, n, s->text_colour);
      im && im->whole && int64_t(x) + im->advance < INT32_MAX) {
    if (im->width > 0)
      draw_image(s, *im, int64_t(x) + im->left, baseline + im->top, box_left, box_top, box_right,
                 box_bottom, colour);
    return extent < 0 ? int32_t(std::min<int64_t>(im->advance, INT32_MAX)) : extent;
  }
  if (extent < 0) extent = extent_of(s, text, n);
  const Blend4 four(colour);
  int64_t pen = x;
  for (size_t i = 0; i < n && pen < INT32_MAX; ++i) {
    const pd::Glyph& g = f.ansi(uint8_t(text[i]));
    const int64_t gx = pen + g.left, gy = baseline - g.top;
    pen += g.advance;
    const int64_t r0 = std::max<int64_t>(0, box_top - gy);
    const int64_t r1 = std::min<int64_t>(g.rows, box_bottom - gy);
    const int64_t c0 = std::max<int64_t>(0, box_left - gx);
    const int64_t c1 = std::min<int64_t>(g.width, box_right - gx);
    if (r0 >= r1 || c0 >= c1) continue;
    draw_glyph(s, g, int32_t(gx), int32_t(gy), int32_t(r0), int32_t(r1), int32_t(c0), int32_t(c1),
               colour, four);
  }
  return extent;
}

struct TextLine {
  size_t begin, length;
};

// Lines of a multi-line text: broken at line feeds (a carriage return before
// one is dropped) and, with word breaking, between words that would overrun
// `width`. A single word wider than the line stays whole, as in GDI.
std::vector<TextLine> break_lines(plat_surface* s, const char* text, size_t n, bool words,
                                  int32_t width) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start <= n) {
    size_t end = start;
    while (end < n && text[end] != '\n') ++end;
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    if (!words) {
      lines.push_back({start, stop - start});
    } else {
      size_t line_begin = start;
      while (true) {
        // Take words while they fit; always at least one.
        size_t fit_end = line_begin, pos = line_begin;
        while (pos < stop) {
          size_t word_end = pos;
          while (word_end < stop && text[word_end] == ' ') ++word_end;
          while (word_end < stop && text[word_end] != ' ') ++word_end;
          if (fit_end > line_begin &&
              extent_of(s, text + line_begin, word_end - line_begin) > width)
            break;
          fit_end = pos = word_end;
        }
        lines.push_back({line_begin, fit_end - line_begin});
        if (fit_end >= stop) break;
        line_begin = fit_end;
        while (line_begin < stop && text[line_begin] == ' ') ++line_begin;
        if (line_begin >= stop) break;
      }
    }
    if (end >= n) break;
    start = end + 1;
  }
  return lines;
}

// A bench that never clears the record keeps this many of the latest texts.
constexpr size_t kTextRecordLimit = 65536;

void record(plat_surface* s, const char* text, size_t n, int32_t kind, plat_rect rect,
            plat_rect placed, uint32_t flags) {
  // Dropping from the front leaves the other entries where they are.
  if (s->texts.size() >= kTextRecordLimit) s->texts.pop_front();
  StoredText& t = s->texts.emplace_back();
  if (n < sizeof t.short_text) {
    std::memcpy(t.short_text, text, n);
    t.short_text[n] = 0;
    t.view.text = t.short_text;
  } else {
    t.text.assign(text, n);
    t.view.text = t.text.c_str();
  }
  // A record slot is used again draw after draw, mostly by a text of the
  // same font: its face is copied only when it came from another font.
  if (t.face_serial != s->font->face_serial) {
    t.face = s->font->face;
    t.face_serial = s->font->face_serial;
  }
  t.view.kind = kind;
  t.view.rect = rect;
  t.view.placed = placed;
  t.view.flags = flags;
  t.view.colour = s->text_colour;
  t.view.face = t.face.c_str();
  t.view.font_height = s->font->height;
  t.view.font_weight = s->font->weight;
}

size_t length_of(const char* text, int32_t length) {
  return length < 0 ? std::strlen(text) : size_t(length);
}

plat_draw_object* new_object(int kind) {
  auto* o = new plat_draw_object;
  o->kind = kind;
  objects().insert(o);
  return o;
}

int32_t region_kind(const pd::region& r) { return r.kind(); }

}  // namespace

// ---- the bench's control ----------------------------------------------------------

PLATFORM_API plat_surface* plat_draw_bench_surface(uint8_t* rgba, int32_t width, int32_t height) {
  if (!rgba || width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26))
    return nullptr;
  auto* s = new plat_surface;
  s->rgba = rgba;
  s->width = width;
  s->height = height;
  s->pen = stock().black_pen;
  s->brush = stock().white_brush;
  s->font = stock().system_font;
  ++s->pen->selected;
  ++s->brush->selected;
  ++s->font->selected;
  surfaces().insert(s);
  return s;
}

PLATFORM_API void plat_draw_bench_release(plat_surface* s) {
  if (!live(s)) return;
  --s->pen->selected;
  --s->brush->selected;
  --s->font->selected;
  forget(s);
  delete s;
}

PLATFORM_API int32_t plat_draw_bench_text_count(plat_surface* s) {
  return live(s) ? int32_t(s->texts.size()) : 0;
}

PLATFORM_API const plat_drawn_text* plat_draw_bench_text(plat_surface* s, int32_t index) {
  if (!live(s) || index < 0 || size_t(index) >= s->texts.size()) return nullptr;
  return &s->texts[size_t(index)].view;
}

PLATFORM_API void plat_draw_bench_clear_texts(plat_surface* s) {
  if (live(s)) s->texts.clear();
}

PLATFORM_API const char* plat_draw_bench_font_file(plat_draw_object* font) {
  if (!live(font) || font->kind != kFont) return nullptr;
  return font->font->file.c_str();
}

PLATFORM_API int32_t plat_draw_bench_object_count() {
  int32_t n = 0;
  for (const plat_draw_object* o : objects()) n += !o->stock;
  return n;
}

// ---- the gauges' interface ----------------------------------------------------------

PLATFORM_API plat_surface* plat_draw_surface(void* context) {
  auto* s = static_cast<plat_surface*>(context);
  return live(s) ? s : nullptr;
}

PLATFORM_API plat_draw_object* plat_draw_create_font(const char* face, int32_t height,
                                                     int32_t weight) {
  if (portable::fault_now(portable::kFaultFont)) return nullptr;
  auto* o = new_object(kFont);
  o->face = face ? face : "";
  o->face_serial = ++g_face_serials;
  o->height = height;
  o->weight = weight;
  o->font = pd::open_font(o->face, height, weight);
  return o;
}

PLATFORM_API plat_draw_object* plat_draw_create_pen(int32_t style, int32_t width, uint32_t colour) {
  auto* o = new_object(kPen);
  o->style = style == PLAT_PEN_DASH || style == PLAT_PEN_NULL ? style : PLAT_PEN_SOLID;
  o->width = std::clamp<int32_t>(width, 1, 64);
  o->colour = colour & 0xFFFFFF;
  return o;
}

PLATFORM_API plat_draw_object* plat_draw_create_brush(uint32_t colour) {
  auto* o = new_object(kBrush);
  o->colour = colour & 0xFFFFFF;
  return o;
}

PLATFORM_API plat_draw_object* plat_draw_null_brush() { return stock().null_brush; }

PLATFORM_API plat_draw_object* plat_draw_select(plat_surface* s, plat_draw_object* o) {
  if (!live(s) || !live(o)) return nullptr;
  plat_draw_object** slot = o->kind == kPen     ? &s->pen
                            : o->kind == kBrush ? &s->brush
                            : o->kind == kFont  ? &s->font
                                                : nullptr;
  if (!slot) return nullptr;
  plat_draw_object* old = *slot;
  --old->selected;
  ++o->selected;
  *slot = o;
  return old;
}

PLATFORM_API int plat_draw_delete(plat_draw_object* o) {
  if (!live(o)) return 0;
  if (o->stock) return 1;
  // A surface would be left drawing with a freed object.
  if (o->selected > 0) return 0;
  forget(o);
  delete o;
  return 1;
}

PLATFORM_API uint32_t plat_draw_set_text_colour(plat_surface* s, uint32_t colour) {
  if (!live(s)) return 0;
  return std::exchange(s->text_colour, colour & 0xFFFFFF);
}

PLATFORM_API uint32_t plat_draw_set_background_colour(plat_surface* s, uint32_t colour) {
  if (!live(s)) return 0;
  return std::exchange(s->background_colour, colour & 0xFFFFFF);
}

PLATFORM_API int32_t plat_draw_set_background_mode(plat_surface* s, int32_t mode) {
  if (!live(s) || (mode != PLAT_BK_TRANSPARENT && mode != PLAT_BK_OPAQUE)) return 0;
  return std::exchange(s->background_mode, mode);
}

PLATFORM_API int plat_draw_fill_rect(plat_surface* s, const plat_rect* r, plat_draw_object* b) {
  if (!live(s) || !r || !live(b) || b->kind != kBrush) return 0;
  if (!b->null_brush) fill_box(s, {r->left, r->top, r->right, r->bottom}, b->colour);
  return 1;
}

PLATFORM_API int plat_draw_frame_rect(plat_surface* s, const plat_rect* r, plat_draw_object* b) {
  if (!live(s) || !r || !live(b) || b->kind != kBrush) return 0;
  if (b->null_brush || r->right <= r->left || r->bottom <= r->top) return 1;
  const uint32_t c = b->colour;
  fill_box(s, {r->left, r->top, r->right, r->top + 1}, c);
  fill_box(s, {r->left, r->bottom - 1, r->right, r->bottom}, c);
  fill_box(s, {r->left, r->top, r->left + 1, r->bottom}, c);
  fill_box(s, {r->right - 1, r->top, r->right, r->bottom}, c);
  return 1;
}

PLATFORM_API int plat_draw_move_to(plat_surface* s, int32_t x, int32_t y) {
  if (!live(s)) return 0;
  s->x = x;
  s->y = y;
  return 1;
}

PLATFORM_API int plat_draw_line_to(plat_surface* s, int32_t x, int32_t y) {
  if (!live(s)) return 0;
  line(s, {s->x, s->y}, {x, y}, s->pen);
  s->x = x;
  s->y = y;
  return 1;
}

PLATFORM_API int plat_draw_polyline(plat_surface* s, const plat_point* pts, int32_t count) {
  if (!live(s) || !pts || count < 2) return 0;
  const plat_draw_object* pen = s->pen;
  if (pen->style == PLAT_PEN_SOLID && pen->width <= 1) {
    // Across and up and down only, all of it on the surface and inside the
    // clip (a map symbol's frame, mostly): straight into memory, with the
    // spans axis_line draws.
    int32_t l = pts[0].x, r = l, t = pts[0].y, b = t;
    bool axis = true;
    for (int32_t i = 1; i < count && axis; ++i) {
      axis = pts[i].x == pts[i - 1].x || pts[i].y == pts[i - 1].y;
      l = std::min(l, pts[i].x);
      r = std::max(r, pts[i].x);
      t = std::min(t, pts[i].y);
      b = std::max(b, pts[i].y);
    }
    if (axis && l >= 0 && t >= 0 && r < s->width && b < s->height &&
        inside_clip(s, l, t, r + 1, b + 1)) {
      const uint32_t word = pixel_word(pen->colour);
      const size_t pitch = size_t(s->width) * 4;
      for (int32_t i = 1; i < count; ++i) {
        const plat_point p0 = pts[i - 1], p1 = pts[i];
        if (p0.y == p1.y) {
          if (p0.x == p1.x) continue;
          fill_run(pixel_at(s, 0, p0.y), p0.x < p1.x ? p0.x : p1.x + 1,
                   p0.x < p1.x ? p1.x : p0.x + 1, word);
        } else {
          const int32_t top = p0.y < p1.y ? p0.y : p1.y + 1, bottom = p0.y < p1.y ? p1.y : p0.y + 1;
          uint8_t* p = pixel_at(s, p0.x, top);
          for (int32_t y = top; y < bottom; ++y, p += pitch) store(p, word);
        }
      }
      return 1;
    }
  }
  for (int32_t i = 1; i < count; ++i) line(s, pts[i - 1], pts[i], pen);
  return 1;
}

PLATFORM_API int plat_draw_polygon(plat_surface* s, const plat_point* pts, int32_t count) {
  if (!live(s) || !pts || count < 2) return 0;
  if (!s->brush->null_brush) fill_polygon(s, pts, count, s->brush->colour);
  for (int32_t i = 0; i < count; ++i) {
    const plat_point a = pts[i], b = pts[(i + 1) % count];
    line(s, a, b, s->pen);
  }
  return 1;
}

PLATFORM_API int plat_draw_set_pixel(plat_surface* s, int32_t x, int32_t y, uint32_t colour) {
  if (!live(s)) return 0;
  put(s, x, y, colour);
  return 1;
}

PLATFORM_API int32_t plat_draw_text(plat_surface* s, const char* text, int32_t length,
                                    const plat_rect* rect, uint32_t flags) {
  if (!live(s) || !text || !rect) return 0;
  const size_t n = length_of(text, length);
  if (n == 0) return 0;
  const pd::FontInstance& f = font_of(s);
  const bool single = flags & PLAT_DT_SINGLELINE;
  std::vector<TextLine> lines =
      single ? std::vector<TextLine>{{0, n}}
             : break_lines(s, text, n, flags & PLAT_DT_WORDBREAK, rect->right - rect->left);
  int64_t y = rect->top;
  if (single && (flags & PLAT_DT_VCENTER))
    y = rect->top + (int64_t(rect->bottom) - rect->top - f.height) / 2;
  else if (single && (flags & PLAT_DT_BOTTOM))
    y = int64_t(rect->bottom) - f.height;
  const pd::rect32 limit{rect->left, rect->top, rect->right, rect->bottom};
  const bool clip = !(flags & PLAT_DT_NOCLIP);
  plat_rect placed{0, 0, 0, 0};
  const int64_t first_y = y;
  for (size_t k = 0; k < lines.size(); ++k, y += f.height) {
    const char* line_text = text + lines[k].begin;
    const int64_t extent = extent_of(s, line_text, lines[k].length);
    int64_t x = rect->left;
    if (flags & PLAT_DT_CENTER)
      x = (int64_t(rect->left) + rect->right - extent) / 2;
    else if (flags & PLAT_DT_RIGHT)
      x = int64_t(rect->right) - extent;
    x = std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2);
    const int32_t ly = int32_t(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2));
    draw_line(s, line_text, lines[k].length, int32_t(x), ly, clip ? &limit : nullptr,
              int32_t(extent));
    const plat_rect box{int32_t(x), ly, int32_t(std::min<int64_t>(x + extent, INT32_MAX)),
                        int32_t(std::min<int64_t>(int64_t(ly) + f.height, INT32_MAX))};
    if (k == 0) {
      placed = box;
    } else {
      placed.left = std::min(placed.left, box.left);
      placed.right = std::max(placed.right, box.right);
      placed.bottom = box.bottom;
    }
  }
  record(s, text, n, 0, *rect, placed, flags);
  const int64_t drawn = int64_t(lines.size()) * f.height;
  return int32_t(std::min<int64_t>(
      single && (flags & (PLAT_DT_VCENTER | PLAT_DT_BOTTOM)) ? first_y - rect->top + drawn : drawn,
      INT32_MAX));
}

PLATFORM_API int plat_draw_text_out(plat_surface* s, int32_t x, int32_t y, const char* text,
                                    int32_t length) {
  if (!live(s) || !text) return 0;
  const size_t n = length_of(text, length);
  const int32_t extent = draw_line(s, text, n, x, y, nullptr, -1);
  const plat_rect cell{x, y, int32_t(std::min<int64_t>(int64_t(x) + extent, INT32_MAX)),
                       int32_t(std::min<int64_t>(int64_t(y) + font_of(s).height, INT32_MAX))};
  if (n) record(s, text, n, 1, cell, cell, 0);
  return 1;
}

PLATFORM_API int plat_draw_text_extent(plat_surface* s, const char* text, int32_t length,
                                       int32_t* width, int32_t* height) {
  if (!live(s) || !text || !width || !height) return 0;
  *width = extent_of(s, text, length_of(text, length));
  *height = font_of(s).height;
  return 1;
}

PLATFORM_API int plat_draw_text_metrics(plat_surface* s, plat_text_metrics* m) {
  if (!live(s) || !m) return 0;
  const pd::FontInstance& f = font_of(s);
  *m = {f.height, f.ascent, f.descent, f.average_char_width, f.max_char_width};
  return 1;
}

PLATFORM_API plat_draw_object* plat_draw_create_rect_region(int32_t left, int32_t top,
                                                            int32_t right, int32_t bottom) {
  auto* o = new_object(kRegion);
  o->region = pd::region::from_rect(left, top, right, bottom);
  return o;
}

PLATFORM_API int32_t plat_draw_combine_region(plat_draw_object* d, plat_draw_object* a,
                                              plat_draw_object* b, int32_t mode) {
  if (!live(d) || !live(a) || d->kind != kRegion || a->kind != kRegion) return 0;
  if (mode < PLAT_RGN_AND || mode > PLAT_RGN_COPY) return 0;
  if (mode == PLAT_RGN_COPY) {
    d->region = a->region;
  } else {
    if (!live(b) || b->kind != kRegion) return 0;
    d->region = pd::region::combine(a->region, b->region, mode);
  }
  return region_kind(d->region);
}

PLATFORM_API int32_t plat_draw_select_clip(plat_surface* s, plat_draw_object* r, int32_t mode) {
  if (!live(s) || mode < PLAT_RGN_AND || mode > PLAT_RGN_COPY) return 0;
  if (!r) {
    if (mode != PLAT_RGN_COPY) return 0;
    s->clipped = false;
    s->clip_stale = false;
    s->clip = pd::region();
    s->clip_runs.clear();
    s->clip_rows.clear();
    s->clip_band_end.clear();
    return PLAT_REGION_SIMPLE;
  }
  if (!live(r) || r->kind != kRegion) return 0;
  if (mode == PLAT_RGN_COPY) {
    s->clip = r->region;
  } else {
    const pd::region current =
        s->clipped ? s->clip : pd::region::from_rect(0, 0, s->width, s->height);
    s->clip = pd::region::combine(current, r->region, mode);
  }
  s->clipped = true;
  s->clip_stale = true;
  return region_kind(s->clip);
}
