// Small helpers for the platform suites: RIFF images built byte by byte and a
// scratch folder per test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace platform_test {

using Bytes = std::vector<uint8_t>;

inline void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
inline void put16(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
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

inline Bytes riff(const char* form, const Bytes& body, int64_t declared = -1) {
  Bytes data;
  put_id(data, form);
  append(data, body);
  return chunk("RIFF", data, declared, false);
}

// A PCM "fmt " body: 16 bytes, or 18 with the extra-size word.
inline Bytes pcm_format(uint16_t channels, uint32_t rate, uint16_t bits, bool with_extra = false) {
  Bytes b;
  uint16_t align = uint16_t(channels * bits / 8);
  put16(b, 1);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * align);
  put16(b, align);
  put16(b, bits);
  if (with_extra) put16(b, 0);
  return b;
}

inline Bytes samples(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
  return b;
}

inline std::filesystem::path scratch_folder(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("platform_tests_" + name);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
  FILE* f = fopen(path.string().c_str(), "wb");
  if (!f) return;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

inline std::string read_file(const std::filesystem::path& path) {
  std::string text;
  FILE* f = fopen(path.string().c_str(), "rb");
  if (!f) return text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return text;
}

// The folder as a module would spell it: a Windows-style path with
// backslashes, joined to a relative part that starts with a backslash.
inline std::string module_path(const std::filesystem::path& folder, const std::string& rest) {
  std::string p = folder.string();
  for (char& c : p)
    if (c == '/') c = '\\';
  return p + rest;
}

}  // namespace platform_test
