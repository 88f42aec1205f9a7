// Default drawing surfaces of the bench environments (host/environment.h).
#include "host/environment.h"

#if defined(_WIN32)
#include <windows.h>

#include <map>
#endif

namespace bench {

#if defined(_WIN32)
namespace {

// A memory device context over a top-down 32-bit DIB section.
struct GdiSurface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  void* bits = nullptr;
  int32_t width = 0, height = 0;
};

std::map<HDC, GdiSurface>& gdi_surfaces() {
  static std::map<HDC, GdiSurface> surfaces;
  return surfaces;
}

}  // namespace

void* Environment::create_surface(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return nullptr;
  GdiSurface s;
  s.width = width;
  s.height = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  s.dc = CreateCompatibleDC(nullptr);
  if (!s.dc) return nullptr;
  s.bitmap = CreateDIBSection(s.dc, &info, DIB_RGB_COLORS, &s.bits, nullptr, 0);
  if (!s.bitmap || !s.bits) {
    DeleteDC(s.dc);
    return nullptr;
  }
  s.old = SelectObject(s.dc, s.bitmap);
  gdi_surfaces()[s.dc] = s;
  return s.dc;
}

void Environment::release_surface(void* context) {
  auto it = gdi_surfaces().find(static_cast<HDC>(context));
  if (it == gdi_surfaces().end()) return;
  GdiSurface& s = it->second;
  SelectObject(s.dc, s.old);
  DeleteObject(s.bitmap);
  DeleteDC(s.dc);
  gdi_surfaces().erase(it);
}

bool Environment::surface_pixels(void* context, std::vector<uint8_t>& rgba) {
  rgba.clear();
  auto it = gdi_surfaces().find(static_cast<HDC>(context));
  if (it == gdi_surfaces().end()) return false;
  const GdiSurface& s = it->second;
  GdiFlush();
  size_t n = size_t(s.width) * size_t(s.height);
  rgba.resize(n * 4);
  auto* src = static_cast<const uint8_t*>(s.bits);  // blue, green, red, unused
  for (size_t i = 0; i < n; ++i) {
    rgba[i * 4 + 0] = src[i * 4 + 2];
    rgba[i * 4 + 1] = src[i * 4 + 1];
    rgba[i * 4 + 2] = src[i * 4 + 0];
    rgba[i * 4 + 3] = 255;
  }
  return true;
}

// The module calls GDI itself; seeing its texts takes an import hook, which is
// the Windows environment's to add.
std::vector<DrawnText> Environment::take_surface_texts(void*) { return {}; }

#else

// Elsewhere only an environment that owns a drawing backend offers surfaces.
void* Environment::create_surface(int32_t, int32_t) { return nullptr; }
void Environment::release_surface(void*) {}
bool Environment::surface_pixels(void*, std::vector<uint8_t>& rgba) {
  rgba.clear();
  return false;
}
std::vector<DrawnText> Environment::take_surface_texts(void*) { return {}; }

#endif

}  // namespace bench
