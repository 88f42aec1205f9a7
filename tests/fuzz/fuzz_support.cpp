/*
 * Turns raw fuzz bytes into what a target can use: split_at_nul parts the steering text from the
 * file bytes, input_file stores bytes under work_folder, and require aborts the process when a
 * check fails.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fuzz {

const std::string& work_folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    std::filesystem::path dir = base / ("gauges-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  return folder;
}

std::string input_file(const char* name, const uint8_t* data, size_t size) {
  std::string path = work_folder() + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  require(f != nullptr, "cannot write the input file");
  if (size) require(std::fwrite(data, 1, size, f) == size, "short write of the input file");
  std::fclose(f);
  return path;
}

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz: broken property: %s\n", what);
  std::abort();
}

Split split_at_nul(const uint8_t* data, size_t size) {
  const void* nul = size ? std::memchr(data, 0, size) : nullptr;
  if (!nul) return {std::string(), data, size};
  size_t at = size_t(static_cast<const uint8_t*>(nul) - data);
  // The body points into data and is not copied, so it lasts only as long as the input. For the
  // four bytes ab, NUL, c, the body size is 4 - 2 - 1 = 1.
  return {std::string(reinterpret_cast<const char*>(data), at), data + at + 1, size - at - 1};
}

}  // namespace fuzz
