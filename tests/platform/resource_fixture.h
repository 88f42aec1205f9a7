// The bytes of the test module's resources, as both builds embed them
// (test_resources.rc on Windows, test_module.cpp on Linux).
#pragma once

#include <cstdint>

namespace platform_test {
// "RIFF", then the 16-bit word 0x1234 and the 32-bit word 0x12345678.
constexpr uint8_t kWaveResource[] = {'R', 'I', 'F', 'F', 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
// The 16-bit words 0x0028 and 0x0000.
constexpr uint8_t kBitmapResource[] = {0x28, 0, 0, 0};
constexpr uint32_t kWaveId = 24576;
constexpr uint32_t kBitmapId = 7;
}  // namespace platform_test
