// RIFF images built byte by byte for the sound and file suites of every
// module and of the platform backends: sound ones, and ones damaged on purpose
// (a size field that lies, a missing pad byte, a chunk cut short).
#pragma once

#include <cstdint>
#include <vector>

namespace riff_bytes {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put_id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }
inline void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline Bytes operator+(Bytes a, const Bytes& b) {
  append(a, b);
  return a;
}

// A chunk with `declared` as its size field (the real size unless given) and
// the pad byte after odd data unless `pad` is false.
inline Bytes chunk(const char* id, const Bytes& data, int64_t declared = -1, bool pad = true) {
  Bytes b;
  put_id(b, id);
  put32(b, declared < 0 ? uint32_t(data.size()) : uint32_t(declared));
  append(b, data);
  if (pad && (data.size() & 1)) b.push_back(0);
  return b;
}

// A RIFF chunk of the given form holding `body`.
inline Bytes riff(const char* form, const Bytes& body, int64_t declared = -1) {
  Bytes data;
  put_id(data, form);
  append(data, body);
  return chunk("RIFF", data, declared, false);
}
inline Bytes wave(const Bytes& body) { return riff("WAVE", body); }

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

// A PCM "fmt " body: 16 bytes, or 18 with the extra-size word.
inline Bytes pcm_format(uint16_t channels, uint32_t rate, uint16_t bits, bool with_extra = false) {
  Bytes f = fmt_head(1, channels, rate, uint16_t(channels * bits / 8), bits);
  if (with_extra) put16(f, 0);
  return f;
}

// A WAVE file of a "fmt " and a "data" chunk; `declared_data` may lie.
inline Bytes wav(const Bytes& fmt, const Bytes& data, int64_t declared_data = -1) {
  return wave(chunk("fmt ", fmt) + chunk("data", data, declared_data));
}

// A WAVE file that ends four bytes into a "fmt " chunk that says 16, and
// whose RIFF size says it holds nothing.
inline Bytes fmt_cut_short() {
  Bytes b = wave({});
  put_id(b, "fmt ");
  put32(b, 16);
  put16(b, 1);
  put16(b, 1);
  return b;
}

// 8-bit PCM samples near the middle of the range, never silent.
inline Bytes pcm8_samples(size_t n) {
  Bytes s(n);
  for (size_t i = 0; i < n; ++i) s[i] = uint8_t(0x80 + (i * 37) % 64);
  return s;
}

}  // namespace riff_bytes
