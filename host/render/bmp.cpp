// Windows bitmap reading, for files and for BITMAP resources (which lack the
// file header). Every size and offset in the headers is checked against the
// bytes actually there before a pixel is read.
#include <cstring>
#include <fstream>
#include <iterator>

#include "host/render/render.h"

namespace bench::render {
namespace {

// At this bound a decoded image holds at most 16384 * 16384 = 2^28 pixels, and the per-row bit and
// byte arithmetic below fits in 32 bits.
constexpr int32_t kMaxSide = 16384;

// Builds the value byte by byte, lowest first, so p needs no alignment; the caller must already
// have checked that four bytes are there.
uint32_t u32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// Position and width of a colour mask's bits, to scale a channel to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  uint8_t get(uint32_t pixel) const {
    if (!mask) return 0;
    // The product is taken in 64 bits because a mask may be up to 32 bits wide. For a 5-bit
    // channel (max 31), 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    return uint8_t(uint64_t((pixel & mask) >> shift) * 255u / max);
  }
};
Channel channel(uint32_t mask) {
  Channel c;
  c.mask = mask;
  // A zero mask has no set bit to stop the loop below. It leaves max at 0, which get() never
  // divides by, as it returns early for such a channel.
  if (!mask) return c;
  while (!((mask >> c.shift) & 1u)) ++c.shift;
  // For 0x03E0 the shift is 5 and max is 31.
  c.max = mask >> c.shift;
  return c;
}

}  // namespace

Image::Image(int width, int height, Rgba fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.assign(size_t(width) * size_t(height), fill);
}

Image decode_bmp(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!bytes) return {};
  size_t dib = 0;
  bool has_file_header = false;
  uint32_t pixel_offset = 0;
  // Without the signature the data is taken to start at the bitmap header, as a resource does.
  if (size >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
    has_file_header = true;
    pixel_offset = u32(bytes + 10);
    dib = 14;
  }
  // Twelve bytes cover the smallest header, and passing this test keeps size - dib below from
  // wrapping.
  if (size < dib + 12) return {};
  const unsigned char* h = bytes + dib;
  const uint32_t header_size = u32(h);
  if (header_size < 12 || header_size > size - dib) return {};

  int32_t width, height;
  uint16_t planes, bits;
  uint32_t compression = 0, colours_used = 0;
  size_t palette_entry = 4;
  if (header_size == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
    width = u16(h + 4);
    // The sign is kept so that a negative height means top-down rows here too.
    height = int16_t(u16(h + 6));
    planes = u16(h + 8);
    bits = u16(h + 10);
    palette_entry = 3;
  } else {
    // Fields up to byte 35 are read next, so lengths between 12 and 40 are turned away.
    if (header_size < 40) return {};
    width = int32_t(u32(h + 4));
    height = int32_t(u32(h + 8));
    planes = u16(h + 12);
    bits = u16(h + 14);
    compression = u32(h + 16);
    colours_used = u32(h + 32);
  }
  const bool top_down = height < 0;
  // This value has no positive counterpart in 32 bits, so it must be rejected before the negation.
  if (height == INT32_MIN) return {};
  if (top_down) height = -height;
  if (planes != 1 || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};

  // Colour masks: fixed for plain 16 and 32-bit, given after a 40-byte header
  // or inside a larger one for BI_BITFIELDS.
  size_t after_header = dib + header_size;
  Channel red, green, blue;
  if (bits == 16) {
    red = channel(0x7C00), green = channel(0x03E0), blue = channel(0x001F);
  } else if (bits == 32) {
    red = channel(0xFF0000), green = channel(0xFF00), blue = channel(0xFF);
  }
  if (compression == 3 && (bits == 16 || bits == 32)) {
    const unsigned char* m;
    // A header this long holds the three masks itself, at bytes 40 to 51; otherwise they follow it
    // and push the palette and pixels 12 bytes on.
    if (header_size >= 52) {
      m = h + 40;
    } else {
      if (size < after_header + 12) return {};
      m = bytes + after_header;
      after_header += 12;
    }
    red = channel(u32(m)), green = channel(u32(m + 4)), blue = channel(u32(m + 8));
  } else if (compression != 0) {
    return {};  // run-length and embedded formats: no gauge bitmap uses them
  }

  std::vector<Rgba> palette;
  if (bits <= 8) {
    const uint32_t most = 1u << bits;
    uint32_t count = colours_used ? colours_used : most;
    // A pixel of this depth cannot index past 2^bits entries, so a larger declared count is cut to
    // that.
    if (count > most) count = most;
    // Dividing the bytes left, rather than multiplying the count, avoids overflow in the check.
    if (size < after_header || (size - after_header) / palette_entry < count) return {};
    for (uint32_t i = 0; i < count; ++i) {
      const unsigned char* p = bytes + after_header + i * palette_entry;
      // Entries are stored blue, green, red; a fourth byte, where present, is ignored.
      palette.push_back({p[2], p[1], p[0], 255});
    }
    after_header += count * palette_entry;
  }

  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
  const uint64_t pixel_bytes = stride * uint64_t(height);
  const uint64_t start = has_file_header ? pixel_offset : after_header;
  // Testing start first keeps size - start from wrapping; after this, each row read in the loop
  // lies inside the data.
  if (start > size || pixel_bytes > size - start) return {};

  Image image(width, height);
  for (int32_t row = 0; row < height; ++row) {
    const unsigned char* line = bytes + start + stride * uint64_t(row);
    // Bottom-up storage is flipped here: with height 3, stored row 0 becomes y = 2.
    const int y = top_down ? row : height - 1 - row;
    for (int32_t x = 0; x < width; ++x) {
      Rgba c{0, 0, 0, 255};
      if (bits <= 8) {
        const uint32_t bit = uint32_t(x) * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 gives bit 12: byte 1,
        // shift 8 - 4 - 4 = 0, the low half.
        const uint32_t index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // An index beyond a short palette stays opaque black.
        if (index < palette.size()) c = palette[index];
      } else if (bits == 24) {
        const unsigned char* p = line + x * 3;
        c = {p[2], p[1], p[0], 255};
      } else {
        const uint32_t v = bits == 16 ? u16(line + x * 2) : u32(line + x * 4);
        c = {red.get(v), green.get(v), blue.get(v), 255};
      }
      image.at(x, y) = c;
    }
  }
  return image;
}

Image load_bmp_file(const std::string& path) {
  // Opening at the end lets tellg() report the size; the seek back to 0 must come before the read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  // Read in one go: a panel background is megabytes.
  const std::streamoff size = in.tellg();
  // A failed tellg() returns -1, so this catches that as well as an empty file.
  if (size <= 0) return {};
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return decode_bmp(bytes.data(), bytes.size());
}

}  // namespace bench::render
