#include "platform/portable/draw_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <map>
#include <tuple>

namespace plat_draw_portable {

namespace {

// ---- which file draws which face ---------------------------------------------------
//
// The one place that maps the face names the gauges ask for to font files.
// Paths are fixed (no font configuration service on a bench machine), tried
// in order under each root; the last resort of every face, and of any
// character a face lacks, is DejaVu Sans. The segment-display faces come from
// Debian's fonts-dseg, DejaVu from fonts-dejavu-core (condensed from -extra
// when present). docs/drawing.md lists the same table.

struct WeightFiles {
  const char* regular;
  const char* bold;
  const char* light;
};

struct FaceEntry {
  const char* name;       // matched without regard to case
  WeightFiles files[2];  // first choice, then fallback
  // Segment-display faces fill their whole em with the Glyph and have no
  // descent, so at a text face's cell height they would fill the cell and
  // run far too wide. They are drawn with their glyphs this share of the
  // cell high, centred in it: about a text face's capital height, and as
  // wide as the layout's rows allow.
  double segment_share = 0;
};

constexpr WeightFiles kDejaVuSans = {"dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf",
                                      "dejavu/DejaVuSans.ttf"};

constexpr FaceEntry kFaces[] = {
    // The GPS screen's liquid-crystal face: 14 segments, so letters read too.
    {"Quartz",
     {{"dseg/DSEG14Classic-Regular.ttf", "dseg/DSEG14Classic-Bold.ttf",
       "dseg/DSEG14Classic-Light.ttf"},
      kDejaVuSans},
     0.55},
    {"Glass Gauge",
     {{"dseg/DSEG7Classic-Regular.ttf", "dseg/DSEG7Classic-Bold.ttf",
       "dseg/DSEG7Classic-Light.ttf"},
      kDejaVuSans},
     0.55},
    {"Small Fonts",
     {{"dejavu/DejaVuSansCondensed.ttf", "dejavu/DejaVuSansCondensed-Bold.ttf",
       "dejavu/DejaVuSansCondensed.ttf"},
      kDejaVuSans}},
    {"Arial", {kDejaVuSans, kDejaVuSans}},
    {"Courier New",
     {{"dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf", "dejavu/DejaVuSansMono.ttf"},
      kDejaVuSans}},
};
constexpr FaceEntry kDefaultFace = {"", {kDejaVuSans, kDejaVuSans}};

constexpr const char* kFontRoots[] = {"/usr/share/fonts/truetype/", "/usr/local/share/fonts/"};

enum WeightClass { kRegular, kBold, kLight };

WeightClass class_of(int32_t weight) {
  if (weight >= 600) return kBold;
  if (weight > 0 && weight < 350) return kLight;
  return kRegular;
}

const char* file_of(const WeightFiles& f, WeightClass w) {
  return w == kBold ? f.bold : w == kLight ? f.light : f.regular;
}

bool same_name(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return a[i] == 0 && i == b.size();
}

const FaceEntry& entry_for(const std::string& face) {
  for (const FaceEntry& e : kFaces)
    if (same_name(e.name, face)) return e;
  return kDefaultFace;
}

// The first existing file among `candidates` under the roots, or "".
std::string find_file(std::initializer_list<const char*> candidates) {
  for (const char* c : candidates)
    for (const char* root : kFontRoots) {
      std::string path = std::string(root) + c;
      if (access(path.c_str(), R_OK) == 0) return path;
    }
  return {};
}

// ---- FreeType ------------------------------------------------------------------

struct Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
};

// Never torn down: fonts held by static objects may be released after any
// static destructor of ours has run, and the process's end frees it anyway.
Library& freetype() {
  static Library* lib = new Library;
  return *lib;
}

// One face file scaled so that its cell (Windows ascent + descent) is a
// given pixel height, as GDI scales a font for a positive height.
struct SizedFace {
  FT_Face face = nullptr;
  double scale = 0;  // pixels per font unit
  int32_t ascent = 0, descent = 0;

  bool open(const std::string& path, int32_t height, double segment_share = 0) {
    if (path.empty() || !freetype().ft) return false;
    if (FT_New_Face(freetype().ft, path.c_str(), 0, &face) != 0) {
      face = nullptr;
      return false;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return close();
    double asc = face->ascender, desc = -double(face->descender);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      asc = os2->usWinAscent;
      desc = os2->usWinDescent;
    }
    if (asc + desc <= 0) return close();
    if (segment_share > 0) {
      // Negative heights ask for the Glyph height itself.
      const double cell = height > 0 ? height : -height / segment_share;
      scale = cell * segment_share / (asc + desc);
      const int32_t cell_px = height > 0 ? height : int32_t(std::lround(cell));
      ascent = int32_t(std::lround((cell - (asc + desc) * scale) / 2 + asc * scale));
      descent = cell_px - ascent;
    } else {
      // Negative heights ask for the em size itself.
      const double cell_units = height > 0 ? asc + desc : face->units_per_EM;
      scale = std::abs(double(height)) / cell_units;
      ascent = int32_t(std::lround(asc * scale));
      descent = height > 0 ? height - ascent : int32_t(std::lround(desc * scale));
    }
    const long em_26_6 = std::lround(face->units_per_EM * scale * 64.0);
    if (em_26_6 <= 0 || FT_Set_Char_Size(face, 0, em_26_6, 72, 72) != 0) return close();
    return true;
  }
  bool close() {
    if (face) FT_Done_Face(face);
    face = nullptr;
    return false;
  }
  bool has(uint32_t codepoint) const { return face && FT_Get_Char_Index(face, codepoint) != 0; }
};

class FtFont final : public FontInstance {
 public:
  FtFont(const std::string& face_name, int32_t requested, int32_t weight) {
    const int32_t h = requested == 0 ? 16 : requested;
    const FaceEntry& e = entry_for(face_name);
    const WeightClass w = class_of(weight);
    const std::string primary_path =
        find_file({file_of(e.files[0], w), file_of(e.files[1], w), e.files[1].regular});
    const std::string fallback_path = find_file({file_of(kDejaVuSans, w), kDejaVuSans.regular});
    // The segment share belongs to the face's first-choice files only.
    const bool first_choice = primary_path.find(file_of(e.files[0], w)) != std::string::npos;
    if (primary_.open(primary_path, h, first_choice ? e.segment_share : 0)) {
      file = primary_path;
      segment_cells_ = first_choice && e.segment_share > 0;
    }
    if (fallback_path != primary_path)
      fallback_.open(fallback_path, primary_.face ? height_of(h) : h);
    const SizedFace& m = primary_.face ? primary_ : fallback_;
    if (!primary_.face && fallback_.face) file = fallback_path;
    if (m.face) {
      ascent = m.ascent;
      descent = m.descent;
      height = ascent + descent;
      double avg = 0;
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m.face, FT_SFNT_OS2));
          os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0)
        avg = os2->xAvgCharWidth * m.scale;
      average_char_width = avg > 0 ? int32_t(std::lround(avg)) : glyph_for('x').advance;
      max_char_width = int32_t(std::lround(m.face->max_advance_width * m.scale));
    } else {
      // No font file at all: text takes its room but shows nothing.
      height = h > 0 ? h : -h;
      ascent = height * 4 / 5;
      descent = height - ascent;
      average_char_width = max_char_width = std::max(1, height / 2);
    }
  }
  ~FtFont() override {
    primary_.close();
    fallback_.close();
  }

  const Glyph& glyph_for(uint32_t codepoint) override {
    // Text is Windows ANSI, so almost every character is below 256: those
    // are found by their number, the rest in the map.
    if (codepoint < kDirect) {
      if (const Glyph* g = direct_[codepoint]) return *g;
      return *(direct_[codepoint] = &render(codepoint));
    }
    return render(codepoint);
  }

 private:
  const Glyph& render(uint32_t codepoint) {
    auto it = cache_.find(codepoint);
    if (it != cache_.end()) return it->second;
    if (codepoint == ' ' && segment_cells_) {
      // A segment display gives a blank the cell of a digit; the font's own
      // narrow space would let the next text run into this one.
      Glyph blank;
      blank.advance = glyph_for('0').advance;
      return cache_[codepoint] = blank;
    }
    if (codepoint == 'D' && segment_cells_) return cache_[codepoint] = segment_d();
    Glyph& g = cache_[codepoint];
    SizedFace* f = primary_.has(codepoint)    ? &primary_
                    : fallback_.has(codepoint) ? &fallback_
                                               : nullptr;
    if (!f) {
      g.advance = codepoint < 0x20 ? 0 : average_char_width;
      return g;
    }
    if (FT_Load_Char(f->face, codepoint, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      g.advance = average_char_width;
      return g;
    }
    const FT_GlyphSlot slot = f->face->glyph;
    g.advance = int32_t((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    // A fallback face shares the primary's baseline.
    g.top = slot->bitmap_top;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
      g.width = int32_t(bm.width);
      g.rows = int32_t(bm.rows);
      g.coverage.resize(size_t(g.width) * size_t(g.rows));
      for (int32_t r = 0; r < g.rows; ++r)
        std::copy_n(bm.buffer + ptrdiff_t(r) * bm.pitch, g.width,
                    g.coverage.begin() + ptrdiff_t(r) * g.width);
    }
    // A segment display lights a "1" with its right-hand segments only, so
    // "121.90" would read "12 1.90": a narrow figure stands in the middle of
    // its cell. A point has no cell of its own and keeps its place.
    if (segment_cells_ && f == &primary_ && g.advance > 0 && g.width > 0 && g.width * 2 < g.advance)
      g.left = (g.advance - g.width) / 2;
    return g;
  }

  // The segment face's own "D" lights the middle verticals instead of the
  // left ones and reads as a "0" or a "]" ("DIS", "DTK" on the navigator):
  // this one is its "O" with the right-hand corners cut across by a stroke
  // of the segments' own thickness, a D as such displays draw it.
  Glyph segment_d() {
    Glyph d = glyph_for('O');
    const int32_t w = d.width, h = d.rows;
    if (w < 4 || h < 4) return d;
    int32_t first = 0, run = 0;
    const size_t mid = size_t(h / 2) * size_t(w);
    while (first < w && d.coverage[mid + size_t(first)] < 128) ++first;
    while (first + run < w && d.coverage[mid + size_t(first + run)] >= 128) ++run;
    const double stroke = std::max(1, run);
    const double cut = std::max(stroke * 2.5, std::min(w, h) / 2.2);
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c) {
        const double corner = double(w - 1 - c) + double(std::min(r, h - 1 - r));
        uint8_t& px = d.coverage[size_t(r) * size_t(w) + size_t(c)];
        if (corner < cut - stroke * 1.4)
          px = 0;
        else if (corner < cut)
          px = 255;
      }
    return d;
  }

  // The fallback face is sized to the primary's cell so both share one line.
  int32_t height_of(int32_t h) const { return h > 0 ? h : primary_.ascent + primary_.descent; }

  SizedFace primary_, fallback_;
  bool segment_cells_ = false;
  std::map<uint32_t, Glyph> cache_;  // nodes stay put, so direct_ may point into it
  static constexpr uint32_t kDirect = 256;
  const Glyph* direct_[kDirect] = {};
};

using FontKey = std::tuple<std::string, int32_t, int>;

std::map<FontKey, std::weak_ptr<FontInstance>>& font_cache() {
  static std::map<FontKey, std::weak_ptr<FontInstance>> cache;
  return cache;
}

// The fonts asked for last stay open after their last handle is deleted, as
// the system keeps a deleted font's face and glyphs: a gauge that creates its
// fonts for each draw and deletes them after it would otherwise open the
// files, size the faces and render every Glyph again at every draw.
constexpr size_t kRecentFonts = 16;
std::deque<std::shared_ptr<FontInstance>>& recent_fonts() {
  static std::deque<std::shared_ptr<FontInstance>> recent;
  return recent;
}
void keep_recent(const std::shared_ptr<FontInstance>& font) {
  auto& recent = recent_fonts();
  if (!recent.empty() && recent.front() == font) return;
  if (auto it = std::find(recent.begin(), recent.end(), font); it != recent.end()) recent.erase(it);
  recent.push_front(font);
  if (recent.size() > kRecentFonts) recent.pop_back();
}

}  // namespace

std::shared_ptr<FontInstance> open_font(const std::string& face, int32_t height, int32_t weight) {
  std::string lower = face;
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  const FontKey key{lower, height, int(class_of(weight))};
  auto& cache = font_cache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto live = it->second.lock()) {
      keep_recent(live);
      return live;
    }
  }
  // Forget fonts nobody holds any more, so the cache stays as small as the
  // set of fonts in use.
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second.expired() ? cache.erase(it) : ++it;
  auto font = std::make_shared<FtFont>(face, height, weight);
  cache[key] = font;
  keep_recent(font);
  return font;
}

uint32_t cp1252_to_unicode(uint8_t c) {
  static constexpr uint16_t k80[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c;
}

}  // namespace plat_draw_portable
