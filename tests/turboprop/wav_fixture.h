// Callout files built byte by byte (tests/support/riff_bytes.h): sound ones in
// PCM and IMA ADPCM, and damaged ones.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/riff_bytes.h"

namespace tp_fixture {

using namespace riff_bytes;

// IMA ADPCM, mono, 256-byte blocks of 505 samples (extra: samples per block).
inline Bytes ima_fmt(uint32_t rate = 11025) {
  Bytes f = fmt_head(0x11, 1, rate, 256, 4);
  put16(f, 2);
  put16(f, 505);
  return f;
}

// Blocks whose header sample is 1000 and step index 0, codes alternating.
inline Bytes ima_blocks(size_t whole, size_t partial_bytes = 0) {
  Bytes d;
  for (size_t n = 0; n < whole; ++n) {
    put16(d, 1000);
    d.push_back(0);
    d.push_back(0);
    for (int i = 0; i < 252; ++i) d.push_back(uint8_t(i & 1 ? 0x17 : 0x9A));
  }
  d.resize(d.size() + partial_bytes, 0x33);
  return d;
}

inline bool write_file(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector may have no storage at all: write nothing then.
  bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tp_fixture
