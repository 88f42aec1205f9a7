// Fonts of the portable drawing surface: face names to font files, FreeType
// rasterising, cell metrics in the GDI sense, and a Glyph cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat_draw_portable {

// Windows ANSI (code page 1252) to Unicode.
uint32_t cp1252_to_unicode(uint8_t c);

// What the drawing surface keeps of a glyph to paint it quickly, made at its
// first use: per row, the columns [first, end) holding every covered pixel,
// and the coverage again with rows padded by zeros to a whole number of
// words, so that four pixels are read at once anywhere in a row. A copied or
// reassigned glyph starts without any, since its coverage may be about to
// change.
struct GlyphRows {
  std::vector<uint16_t> ink;  // first, end of each row
  std::vector<uint8_t> padded;
  int32_t stride = 0;

  GlyphRows() = default;
  GlyphRows(const GlyphRows&) {}
  GlyphRows& operator=(const GlyphRows&) {
    ink.clear();
    padded.clear();
    return *this;
  }
};

struct Glyph {
  int32_t left = 0;  // bitmap origin relative to the pen position
  int32_t top = 0;   // rows above the baseline
  int32_t width = 0, rows = 0;
  int32_t advance = 0;            // whole pixels, as GDI advances
  std::vector<uint8_t> coverage;  // width x rows, 0..255
  mutable GlyphRows paint;        // filled by the drawing surface
};

// A short text of one font as the drawing surface paints it: every glyph's
// coverage in one image, so that a text drawn again is blended row by row
// instead of glyph by glyph. Only texts whose glyphs cover no pixel twice are
// drawn from it (two blends of one pixel are not one blend of the sum);
// `whole` is false for the others, which go glyph by glyph.
struct TextImage {
  bool whole = false;
  uint32_t colour = 0;        // the text colour `lanes` are made for
  int32_t left = 0, top = 0;  // the image's corner from the pen's start and the baseline
  int32_t width = 0, rows = 0, stride = 0;
  int64_t advance = 0;            // the pen's move over the whole text
  std::vector<uint16_t> ink;      // first, end of each row's covered columns
  std::vector<uint8_t> coverage;  // rows of `stride`, zeros past the width
  // Each pixel's blend made ready in lanes of 16 bits, red, green, blue and
  // alpha: what the pixel under it is multiplied by, and what is added to
  // that before the division by 255. Pixels in rows of `stride`.
  std::vector<uint16_t> lanes;
};

// The texts of one font painted lately, each in its colour, in a table of
// fixed size: a text whose place is taken replaces the one there.
struct TextImages {
  static constexpr size_t kChars = 15, kSlots = 2048, kProbes = 8;
  // Past this many bytes of images, the table starts again empty.
  static constexpr size_t kBytes = size_t(4) << 20;
  size_t bytes = 0;
  struct Slot {
    uint8_t length = 0;  // 0: empty
    char text[kChars] = {};
    uint32_t colour = 0;
    TextImage image;
  };
  std::vector<Slot> slots;  // kSlots of them once a text was kept
};

class FontInstance {
 public:
  virtual ~FontInstance() = default;
  int32_t height = 0, ascent = 0, descent = 0, average_char_width = 0, max_char_width = 0;
  // The file actually drawn with (empty when no font file could be found).
  std::string file;
  // Never null; a character no face of the font has gets an empty Glyph of
  // the average width, so text keeps its place.
  virtual const Glyph& glyph_for(uint32_t codepoint) = 0;
  // Filled by the drawing surface; the glyphs they are made of never change.
  TextImages text_images;
  // The glyph of a Windows ANSI character; after its first use it is found by
  // the character's number alone (glyph_for's glyphs stay where they are).
  const Glyph& ansi(uint8_t c) {
    if (const Glyph* g = ansi_[c]) return *g;
    return *(ansi_[c] = &glyph_for(cp1252_to_unicode(c)));
  }

 private:
  const Glyph* ansi_[256] = {};
};

// The font for a face name, cell height (CreateFont's sign rules) and weight.
// Shared: equal requests get the same instance.
std::shared_ptr<FontInstance> open_font(const std::string& face, int32_t height, int32_t weight);

}  // namespace plat_draw_portable
