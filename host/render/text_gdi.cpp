// String element text on the Windows bench: GDI lays it out and rasterises
// it, so the box, the flags and the font are the system's own. The text is
// drawn white on black into a memory bitmap and read back as coverage.
#include <windows.h>

#include <algorithm>

#include "host/render/text.h"

namespace bench::render::detail {

bool text_coverage(const TextRequest& request, std::vector<uint8_t>& mask) {
  mask.clear();
  const int w = request.box_width, h = request.box_height;
  if (w <= 0 || h <= 0) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    DeleteDC(dc);
    return false;
  }
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  // A positive height asks for a cell (ascent + descent) of h pixels: a
  // string's font fills its box.
  auto make_font = [&](int height) {
    return CreateFontA(height, 0, 0, 0, request.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH, request.face.c_str());
  };
  HFONT font = make_font(h);
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  std::string text = request.text;
  // A line wider than its box is drawn at the smaller size that fits, as on
  // the Linux bench.
  if (font) {
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = (request.format & 0x20) ? text.size() : text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      SIZE extent{};
      if (end > start && GetTextExtentPoint32A(dc, text.c_str() + start, int(end - start), &extent))
        widest = std::max<int>(widest, extent.cx);
      start = end + 1;
    }
    if (widest > w) {
      HFONT smaller = make_font(std::max(1, int(int64_t(h) * w / widest)));
      if (smaller) {
        SelectObject(dc, smaller);
        DeleteObject(font);
        font = smaller;
      }
    }
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT box{0, 0, w, h};
  DrawTextA(dc, text.c_str(), int(text.size()), &box, request.format & 0x2F);
  GdiFlush();
  mask.resize(size_t(w) * size_t(h));
  const auto* px = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < mask.size(); ++i)
    mask[i] = std::max({px[i * 4], px[i * 4 + 1], px[i * 4 + 2]});
  if (old_font) SelectObject(dc, old_font);
  if (font) DeleteObject(font);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return true;
}

}  // namespace bench::render::detail
