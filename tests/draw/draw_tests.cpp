// The drawing surface, checked by the pixels it leaves. The same tests run on
// Linux against our rasteriser and, in the Windows build, against real GDI on
// a memory drawing context over a DIB section; checks that only hold for one
// backend say so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <png.h>

#include "platform/portable/draw_control.h"
#endif

namespace {

// Tests compare pixels with these exactly. White is the ground a canvas starts with, and the
// others differ from it and from each other, so a pixel tells which pen, brush or text colour
// reached it.
constexpr uint32_t kWhite = plat_rgb(255, 255, 255);
constexpr uint32_t kInk = plat_rgb(40, 50, 10);
constexpr uint32_t kRed = plat_rgb(220, 30, 30);
constexpr uint32_t kBlue = plat_rgb(20, 40, 200);

struct box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  // True as well for a default box, which is what the canvas hands back when it finds no ink.
  bool empty() const { return right <= left || bottom <= top; }
};

// A surface of the backend under test with its pixels readable.
class canvas {
 public:
  // Both branches end with a context that the surface is made from and with memory the test can
  // read directly. The fill at the end gives both backends the same white start, whatever the
  // fresh memory held.
  canvas(int width, int height) : width_(width), height_(height) {
#ifdef _WIN32
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap owns the memory that the bits pointer receives, so the pointer is good only until
    // the bitmap is deleted.
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    // The bitmap that was selected before is kept so that the destructor can put it back. GDI does
    // not delete a bitmap properly while it is selected into a drawing context.
    old_bitmap_ = SelectObject(dc_, bitmap_);
    context_ = dc_;
#else
    // The surface draws straight into this storage, so the vector must not be resized while the
    // surface exists.
    rgba_.assign(size_t(width) * size_t(height) * 4, 0);
    context_ = plat_draw_bench_surface(rgba_.data(), width, height);
#endif
    surface_ = plat_draw_surface(context_);
    white_ = plat_draw_create_brush(kWhite);
    fill(kWhite);
  }
  // Order matters here: the bitmap leaves the context before it is deleted, and the context goes
  // last. On the portable side the surface is released in the body, before the vector it draws
  // into is destroyed with the members.
  ~canvas() {
    plat_draw_delete(white_);
#ifdef _WIN32
    SelectObject(dc_, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
#else
    plat_draw_bench_release(static_cast<plat_surface*>(context_));
#endif
  }
  // A copy would release the same surface and objects a second time.
  canvas(const canvas&) = delete;
  canvas& operator=(const canvas&) = delete;

  plat_surface* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Takes the clip off first so that the fill reaches the whole surface. A clip set by a test is
  // therefore gone after a call to this and has to be selected again.
  void fill(uint32_t colour) {
    plat_draw_object* brush = plat_draw_create_brush(colour);
    const plat_rect all{0, 0, width_, height_};
    plat_draw_select_clip(surface_, nullptr, PLAT_RGN_COPY);
    plat_draw_fill_rect(surface_, &all, brush);
    plat_draw_delete(brush);
  }

  // GDI may hold drawing calls back in a batch, so they are flushed before its memory is read. The
  // DIB stores blue first and the portable buffer red first, hence the different byte order. The
  // place is not checked: x and y must lie on the surface.
  uint32_t pixel(int x, int y) const {
#ifdef _WIN32
    GdiFlush();
    const uint8_t* p = bits_ + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return plat_rgb(p[2], p[1], p[0]);
#else
    const uint8_t* p = rgba_.data() + (size_t(y) * size_t(width_) + size_t(x)) * 4;
    return plat_rgb(p[0], p[1], p[2]);
#endif
  }

  // Bounding box of every pixel that is not `background`.
  box ink(uint32_t background = kWhite, box within = {0, 0, 1 << 30, 1 << 30}) const {
    // Starts inside out, so the first pixel found sets all four sides. A right side still at -1
    // means that none was found, since a hit makes it at least 1. One pixel at (3, 4) gives the
    // box 3, 4, 4, 5.
    box b{1 << 30, 1 << 30, -1, -1};
    for (int y = std::max(within.top, 0); y < std::min(within.bottom, height_); ++y)
      for (int x = std::max(within.left, 0); x < std::min(within.right, width_); ++x)
        if (pixel(x, y) != background) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x + 1);
          b.bottom = std::max(b.bottom, y + 1);
        }
    return b.right < 0 ? box{} : b;
  }

  // Counts exact matches only, so the blended pixels at the edges of glyphs are left out. The area
  // is cut to the surface, which lets callers pass a larger one.
  int count(uint32_t colour, box within) const {
    int n = 0;
    for (int y = std::max(within.top, 0); y < std::min(within.bottom, height_); ++y)
      for (int x = std::max(within.left, 0); x < std::min(within.right, width_); ++x)
        n += pixel(x, y) == colour;
    return n;
  }

#ifndef _WIN32
  // On this backend the context is the surface itself, which the recording calls take.
  plat_surface* bench() const { return static_cast<plat_surface*>(context_); }
  const std::vector<uint8_t>& rgba() const { return rgba_; }
#endif

 private:
  int width_, height_;
  void* context_ = nullptr;
  plat_surface* surface_ = nullptr;
  plat_draw_object* white_ = nullptr;
#ifdef _WIN32
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint8_t* bits_ = nullptr;
#else
  std::vector<uint8_t> rgba_;
#endif
};

// Selects a font for the lifetime of the scope.
class font_scope {
 public:
  // The members are set in the order they are declared, so the font exists before the body selects
  // it. Declare a scope after its canvas: it then ends first, while the surface is still there to
  // take the old font back.
  font_scope(plat_surface* s, const char* face, int height, int weight = PLAT_FONT_NORMAL)
      : surface_(s), font_(plat_draw_create_font(face, height, weight)) {
    old_ = plat_draw_select(s, font_);
  }
  // The old font goes back first, because the portable backend refuses to delete an object that is
  // still selected, and the font would stay behind.
  ~font_scope() {
    plat_draw_select(surface_, old_);
    plat_draw_delete(font_);
  }
  plat_draw_object* font() const { return font_; }

 private:
  plat_surface* surface_;
  plat_draw_object* font_;
  plat_draw_object* old_;
};

// Measures in whatever font the surface has selected at the moment. The length of -1 takes the
// text up to its terminator, and the results start at -1 so that a call that wrote nothing is not
// mistaken for an empty text.
int extent(plat_surface* s, const char* text) {
  int32_t w = -1, h = -1;
  EXPECT_EQ(plat_draw_text_extent(s, text, -1, &w, &h), 1);
  return w;
}

// ---- text --------------------------------------------------------------------------

struct alignment_case {
  const char* name;
  uint32_t flags;
};

// The expected place is worked out from the measured size and then compared with the ink. The
// rectangle is 140 by 40: with a cell 20 high the text's top is 10 + (40 - 20) / 2 = 20, and a
// text 50 wide starts at 30, 75 or 120 for left, centre and right.
TEST(TextLayout, SingleLineTextSitsWhereItsAlignmentPutsIt) {
  const alignment_case cases[] = {
      {"left", PLAT_DT_LEFT},
      {"centre", PLAT_DT_CENTER},
      {"right", PLAT_DT_RIGHT},
  };
  for (const alignment_case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas cv(200, 60);
    font_scope font(cv.surface(), "Arial", 20);
    plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(cv.surface(), kInk);
    const plat_rect rect{30, 10, 170, 50};
    const char* text = "HEH";
    int32_t w = 0, h = 0;
    ASSERT_EQ(plat_draw_text_extent(cv.surface(), text, -1, &w, &h), 1);
    // The return value runs from the rectangle's top to the text's bottom, not just over the
    // text's own height. A cell 20 high centred in 40 gives 10 + 20 = 30.
    const int32_t drawn = plat_draw_text(cv.surface(), text, -1, &rect,
                                         c.flags | PLAT_DT_VCENTER | PLAT_DT_SINGLELINE);
    const int x = c.flags == PLAT_DT_CENTER  ? (rect.left + rect.right - w) / 2
                  : c.flags == PLAT_DT_RIGHT ? rect.right - w
                                             : rect.left;
    const int y = rect.top + (rect.bottom - rect.top - h) / 2;
    const box ink = cv.ink();
    ASSERT_FALSE(ink.empty());
    // Capitals without overhang: the ink lies in the text's cell and fills
    // most of its width.
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.right, x + w);
    EXPECT_GE(ink.right - ink.left, w * 2 / 3);
    EXPECT_GE(ink.top, y);
    EXPECT_LE(ink.bottom, y + h);
    // Vertically centred: as much room above the cell as below it.
    EXPECT_LE(std::abs((y - rect.top) - (rect.bottom - (y + h))), 1);
    EXPECT_EQ(drawn, y - rect.top + h);
    EXPECT_GE(cv.count(kInk, ink), 20) << "fully covered pixels take the text colour exactly";
  }
}

// The rectangle is 30 wide and ends at x 40. Clipped ink must stop there, while unclipped ink must
// pass x 80, which shows that the flag had its effect and that the text really was too wide.
TEST(TextLayout, ClipsToItsRectangleUnlessToldNotTo) {
  for (const bool noclip : {false, true}) {
    SCOPED_TRACE(noclip ? "no clip" : "clipped");
    canvas cv(200, 40);
    font_scope font(cv.surface(), "Arial", 20);
    plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(cv.surface(), kInk);
    const plat_rect rect{10, 5, 40, 35};  // far narrower than the text
    plat_draw_text(cv.surface(), "MMMMMMMM", -1, &rect,
                   PLAT_DT_SINGLELINE | PLAT_DT_VCENTER | (noclip ? uint32_t(PLAT_DT_NOCLIP) : 0u));
    const box ink = cv.ink();
    if (noclip)
      EXPECT_GT(ink.right, rect.right + 40);
    else
      EXPECT_LE(ink.right, rect.right);
  }
}

TEST(TextLayout, WordBreakingWrapsOntoFurtherLines) {
  canvas cv(200, 120);
  font_scope font(cv.surface(), "Arial", 18);
  plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT);
  plat_draw_set_text_colour(cv.surface(), kInk);
  const char* text = "Database Initialization: Succeed";
  const int whole = extent(cv.surface(), text);
  const int longest_word = extent(cv.surface(), "Initialization:");
  // Taken from measured widths so that the test holds for whichever font the backend finds. If the
  // longest word took 90 pixels and the whole text 240, the rectangle would be 165 wide.
  const int width = (longest_word + whole) / 2;  // room for more than a word, less than all
  ASSERT_LT(width, whole);
  // The two halves are written differently so that an odd width keeps its last pixel: 165 becomes
  // 18 to 183, not one less.
  const plat_rect rect{100 - width / 2, 4, 100 + width - width / 2, 116};
  const int32_t height =
      plat_draw_text(cv.surface(), text, -1, &rect, PLAT_DT_CENTER | PLAT_DT_WORDBREAK);
  plat_text_metrics m{};
  ASSERT_EQ(plat_draw_text_metrics(cv.surface(), &m), 1);
  // The return value counts whole lines of the font's cell height, two of them here.
  EXPECT_EQ(height, 2 * m.height);
  const box ink = cv.ink();
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LE(ink.right, rect.right);
  EXPECT_GT(ink.bottom, rect.top + m.height) << "the second line is below the first";
  EXPECT_LE(ink.bottom, rect.top + 2 * m.height);
}

TEST(TextLayout, OpaqueBackgroundPaintsTheTextCell) {
  canvas cv(120, 40);
  font_scope font(cv.surface(), "Arial", 20);
  plat_draw_set_background_mode(cv.surface(), PLAT_BK_OPAQUE);
  plat_draw_set_background_colour(cv.surface(), kBlue);
  plat_draw_set_text_colour(cv.surface(), kInk);
  ASSERT_EQ(plat_draw_text_out(cv.surface(), 10, 8, "Ab", -1), 1);
  int32_t w = 0, h = 0;
  plat_draw_text_extent(cv.surface(), "Ab", -1, &w, &h);
  // The cell's opposite corners are checked, where these two letters have no ink, and then the
  // pixels just past them. Together they pin the painted background to the exact measured width
  // and height.
  EXPECT_EQ(cv.pixel(10, 8), kBlue);
  EXPECT_EQ(cv.pixel(10 + w - 1, 8 + h - 1), kBlue);
  EXPECT_EQ(cv.pixel(10 + w, 8), kWhite);
  EXPECT_EQ(cv.pixel(10, 8 + h), kWhite);
  // Transparent: only the glyphs.
  canvas clear(120, 40);
  font_scope font2(clear.surface(), "Arial", 20);
  plat_draw_set_background_mode(clear.surface(), PLAT_BK_TRANSPARENT);
  plat_draw_set_background_colour(clear.surface(), kBlue);
  plat_draw_text_out(clear.surface(), 10, 8, "Ab", -1);
  // The background colour was set, so a single blue pixel would mean that the mode was ignored.
  EXPECT_EQ(clear.count(kBlue, {0, 0, 120, 40}), 0);
}

TEST(TextMeasure, ExtentAndMetricsAgreeWithWhatIsDrawn) {
  // One ordinary face and the segment face, which the portable backend serves from different font
  // files. The rules below must hold for both.
  for (const char* face : {"Arial", "Quartz"}) {
    SCOPED_TRACE(face);
    canvas cv(300, 60);
    font_scope font(cv.surface(), face, 24);
    plat_text_metrics m{};
    ASSERT_EQ(plat_draw_text_metrics(cv.surface(), &m), 1);
    // A positive height asks for the cell height.
    EXPECT_EQ(m.height, 24);
    EXPECT_EQ(m.ascent + m.descent, m.height);
    EXPECT_GT(m.average_char_width, 0);
    EXPECT_LE(m.average_char_width, m.max_char_width);
    int32_t w = -1, h = -1;
    // An empty text is a success with no width, not a refusal.
    ASSERT_EQ(plat_draw_text_extent(cv.surface(), "", 0, &w, &h), 1);
    EXPECT_EQ(w, 0);
    // Advances add up: no kerning between characters.
    EXPECT_EQ(extent(cv.surface(), "AV12"),
              extent(cv.surface(), "A") + extent(cv.surface(), "V") + extent(cv.surface(), "12"));
    EXPECT_EQ(extent(cv.surface(), "12345"), 5 * extent(cv.surface(), "12345") / 5);
    ASSERT_EQ(plat_draw_text_extent(cv.surface(), "Dis 12.5 nm", -1, &w, &h), 1);
    EXPECT_EQ(h, m.height);
    // An explicit length counts only that much of the text.
    int32_t w3 = 0, h3 = 0;
    plat_draw_text_extent(cv.surface(), "Dis 12.5 nm", 3, &w3, &h3);
    EXPECT_EQ(w3, extent(cv.surface(), "Dis"));
    // What is drawn stays within the measured cell, give or take a pixel of
    // glyph overhang, and the average width is of the same order as the
    // characters drawn.
    plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(cv.surface(), kInk);
    plat_draw_text_out(cv.surface(), 20, 10, "Dis 12.5 nm", -1);
    const box ink = cv.ink();
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 20 - 1);
    EXPECT_LE(ink.right, 20 + w + 1);
    EXPECT_GE(ink.right - ink.left, w * 3 / 4);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + m.height);
    // The text has 11 characters. The margin is wide, 60 percent, because the average of a few
    // characters depends on which ones they are.
    EXPECT_NEAR(double(w) / 11, m.average_char_width, m.average_char_width * 0.6);
  }
}

TEST(TextMeasure, NegativeHeightIsTheCharacterHeight) {
  canvas cv(50, 50);
  // A negative height asks for the em and not for the cell. The metrics report the cell, so 20
  // must come back as something from 21 to 29.
  font_scope font(cv.surface(), "Arial", -20);
  plat_text_metrics m{};
  ASSERT_EQ(plat_draw_text_metrics(cv.surface(), &m), 1);
  // The cell adds the internal leading to the em height.
  EXPECT_GT(m.height, 20);
  EXPECT_LT(m.height, 30);
}

// ---- clipping ---------------------------------------------------------------------

TEST(Clip, ExcludedBoxesStayUntouched) {
  // The moving map's clip: the map area less its data fields, made with
  // exclusive-or, then everything drawn across it.
  canvas cv(270, 80);
  plat_surface* s = cv.surface();
  plat_draw_object* map = plat_draw_create_rect_region(80, 0, 270, 80);
  plat_draw_object* field = plat_draw_create_rect_region(80, 0, 135, 18);
  plat_draw_object* plane = plat_draw_create_rect_region(167, 52, 183, 68);
  // Exclusive-or takes a box away only where the region already covers it. The field and the
  // aircraft's box lie wholly inside the map area, so both become holes; a part sticking out would
  // be added to the clip instead.
  EXPECT_EQ(plat_draw_combine_region(map, map, field, PLAT_RGN_XOR), PLAT_REGION_COMPLEX);
  EXPECT_EQ(plat_draw_combine_region(map, map, plane, PLAT_RGN_XOR), PLAT_REGION_COMPLEX);
  EXPECT_EQ(plat_draw_select_clip(s, map, PLAT_RGN_COPY), PLAT_REGION_COMPLEX);
  // The surface keeps its own copy: changing the region later changes nothing.
  plat_draw_combine_region(map, field, field, PLAT_RGN_COPY);

  plat_draw_object* red = plat_draw_create_brush(kRed);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kBlue);
  plat_draw_object* old_pen = plat_draw_select(s, pen);
  plat_draw_object* old_brush = plat_draw_select(s, red);
  const plat_rect all{0, 0, 270, 80};
  plat_draw_fill_rect(s, &all, red);
  // The triangle starts at the far left, outside the map area, and crosses towards the aircraft's
  // box, so its fill and its outline both meet the clip.
  const plat_point tri[] = {{0, 0}, {269, 40}, {0, 79}};
  plat_draw_polygon(s, tri, 3);
  plat_draw_move_to(s, 0, 10);
  plat_draw_line_to(s, 269, 10);
  for (int y = 0; y < 80; y += 3) plat_draw_set_pixel(s, 100, y, kBlue);
  {
    // An opaque background is clipped like the glyphs.
    font_scope font(s, "Arial", 18);
    plat_draw_set_text_colour(s, kBlue);
    plat_draw_set_background_colour(s, kRed);
    // The text starts at (82, 0), inside the data field that was cut out. Its opaque background
    // would paint that field if only the glyphs were clipped.
    plat_draw_text_out(s, 82, 0, "MMMMMMMMMM", -1);
  }

  // Left of the map, the data field and the aircraft's box: all white.
  EXPECT_EQ(cv.count(kWhite, {0, 0, 80, 80}), 80 * 80);
  // White has to fill the excluded boxes completely, so the counts are their full areas: 55 by 18
  // for the field and 16 by 16 for the aircraft.
  EXPECT_EQ(cv.count(kWhite, {80, 0, 135, 18}), 55 * 18);
  EXPECT_EQ(cv.count(kWhite, {167, 52, 183, 68}), 16 * 16);
  // Everything else was painted.
  EXPECT_EQ(cv.count(kWhite, {135, 0, 270, 52}), 0);
  EXPECT_EQ(cv.count(kWhite, {80, 18, 167, 80}), 0);

  // Removing the clip lets drawing reach everywhere again.
  plat_draw_select_clip(s, nullptr, PLAT_RGN_COPY);
  plat_draw_fill_rect(s, &all, red);
  EXPECT_EQ(cv.count(kRed, {0, 0, 270, 80}), 270 * 80);

  // The surface's own pen and brush go back before the deletions, which are expected to succeed.
  // The map region can go as well, since the surface never holds the region object itself.
  plat_draw_select(s, old_pen);
  plat_draw_select(s, old_brush);
  for (plat_draw_object* o : {map, field, plane, red, pen}) EXPECT_EQ(plat_draw_delete(o), 1);
}

TEST(Clip, CombiningWithoutAClipStartsFromTheWholeSurface) {
  canvas cv(60, 40);
  plat_draw_object* hole = plat_draw_create_rect_region(10, 10, 30, 20);
  // Taking a hole out needs something to take it from. With no clip set that is the whole surface,
  // so the result is the surface with a gap and not an empty region.
  EXPECT_EQ(plat_draw_select_clip(cv.surface(), hole, PLAT_RGN_DIFF), PLAT_REGION_COMPLEX);
  plat_draw_object* red = plat_draw_create_brush(kRed);
  const plat_rect all{0, 0, 60, 40};
  plat_draw_fill_rect(cv.surface(), &all, red);
  // The same count over the surface and over the hole: 200 white pixels in all, and all of them
  // inside the hole.
  EXPECT_EQ(cv.count(kWhite, {0, 0, 60, 40}), 20 * 10);
  EXPECT_EQ(cv.count(kWhite, {10, 10, 30, 20}), 20 * 10);
  plat_draw_delete(red);
  plat_draw_delete(hole);
}

// Regions combined at random, every way, then used as the clip: each pixel a
// fill, a box or a line reaches is one the regions' own sets of pixels hold,
// and every such pixel is reached.
TEST(Clip, CombinedRegionsClipToTheirPixels) {
  constexpr int kW = 48, kH = 32;
  // A fixed seed gives the same boxes on every run, so a failing round can be repeated. The
  // unsigned arithmetic wraps by design, and the low eight bits are dropped because they repeat
  // after few steps in a generator of this kind.
  uint32_t seed = 11;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return int((seed >> 8) % uint32_t(n));
  };
  // Gives a box with at least one pixel that stays on the surface. With the left side at 46, the
  // right side is 47 plus at most 1, which is 48, the full width.
  auto random_box = [&] {
    const int l = next(kW - 1), t = next(kH - 1);
    return box{l, t, l + 1 + next(kW - l), t + 1 + next(kH - t)};
  };
  const int32_t modes[] = {PLAT_RGN_AND, PLAT_RGN_OR, PLAT_RGN_XOR, PLAT_RGN_DIFF};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    canvas cv(kW, kH);
    plat_surface* s = cv.surface();
    // The model that the backend is measured against: one byte for each pixel, 1 where the region
    // should hold it. Each region operation is repeated on it pixel by pixel.
    std::vector<uint8_t> in(kW * kH, 0);
    // Keep this in step with the combine calls: the same box and mode must go to both, in the same
    // order. The bytes stay 0 or 1, which the exclusive-or test relies on when it compares one
    // with a bool.
    auto paint = [&](const box& b, int32_t mode) {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool inb = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
          uint8_t& v = in[size_t(y * kW + x)];
          if (mode == PLAT_RGN_AND) v = v && inb;
          if (mode == PLAT_RGN_OR) v = v || inb;
          if (mode == PLAT_RGN_XOR) v = v != inb;
          if (mode == PLAT_RGN_DIFF) v = v && !inb;
        }
    };
    const box first = random_box();
    plat_draw_object* acc =
        plat_draw_create_rect_region(first.left, first.top, first.right, first.bottom);
    // The model starts empty, so joining the first box to it gives the same set as the region just
    // created.
    paint(first, PLAT_RGN_OR);
    for (int k = 0; k < 6; ++k) {
      const box b = random_box();
      const int32_t mode = modes[next(4)];
      plat_draw_object* r = plat_draw_create_rect_region(b.left, b.top, b.right, b.bottom);
      // The accumulated region is both a source and the destination, so this also checks that the
      // combination does not overwrite what it is still reading.
      plat_draw_combine_region(acc, acc, r, mode);
      plat_draw_delete(r);
      paint(b, mode);
    }
    plat_draw_select_clip(s, acc, PLAT_RGN_COPY);
    plat_draw_object* red = plat_draw_create_brush(kRed);
    plat_draw_object* blue = plat_draw_create_brush(kBlue);
    plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kBlue);
    plat_draw_object* old_pen = plat_draw_select(s, pen);
    const plat_rect all{0, 0, kW, kH};
    plat_draw_fill_rect(s, &all, red);
    // Remembers where blue boxes were asked for, clip or no clip. The clip is applied later, when
    // the wanted colour is chosen.
    std::vector<uint8_t> blued(kW * kH, 0);
    for (int k = 0; k < 4; ++k) {
      const box b = random_box();
      const plat_rect r{b.left, b.top, b.right, b.bottom};
      plat_draw_fill_rect(s, &r, blue);
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) blued[size_t(y * kW + x)] = 1;
    }
    // A frame of axis lines and a column down the middle.
    const box f = random_box();
    // Right and bottom are exclusive in the box but are points to draw through here, hence the
    // subtraction. The fifth point closes the frame. A line leaves its last pixel out, but here
    // that pixel is the frame's start, which the first side has painted.
    const plat_point frame[] = {{f.left, f.top},
                                {f.right - 1, f.top},
                                {f.right - 1, f.bottom - 1},
                                {f.left, f.bottom - 1},
                                {f.left, f.top}};
    plat_draw_polyline(s, frame, 5);
    plat_draw_move_to(s, kW / 2, 0);
    // The end lies one row below the surface. The line leaves its end out, so the column still
    // reaches the last row, 31.
    plat_draw_line_to(s, kW / 2, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool on_frame =
            ((y == f.top || y == f.bottom - 1) && x >= f.left && x < f.right) ||
            ((x == f.left || x == f.right - 1) && y >= f.top && y < f.bottom);
        const bool inked = blued[size_t(y * kW + x)] || on_frame || x == kW / 2;
        // The clip is asked first: a pixel outside the regions stays white whatever was drawn over
        // it. Inside them blue wins over red, because the blue drawing came after the red fill.
        const uint32_t want = !in[size_t(y * kW + x)] ? kWhite : inked ? kBlue : kRed;
        ASSERT_EQ(cv.pixel(x, y), want) << x << "," << y;
      }
    // The pen in use has to be replaced before it can be deleted. The two brushes were only passed
    // to fills and were not selected.
    plat_draw_select(s, old_pen);
    plat_draw_select_clip(s, nullptr, PLAT_RGN_COPY);
    for (plat_draw_object* o : {acc, red, blue, pen}) plat_draw_delete(o);
  }
}

// The kind describes the resulting area and not how it was made. Two boxes that share a whole side
// join into one rectangle and count as simple, an L or a hole needs several rectangles and is
// complex, and an area with no pixels is null.
TEST(Clip, RegionKinds) {
  struct region_case {
    const char* name;
    plat_rect a, b;
    int32_t mode, kind;
  } cases[] = {
      {"and of disjoint boxes", {0, 0, 10, 10}, {20, 20, 30, 30}, PLAT_RGN_AND, PLAT_REGION_NULL},
      {"and of overlapping boxes",
       {0, 0, 10, 10},
       {5, 5, 30, 30},
       PLAT_RGN_AND,
       PLAT_REGION_SIMPLE},
      {"or of side-by-side boxes",
       {0, 0, 10, 10},
       {10, 0, 20, 10},
       PLAT_RGN_OR,
       PLAT_REGION_SIMPLE},
      {"or of an L", {0, 0, 10, 10}, {0, 10, 5, 20}, PLAT_RGN_OR, PLAT_REGION_COMPLEX},
      {"xor of a box with itself", {0, 0, 10, 10}, {0, 0, 10, 10}, PLAT_RGN_XOR, PLAT_REGION_NULL},
      {"diff cutting a strip off",
       {0, 0, 10, 10},
       {0, 0, 10, 3},
       PLAT_RGN_DIFF,
       PLAT_REGION_SIMPLE},
      {"diff making a hole", {0, 0, 10, 10}, {3, 3, 6, 6}, PLAT_RGN_DIFF, PLAT_REGION_COMPLEX},
      {"copy", {0, 0, 10, 10}, {3, 3, 6, 6}, PLAT_RGN_COPY, PLAT_REGION_SIMPLE},
      {"unknown mode", {0, 0, 10, 10}, {3, 3, 6, 6}, 9, PLAT_REGION_ERROR},
  };
  for (const region_case& c : cases) {
    SCOPED_TRACE(c.name);
    plat_draw_object* a = plat_draw_create_rect_region(c.a.left, c.a.top, c.a.right, c.a.bottom);
    plat_draw_object* b = plat_draw_create_rect_region(c.b.left, c.b.top, c.b.right, c.b.bottom);
    // The combination writes into an existing region, so an empty one is made to receive it.
    plat_draw_object* d = plat_draw_create_rect_region(0, 0, 0, 0);
    EXPECT_EQ(plat_draw_combine_region(d, a, b, c.mode), c.kind);
    for (plat_draw_object* o : {a, b, d}) plat_draw_delete(o);
  }
}

// ---- shapes ------------------------------------------------------------------------

TEST(Shapes, PolygonFillsItsInteriorAndOutlinesWithThePen) {
  canvas cv(80, 80);
  plat_surface* s = cv.surface();
  plat_draw_object* brush = plat_draw_create_brush(kRed);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kBlue);
  plat_draw_object* old_brush = plat_draw_select(s, brush);
  plat_draw_object* old_pen = plat_draw_select(s, pen);
  // The aircraft's diamond, large.
  const plat_point diamond[] = {{40, 10}, {10, 40}, {40, 70}, {70, 40}};
  ASSERT_EQ(plat_draw_polygon(s, diamond, 4), 1);
  int inside = 0, filled = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) {
      const int d = std::abs(x - 40) + std::abs(y - 40);
      if (d <= 27) {
        ++inside;
        filled += cv.pixel(x, y) == kRed;
      } else if (d >= 32) {
        EXPECT_EQ(cv.pixel(x, y), kWhite) << x << "," << y;
      }
    }
  EXPECT_EQ(filled, inside);
  // The outline closes itself from the last point to the first. All four corners take the pen's
  // colour, although a single line would leave its end out.
  for (const plat_point& p : diamond) EXPECT_EQ(cv.pixel(p.x, p.y), kBlue) << p.x << "," << p.y;

  // With no pen a rectangle fills exactly its left/top-inclusive box.
  canvas box_cv(40, 40);
  plat_draw_object* null_pen = plat_draw_create_pen(PLAT_PEN_NULL, 1, 0);
  plat_draw_object* old2 = plat_draw_select(box_cv.surface(), null_pen);
  plat_draw_object* old3 = plat_draw_select(box_cv.surface(), brush);
  // The corners run from 5 to 25 and from 6 to 16, and the fill is exactly 20 by 10 because the
  // right and bottom edges are left out. A pen would have painted those edges too.
  const plat_point rect[] = {{5, 6}, {25, 6}, {25, 16}, {5, 16}};
  plat_draw_polygon(box_cv.surface(), rect, 4);
  const box b = box_cv.ink();
  EXPECT_EQ(b.left, 5);
  EXPECT_EQ(b.top, 6);
  EXPECT_EQ(b.right, 25);
  EXPECT_EQ(b.bottom, 16);
  EXPECT_EQ(box_cv.count(kRed, {0, 0, 40, 40}), 20 * 10);

  // Alternate filling leaves the centre of a five-pointed star empty.
  box_cv.fill(kWhite);
  // The points are joined in an order that skips a neighbour each time, so the sides cross. The
  // middle is then enclosed twice and stays empty under the alternate rule, while each tip is
  // enclosed once and is filled. The two pixels checked are one of each.
  const plat_point star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  plat_draw_polygon(box_cv.surface(), star, 5);
  EXPECT_EQ(box_cv.pixel(20, 20), kWhite);
  EXPECT_EQ(box_cv.pixel(20, 8), kRed);

  // These two were taken from the small canvas and must go back there. The brush is selected on
  // both canvases, so both have to let go of it before the deletions below can succeed.
  plat_draw_select(box_cv.surface(), old2);
  plat_draw_select(box_cv.surface(), old3);
  plat_draw_select(s, old_brush);
  plat_draw_select(s, old_pen);
  for (plat_draw_object* o : {brush, pen, null_pen}) EXPECT_EQ(plat_draw_delete(o), 1);
}

TEST(Shapes, LinesPaintTheirStartButNotTheirEnd) {
  struct line_case {
    const char* name;
    plat_point from, to;
  } cases[] = {
      {"right", {5, 10}, {30, 10}},   {"left", {30, 10}, {5, 10}},    {"down", {10, 2}, {10, 30}},
      {"up", {10, 30}, {10, 2}},      {"diagonal", {2, 2}, {30, 30}}, {"steep", {3, 30}, {9, 2}},
      {"shallow", {2, 20}, {35, 12}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas cv(40, 40);
    plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kInk);
    plat_draw_object* old = plat_draw_select(cv.surface(), pen);
    plat_draw_move_to(cv.surface(), c.from.x, c.from.y);
    plat_draw_line_to(cv.surface(), c.to.x, c.to.y);
    EXPECT_EQ(cv.pixel(c.from.x, c.from.y), kInk);
    EXPECT_EQ(cv.pixel(c.to.x, c.to.y), kWhite);
    // One pixel per step along the major axis.
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    // The steep case goes 6 across and 28 up: 28 steps, so 28 pixels, with the end left out. A
    // larger count would mean a painted end or a doubled pixel at a bend.
    EXPECT_EQ(cv.count(kInk, {0, 0, 40, 40}), steps);
    // The current position moved to the end: the next line starts there.
    plat_draw_line_to(cv.surface(), c.to.x, c.to.y == 2 ? 3 : c.to.y - 1);
    // The end that was white a moment ago takes ink now, because the short second line starts on
    // it. That line goes one row up, or one row down when the end is in row 2.
    EXPECT_EQ(cv.pixel(c.to.x, c.to.y), kInk);
    plat_draw_select(cv.surface(), old);
    plat_draw_delete(pen);
  }
}

TEST(Shapes, LinesAndFillsTakeGdisPixels) {
  // Pixels as GDI draws them: a tie between two minor coordinates goes to
  // the smaller one in every direction, and a polygon fills the pixels whose
  // integer points lie inside (left and top edges in).
  struct line_case {
    // In the first case x takes 4 steps while y moves 2, so at x 21 the exact height is 20.5 and
    // the pixel goes to row 20; at x 23 it is 21.5 and goes to 21. The second case climbs: at x 21
    // the height is 19.5 and goes to 19. Rounding away from the start would make the two mirror
    // images, which they are not.
    plat_point from, to;
    std::vector<plat_point> pixels;  // in rows, left to right
  } cases[] = {
      {{20, 20}, {24, 22}, {{20, 20}, {21, 20}, {22, 21}, {23, 21}}},
      {{20, 20}, {24, 18}, {{23, 18}, {21, 19}, {22, 19}, {20, 20}}},
      {{20, 20}, {16, 22}, {{19, 20}, {20, 20}, {17, 21}, {18, 21}}},
      {{20, 20}, {16, 18}, {{17, 18}, {18, 19}, {19, 19}, {20, 20}}},
      {{20, 20}, {22, 24}, {{20, 20}, {20, 21}, {21, 22}, {21, 23}}},
      {{20, 20}, {22, 16}, {{21, 17}, {21, 18}, {20, 19}, {20, 20}}},
      {{20, 20}, {18, 24}, {{20, 20}, {19, 21}, {19, 22}, {18, 23}}},
      {{20, 20}, {18, 16}, {{18, 17}, {19, 18}, {19, 19}, {20, 20}}},
      {{20, 20}, {26, 23}, {{20, 20}, {21, 20}, {22, 21}, {23, 21}, {24, 22}, {25, 22}}},
      {{20, 20}, {17, 14}, {{17, 15}, {18, 16}, {18, 17}, {19, 18}, {19, 19}, {20, 20}}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    canvas cv(40, 40);
    plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kInk);
    plat_draw_object* old = plat_draw_select(cv.surface(), pen);
    plat_draw_move_to(cv.surface(), c.from.x, c.from.y);
    plat_draw_line_to(cv.surface(), c.to.x, c.to.y);
    // Collected row by row from the left, so the expected lists have to stand in that order and
    // not in the order the line is walked.
    std::vector<plat_point> got;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (cv.pixel(x, y) == kInk) got.push_back({x, y});
    // Stops here on a different count, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.pixels.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.pixels[i].x) << i;
      EXPECT_EQ(got[i].y, c.pixels[i].y) << i;
    }
    plat_draw_select(cv.surface(), old);
    plat_draw_delete(pen);
  }

  // One string for each row of the surface, a # where the fill must land. In row 4 the left edge
  // is at x 2.27 and the right edge at exactly 6, so pixels 3 to 5 are filled. Row 3 holds only
  // the tip, where both edges meet and no pixel lies between them.
  const char* triangle[] = {
      "................................", "................................",
      "................................", "................................",
      "...###..........................", "...#######......................",
      "...###########..................", "....##############..............",
      "....##################..........", "....######################......",
      "....##########################..", ".....########################...",
      ".....#######################....", ".....#####################......",
      ".....####################.......", "......#################.........",
      "......################..........", "......##############............",
      ".......############.............", ".......##########...............",
      ".......#########................", ".......#######..................",
      "........#####...................", "........###.....................",
      "........##......................", "................................",
  };
  canvas cv(32, 26);
  plat_draw_object* brush = plat_draw_create_brush(kRed);
  // Without a pen the outline cannot cover the edge pixels, so the rows show what the fill alone
  // does.
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_NULL, 1, 0);
  plat_draw_object* old_brush = plat_draw_select(cv.surface(), brush);
  plat_draw_object* old_pen = plat_draw_select(cv.surface(), pen);
  const plat_point tri[] = {{2, 3}, {30, 10}, {8, 25}};
  plat_draw_polygon(cv.surface(), tri, 3);
  for (int y = 0; y < 26; ++y) {
    std::string row;
    for (int x = 0; x < 32; ++x) row += cv.pixel(x, y) == kRed ? '#' : '.';
    EXPECT_EQ(row, triangle[y]) << "row " << y;
  }
  plat_draw_select(cv.surface(), old_brush);
  plat_draw_select(cv.surface(), old_pen);
  plat_draw_delete(brush);
  plat_draw_delete(pen);
}

#ifndef _WIN32
// A line that starts far off the surface is walked from its first step that
// can reach it: the pixels must be those of the whole line, each the nearest
// to the exact line with ties to the smaller coordinate.
TEST(Shapes, LinesFromFarOffTheSurfaceTakeTheWholeLinesPixels) {
  struct line_case {
    plat_point from, to;
  } cases[] = {
      {{-5000, 3}, {35, 31}},  {{5040, 30}, {2, 4}},       {{7, -4001}, {30, 38}},
      {{33, 4100}, {6, 1}},    {{-3000, -2000}, {39, 39}}, {{-900, 17}, {39, 19}},
      {{20, -7777}, {23, 39}}, {{-2500, 41}, {45, -3}},
  };
  for (const line_case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
    canvas cv(40, 40);
    plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kInk);
    plat_draw_object* old = plat_draw_select(cv.surface(), pen);
    plat_draw_move_to(cv.surface(), c.from.x, c.from.y);
    plat_draw_line_to(cv.surface(), c.to.x, c.to.y);
    // The expected pixels are computed in 64 bits, so that the products of the offsets and step
    // numbers below have room to spare.
    const int64_t dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
    // The line moves one pixel at a time along its longer axis; on a perfect diagonal x is taken
    // as the longer one.
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
    const int64_t minor_delta = x_major ? dy : dx;
    std::vector<bool> expected(40 * 40, false);
    for (int64_t i = 0; i < major; ++i) {
      // Offset along the minor axis: ceil(exact - 1/2), in exact integers.
      const int64_t num = 2 * minor_delta * i - major, den = 2 * major;
      // Division in C++ cuts towards zero, so the two signs need different forms to round up. For
      // 4 steps across and 2 down, step 1 gives 0 / 8 = 0 and step 3 gives 15 / 8 = 1, the ties
      // 0.5 and 1.5 going down. For 2 up, step 1 gives -8 / 8 = -1, the tie -0.5 going down as
      // well.
      const int64_t off = num >= 0 ? (num + den - 1) / den : -((-num) / den);
      const int64_t x = x_major ? c.from.x + (dx < 0 ? -i : i) : c.from.x + off;
      const int64_t y = x_major ? c.from.y + off : c.from.y + (dy < 0 ? -i : i);
      // Steps that fall off the surface are dropped only after the position has been worked out,
      // so the part that shows is a piece of the whole line and not of a shortened one with
      // another slope.
      if (x >= 0 && x < 40 && y >= 0 && y < 40) expected[size_t(y * 40 + x)] = true;
    }
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        EXPECT_EQ(cv.pixel(x, y) == kInk, expected[size_t(y * 40 + x)]) << x << "," << y;
    plat_draw_select(cv.surface(), old);
    plat_draw_delete(pen);
  }
}
#endif

TEST(Shapes, PolylineJoinsItsPointsAndDashesLeaveGaps) {
  canvas cv(100, 40);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kInk);
  plat_draw_object* old = plat_draw_select(cv.surface(), pen);
  // The scroll arrow's head.
  const plat_point head[] = {{10, 20}, {14, 16}, {18, 20}};
  ASSERT_EQ(plat_draw_polyline(cv.surface(), head, 3), 1);
  EXPECT_EQ(cv.pixel(10, 20), kInk);
  EXPECT_EQ(cv.pixel(14, 16), kInk);
  // The last point of the whole polyline is left out, as for a single line. The middle one is
  // painted because the second segment starts on it.
  EXPECT_EQ(cv.pixel(18, 20), kWhite);
  // One point makes no segment, and the call reports failure instead of painting a dot.
  EXPECT_EQ(plat_draw_polyline(cv.surface(), head, 1), 0);

  plat_draw_object* dash = plat_draw_create_pen(PLAT_PEN_DASH, 1, kInk);
  plat_draw_select(cv.surface(), dash);
  plat_draw_move_to(cv.surface(), 0, 30);
  plat_draw_line_to(cv.surface(), 100, 30);
  // A solid pen would paint all 100 pixels of this row, since the line's end is just off the
  // surface. Fewer than 100 means there are gaps, and more than 50 means the dashes are longer
  // than the gaps.
  const int painted = cv.count(kInk, {0, 30, 100, 31});
  EXPECT_GT(painted, 50);
  EXPECT_LT(painted, 100);
  plat_draw_select(cv.surface(), old);
  plat_draw_delete(pen);
  plat_draw_delete(dash);
}

// A polyline's segment takes line_to's pixels: along the axes,
// both ways, of no length, reaching off the surface, under a clip with a hole
// in it, and the slanted ones between them.
TEST(Shapes, PolylineTakesTheSamePixelsAsItsSegments) {
  constexpr int kW = 40, kH = 30;
  // Pairs of points; each pair's segment on its own, so that no other one
  // paints its end.
  const plat_point segments[][2] = {
      {{5, 5}, {12, 5}},   {{12, 7}, {5, 7}},    {{14, 5}, {14, 12}},  {{16, 12}, {16, 5}},
      {{3, 14}, {3, 14}},  {{-6, 20}, {30, 20}}, {{30, 25}, {-9, 25}}, {{33, -4}, {33, 25}},
      {{35, 40}, {35, 2}}, {{8, 9}, {8, 28}},    {{-1, -1}, {-1, 29}}, {{41, 29}, {41, 10}},
      {{39, 28}, {39, 0}}, {{0, 29}, {39, 29}},  {{20, 2}, {27, 9}},   {{10, 18}, {2, 26}},
      {{6, 3}, {6, 1}},    {{1, 0}, {1, 3}},
  };
  // Both canvases get the same segments, one through polylines of two points and the other through
  // single lines. Any difference between the two ways shows as a differing pixel, without a list
  // of expected ones.
  for (const bool clipped : {false, true}) {
    SCOPED_TRACE(clipped ? "clipped" : "whole surface");
    canvas joined(kW, kH), apart(kW, kH);
    plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kInk);
    plat_draw_object* old_joined = plat_draw_select(joined.surface(), pen);
    plat_draw_object* old_apart = plat_draw_select(apart.surface(), pen);
    if (clipped) {
      for (plat_surface* s : {joined.surface(), apart.surface()}) {
        // The clip is the box from (2, 3) to (36, 27) with a hole from (10, 8) to (22, 21), so
        // many of the segments are cut twice. The surface keeps its own copy, which is why both
        // regions can be deleted at once.
        plat_draw_object* all = plat_draw_create_rect_region(2, 3, 36, 27);
        plat_draw_object* hole = plat_draw_create_rect_region(10, 8, 22, 21);
        plat_draw_select_clip(s, all, PLAT_RGN_COPY);
        plat_draw_select_clip(s, hole, PLAT_RGN_DIFF);
        plat_draw_delete(all);
        plat_draw_delete(hole);
      }
    }
    for (const auto& seg : segments) {
      ASSERT_EQ(plat_draw_polyline(joined.surface(), seg, 2), 1);
      plat_draw_move_to(apart.surface(), seg[0].x, seg[0].y);
      plat_draw_line_to(apart.surface(), seg[1].x, seg[1].y);
    }
    int inked = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        ASSERT_EQ(joined.pixel(x, y), apart.pixel(x, y)) << x << "," << y;
        inked += joined.pixel(x, y) == kInk;
      }
    // Two blank canvases would agree as well; this makes sure that the comparison saw some lines.
    EXPECT_GT(inked, 60);
    for (plat_surface* s : {joined.surface(), apart.surface()})
      plat_draw_select_clip(s, nullptr, PLAT_RGN_COPY);
    plat_draw_select(joined.surface(), old_joined);
    // One pen is selected on both canvases, so each has to take its own old pen back before the
    // pen is deleted.
    plat_draw_select(apart.surface(), old_apart);
    plat_draw_delete(pen);
  }
}

TEST(Shapes, FillAndFrameRectanglesAndPixels) {
  canvas cv(40, 40);
  plat_draw_object* red = plat_draw_create_brush(kRed);
  const plat_rect r{5, 5, 15, 12};
  ASSERT_EQ(plat_draw_fill_rect(cv.surface(), &r, red), 1);
  EXPECT_EQ(cv.count(kRed, {0, 0, 40, 40}), 10 * 7);
  const box b = cv.ink();
  EXPECT_EQ(b.left, 5);
  EXPECT_EQ(b.right, 15);
  EXPECT_EQ(b.bottom, 12);
  cv.fill(kWhite);
  ASSERT_EQ(plat_draw_frame_rect(cv.surface(), &r, red), 1);
  // A frame one pixel thick around a box of 10 by 7: two rows of 10, and two sides of 5 because
  // the corners are already counted in the rows. That makes 30 pixels, all inside the box.
  EXPECT_EQ(cv.count(kRed, {0, 0, 40, 40}), 2 * 10 + 2 * 5);
  EXPECT_EQ(cv.pixel(14, 11), kRed);
  EXPECT_EQ(cv.pixel(10, 8), kWhite);
  // The null brush paints nothing, successfully.
  cv.fill(kWhite);
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), &r, plat_draw_null_brush()), 1);
  EXPECT_EQ(cv.count(kWhite, {0, 0, 40, 40}), 40 * 40);
  ASSERT_EQ(plat_draw_set_pixel(cv.surface(), 3, 4, kBlue), 1);
  EXPECT_EQ(cv.pixel(3, 4), kBlue);
  // Off the surface: nothing happens, nothing breaks.
  plat_draw_set_pixel(cv.surface(), -1, 4, kBlue);
  plat_draw_set_pixel(cv.surface(), 40, 40, kBlue);
  // The box goes far past all four sides, and the fill must still cover each of the 1600 pixels
  // without touching memory beyond them.
  const plat_rect outside{-100, -100, 100000, 100000};
  plat_draw_fill_rect(cv.surface(), &outside, red);
  EXPECT_EQ(cv.count(kRed, {0, 0, 40, 40}), 40 * 40);
  plat_draw_delete(red);
}

TEST(Shapes, AbsurdCoordinatesAreDrawnQuickly) {
  // Host or map data gone wrong must not stall the panel thread.
  canvas cv(100, 100);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 3, kInk);
  plat_draw_object* old = plat_draw_select(cv.surface(), pen);
  // The first two points are 4000000000 apart, more than a signed 32-bit number can hold, so a
  // rasteriser must take differences in a wider type. It must also skip to the part near the
  // surface instead of walking all the steps.
  const plat_point wild[] = {{-2000000000, 50}, {2000000000, 40}, {50, 2000000000}};
  plat_draw_polygon(cv.surface(), wild, 3);
  plat_draw_move_to(cv.surface(), -2000000000, -2000000000);
  plat_draw_line_to(cv.surface(), 2000000000, 2000000000);
#ifndef _WIN32
  // GDI itself refuses coordinates this large; ours draws what is visible.
  EXPECT_EQ(cv.pixel(50, 50), kInk) << "the line passes through the surface";
#endif
  plat_draw_select(cv.surface(), old);
  plat_draw_delete(pen);
}

// ---- objects and handles -----------------------------------------------------------

TEST(Objects, SelectReturnsWhatItReplaced) {
  canvas cv(10, 10);
  plat_draw_object* a = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kRed);
  plat_draw_object* b = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kBlue);
  // A new surface already has a pen, so there is something to put back. Select returns the object
  // of the same kind that was replaced, and here that is a pen.
  plat_draw_object* original = plat_draw_select(cv.surface(), a);
  ASSERT_NE(original, nullptr);
  EXPECT_EQ(plat_draw_select(cv.surface(), b), a);
  EXPECT_EQ(plat_draw_select(cv.surface(), original), b);
  // A region is not selectable as a pen, brush or font.
  plat_draw_object* region = plat_draw_create_rect_region(0, 0, 5, 5);
  EXPECT_EQ(plat_draw_select(cv.surface(), region), nullptr);
  // The setters return the value they replace. The first result therefore shows that text starts
  // out black, and the line after it shows that the red was stored.
  EXPECT_EQ(plat_draw_set_text_colour(cv.surface(), kRed), 0u);
  EXPECT_EQ(plat_draw_set_text_colour(cv.surface(), kBlue), kRed);
  EXPECT_EQ(plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT), PLAT_BK_OPAQUE);
  // An unknown mode is refused with 0, which is not one of the previous modes these tests expect
  // back.
  EXPECT_EQ(plat_draw_set_background_mode(cv.surface(), 77), 0);
  for (plat_draw_object* o : {a, b, region}) EXPECT_EQ(plat_draw_delete(o), 1);
}

TEST(Objects, NullAndForeignHandlesAreRefusedQuietly) {
  int not_a_context = 0;
  EXPECT_EQ(plat_draw_surface(nullptr), nullptr);
  // The address of an ordinary variable must be recognised as no context, with nothing being drawn
  // into it or read from it as a surface.
  EXPECT_EQ(plat_draw_surface(&not_a_context), nullptr);
  plat_rect r{0, 0, 5, 5};
  plat_point pts[3] = {};
  int32_t w = 0, h = 0;
  plat_text_metrics m{};
  // From here on the surface is missing in each call. Calls that return an object answer null and
  // the others answer 0, so a caller can carry on without a check of its own.
  EXPECT_EQ(plat_draw_select(nullptr, nullptr), nullptr);
  EXPECT_EQ(plat_draw_delete(nullptr), 0);
  EXPECT_EQ(plat_draw_set_text_colour(nullptr, 1), 0u);
  EXPECT_EQ(plat_draw_set_background_colour(nullptr, 1), 0u);
  EXPECT_EQ(plat_draw_set_background_mode(nullptr, 1), 0);
  EXPECT_EQ(plat_draw_fill_rect(nullptr, &r, nullptr), 0);
  EXPECT_EQ(plat_draw_frame_rect(nullptr, &r, nullptr), 0);
  EXPECT_EQ(plat_draw_move_to(nullptr, 1, 1), 0);
  EXPECT_EQ(plat_draw_line_to(nullptr, 1, 1), 0);
  EXPECT_EQ(plat_draw_polyline(nullptr, pts, 3), 0);
  EXPECT_EQ(plat_draw_polygon(nullptr, pts, 3), 0);
  EXPECT_EQ(plat_draw_set_pixel(nullptr, 1, 1, 0), 0);
  EXPECT_EQ(plat_draw_text(nullptr, "x", -1, &r, 0), 0);
  EXPECT_EQ(plat_draw_text_out(nullptr, 0, 0, "x", -1), 0);
  EXPECT_EQ(plat_draw_text_extent(nullptr, "x", -1, &w, &h), 0);
  EXPECT_EQ(plat_draw_text_metrics(nullptr, &m), 0);
  EXPECT_EQ(plat_draw_combine_region(nullptr, nullptr, nullptr, PLAT_RGN_OR), 0);
  EXPECT_EQ(plat_draw_select_clip(nullptr, nullptr, PLAT_RGN_COPY), 0);
  // A live surface with missing arguments.
  canvas cv(10, 10);
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), nullptr, plat_draw_null_brush()), 0);
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), &r, nullptr), 0);
  EXPECT_EQ(plat_draw_text(cv.surface(), nullptr, -1, &r, 0), 0);
  EXPECT_EQ(plat_draw_text(cv.surface(), "x", -1, nullptr, 0), 0);
  EXPECT_EQ(plat_draw_polygon(cv.surface(), nullptr, 3), 0);
  EXPECT_EQ(plat_draw_text_extent(cv.surface(), "x", -1, nullptr, &h), 0);
  // A null region means no clip only together with the copy mode. With another mode there is
  // nothing to combine, and the call fails.
  EXPECT_EQ(plat_draw_select_clip(cv.surface(), nullptr, PLAT_RGN_XOR), 0);
  // A pen is no brush.
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kRed);
  // Handles share one type for pens, brushes, fonts and regions, so the kind has to be checked at
  // run time. A pen is refused as a brush and, below, as a clip region.
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), &r, pen), 0);
  EXPECT_EQ(plat_draw_select_clip(cv.surface(), pen, PLAT_RGN_COPY), 0);
  plat_draw_delete(pen);
}

#ifndef _WIN32
// ---- the bench's view (portable backend only) ---------------------------------------

TEST(BenchSurface, RecordsEveryTextWithItsPlaceColourAndFont) {
  canvas cv(270, 80);
  plat_surface* s = cv.surface();
  font_scope font(s, "Quartz", 20);
  plat_draw_set_background_mode(s, PLAT_BK_TRANSPARENT);
  plat_draw_set_text_colour(s, kInk);
  const plat_rect row{10, 20, 135, 40};
  plat_draw_text(s, "Dis   12.34 nm", -1, &row, PLAT_DT_VCENTER | PLAT_DT_SINGLELINE);
  plat_draw_set_text_colour(s, kRed);
  plat_draw_text_out(s, 140, 60, "Trk 090\xB0", -1);
  plat_draw_text(s, "", -1, &row, 0);  // nothing drawn, nothing recorded

  // Asserted first because the records are read by index below. Two and not three: the empty text
  // leaves no record.
  ASSERT_EQ(plat_draw_bench_text_count(cv.bench()), 2);
  const plat_drawn_text* first = plat_draw_bench_text(cv.bench(), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->text, "Dis   12.34 nm");
  // Kind 0 is a text laid out in a rectangle and kind 1, further down, a text put at a point. For
  // the second kind the rectangle's left and top hold that point.
  EXPECT_EQ(first->kind, 0);
  EXPECT_EQ(first->rect.left, 10);
  EXPECT_EQ(first->rect.bottom, 40);
  EXPECT_EQ(first->flags, uint32_t(PLAT_DT_VCENTER | PLAT_DT_SINGLELINE));
  EXPECT_EQ(first->colour, kInk);
  EXPECT_STREQ(first->face, "Quartz");
  EXPECT_EQ(first->font_height, 20);
  EXPECT_EQ(first->font_weight, PLAT_FONT_NORMAL);
  // The placed box is where the text ended up, as opposed to the rectangle it was given. The font
  // is 20 high and the row as well, so centring leaves the top at 20, while the width is the
  // measured one and not the row's 125.
  EXPECT_EQ(first->placed.left, 10);
  EXPECT_EQ(first->placed.top, 20);
  EXPECT_EQ(first->placed.right - first->placed.left, extent(s, "Dis   12.34 nm"));
  const plat_drawn_text* second = plat_draw_bench_text(cv.bench(), 1);
  EXPECT_STREQ(second->text, "Trk 090\xB0");
  EXPECT_EQ(second->kind, 1);
  EXPECT_EQ(second->colour, kRed);
  EXPECT_EQ(second->rect.left, 140);
  EXPECT_EQ(second->rect.top, 60);
  // Index 2 is one past the last record. Both that and a negative index give null.
  EXPECT_EQ(plat_draw_bench_text(cv.bench(), 2), nullptr);
  EXPECT_EQ(plat_draw_bench_text(cv.bench(), -1), nullptr);

  plat_draw_bench_clear_texts(cv.bench());
  EXPECT_EQ(plat_draw_bench_text_count(cv.bench()), 0);
}

// A record never cleared keeps the latest texts, each one's view where it
// was while others come and go; a cleared one starts again from none.
TEST(BenchSurface, AnUnclearedRecordKeepsTheLatestTexts) {
  // The buffer is declared before the surface is made from it and lives until after the release at
  // the end of the test.
  std::vector<uint8_t> px(16 * 16 * 4);
  plat_surface* s = plat_draw_surface(plat_draw_bench_surface(px.data(), 16, 16));
  ASSERT_NE(s, nullptr);
  // The record holds this many texts. Writing 700 more pushes out the 700 oldest, so the first one
  // left reads 700 and the last 66235.
  constexpr int kLimit = 65536, kOver = 700;
  for (int i = 0; i < kLimit + kOver; ++i) {
    const std::string t = std::to_string(i);
    plat_draw_text_out(s, 0, 0, t.c_str(), -1);
  }
  ASSERT_EQ(plat_draw_bench_text_count(s), kLimit);
  EXPECT_STREQ(plat_draw_bench_text(s, 0)->text, std::to_string(kOver).c_str());
  EXPECT_STREQ(plat_draw_bench_text(s, kLimit - 1)->text,
               std::to_string(kLimit + kOver - 1).c_str());
  // Place 60000 holds the text 60700. After 300 more texts it has moved to place 59700, yet the
  // pointers taken here must still be the record's own: the entry and its characters stay where
  // they are in memory, and only the numbering shifts.
  const plat_drawn_text* kept = plat_draw_bench_text(s, 60000);
  const char* kept_text = kept->text;
  for (int i = 0; i < 300; ++i) plat_draw_text_out(s, 0, 0, "MORE", -1);
  EXPECT_EQ(plat_draw_bench_text(s, 59700), kept);
  EXPECT_EQ(kept->text, kept_text);
  EXPECT_STREQ(kept->text, std::to_string(kOver + 60000).c_str());
  EXPECT_STREQ(plat_draw_bench_text(s, kLimit - 1)->text, "MORE");

  plat_draw_bench_clear_texts(s);
  EXPECT_EQ(plat_draw_bench_text_count(s), 0);
  EXPECT_EQ(plat_draw_bench_text(s, 0), nullptr);
  // After clearing, the places count from 0 again, with nothing left over from the full record. No
  // font was selected on this surface, so the record names the face it starts with, System.
  plat_draw_text_out(s, 1, 2, "AB", -1);
  plat_draw_text_out(s, 3, 4, "C", -1);
  ASSERT_EQ(plat_draw_bench_text_count(s), 2);
  EXPECT_STREQ(plat_draw_bench_text(s, 0)->text, "AB");
  EXPECT_EQ(plat_draw_bench_text(s, 0)->rect.left, 1);
  EXPECT_STREQ(plat_draw_bench_text(s, 1)->text, "C");
  EXPECT_STREQ(plat_draw_bench_text(s, 1)->face, "System");
  EXPECT_EQ(plat_draw_bench_text(s, 2), nullptr);
  plat_draw_bench_release(s);
}

TEST(BenchSurface, FacesMapToTheirFontFiles) {
  // A face name matches without regard to case, and the weight picks a file of its own. An unknown
  // or empty name and a weight of 0 fall back to the regular sans face instead of failing.
  struct face_case {
    const char* face;
    int weight;
    const char* file_part;
  } cases[] = {
      {"Quartz", PLAT_FONT_NORMAL, "dseg/DSEG14Classic-Regular"},
      {"QUARTZ", PLAT_FONT_NORMAL, "dseg/DSEG14Classic-Regular"},
      {"Quartz", PLAT_FONT_BOLD, "dseg/DSEG14Classic-Bold"},
      {"Quartz", PLAT_FONT_LIGHT, "dseg/DSEG14Classic-Light"},
      {"Arial", PLAT_FONT_NORMAL, "dejavu/DejaVuSans.ttf"},
      {"Arial", PLAT_FONT_BOLD, "dejavu/DejaVuSans-Bold.ttf"},
      {"No Such Face", PLAT_FONT_NORMAL, "dejavu/DejaVuSans.ttf"},
      {"", 0, "dejavu/DejaVuSans.ttf"},
  };
  for (const face_case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight));
    plat_draw_object* f = plat_draw_create_font(c.face, 16, c.weight);
    const char* file = plat_draw_bench_font_file(f);
    ASSERT_NE(file, nullptr);
    // Only the tail of the path is compared, so the folder that holds the fonts may differ from
    // one machine to another.
    EXPECT_NE(std::string(file).find(c.file_part), std::string::npos) << file;
    plat_draw_delete(f);
  }
  EXPECT_EQ(plat_draw_bench_font_file(nullptr), nullptr);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, 0);
  EXPECT_EQ(plat_draw_bench_font_file(pen), nullptr);
  plat_draw_delete(pen);
}

TEST(BenchSurface, CharactersTheSegmentFaceLacksComeFromTheFallback) {
  // The segment face has no accented letters nor brackets (and 0xE9 is
  // Windows ANSI e acute).
  for (const char* text : {"\xE9", "[", "\xB0"}) {
    SCOPED_TRACE(text);
    canvas cv(60, 40);
    font_scope font(cv.surface(), "Quartz", 24);
    plat_draw_set_background_mode(cv.surface(), PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(cv.surface(), kInk);
    // Width and ink are both checked, since a missing glyph could still advance the position and
    // leave nothing to see.
    EXPECT_GT(extent(cv.surface(), text), 0);
    plat_draw_text_out(cv.surface(), 10, 5, text, -1);
    EXPECT_FALSE(cv.ink().empty());
  }
}

TEST(BenchSurface, ABlankOnTheSegmentFaceTakesADigitsCell) {
  canvas cv(200, 40);
  font_scope font(cv.surface(), "Quartz", 24);
  EXPECT_EQ(extent(cv.surface(), " "), extent(cv.surface(), "0"));
  // With a blank as wide as a digit, figures padded with blanks stay in their columns when a
  // leading digit comes or goes. The sum also shows that 1, 2 and 0 have one width.
  EXPECT_EQ(extent(cv.surface(), "1 2"), 3 * extent(cv.surface(), "0"));
}

#ifndef _WIN32
// The segment face stands in for the navigator's screen font on Linux only.
TEST(BenchSurface, TheSegmentFacesFiguresAndDReadAsThemselves) {
  auto drawn = [](const char* text) {
    // A canvas can be neither copied nor moved, so it is handed back through a pointer. The font
    // scope ends after the pointer has been moved out, which is fine because it holds the surface
    // and not the pointer.
    auto cv = std::make_unique<canvas>(80, 50);
    font_scope font(cv->surface(), "Quartz", 32);
    plat_draw_set_background_mode(cv->surface(), PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(cv->surface(), kInk);
    plat_draw_text_out(cv->surface(), 10, 5, text, -1);
    return cv;
  };
  // A "1" lights only its right-hand segments: its ink stands in the middle
  // of its cell, as an "8"'s does, or "121" reads "12 1".
  auto one = drawn("1")->ink(), eight = drawn("8")->ink();
  ASSERT_GT(one.right, 0);
  // Compares the middles of the two ink boxes, with 2 pixels allowed for rounding. Figures pushed
  // to the right of their cells would miss this by far more at this size.
  EXPECT_NEAR((one.left + one.right) / 2.0, (eight.left + eight.right) / 2.0, 2.0);
  // The face's own "D" is an "O" without its left side; this one has its
  // left side and cut right-hand corners, so it is neither a "0" nor an "O".
  auto d = drawn("D"), o = drawn("O");
  // The pixels below are picked from each letter's own ink box, so the test does not depend on
  // where the glyph sits in its cell.
  const box db = d->ink(), ob = o->ink();
  ASSERT_GT(db.right, 0);
  EXPECT_NE(o->pixel(ob.right - 1, ob.top), kWhite) << "an O's corner is lit";
  EXPECT_EQ(d->pixel(db.right - 1, db.top), kWhite) << "a D's right-hand corner is cut";
  EXPECT_EQ(d->pixel(db.right - 1, db.bottom - 1), kWhite);
  EXPECT_NE(d->pixel(db.left, (db.top + db.bottom) / 2), kWhite) << "a D has its left side";
  EXPECT_NE(d->pixel(db.right - 1, (db.top + db.bottom) / 2), kWhite) << "and its right side";
}
#endif

TEST(BenchSurface, DeletingASelectedObjectIsRefused) {
  canvas cv(10, 10);
  // Counted after the canvas exists, because a canvas makes a brush of its own and keeps it until
  // it ends.
  const int32_t objects_before = plat_draw_bench_object_count();
  plat_draw_object* brush = plat_draw_create_brush(kRed);
  EXPECT_EQ(plat_draw_bench_object_count(), objects_before + 1);
  plat_draw_object* old = plat_draw_select(cv.surface(), brush);
  // The refusal leaves the brush fully usable, as the polygon drawn next shows by its red fill.
  // The same call succeeds once another brush has taken its place.
  EXPECT_EQ(plat_draw_delete(brush), 0) << "the surface would draw with a freed brush";
  const plat_point tri[] = {{0, 0}, {9, 0}, {0, 9}};
  plat_draw_polygon(cv.surface(), tri, 3);
  EXPECT_EQ(cv.pixel(2, 2), kRed);
  plat_draw_select(cv.surface(), old);
  EXPECT_EQ(plat_draw_delete(brush), 1);
  EXPECT_EQ(plat_draw_delete(brush), 0) << "a freed handle is no longer known";
  EXPECT_EQ(plat_draw_bench_object_count(), objects_before);
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), nullptr, brush), 0);
  // Stock objects survive deletion.
  EXPECT_EQ(plat_draw_delete(plat_draw_null_brush()), 1);
  const plat_rect r{0, 0, 10, 10};
  EXPECT_EQ(plat_draw_fill_rect(cv.surface(), &r, plat_draw_null_brush()), 1);
}

// A bench surface filled from `bg(x, y)`, alpha included, read back a pixel
// at a time with its alpha.
struct FilledSurface {
  int width;
  std::vector<uint8_t> rgba;
  plat_surface* s = nullptr;
  // The surface is made only after the pixels are written, and it draws into this same vector. The
  // surface takes the background as it stands, with no fill of its own in between.
  FilledSurface(int w, int h, const std::function<uint32_t(int, int)>& bg)
      : width(w), rgba(size_t(w) * size_t(h) * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = bg(x, y);
        // Copied as four bytes and read back the same way, so a pixel that nobody touched returns
        // the exact value that was put in, alpha included.
        std::memcpy(&rgba[(size_t(y) * w + x) * 4], &v, 4);
      }
    s = plat_draw_surface(plat_draw_bench_surface(rgba.data(), w, h));
  }
  // Releases the surface while the pixel memory still exists, since members are destroyed only
  // after this body has run.
  ~FilledSurface() { plat_draw_bench_release(s); }
  FilledSurface(const FilledSurface&) = delete;
  FilledSurface& operator=(const FilledSurface&) = delete;
  uint32_t at(int x, int y) const {
    uint32_t v;
    std::memcpy(&v, &rgba[(size_t(y) * width + x) * 4], 4);
    return v;
  }
};

// Every colour and alpha, the same for the same place.
uint32_t noise(int x, int y) {
  // Places left of or above the origin are asked for too. A negative number converts to unsigned
  // in a defined way and the products wrap, so these places also get a fixed value.
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  return h ^ (h >> 15);
}

// Text over a background of every colour, drawn where its glyphs show whole
// and where the clip, the layout rectangle or the surface's edge cut them:
// each pixel comes out alike, the formula's blend of the text colour over what
// was there, and nothing outside what shows is touched, alpha included.
TEST(BenchSurface, TextBlendsAlikeWhereverItIsCut) {
  constexpr int kW = 96, kH = 30;
  constexpr const char* kText = "KM08WQ";
  // A background that depends only on the place relative to the text, so
  // texts drawn at different places meet the same pixels.
  const auto background = noise;
  // A surface whose background sits where a text drawn at (tx, ty) meets it.
  auto text_at = [&](int tx, int ty) {
    // Shifts the background along with the text. Pixel (20, 6) of a text at (10, 4) and pixel (3,
    // 7) of one at (-7, 5) are both 10 across and 2 down from their text, and both start as the
    // same colour. The surface is built in place for the caller, so returning it needs no copy.
    return FilledSurface(kW, kH, [=](int x, int y) { return background(x - tx, y - ty); });
  };
  plat_draw_object* font = plat_draw_create_font("Quartz", 20, PLAT_FONT_NORMAL);
  // Puts the old font back after each text, so the shared font is selected nowhere when it is
  // deleted at the end. Without a rectangle the text goes to the point, otherwise into the
  // rectangle, which clips it.
  auto draw = [&](FilledSurface& f, int x, int y, const plat_rect* rect) {
    plat_draw_object* old = plat_draw_select(f.s, font);
    plat_draw_set_background_mode(f.s, PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(f.s, plat_rgb(40, 50, 210));
    if (rect)
      plat_draw_text(f.s, kText, -1, rect, PLAT_DT_SINGLELINE);
    else
      plat_draw_text_out(f.s, x, y, kText, -1);
    plat_draw_select(f.s, old);
  };
  // Whole, well inside the surface.
  FilledSurface whole = text_at(10, 4);
  draw(whole, 10, 4, nullptr);
  const int w = extent(whole.s, kText);
  // The cuts below are placed by eye within the first 40 columns, so the text has to be wider than
  // that. It must also end short of the right edge, or the whole text would itself be cut.
  ASSERT_GT(w, 40);
  ASSERT_LT(10 + w + 4, kW);
  int changed = 0, covered = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t before = background(x - 10, y - 4), after = whole.at(x, y);
      if (after != before) ++changed;
      // What changed is covered, and a covered pixel is opaque.
      if (after != before) {
        EXPECT_EQ(after >> 24, 0xFFu) << x << "," << y;
      }
      // Counts pixels that were see-through and became opaque. The background has alphas of all
      // kinds, so this shows that the text sets the alpha as well as the colour.
      if (after >> 24 == 0xFF && before >> 24 != 0xFF) ++covered;
    }
  EXPECT_GT(changed, 100) << "the text drew";
  EXPECT_GT(covered, 50);

  // The same text under a clip of several boxes, under its layout rectangle,
  // and against the surface's right edge: every pixel that shows is the whole
  // text's, every other one is as it was.
  struct Cut {
    // The widths are tied to the measured text. At kW - w + 9 the text overruns the right edge by
    // 9 columns, at -7 it loses its first 7, and the layout rectangle takes off its last 5 columns
    // and the rows from 11 down.
    const char* name;
    int x, y;
    plat_rect clip_out;      // taken out of the clip, empty for none
    int layout_w, layout_h;  // drawn into a rectangle this size at (x, y), 0: text out
  } const cuts[] = {
      {"clip with a gap", 10, 4, {22, 0, 31, 12}, 0, 0},
      {"clip with a hole", 10, 4, {35, 8, 37, 9}, 0, 0},
      {"layout rectangle", 10, 4, {0, 0, 0, 0}, w - 5, 11},
      {"right edge", kW - w + 9, 2, {0, 0, 0, 0}, 0, 0},
      {"left edge", -7, 5, {0, 0, 0, 0}, 0, 0},
      {"right edge, clipped", kW - w + 2, 3, {kW - 12, 0, kW - 9, kH}, 0, 0},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    FilledSurface cut = text_at(c.x, c.y);
    if (c.clip_out.right > c.clip_out.left) {
      // The clip is set to the whole surface first and the box is then taken out, which leaves a
      // clip of several rectangles for the glyphs to cross.
      plat_draw_object* all = plat_draw_create_rect_region(0, 0, kW, kH);
      plat_draw_object* out = plat_draw_create_rect_region(c.clip_out.left, c.clip_out.top,
                                                           c.clip_out.right, c.clip_out.bottom);
      plat_draw_select_clip(cut.s, all, PLAT_RGN_COPY);
      plat_draw_select_clip(cut.s, out, PLAT_RGN_DIFF);
      plat_draw_delete(all);
      plat_draw_delete(out);
    }
    const plat_rect layout{c.x, c.y, c.x + c.layout_w, c.y + c.layout_h};
    draw(cut, c.x, c.y, c.layout_w ? &layout : nullptr);
    int shown = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // With the text at x -7, column 0 of the surface is column 17 of the whole picture: the
        // text starts at 10 there and its first 7 columns are cut off.
        const int wx = x - c.x + 10, wy = y - c.y + 4;  // the same pixel of the whole text
        // Some pixels have no counterpart on the whole picture. They must hold plain background,
        // which is right because the whole text lies well inside its surface.
        const bool in_whole = wx >= 0 && wx < kW && wy >= 0 && wy < kH;
        bool shows = true;
        if (c.clip_out.right > c.clip_out.left)
          shows = !(x >= c.clip_out.left && x < c.clip_out.right && y >= c.clip_out.top &&
                    y < c.clip_out.bottom);
        if (c.layout_w)
          shows = x >= layout.left && x < layout.right && y >= layout.top && y < layout.bottom;
        const uint32_t expected =
            shows && in_whole ? whole.at(wx, wy) : background(x - c.x, y - c.y);
        // Counts the pixels where the expected value is really text. Without it a cut that hid
        // everything would pass by comparing background with background.
        if (shows && in_whole && expected != background(x - c.x, y - c.y)) ++shown;
        ASSERT_EQ(cut.at(x, y), expected) << x << "," << y;
      }
    EXPECT_GT(shown, 20) << "some of the text shows";
  }
  plat_draw_delete(font);
}

// Texts are painted from an image of the whole text once they have been
// drawn, glyph by glyph when they are long. Every pixel must get the one
// blend its glyph gives it, (under (255 - c) + text c + 127) / 255 each
// channel, and where two glyphs of a text meet on a pixel, both blends one
// after the other: a long text reads the same as its halves drawn one after
// the other, and the same again once the table of kept texts has been
// overrun by a thousand others.
TEST(BenchSurface, TextPaintsAsItsGlyphsOneBlendAPixel) {
  constexpr int kW = 300, kH = 24;
  // Hides the file's ink colour inside this test. Its three channels are all different, so two
  // channels swapped in the blend would show.
  constexpr uint32_t kInk = plat_rgb(40, 50, 210);
  const auto background = noise;
  plat_draw_object* font = plat_draw_create_font("Quartz", 17, PLAT_FONT_NORMAL);
  auto draw = [&](FilledSurface& c, int x, const char* text, uint32_t ink) {
    plat_draw_object* old = plat_draw_select(c.s, font);
    plat_draw_set_background_mode(c.s, PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(c.s, ink);
    plat_draw_text_out(c.s, x, 2, text, -1);
    plat_draw_select(c.s, old);
  };
  // A difference ends this comparison only, not the test, because the assertion returns from the
  // lambda.
  auto expect_same = [&](const FilledSurface& a, const FilledSurface& b) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << x << "," << y;
  };
  const char* const kShort[] = {"KM08WQ", "ORD", "MKE", "GRB", "A", "WW", "J/", "fij.", ";:"};
  // The first round draws the short texts fresh. The second draws them again after thousands of
  // others have gone through the table of kept texts, and must give the same pixels.
  for (int round = 0; round < 2; ++round) {
    for (const char* text : kShort) {
      SCOPED_TRACE(text);
      // White on black shows each pixel's coverage in every channel.
      FilledSurface cover(kW, kH, [](int, int) { return 0xFF000000u; });
      // On black with white text the blend reduces to (255 c + 127) / 255, which is c itself. Each
      // channel of this surface is therefore the coverage that the second drawing is checked with.
      draw(cover, 7, text, plat_rgb(255, 255, 255));
      FilledSurface painted(kW, kH, background);
      draw(painted, 7, text, kInk);
      int covered = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const uint32_t c = cover.at(x, y) & 0xFF, under = background(x, y);
          // With no coverage the pixel must keep its old value whole, alpha included. Where there
          // is any coverage the alpha becomes 255.
          uint32_t expected = under;
          if (c) {
            ++covered;
            // The added 127 rounds to the nearest value. An old channel of 100 under a text
            // channel of 40 with coverage 128 gives (12700 + 5120 + 127) / 255 = 70, where cutting
            // off the fraction of 69.9 would give 69.
            auto mix = [&](uint32_t u, uint32_t t) { return (u * (255 - c) + t * c + 127) / 255; };
            expected = mix(under & 0xFF, plat_red(kInk)) |
                       mix(under >> 8 & 0xFF, plat_green(kInk)) << 8 |
                       mix(under >> 16 & 0xFF, plat_blue(kInk)) << 16 | 0xFF000000u;
          }
          ASSERT_EQ(painted.at(x, y), expected) << x << "," << y;
        }
      EXPECT_GT(covered, 3);
    }
    // Past the length of a kept text: glyph by glyph, as its two halves are.
    const char* const kLong = "KM08WQ/ORD.fij.MKE;GRB";
    // Cuts the 22 characters after the eleventh, between the full stop and the f.
    const std::string first(kLong, 11), second(kLong + 11);
    FilledSurface whole(kW, kH, background), halves(kW, kH, background);
    draw(whole, 4, kLong, kInk);
    draw(halves, 4, first.c_str(), kInk);
    plat_draw_object* old = plat_draw_select(halves.s, font);
    // The width depends on the selected font, so the font is put on the surface for the measuring.
    // The second half can start right after it because character widths simply add up, with no
    // kerning across the cut.
    const int split = extent(halves.s, first.c_str());
    plat_draw_select(halves.s, old);
    draw(halves, 4 + split, second.c_str(), kInk);
    expect_same(whole, halves);
    // Far off the surface, kept or not, a text touches nothing.
    FilledSurface far(kW, kH, background);
    // At the ends of the 32-bit range, adding a glyph's width or height to the position would
    // overflow, and a wrapped sum could land back on the surface. The last place, four widths to
    // the left, is off the surface by ordinary numbers.
    for (const auto& at : {std::pair<int, int>{INT32_MIN, 2},
                           {INT32_MAX - 2, 2},
                           {INT32_MAX, 2},
                           {5, INT32_MIN},
                           {5, INT32_MAX - 1},
                           {-kW * 4, 2}}) {
      plat_draw_object* old = plat_draw_select(far.s, font);
      plat_draw_set_background_mode(far.s, PLAT_BK_TRANSPARENT);
      plat_draw_text_out(far.s, at.first, at.second, "KM08WQ", -1);
      plat_draw_text_out(far.s, at.first, at.second, kLong, -1);
      plat_draw_select(far.s, old);
    }
    expect_same(far, FilledSurface(kW, kH, background));
    // A thousand texts more take every place of the table at least once.
    FilledSurface scratch(kW, kH, background);
    char text[8];
    for (int i = 0; i < 3000; ++i) {
      // Gives AA0, BA1 and so on, at most four characters and the terminator. The letter pairs
      // repeat after 676 and the numbers after 97, so the two together do not repeat within 3000
      // and each text is a new one to the table.
      std::snprintf(text, sizeof text, "%c%c%d", 'A' + i % 26, 'A' + i / 26 % 26, i % 97);
      draw(scratch, 0, text, kInk);
    }
  }
  plat_draw_delete(font);
}

TEST(BenchSurface, BadBuffersMakeNoSurface) {
  // Exactly 2 by 2 pixels of four bytes, which is what the one good surface below needs.
  uint8_t px[16] = {};
  EXPECT_EQ(plat_draw_bench_surface(nullptr, 2, 2), nullptr);
  EXPECT_EQ(plat_draw_bench_surface(px, 0, 2), nullptr);
  EXPECT_EQ(plat_draw_bench_surface(px, 2, -1), nullptr);
  // This size would take 2 to the power of 42 bytes. In 32 bits that product is 0, so a careless
  // check would let it pass.
  EXPECT_EQ(plat_draw_bench_surface(px, 1 << 20, 1 << 20), nullptr);
  plat_surface* s = plat_draw_bench_surface(px, 2, 2);
  ASSERT_NE(s, nullptr);
  // A live surface is accepted as its own context. After the release the same pointer has to be
  // turned down, so the answer comes from knowing which surfaces exist and not from reading
  // through the pointer.
  EXPECT_EQ(plat_draw_surface(s), s);
  plat_draw_bench_release(s);
  EXPECT_EQ(plat_draw_surface(s), nullptr) << "a released surface is no context any more";
  plat_draw_bench_release(s);  // twice is harmless
}
#endif

// ---- sample screens ----------------------------------------------------------------

// A navigator's summary screen and its moving map at twice the design size, in
// the positive palette, so that a person can look at the rasteriser's work.
constexpr uint32_t kScreen = plat_rgb(200, 226, 0), kScreenText = plat_rgb(40, 50, 10),
                   kScreenFrame = plat_rgb(34, 98, 81);

// Holds the brushes and the pen of one screen for as long as it is being drawn, and sets the state
// that both screens start from: pen, ink brush, transparent text in the screen's colour. The
// constructor body can select them because the member initialisers have already made them.
struct screen_objects {
  plat_surface* s;
  plat_draw_object* back = plat_draw_create_brush(kScreen);
  plat_draw_object* ink = plat_draw_create_brush(kScreenText);
  plat_draw_object* frame = plat_draw_create_brush(kScreenFrame);
  plat_draw_object* pen = plat_draw_create_pen(PLAT_PEN_SOLID, 1, kScreenText);
  plat_draw_object* old_pen;
  plat_draw_object* old_brush;
  explicit screen_objects(plat_surface* surface, int w, int h) : s(surface) {
    old_pen = plat_draw_select(s, pen);
    old_brush = plat_draw_select(s, ink);
    const plat_rect all{0, 0, w, h};
    plat_draw_fill_rect(s, &all, back);
    plat_draw_frame_rect(s, &all, frame);
    plat_draw_set_background_mode(s, PLAT_BK_TRANSPARENT);
    plat_draw_set_text_colour(s, kScreenText);
  }
  // Gives the surface its own brush and pen back first, so that the four deletions are not
  // refused. The sample test counts the objects afterwards and would notice one left over.
  ~screen_objects() {
    plat_draw_select(s, old_brush);
    plat_draw_select(s, old_pen);
    for (plat_draw_object* o : {back, ink, frame, pen}) plat_draw_delete(o);
  }
  // Adds vertical centring and the single line, so callers pass only the horizontal alignment. It
  // draws with whichever font scope is open at the time.
  void text(const char* t, plat_rect r, uint32_t flags) {
    plat_draw_text(s, t, -1, &r, flags | PLAT_DT_VCENTER | PLAT_DT_SINGLELINE);
  }
};

void draw_summary_screen(plat_surface* s, int w, int h) {
  screen_objects o(s, w, h);
  // Declared after the screen's objects and therefore undone before them. The rows below are 40
  // high, like the font.
  font_scope font(s, "Quartz", 40);
  o.text("No Active Route", {20, 0, w - 20, 40}, PLAT_DT_CENTER);
  const char* left[] = {"Dis   12.34 nm", "Dtk  090\xB0", "KSEA --> KPDX"};
  const char* right[] = {"Gs: 120 kt", "Brg  090\xB0", "Trk 088\xB0"};
  for (int i = 0; i < 3; ++i) {
    const plat_rect l{20, 40 + 40 * i, w / 2, 80 + 40 * i};
    const plat_rect r{w / 2, 40 + 40 * i, w - 20, 80 + 40 * i};
    o.text(left[i], l, PLAT_DT_LEFT);
    // Only the middle row on the right is inverted. The bar is as wide as the measured text and
    // ends at the row's right side, exactly where right alignment will put the text that is drawn
    // over it.
    if (i == 1) {
      // The cursor's row, inverted.
      int32_t tw = 0, th = 0;
      plat_draw_text_extent(s, right[i], -1, &tw, &th);
      const plat_rect box{r.right - tw, r.top, r.right, r.bottom};
      plat_draw_fill_rect(s, &box, o.ink);
      plat_draw_set_text_colour(s, kScreen);
    }
    o.text(right[i], r, PLAT_DT_RIGHT);
    // Back to the normal colour, or the rows after the inverted one would be written in the
    // background's colour.
    plat_draw_set_text_colour(s, kScreenText);
  }
}

void draw_map_screen(plat_surface* s, int w, int h) {
  screen_objects o(s, w, h);
  const int cx = 350, cy = 120;  // the aircraft
  plat_draw_move_to(s, 160, 0);
  plat_draw_line_to(s, 160, h);
  {
    font_scope font(s, "Quartz", 40);
    const char* column[] = {"KPDX", "42.1 nm", "090\xB0 BRG", "088\xB0 TRK"};
    for (int i = 0; i < 4; ++i) o.text(column[i], {10, 40 * i, 160, 40 * i + 40}, PLAT_DT_LEFT);
  }
  // The four corners of the map area. They are filled in and framed before the clip goes on, and
  // the clip then keeps the map's drawing out of them.
  const plat_rect fields[] = {
      {160, 0, 270, 36}, {w - 90, 0, w, 36}, {160, h - 36, 270, h}, {w - 90, h - 36, w, h}};
  {
    font_scope font(s, "Quartz", 36);
    const char* texts[] = {"120 kt ", "00:21", "088\xB0TRK", "20nm"};
    const uint32_t align[] = {PLAT_DT_RIGHT, PLAT_DT_CENTER, PLAT_DT_CENTER, PLAT_DT_CENTER};
    for (int i = 0; i < 4; ++i) {
      o.text(texts[i], fields[i], align[i]);
      plat_draw_frame_rect(s, &fields[i], o.ink);
    }
  }
  // The map area less the fields and the aircraft's box.
  plat_draw_object* clip = plat_draw_create_rect_region(160, 0, w, h);
  for (const plat_rect& f : fields) {
    plat_draw_object* r = plat_draw_create_rect_region(f.left, f.top, f.right, f.bottom);
    // Exclusive-or cuts a field out only because it lies inside the map area and touches no other
    // field. Two overlapping boxes would put their common part back into the clip. The aircraft's
    // box, x 330 to 370, is clear of them all.
    plat_draw_combine_region(clip, clip, r, PLAT_RGN_XOR);
    plat_draw_delete(r);
  }
  plat_draw_object* plane_box = plat_draw_create_rect_region(cx - 20, cy - 20, cx + 20, cy + 20);
  plat_draw_combine_region(clip, clip, plane_box, PLAT_RGN_XOR);
  plat_draw_select_clip(s, clip, PLAT_RGN_COPY);
  {
    font_scope font(s, "Quartz", 30);
    // An airport, a VOR and a route whose legs run under a data field.
    const int ax = 250, ay = 90;
    const plat_rect apt{ax - 6, ay - 6, ax + 8, ay + 8};
    plat_draw_fill_rect(s, &apt, o.ink);
    int32_t tw = 0, th = 0;
    plat_draw_text_extent(s, "KSEA", -1, &tw, &th);
    // Centres the name over the symbol by half its width and sets its bottom on the symbol's upper
    // edge.
    plat_draw_text_out(s, ax - tw / 2, ay - 6 - th, "KSEA", -1);
    const int vx = 470, vy = 70;
    // The first corner is repeated to close the outline. The polyline leaves its last point out,
    // but that pixel was painted at the start.
    const plat_point square[] = {
        {vx - 6, vy - 6}, {vx + 6, vy - 6}, {vx + 6, vy + 6}, {vx - 6, vy + 6}, {vx - 6, vy - 6}};
    plat_draw_polyline(s, square, 5);
    const plat_rect centre{vx - 2, vy - 2, vx + 3, vy + 3};
    plat_draw_fill_rect(s, &centre, o.ink);
    plat_draw_text_extent(s, "SEA", -1, &tw, &th);
    plat_draw_text_out(s, vx - tw / 2, vy - 6 - th, "SEA", -1);
    // The first point lies inside the bottom left field, so the start of that leg is cut away. The
    // last leg runs off the top of the surface to y -40.
    const plat_point route[] = {{180, 150}, {ax, ay}, {420, 10}, {w, -40}};
    plat_draw_polyline(s, route, 4);
    // The direct-to line from the aircraft.
    plat_draw_move_to(s, cx, cy);
    plat_draw_line_to(s, vx, vy);
  }
  // The clip has to go before the aircraft is drawn, since its box is one of the holes. The
  // surface has a copy of the clip, so the regions themselves can be deleted afterwards.
  plat_draw_select_clip(s, nullptr, PLAT_RGN_COPY);
  plat_draw_delete(clip);
  plat_draw_delete(plane_box);
  // The aircraft itself, outlined with the pen and filled with the background.
  plat_draw_select(s, o.back);
  // Offsets from the aircraft's position at the design size, going round the outline: twenty
  // points, the number the array and the calls below are written for.
  const int plane[][2] = {{-1, -11}, {-1, -5}, {-11, -5}, {-11, -4}, {-1, -4}, {-1, 7}, {-5, 7},
                          {-5, 8},   {-1, 8},  {-1, 11},  {1, 11},   {1, 8},   {5, 8},  {5, 7},
                          {1, 7},    {1, -4},  {11, -4},  {11, -5},  {1, -5},  {1, -11}};
  plat_point pts[20];
  // Scaled by one and a half. The conversion cuts towards zero, so -16.5 becomes -16 and 16.5
  // becomes 16, and the shape stays symmetrical about its centre.
  for (int i = 0; i < 20; ++i) pts[i] = {cx + int(plane[i][0] * 1.5), cy + int(plane[i][1] * 1.5)};
  plat_draw_polygon(s, pts, 20);
  plat_draw_select(s, o.ink);
}

TEST(SampleScreen, DrawsAndIsSavedForALook) {
  canvas summary(540, 160), map(540, 160);
#ifndef _WIN32
  // Counted with both canvases already made, so that only what the two screens create and delete
  // can change the number.
  const int32_t objects_before = plat_draw_bench_object_count();
#endif
  draw_summary_screen(summary.surface(), 540, 160);
  draw_map_screen(map.surface(), 540, 160);
#ifndef _WIN32
  EXPECT_EQ(plat_draw_bench_object_count(), objects_before) << "every object made was deleted";
#endif
  for (const canvas* cv : {&summary, &map}) {
    EXPECT_EQ(cv->pixel(0, 0), kScreenFrame);
    // Looks for anything other than the background, within the top row but clear of the frame
    // around the screen.
    EXPECT_FALSE(cv->ink(kScreen, {20, 2, 520, 38}).empty()) << "the top row shows";
  }
  // The route's leg under the top-left field is cut off there, and the
  // direct-to line stops short of the aircraft's box.
  EXPECT_EQ(map.count(kScreenText, {161, 1, 269, 35}) > 0, true) << "the field's own text";
  EXPECT_EQ(map.pixel(350 + 15, 120 - 8), kScreen);
  // The direct-to line runs from (350, 120) to (470, 70). At x 374 it is exactly at y 110, just
  // right of the aircraft's box, which ends at 370, so the line must show here.
  EXPECT_EQ(map.pixel(350 + 24, 120 - 10), kScreenText);
#ifndef _WIN32
  std::vector<std::string> said;
  for (int i = 0; i < plat_draw_bench_text_count(summary.bench()); ++i)
    said.push_back(plat_draw_bench_text(summary.bench(), i)->text);
  // The title and three rows of two texts. They are recorded in drawing order, left before right,
  // so place 4 is the right-hand text of the middle row, the inverted one.
  ASSERT_EQ(said.size(), 7u);
  EXPECT_EQ(said.front(), "No Active Route");
  EXPECT_EQ(said[4], "Brg  090\xB0");
  EXPECT_EQ(plat_draw_bench_text(summary.bench(), 4)->colour, kScreen) << "inverted row";
  // One picture of both screens, one above the other.
  std::vector<uint8_t> both = summary.rgba();
  // Both buffers have the same width and no gaps between rows, so one after the other they form a
  // single picture 540 by 320.
  both.insert(both.end(), map.rgba().begin(), map.rgba().end());
  png_image image{};
  // The library checks this field before it accepts the structure, and the rest starts at zero.
  // The row stride of 0 passed to the write below means rows packed without gaps.
  image.version = PNG_IMAGE_VERSION;
  image.width = 540;
  image.height = 320;
  image.format = PNG_FORMAT_RGBA;
  const std::string path = std::string(DRAW_TEST_OUTPUT_DIR) + "/sample_screen.png";
  // The write returns 0 on failure, for instance when the output folder does not exist; the path
  // is then shown with the message.
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, both.data(), 0, nullptr), 0) << path;
#endif
}

}  // namespace
