// The callout decoder on the target's own RIFF reader and decoder: ours with
// libsndfile on Linux, the multimedia file functions and the compression
// manager under Wine. Both must take the same files to the same PCM, and
// refuse the same damaged ones without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/turboprop/wav_fixture.h"
#include "turboprop/sound.h"

namespace {

using namespace tp_fixture;

struct Decoded {
  int ok = 0;
  tp::WavSound sound;
};

void decode_file(const Bytes& bytes, Decoded& d, const char* name = "fixture.wav") {
  ASSERT_TRUE(write_file(name, bytes));
  d.ok = tp::decode_wav(plat_riff_open_file(name), d.sound);
  std::remove(name);
}

void expect_pcm16(const tp::WavSound& s, uint16_t channels, uint32_t rate) {
  EXPECT_EQ(s.pcm_format.format_tag, 1);
  EXPECT_EQ(s.pcm_format.channels, channels);
  EXPECT_EQ(s.pcm_format.samples_per_sec, rate);
  EXPECT_EQ(s.pcm_format.bits_per_sample, 16);
  EXPECT_EQ(s.pcm_format.block_align, channels * 2);
  EXPECT_EQ(s.pcm_format.avg_bytes_per_sec, rate * channels * 2);
  EXPECT_EQ(s.pcm_format.extra_size, 0);
}

TEST(CalloutDecoding, SoundFilesBecomeSixteenBitPcmOfTheirWholeBlocks) {
  struct Case {
    const char* name;
    Bytes file;
    uint16_t channels;
    uint32_t pcm_length;
  };
  const Case cases[] = {
      // 505 samples a block; the 100 bytes after the second block are no block.
      {"IMA ADPCM with a partial block", wav(ima_fmt(), ima_blocks(2, 100)), 1, 2 * 505 * 2},
      {"8-bit mono doubles", wav(pcm_format(1, 11025, 8), pcm8_samples(300)), 1, 600},
      // 1001 bytes of 4-byte frames: 1000 of them are whole frames.
      {"16-bit stereo drops a partial frame", wav(pcm_format(2, 11025, 16), pcm8_samples(1001)), 2,
       1000},
      {"8-bit stereo drops a partial frame", wav(pcm_format(2, 11025, 8), pcm8_samples(1001)), 2,
       2000},
      // A-law in a chunk of 16 bytes has no extra size; what follows is "data".
      {"A-law without an extra size", wav(fmt_head(6, 1, 11025, 1, 8), pcm8_samples(100)), 1, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Decoded d;
    decode_file(c.file, d);
    ASSERT_EQ(d.ok, 1);
    EXPECT_EQ(d.sound.pcm_length, c.pcm_length);
    ASSERT_NE(d.sound.pcm_data, nullptr);
    expect_pcm16(d.sound, c.channels, 11025);
  }
}

TEST(CalloutDecoding, EightBitSamplesAreCentredAndScaled) {
  Decoded d;
  decode_file(wav(pcm_format(1, 11025, 8), Bytes{0, 128, 255, 64}), d);
  ASSERT_EQ(d.ok, 1);
  ASSERT_EQ(d.sound.pcm_length, 8u);
  const int16_t* s = reinterpret_cast<const int16_t*>(d.sound.pcm_data);
  EXPECT_EQ(s[0], -32768);
  EXPECT_EQ(s[1], 0);
  EXPECT_EQ(s[2], 32512);
  EXPECT_EQ(s[3], -16384);
}

// The callouts as the build makes them: spoken, IMA ADPCM compressed.
TEST(CalloutDecoding, TheGeneratedCalloutsDecode) {
  for (const char* name :
       {"pullup", "terrain", "too_low_terrain", "too_low_flap", "sink_rate", "glide_slope"}) {
    SCOPED_TRACE(name);
    std::string path = std::string(CALLOUT_DIR) + "/" + name + ".wav";
#ifdef _WIN32
    // Wine's drive Z: is the Linux root.
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    path = "Z:" + path;
#endif
    tp::WavSound sound;
    ASSERT_EQ(tp::decode_wav(plat_riff_open_file(path.c_str()), sound), 1);
    EXPECT_GT(sound.pcm_length, 11025u / 2);  // at least half a second of speech
    EXPECT_EQ(sound.pcm_length % 2, 0u);
    expect_pcm16(sound, 1, 11025);
  }
}

struct Damaged {
  const char* name;
  Bytes bytes;
};

std::vector<Damaged> damaged_files() {
  Bytes fmt = pcm_format(1, 11025, 8);
  Bytes ima_no_extra = fmt_head(0x11, 1, 11025, 256, 4);  // 16 bytes, no extra size
  Bytes ima_extra_too_long = fmt_head(0x11, 1, 11025, 256, 4);
  put16(ima_extra_too_long, 40);  // more codec bytes than the chunk holds
  put16(ima_extra_too_long, 505);
  Bytes unknown = fmt_head(0x7A7A, 1, 11025, 4, 4);
  put16(unknown, 0);
  return {
      {"empty", {}},
      {"six bytes", Bytes{'R', 'I', 'F', 'F', 0, 0}},
      {"not RIFF", chunk("JUNK", pcm8_samples(20))},
      {"RIFF of another form", riff("AVI ", chunk("fmt ", fmt) + chunk("data", pcm8_samples(8)))},
      {"no fmt chunk", wave(chunk("data", pcm8_samples(8)))},
      {"no data chunk", wave(chunk("fmt ", fmt))},
      {"fmt cut off by the end", fmt_cut_short()},
      {"fmt of 12 bytes", wave(chunk("fmt ", Bytes(fmt.begin(), fmt.begin() + 12)))},
      {"compressed, a 16-byte fmt and no data", wave(chunk("fmt ", ima_no_extra))},
      {"codec data past its chunk", wav(ima_extra_too_long, ima_blocks(1))},
      {"no block alignment", wav(fmt_head(1, 1, 11025, 0, 8), pcm8_samples(10))},
      {"data of size 0", wav(fmt, {})},
      {"less than one block", wav(ima_fmt(), ima_blocks(0, 200))},
      {"data past the end", wav(fmt, pcm8_samples(10), 1000)},
      {"data size near 4 GB", wav(fmt, pcm8_samples(10), 0xFFFFFFF0)},
      {"a format no decoder takes", wav(unknown, pcm8_samples(40))},
      {"no channels", wav(fmt_head(1, 0, 11025, 1, 8), pcm8_samples(10))},
  };
}

TEST(CalloutDecoding, DamagedFilesDecodeToNothing) {
  for (const Damaged& c : damaged_files()) {
    SCOPED_TRACE(c.name);
    for (bool from_file : {false, true}) {
      Decoded d;
      if (from_file) {
        decode_file(c.bytes, d);
      } else {
        // A memory source of no bytes is refused by the reader itself.
        d.ok = tp::decode_wav(plat_riff_open_memory(c.bytes.data(), uint32_t(c.bytes.size())),
                              d.sound);
      }
      EXPECT_EQ(d.ok, 0) << (from_file ? "file" : "memory");
      EXPECT_EQ(d.sound.pcm_data, nullptr);
      EXPECT_EQ(d.sound.pcm_length, 0u);
    }
  }
}

TEST(CalloutDecoding, NoSourceIsNoSound) {
  tp::WavSound sound;
  EXPECT_EQ(tp::decode_wav(nullptr, sound), 0);
  EXPECT_EQ(tp::decode_wav(plat_riff_open_file("no such callout.wav"), sound), 0);
}

}  // namespace
