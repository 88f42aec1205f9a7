// What the sound device accepts and refuses, run against both backends: the
// Linux build's device must refuse exactly what DirectSound refuses, or a
// scenario would pass on the bench and fail in the simulator.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// Default flags for create(). The volume bit matters to the tests below: set_volume is expected to
// succeed on a buffer made with these flags and to fail on one made with 0.
constexpr uint32_t kModuleFlags = PLAT_SOUND_CTRL_FREQUENCY | PLAT_SOUND_CTRL_PAN |
                                  PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_GLOBAL_FOCUS;

// Derives the two dependent fields so that a case breaks only what it means to break: 2 channels
// at 22050 Hz and 16 bits give an align of 4 and 88200 bytes a second. The division truncates, so
// 12-bit mono gets an align of 1.
plat_wave_format pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = uint16_t(channels * bits / 8);
  return {1, channels, rate, rate * align, align, bits, 0};
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here bypasses the test body, but TearDown still runs, so device_ starts out null and
    // closing a null device has to be harmless.
    if (!plat_sound_open(nullptr, &device_)) GTEST_SKIP() << "no sound device on this machine";
  }
  void TearDown() override { plat_sound_close(device_); }
  plat_sound_buffer* create(const plat_wave_format& f, uint32_t bytes,
                            uint32_t flags = kModuleFlags) {
    // Starts as a non-null dummy, so a refused create that leaves the pointer untouched fails the
    // check below instead of passing as null.
    plat_sound_buffer* b = reinterpret_cast<plat_sound_buffer*>(1);
    int ok = plat_sound_create_buffer(device_, &f, bytes, flags, &b);
    EXPECT_EQ(ok != 0, b != nullptr);
    return b;
  }
  plat_sound_device* device_ = nullptr;
};

TEST_F(SoundTest, AcceptsTheFormatsAndSizesTheDeviceTakes) {
  plat_wave_format bad_align = pcm(1, 11025, 8);
  // 8-bit mono needs an align of 1; only this field is wrong.
  bad_align.block_align = 2;
  plat_wave_format adpcm{2, 1, 11025, 5500, 256, 4, 0};
  plat_wave_format floats{3, 1, 11025, 44100, 4, 32, 0};
  plat_wave_format wrong_average = pcm(1, 11025, 8);
  wrong_average.avg_bytes_per_sec = 7;
  struct {
    const char* name;
    plat_wave_format format;
    uint32_t bytes;
    bool accepted;
  } cases[] = {
      {"click", pcm(1, 11025, 8), 119, true},
      {"stereo_16", pcm(2, 22050, 16), 1000, true},
      {"floats", floats, 100, true},
      {"wrong_average_is_not_checked", wrong_average, 119, true},
      {"smallest", pcm(1, 11025, 8), 4, true},
      {"too_small", pcm(1, 11025, 8), 3, false},
      {"empty", pcm(1, 11025, 8), 0, false},
      {"too_large", pcm(1, 11025, 8), 0x10000000, false},
      {"block_align_wrong", bad_align, 119, false},
      {"no_channels", pcm(0, 11025, 8), 100, false},
      {"no_rate", pcm(1, 0, 8), 100, false},
      {"twelve_bits", pcm(1, 11025, 12), 100, false},
      {"compressed", adpcm, 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat_sound_buffer* b = create(c.format, c.bytes);
    EXPECT_EQ(b != nullptr, c.accepted);
    // Refused cases arrive here with null, which release must accept.
    plat_sound_release(b);
  }
}

TEST_F(SoundTest, BufferCallsSucceedAndFailAsOnTheDevice) {
  plat_sound_buffer* b = create(pcm(1, 22050, 8), 1234);
  ASSERT_NE(b, nullptr);
  // One byte longer than the buffer, so the same data serves the refused fill and the exact one.
  // 0x80 is silence in unsigned 8-bit samples.
  std::vector<uint8_t> data(1235, 0x80);
  EXPECT_EQ(plat_sound_fill(b, data.data(), 1235), 0);  // more than the buffer holds
  EXPECT_EQ(plat_sound_fill(b, data.data(), 1234), 1);
  EXPECT_EQ(plat_sound_fill(b, data.data(), 10), 1);
  EXPECT_EQ(plat_sound_set_position(b, 0), 1);
  // Both ends of the range, -10000 and 0, are accepted; the calls below step outside it on either
  // side.
  EXPECT_EQ(plat_sound_set_volume(b, -10000), 1);
  EXPECT_EQ(plat_sound_set_volume(b, 0), 1);
  EXPECT_EQ(plat_sound_set_volume(b, 100), 0);  // only attenuation
  EXPECT_EQ(plat_sound_set_volume(b, -10001), 0);
  EXPECT_EQ(plat_sound_play(b, 1), 1);
  EXPECT_EQ(plat_sound_play(b, 0), 1);  // again while playing
  EXPECT_EQ(plat_sound_stop(b), 1);
  // Stopping a buffer that is already stopped still succeeds.
  EXPECT_EQ(plat_sound_stop(b), 1);
  plat_sound_release(b);

  plat_sound_buffer* fixed = create(pcm(1, 22050, 8), 100, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(plat_sound_set_volume(fixed, 0), 0);  // no volume control asked for
  plat_sound_release(fixed);
}

// Uses no fixture, so it runs even on machines where the device tests skip.
TEST(SoundNullTest, NullHandlesFail) {
  plat_sound_buffer* b = nullptr;
  plat_wave_format f = pcm(1, 11025, 8);
  EXPECT_EQ(plat_sound_create_buffer(nullptr, &f, 100, kModuleFlags, &b), 0);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(plat_sound_open(nullptr, nullptr), 0);
  // The format record merely serves as a readable source byte, leaving the null buffer as the
  // reason to fail.
  EXPECT_EQ(plat_sound_fill(nullptr, &f, 1), 0);
  EXPECT_EQ(plat_sound_play(nullptr, 0), 0);
  EXPECT_EQ(plat_sound_stop(nullptr), 0);
  EXPECT_EQ(plat_sound_set_position(nullptr, 0), 0);
  EXPECT_EQ(plat_sound_set_volume(nullptr, 0), 0);
  plat_sound_release(nullptr);
  plat_sound_close(nullptr);
}

}  // namespace
