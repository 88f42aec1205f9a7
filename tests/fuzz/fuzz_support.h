// What the fuzz targets share: most readers take a path, not bytes, so each
// input goes through a file of this process's own first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The folder this process writes its inputs in (made on first use, below
// $TMPDIR or /tmp, named after the process so parallel runs do not meet).
const std::string& work_folder();

// Writes `size` bytes to `name` in the work folder and returns its path.
std::string input_file(const char* name, const uint8_t* data, size_t size);

// Stops the run with a message when a property every input must keep is broken:
// the fuzzer records the input as a crash.
void require(bool ok, const char* what);

// Splits an input at its first NUL byte: the part before it steers the target
// (names, values), the part after it is the file. Without a NUL, all is file.
struct Split {
  std::string head;
  const uint8_t* body;
  size_t body_size;
};
Split split_at_nul(const uint8_t* data, size_t size);

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
