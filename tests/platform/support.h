// Small helpers for the platform suites: RIFF images (tests/support), sample
// bytes and a scratch folder per test.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/riff_bytes.h"

namespace platform_test {

using namespace riff_bytes;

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
