// Small WAV sources built in memory, sound or damaged on purpose.
#pragma once

#include <cstdint>
#include <vector>

namespace wav_fixture {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
inline void put_id(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

// A chunk with its declared size (which may lie) and its bytes, padded to even.
inline void chunk(Bytes& b, const char* id, const Bytes& body, int64_t declared = -1) {
  put_id(b, id);
  put32(b, declared < 0 ? uint32_t(body.size()) : uint32_t(declared));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
}

inline Bytes fmt_body(uint16_t channels, uint16_t block_align, int length = 16) {
  Bytes f;
  put16(f, 1);  // PCM
  put16(f, channels);
  put32(f, 22050);
  put32(f, 22050 * block_align);
  put16(f, block_align);
  put16(f, 8);
  f.resize(size_t(length), 0);
  return f;
}

inline Bytes samples(size_t n) {
  Bytes s(n);
  for (size_t i = 0; i < n; ++i) s[i] = uint8_t(0x80 + (i * 37) % 64);
  return s;
}

inline Bytes riff(const Bytes& inner, const char* form = "WAVE") {
  Bytes b;
  put_id(b, "RIFF");
  put32(b, uint32_t(inner.size() + 4));
  put_id(b, form);
  b.insert(b.end(), inner.begin(), inner.end());
  return b;
}

inline Bytes wav(const Bytes& fmt, const Bytes& data, int64_t declared_data = -1) {
  Bytes inner;
  chunk(inner, "fmt ", fmt);
  chunk(inner, "data", data, declared_data);
  return riff(inner);
}

}  // namespace wav_fixture
