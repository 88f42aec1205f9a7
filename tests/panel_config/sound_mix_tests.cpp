#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/script/sound_mix.h"

namespace bench {
namespace {

// One second of a constant 16-bit level at 22050 Hz: whatever is heard where
// it plays is that level times the buffer's gain and the mix's headroom.
constexpr int kSourceRate = 22050;
constexpr int16_t kLevel = 10000;

SoundBufferState buffer(int serial, uint32_t length_ms) {
  SoundBufferState b;
  b.serial = serial;
  b.format.format_tag = 1;
  b.format.channels = 1;
  b.format.samples_per_sec = kSourceRate;
  b.format.avg_bytes_per_sec = kSourceRate * 2;
  b.format.block_align = 2;
  b.format.bits_per_sample = 16;
  b.length = kSourceRate * 2 * length_ms / 1000;
  return b;
}

std::vector<uint8_t> level_bytes(uint32_t length) {
  std::vector<uint8_t> out(length);
  for (size_t i = 0; i + 1 < out.size(); i += 2) {
    out[i] = uint8_t(kLevel & 0xFF);
    out[i + 1] = uint8_t(uint16_t(kLevel) >> 8);
  }
  return out;
}

// The loudest sample between two times (ms) of the mix.
int peak(const std::vector<int16_t>& mix, int from_ms, int to_ms) {
  int best = 0;
  size_t a = size_t(from_ms) * SoundMix::kRate / 1000, b = size_t(to_ms) * SoundMix::kRate / 1000;
  for (size_t i = a; i < std::min(b, mix.size()); ++i) best = std::max(best, std::abs(int(mix[i])));
  return best;
}

struct Fixture {
  std::map<int, uint32_t> lengths;
  SoundMix mix{1000, [this](int serial) { return level_bytes(lengths[serial]); }};
};

TEST(SoundMix, OneShotPlaysOnceFromWhenItWasPlayed) {
  Fixture f;
  SoundBufferState b = buffer(1, 200);
  f.lengths[1] = b.length;
  f.mix.sample(1000, {b});  // created, silent
  b.plays = 1;
  b.playing = true;
  f.mix.sample(1500, {b});  // played at 500 ms into the mix
  b.playing = false;
  f.mix.sample(3000, {b});  // over long since
  auto out = f.mix.mix();
  EXPECT_EQ(out.size(), size_t(SoundMix::kRate * 2.5));  // 2 s and the tail
  EXPECT_EQ(peak(out, 0, 495), 0);
  int loud = peak(out, 505, 695);
  EXPECT_NEAR(loud, kLevel * 0.7, 50);
  EXPECT_EQ(peak(out, 705, 2500), 0);  // once through, though the clock ran on
}

TEST(SoundMix, LoopUntilStoppedAtItsVolume) {
  Fixture f;
  SoundBufferState b = buffer(1, 100);
  f.lengths[1] = b.length;
  b.plays = 1;
  b.playing = b.looping = true;
  b.volume = -2000;  // a tenth
  f.mix.sample(1000, {b});
  f.mix.sample(1800, {b});
  b.playing = false;
  f.mix.sample(2000, {b});  // stopped at 1000 ms
  auto out = f.mix.mix();
  EXPECT_NEAR(peak(out, 10, 990), kLevel * 0.1 * 0.7, 30);
  EXPECT_GT(peak(out, 900, 990), 0);  // still going after many rounds
  EXPECT_EQ(peak(out, 1005, 1500), 0);
}

TEST(SoundMix, VolumeChangeMidPlayAndSoundsTogether) {
  Fixture f;
  SoundBufferState a = buffer(1, 1000), b = buffer(2, 1000);
  f.lengths[1] = a.length;
  f.lengths[2] = b.length;
  a.plays = 1;
  a.playing = true;
  f.mix.sample(1000, {a, b});
  a.volume = -10000;  // muted at 300 ms, still playing
  a.position = uint32_t(kSourceRate * 2 * 3 / 10);
  f.mix.sample(1300, {a, b});
  b.plays = 1;
  b.playing = true;
  a.volume = 0;  // back at 600 ms, with the second sound
  f.mix.sample(1600, {a, b});
  auto out = f.mix.mix();
  EXPECT_NEAR(peak(out, 10, 290), kLevel * 0.7, 50);
  EXPECT_EQ(peak(out, 310, 590), 0);
  EXPECT_NEAR(peak(out, 610, 990), kLevel * 2 * 0.7, 80);  // both, added
}

TEST(SoundMix, SoundOverWithinAStepStartsAtTheStepAndABadFormatIsSilent) {
  Fixture f;
  SoundBufferState a = buffer(1, 50), odd = buffer(2, 500);
  odd.format.bits_per_sample = 12;  // nothing a device plays
  f.lengths[1] = a.length;
  f.lengths[2] = odd.length;
  f.mix.sample(1000, {a, odd});
  a.plays = 1;  // played and over during a 400 ms step
  odd.plays = 1;
  odd.playing = true;
  f.mix.sample(1400, {a, odd});
  auto out = f.mix.mix();
  EXPECT_GT(peak(out, 0, 45), 0);
  EXPECT_EQ(peak(out, 55, 1900), 0);
}

TEST(SoundMix, NoBytesNoSound) {
  SoundMix mix(0, [](int) { return std::vector<uint8_t>(); });
  SoundBufferState b = buffer(1, 500);
  b.plays = 1;
  b.playing = true;
  mix.sample(0, {b});
  mix.sample(400, {b});
  auto out = mix.mix();
  EXPECT_EQ(peak(out, 0, 900), 0);
}

}  // namespace
}  // namespace bench
