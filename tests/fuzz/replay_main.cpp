// Runs every file of the folders (or the files) named on the command line once
// through the target, without the fuzzing engine: the test command's replay of
// the corpus, so an input that once broke a reader keeps being tried.
//
// With --passes N (first) it runs them all N times and fails when the heap in
// use after the last pass is larger than after the second: the first pass may
// fill what a process keeps once (a font, a folder name), but a reader, or the
// backend under it, that keeps something of every call grows it at every pass,
// and a fuzzer's millions of runs would take the process out of memory.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

// The sanitizers' allocator keeps its own count; glibc's otherwise.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

size_t heap_in_use() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void run_all(const std::vector<std::vector<uint8_t>>& inputs) {
  // An empty input is passed as a null pointer as well, as the engine may.
  for (const std::vector<uint8_t>& bytes : inputs)
    LLVMFuzzerTestOneInput(bytes.empty() ? nullptr : bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  long passes = 1;
  if (argc > 2 && std::strcmp(argv[1], "--passes") == 0) {
    passes = std::strtol(argv[2], nullptr, 10);
    if (passes < 3) {
      std::fprintf(stderr, "replay: --passes needs 3 or more\n");
      return 2;
    }
    first = 3;
  }
  std::vector<fs::path> files;
  for (int i = first; i < argc; ++i) {
    fs::path p = argv[i];
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "replay: no such file or folder: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 2;
  }
  // Read once, before any count: the inputs themselves are not the target's.
  std::vector<std::vector<uint8_t>> inputs;
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    inputs.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  run_all(inputs);
  int status = 0;
  if (passes > 1) {
    run_all(inputs);
    const size_t settled = heap_in_use();
    for (long pass = 3; pass <= passes; ++pass) run_all(inputs);
    const size_t last = heap_in_use();
    std::printf("replay: heap in use %zu bytes after pass 2, %zu after pass %ld\n", settled, last,
                passes);
    if (last > settled) {
      std::fprintf(stderr,
                   "replay: %zu bytes more in use after %ld more passes: something is kept of "
                   "every run\n",
                   last - settled, passes - 2);
      status = 1;
    }
  }
  std::printf("replay: %zu inputs x %ld, %s\n", files.size(), passes,
              status ? "the heap grows" : "no fault");
  std::error_code ec;
  fs::remove_all(fuzz::work_folder(), ec);
  return status;
}
