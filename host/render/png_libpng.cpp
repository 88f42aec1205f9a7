// PNG output on the Linux bench through libpng (the Windows bench encodes
// with the system's imaging component, png_wic.cpp).
#include <png.h>

#include <cstdio>
#include <memory>

#include "host/render/render.h"

namespace bench::render {

bool write_png(const Image& image, const std::string& path) {
  if (image.empty()) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static_assert(sizeof(Rgba) == 4);
  for (int y = 0; y < image.height(); ++y) {
    auto row = reinterpret_cast<png_const_bytep>(&image.at(0, y));
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // A write the system could not finish shows at the flush or the close.
  const bool flushed = std::fflush(file.get()) == 0;
  return std::fclose(file.release()) == 0 && flushed;
}

}  // namespace bench::render
