// Reading Windows bitmaps: the layouts the modules' resources use, and
// damaged data, which must give an empty image and never a read past the end.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/render/render.h"

using bench::render::decode_bmp;
using bench::render::Image;
using bench::render::Rgba;

namespace {

void put32(std::vector<unsigned char>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<unsigned char>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

struct BmpSpec {
  int width, height;  // negative height: top-down rows
  int bits;           // 8 or 24
  bool file_header;
};

// Pixel (x, y), counted from the top row, has colour index x + 3 y; in
// 24-bit files that index is spelled out as the colour (10 i, 20 i, 30 i).
Rgba colour_of(int index) {
  return {uint8_t(10 * index), uint8_t(20 * index), uint8_t(30 * index), 255};
}

std::vector<unsigned char> make_bmp(const BmpSpec& s) {
  const int h = s.height < 0 ? -s.height : s.height;
  const int stride = ((s.width * s.bits + 31) / 32) * 4;
  const int palette = s.bits == 8 ? 16 : 0;
  std::vector<unsigned char> info;
  put32(info, 40);
  put32(info, uint32_t(s.width));
  put32(info, uint32_t(s.height));
  put16(info, 1);
  put16(info, uint16_t(s.bits));
  put32(info, 0);
  put32(info, uint32_t(stride * h));
  put32(info, 2835);
  put32(info, 2835);
  put32(info, uint32_t(palette));
  put32(info, 0);
  for (int i = 0; i < palette; ++i) {
    const Rgba c = colour_of(i);
    info.push_back(c.b);
    info.push_back(c.g);
    info.push_back(c.r);
    info.push_back(0);
  }
  for (int row = 0; row < h; ++row) {
    const int y = s.height < 0 ? row : h - 1 - row;
    std::vector<unsigned char> line(size_t(stride), 0xEE);  // padding is not pixels
    for (int x = 0; x < s.width; ++x) {
      const int index = x + 3 * y;
      if (s.bits == 8) {
        line[size_t(x)] = uint8_t(index);
      } else {
        const Rgba c = colour_of(index);
        line[size_t(x) * 3] = c.b;
        line[size_t(x) * 3 + 1] = c.g;
        line[size_t(x) * 3 + 2] = c.r;
      }
    }
    info.insert(info.end(), line.begin(), line.end());
  }
  if (!s.file_header) return info;
  std::vector<unsigned char> file = {'B', 'M'};
  put32(file, uint32_t(14 + info.size()));
  put32(file, 0);
  put32(file, uint32_t(14 + 40 + palette * 4));
  file.insert(file.end(), info.begin(), info.end());
  return file;
}

TEST(DecodeBmp, ReadsTheLayoutsOfFilesAndResources) {
  const BmpSpec cases[] = {
      {3, 2, 24, true}, {3, 2, 24, false}, {3, -2, 24, true}, {3, 2, 8, true},
      {3, 2, 8, false}, {3, -2, 8, false}, {1, 4, 24, false}, {5, 1, 8, true},
  };
  for (const BmpSpec& s : cases) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " " << s.bits << " bits"
                                    << (s.file_header ? " file" : " resource"));
    const auto bytes = make_bmp(s);
    const Image image = decode_bmp(bytes.data(), bytes.size());
    const int h = s.height < 0 ? -s.height : s.height;
    ASSERT_EQ(image.width(), s.width);
    ASSERT_EQ(image.height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < s.width; ++x)
        EXPECT_EQ(image.at(x, y), colour_of(x + 3 * y)) << x << "," << y;
  }
}

TEST(DecodeBmp, BlackStaysAnOpaquePixelOfTheBitmap) {
  // Transparency is the renderer's reading of black, not the decoder's.
  const auto bytes = make_bmp({2, 1, 24, false});
  const Image image = decode_bmp(bytes.data(), bytes.size());
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(image.at(0, 0), (Rgba{0, 0, 0, 255}));
}

TEST(DecodeBmp, DamagedDataGivesAnEmptyImage) {
  const auto good = make_bmp({5, 3, 24, true});
  // Every truncation of a valid file.
  for (size_t n = 0; n < good.size(); ++n) {
    const Image image = decode_bmp(good.data(), n);
    EXPECT_TRUE(image.empty()) << "truncated to " << n;
  }
  EXPECT_TRUE(decode_bmp(nullptr, 100).empty());

  struct Patch {
    const char* what;
    size_t offset;  // into the file, header included
    uint32_t value;
    int width;  // bytes written
  };
  const Patch patches[] = {
      {"info header larger than the data", 14, 100000, 4},
      {"info header too small", 14, 8, 4},
      {"zero width", 18, 0, 4},
      {"negative width", 18, 0xFFFFFFFB, 4},
      {"absurd width", 18, 0x7FFFFFFF, 4},
      {"absurd height", 22, 0x40000000, 4},
      {"most negative height", 22, 0x80000000, 4},
      {"two planes", 26, 2, 2},
      {"unknown bit depth", 28, 7, 2},
      {"run-length compression", 30, 1, 4},
      {"pixels beyond the end", 10, 0xFFFFFF00, 4},
  };
  for (const Patch& p : patches) {
    auto bytes = good;
    for (int i = 0; i < p.width; ++i) bytes[p.offset + size_t(i)] = uint8_t(p.value >> (8 * i));
    EXPECT_TRUE(decode_bmp(bytes.data(), bytes.size()).empty()) << p.what;
  }

  // A palette that claims more colours than the file holds.
  auto pal = make_bmp({3, 2, 8, false});
  pal[32] = 0xFF;
  pal[33] = 0xFF;
  EXPECT_TRUE(decode_bmp(pal.data(), pal.size()).empty());
}

TEST(DecodeBmp, PaletteIndexBeyondTheColourTableReadsAsBlack) {
  auto bytes = make_bmp({3, 1, 8, false});
  bytes[32] = 2;  // only two colours in the table, pixel 2 still says index 2
  // The table is now 2 entries long, so the pixels start 56 bytes earlier
  // than written; rebuild the layout instead of guessing.
  std::vector<unsigned char> fixed(bytes.begin(), bytes.begin() + 40 + 2 * 4);
  fixed.push_back(0);
  fixed.push_back(1);
  fixed.push_back(9);
  fixed.push_back(0);
  const Image image = decode_bmp(fixed.data(), fixed.size());
  ASSERT_EQ(image.width(), 3);
  EXPECT_EQ(image.at(1, 0), colour_of(1));
  EXPECT_EQ(image.at(2, 0), (Rgba{0, 0, 0, 255}));
}

}  // namespace
