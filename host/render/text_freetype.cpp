// String element text through FreeType, with the fonts Debian ships: the
// faces the modules name map to DejaVu and DSEG files (docs/rendering.md).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "host/render/text.h"

namespace bench::render::detail {
namespace {

struct FaceFiles {
  const char* name;
  const char* regular;
  const char* bold;
};

constexpr FaceFiles kFaces[] = {
    {"ARIAL", "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf"},
    // The liquid-crystal readouts: 14 segments, so letters read too.
    {"QUARTZ", "dseg/DSEG14Classic-Regular.ttf", "dseg/DSEG14Classic-Bold.ttf"},
    {"COURIER NEW", "dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf"},
};
constexpr FaceFiles kFallback = {"", "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf"};
constexpr const char* kFontRoots[] = {"/usr/share/fonts/truetype/", "/usr/local/share/fonts/"};

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One FreeType library and one face per file for the life of the process;
// the bench draws from one thread, the lock only keeps a test runner honest.
class Fonts {
 public:
  ~Fonts() {
    for (auto& [path, face] : faces_)
      if (face) FT_Done_Face(face);
    if (library_) FT_Done_FreeType(library_);
  }
  std::mutex lock;

  FT_Face face_for(const std::string& name, int32_t weight) {
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return nullptr;
    }
    const std::string key = upper(name);
    const FaceFiles* files = &kFallback;
    for (const FaceFiles& f : kFaces)
      if (key == f.name) files = &f;
    const bool bold = weight >= 600;
    for (const FaceFiles* f : {files, &kFallback}) {
      if (FT_Face face = open(bold ? f->bold : f->regular)) return face;
      if (FT_Face face = open(f->regular)) return face;
    }
    return nullptr;
  }

 private:
  FT_Face open(const char* file) {
    for (const char* root : kFontRoots) {
      const std::string path = std::string(root) + file;
      auto it = faces_.find(path);
      if (it == faces_.end()) {
        FT_Face face = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) face = nullptr;
        it = faces_.emplace(path, face).first;
      }
      if (it->second) return it->second;
    }
    return nullptr;
  }

  FT_Library library_ = nullptr;
  std::map<std::string, FT_Face> faces_;
};

Fonts& fonts() {
  static Fonts instance;
  return instance;
}

std::vector<std::string> lines_of(const std::string& text, bool single_line) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (single_line) continue;  // DrawText shows no break on a single line
      lines.emplace_back();
      continue;
    }
    lines.back() += c;
  }
  return lines;
}

}  // namespace

bool text_coverage(const TextRequest& request, std::vector<uint8_t>& mask) {
  mask.clear();
  if (request.box_width <= 0 || request.box_height <= 0) return false;
  std::lock_guard<std::mutex> hold(fonts().lock);
  FT_Face face = fonts().face_for(request.face, request.weight);
  if (!face) return false;

  // A GDI font of height -h has the em h; a box's font fills the box with its
  // cell (ascent + descent), as the host sizes string fonts.
  const double cell_units = double(face->ascender - face->descender);
  const double units_per_em = face->units_per_EM ? double(face->units_per_EM) : cell_units;
  double em = request.box_height * units_per_em / (cell_units > 0 ? cell_units : 1.0);
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64.0)), 72, 72) != 0) return false;

  const int w = request.box_width, h = request.box_height;
  mask.assign(size_t(w) * size_t(h), 0);
  const bool single = (request.format & 0x20) != 0;
  const std::vector<std::string> lines = lines_of(request.text, single);

  // The faces standing in for the panel's display fonts are wider than the
  // ones the windows were drawn for: a line that would overrun its box is
  // drawn smaller, so a seven-digit frequency stays readable in its window.
  long widest26 = 0;
  for (const std::string& line : lines) {
    long width26 = 0;
    for (unsigned char c : line)
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width26 += face->glyph->advance.x;
    widest26 = std::max(widest26, width26);
  }
  if (widest26 > long(w) * 64) {
    em *= double(w) * 64.0 / double(widest26);
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::max(1L, std::lround(em * 64.0))), 72, 72) != 0)
      return false;
  }
  const double scale = em / units_per_em;
  // A smaller font keeps its place: centred in the box's own line height.
  const int cell = int(std::lround(cell_units * scale));
  const int ascent = int(std::lround(face->ascender * scale)) + (request.box_height - cell) / 2;
  const int line_height = request.box_height;
  const bool segment_face = face->family_name && std::strncmp(face->family_name, "DSEG", 4) == 0;

  int top = 0;
  if (single) {
    if (request.format & 0x8)
      top = h - line_height;
    else if (request.format & 0x4)
      top = (h - line_height) / 2;
  }
  for (const std::string& line : lines) {
    // Advance widths first, for the alignment.
    long width26 = 0;
    for (unsigned char c : line) {
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width26 += face->glyph->advance.x;
    }
    const int line_width = int((width26 + 32) / 64);
    int pen = 0;
    if (request.format & 0x1)
      pen = (w - line_width) / 2;
    else if (request.format & 0x2)
      pen = w - line_width;
    long pen26 = long(pen) * 64;
    const int baseline = top + ascent;
    for (unsigned char c : line) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& b = g->bitmap;
      int gx = int((pen26 + 32) / 64) + g->bitmap_left;
      // A segment face lights a "1" with its right-hand segments only, so
      // "121.90" reads as "12 1.90": a narrow figure is centred in its cell.
      // Its point has no width of its own and keeps its place.
      const int advance = int((g->advance.x + 32) / 64);
      if (segment_face && advance > 0 && int(b.width) * 2 < advance)
        gx = int((pen26 + 32) / 64) + (advance - int(b.width)) / 2;
      const int gy = baseline - g->bitmap_top;
      for (unsigned row = 0; row < b.rows; ++row) {
        const int y = gy + int(row);
        if (y < 0 || y >= h) continue;
        for (unsigned col = 0; col < b.width; ++col) {
          const int x = gx + int(col);
          if (x < 0 || x >= w) continue;
          uint8_t v;
          if (b.pixel_mode == FT_PIXEL_MODE_MONO)
            v = (b.buffer[row * b.pitch + col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
          else
            v = b.buffer[row * b.pitch + col];
          uint8_t& m = mask[size_t(y) * size_t(w) + size_t(x)];
          m = std::max(m, v);
        }
      }
      pen26 += g->advance.x;
    }
    top += line_height;
    if (top >= h) break;
  }
  return true;
}

}  // namespace bench::render::detail
