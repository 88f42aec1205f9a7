// Fonts of the portable drawing surface: face names to font files, FreeType
// rasterising, cell metrics in the GDI sense, and a Glyph cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat_draw_portable {

struct Glyph {
  int32_t left = 0;  // bitmap origin relative to the pen position
  int32_t top = 0;   // rows above the baseline
  int32_t width = 0, rows = 0;
  int32_t advance = 0;            // whole pixels, as GDI advances
  std::vector<uint8_t> coverage;  // width x rows, 0..255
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
};

// The font for a face name, cell height (CreateFont's sign rules) and weight.
// Shared: equal requests get the same instance.
std::shared_ptr<FontInstance> open_font(const std::string& face, int32_t height, int32_t weight);

// Windows ANSI (code page 1252) to Unicode.
uint32_t cp1252_to_unicode(uint8_t c);

}  // namespace plat_draw_portable
