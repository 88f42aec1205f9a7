// Callout files built byte by byte: sound ones in PCM and IMA ADPCM, and
// damaged ones.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tp_fixture {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put_id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A chunk whose size field says `declared` (the truth unless given), padded.
inline Bytes chunk(const char* id, const Bytes& body, int64_t declared = -1) {
  Bytes b;
  put_id(b, id);
  put32(b, declared < 0 ? uint32_t(body.size()) : uint32_t(declared));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

inline Bytes riff(const Bytes& body, const char* form = "WAVE") {
  Bytes b;
  put_id(b, "RIFF");
  put32(b, uint32_t(body.size() + 4));
  put_id(b, form);
  return b + body;
}

// The 16 bytes every "fmt " chunk starts with.
inline Bytes fmt_head(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t block_align,
                      uint16_t bits) {
  Bytes f;
  put16(f, tag);
  put16(f, channels);
  put32(f, rate);
  put32(f, rate * block_align);
  put16(f, block_align);
  put16(f, bits);
  return f;
}

inline Bytes pcm_fmt(uint16_t channels, uint16_t bits, uint32_t rate = 11025) {
  return fmt_head(1, channels, rate, uint16_t(channels * bits / 8), bits);
}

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

inline Bytes samples(size_t n) {
  Bytes s(n);
  for (size_t i = 0; i < n; ++i) s[i] = uint8_t(0x80 + (i * 37) % 64);
  return s;
}

inline Bytes wav(const Bytes& fmt, const Bytes& data, int64_t declared_data = -1) {
  return riff(chunk("fmt ", fmt) + chunk("data", data, declared_data));
}

inline bool write_file(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector may have no storage at all: write nothing then.
  bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace tp_fixture
