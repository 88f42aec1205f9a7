// Draws a gauge's element chain to an RGBA canvas, as the panel host shows it.
//
// The renderer reads the element records in place (the same bytes the module
// defines) and the bitmaps of the module, and takes each element's values for
// the frame from the caller, who got them from the element callbacks. It never
// calls into a module. Pure black in a bitmap is the transparent colour: each
// element is drawn over the ones before it, in chain order, and only its
// non-black pixels land. See docs/rendering.md for the geometry of each kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"

namespace bench::render {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {});
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  Rgba& at(int x, int y) { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const Rgba& at(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

// The transparent colour of every bitmap.
inline bool is_transparent_colour(Rgba c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// A Windows bitmap: a .bmp file, or a BITMAP resource, which is the same
// without the 14-byte file header. Reads uncompressed 1, 4 and 8-bit palette
// pictures and 16, 24 and 32-bit colour, bottom-up or top-down. Every pixel
// comes out opaque (a = 255), black included. A damaged or unsupported bitmap
// gives an empty image.
Image decode_bmp(const void* data, size_t size);
Image load_bmp_file(const std::string& path);

// A module's bitmap by resource number, or null when it has none.
using BitmapSource = std::function<const Image*(uint32_t id)>;

// Decodes each bitmap once, from the bytes a loader finds: a Linux module's
// gauge_resource_table, a DLL's BITMAP resources, or files.
class BitmapCache {
 public:
  struct Bytes {
    const void* data = nullptr;
    size_t size = 0;
  };
  // The bytes need to stay valid only until the loader is called again.
  using Loader = std::function<Bytes(uint32_t id)>;

  explicit BitmapCache(Loader loader);
  // Files named "<id>.bmp" or "<id>_<word>.bmp" in `folder` and below it.
  static BitmapCache from_folder(const std::string& folder);
  // The BITMAP entries of a Linux module's resource table (the array its
  // symbol gauge_resource_table names, platform/resource_table.h).
  static BitmapCache from_resource_table(const void* gauge_resource_table);
#if defined(_WIN32)
  // The RT_BITMAP resources of a loaded module (an HMODULE; a DLL loaded as
  // a data file serves too).
  static BitmapCache from_module_resources(void* module);
#endif

  const Image* get(uint32_t id);
  // A source bound to this cache; the cache must outlive it.
  BitmapSource source() {
    return [this](uint32_t id) { return get(id); };
  }

 private:
  Loader loader_;
  std::map<uint32_t, Image> decoded_;  // an empty image: the loader had nothing
};

// An element's values for one frame: what its callbacks returned, or its
// token's value where it has no callback.
struct ElementValues {
  double value = 0.0;       // icon: picture index; needle: dial value (degrees without a table)
  double x = 0.0, y = 0.0;  // slider, moving image and sprite axes
  double rotation = 0.0;    // sprite
};

struct Frame {
  // Null, or returning zeros: every element at its rest position, icons at
  // their first picture.
  std::function<ElementValues(const gf::Element&)> values;
  // Null: the text in the element's own host-owned buffer (StringElement::text).
  std::function<std::string(const gf::StringElement&)> text;
};

// One placement of a gauge on a canvas.
struct GaugeView {
  const gf::Element* first = nullptr;  // entry 0 of the gauge header's element list
  const BitmapSource* bitmaps = nullptr;
  const Frame* frame = nullptr;  // null: all values zero
  int x = 0, y = 0;              // top-left corner on the canvas
  // Placement size in canvas pixels. 0 width: the gauge's own size; 0 height:
  // the width's scale on both axes, as a panel configuration that gives only
  // a width places a gauge.
  int width = 0, height = 0;
};

// What one element put on the canvas, for tests and scenario checks.
struct DrawnElement {
  const gf::Element* element = nullptr;
  uint32_t bitmap = gf::kNoBitmap;               // the picture drawn (strings: none)
  int left = 0, top = 0, right = 0, bottom = 0;  // canvas box, clipped, right/bottom exclusive
  std::string text;                              // strings
};

// The gauge's own size in pixels: the size of its first element's bitmap.
// False when that bitmap is missing.
bool natural_size(const gf::Element* first, const BitmapSource& bitmaps, int& width, int& height);

// Draws every element of the chain that is not hidden, clipped to the
// placement. Missing bitmaps, null pointers and odd values draw nothing.
void draw_gauge(Image& canvas, const GaugeView& view, std::vector<DrawnElement>* drawn = nullptr);

// One gauge on a transparent canvas of its placement size (its own size times
// `scale`).
Image render_gauge(const gf::Element* first, const BitmapSource& bitmaps, const Frame& frame,
                   double scale = 1.0, std::vector<DrawnElement>* drawn = nullptr);

// A panel window: several placements over a backdrop colour (empty beyond 16384
// pixels a side, as is a gauge drawn larger than that).
Image render_window(int width, int height, const std::vector<GaugeView>& views,
                    Rgba backdrop = {0, 0, 0, 255});

// The image as an 8-bit RGBA PNG file, alpha kept; false when the image is
// empty or the file cannot be made or written. libpng on Linux, the system's
// imaging component on Windows: both benches write every picture.
bool write_png(const Image& image, const std::string& path);

}  // namespace bench::render
