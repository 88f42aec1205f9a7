// Text of string elements as a coverage mask the size of the element's box,
// laid out like DrawText lays out a string in a rectangle. Linux rasterises
// with FreeType (text_freetype.cpp), Windows with GDI itself (text_gdi.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench::render::detail {

struct TextRequest {
  std::string face;                   // the element's font face name, e.g. "ARIAL"
  int32_t weight = 400;               // 400 normal, 700 bold
  int box_width = 0, box_height = 0;  // canvas pixels; also the font's cell height
  uint32_t format = 0;                // DrawText bits: 0x1 centre, 0x2 right, 0x4 vertical
                                      // centre, 0x8 bottom, 0x20 single line
  std::string text;
};

// Coverage 0..255 per box pixel, row by row; false when no font could be
// used (the mask is then left empty).
bool text_coverage(const TextRequest& request, std::vector<uint8_t>& mask);

}  // namespace bench::render::detail
