// Decoding to 16-bit PCM, run against both backends: the compression manager
// on Windows, libsndfile on Linux must give the same samples and lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "support.h"

using namespace platform_test;

namespace {

struct Decoded {
  int ok = 0;
  plat_wave_format format{};
  std::vector<int16_t> samples;
};

Decoded decode(const Bytes& format, const Bytes& data) {
  Decoded d;
  void* pcm = nullptr;
  uint32_t n = 0;
  d.ok = plat_audio_to_pcm16(format.data(), uint32_t(format.size()), data.data(),
                             uint32_t(data.size()), &d.format, &pcm, &n);
  EXPECT_EQ(d.ok != 0, pcm != nullptr);
  if (pcm) {
    d.samples.resize(n / 2);
    memcpy(d.samples.data(), pcm, n);
    plat_audio_free(pcm);
  }
  return d;
}

// IMA ADPCM, mono, 256-byte blocks: a 4-byte header (first sample, step
// index) and 252 bytes of 4-bit codes, low half first: 505 samples a block.
Bytes ima_format() {
  Bytes f;
  put16(f, 0x11);
  put16(f, 1);
  put32(f, 22050);
  put32(f, 11100);
  put16(f, 256);
  put16(f, 4);
  put16(f, 2);    // extra size
  put16(f, 505);  // samples per block
  return f;
}

TEST(AudioTest, EightBitPcmBecomesSixteen) {
  Bytes format = pcm_format(1, 11025, 8, true);
  Decoded d = decode(format, Bytes{0, 128, 255, 64});
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.samples, (std::vector<int16_t>{-32768, 0, 32512, -16384}));
  EXPECT_EQ(d.format.format_tag, 1);
  EXPECT_EQ(d.format.channels, 1);
  EXPECT_EQ(d.format.samples_per_sec, 11025u);
  EXPECT_EQ(d.format.bits_per_sample, 16);
  EXPECT_EQ(d.format.block_align, 2);
  EXPECT_EQ(d.format.avg_bytes_per_sec, 22050u);
  EXPECT_EQ(d.format.extra_size, 0);
}

TEST(AudioTest, SixteenBitStereoStaysAsItIs) {
  Bytes data;
  for (int16_t s : {int16_t(1), int16_t(-2), int16_t(300), int16_t(-32768)})
    put16(data, uint16_t(s));
  Decoded d = decode(pcm_format(2, 22050, 16, true), data);
  ASSERT_EQ(d.ok, 1);
  EXPECT_EQ(d.samples, (std::vector<int16_t>{1, -2, 300, -32768}));
  EXPECT_EQ(d.format.block_align, 4);
}

TEST(AudioTest, AdpcmBlocksDecodeToTheirSamples) {
  Bytes block;
  put16(block, 1000);  // first sample
  block.push_back(0);  // step index
  block.push_back(0);
  block.resize(256, 0x00);
  block[4] = 0x77;  // two codes 7: up by 11, then (step 16) by 30
  block[5] = 0x07;  // then (step 34) by 63, then code 0
  Decoded d = decode(ima_format(), block);
  ASSERT_EQ(d.ok, 1);
  ASSERT_EQ(d.samples.size(), 505u);
  EXPECT_EQ(d.samples[0], 1000);
  EXPECT_EQ(d.samples[1], 1011);
  EXPECT_EQ(d.samples[2], 1041);
  EXPECT_EQ(d.samples[3], 1104);
  EXPECT_EQ(d.format.format_tag, 1);
  EXPECT_EQ(d.format.samples_per_sec, 22050u);
}

TEST(AudioTest, UnknownFormatsAndShortRecordsAreRefused) {
  Bytes unknown = pcm_format(1, 11025, 8, true);
  unknown[0] = 0x77;
  unknown[1] = 0x77;
  EXPECT_EQ(decode(unknown, samples(100)).ok, 0);

  Bytes cut = ima_format();
  cut.resize(cut.size() - 2);  // names two bytes of codec data it does not have
  EXPECT_EQ(decode(cut, Bytes(256, 0)).ok, 0);

  Bytes format = pcm_format(1, 11025, 8, true);
  plat_wave_format out{};
  void* pcm = reinterpret_cast<void*>(1);
  uint32_t n = 7;
  EXPECT_EQ(
      plat_audio_to_pcm16(format.data(), uint32_t(format.size()), nullptr, 10, &out, &pcm, &n), 0);
  EXPECT_EQ(pcm, nullptr);
  EXPECT_EQ(n, 0u);
  uint8_t byte = 0;
  EXPECT_EQ(plat_audio_to_pcm16(format.data(), 16, &byte, 1, &out, &pcm, &n), 0);
  EXPECT_EQ(plat_audio_to_pcm16(format.data(), uint32_t(format.size()), &byte, 0, &out, &pcm, &n),
            0);
  plat_audio_free(nullptr);
}

}  // namespace
