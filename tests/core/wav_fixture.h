// Small WAV sources built in memory, sound or damaged on purpose.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/riff_bytes.h"

namespace wav_fixture {

using namespace riff_bytes;

// The 8-bit 22050 Hz "fmt " body of the cockpit's sounds, `length` bytes long.
inline Bytes fmt_body(uint16_t channels, uint16_t block_align, int length = 16) {
  Bytes f = fmt_head(1, channels, 22050, block_align, 8);
  f.resize(size_t(length), 0);
  return f;
}

}  // namespace wav_fixture
