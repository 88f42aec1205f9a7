// RIFF reading, run unchanged against both backends: the same images must
// give the same chunks, sizes and read counts as the multimedia file functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/platform.h"
#include "support.h"

using namespace platform_test;

namespace {

constexpr uint32_t kWave = plat_fourcc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = plat_fourcc('f', 'm', 't', ' ');
constexpr uint32_t kData = plat_fourcc('d', 'a', 't', 'a');

// The steps the sound players take: RIFF "WAVE", then "fmt " inside it read
// as an 18-byte record, ascend, then "data" inside the RIFF chunk.
struct WavRead {
  bool riff = false, fmt = false, data = false;
  int32_t fmt_read = -2;
  plat_wave_format format{};
  uint32_t data_size = 0;
  int32_t data_read = -2;
  Bytes samples;
};

WavRead parse(plat_riff* r) {
  WavRead w;
  plat_riff_chunk riff{}, fmt{}, data{};
  if (!(w.riff = plat_riff_descend(r, &riff, nullptr, kWave, 1))) return w;
  if (!(w.fmt = plat_riff_descend(r, &fmt, &riff, kFmt, 0))) return w;
  w.fmt_read = plat_riff_read(r, &w.format, sizeof w.format);
  EXPECT_EQ(plat_riff_ascend(r, &fmt), 1);
  if (!(w.data = plat_riff_descend(r, &data, &riff, kData, 0))) return w;
  w.data_size = data.size;
  w.samples.resize(std::min(data.size, plat_riff_source_size(r)));
  w.data_read = plat_riff_read(r, w.samples.data(), int32_t(w.samples.size()));
  if (w.data_read >= 0) w.samples.resize(size_t(w.data_read));
  return w;
}

WavRead parse_memory(const Bytes& image) {
  plat_riff* r = plat_riff_open_memory(image.data(), uint32_t(image.size()));
  EXPECT_NE(r, nullptr);
  if (!r) return {};
  WavRead w = parse(r);
  plat_riff_close(r);
  return w;
}

Bytes fmt16() { return chunk("fmt ", pcm_format(1, 11025, 8)); }
Bytes data5() { return chunk("data", samples(5)); }

struct Case {
  const char* name;
  Bytes image;
  bool riff, fmt;
  int32_t fmt_read;
  bool data;
  uint32_t data_size;
  int32_t data_read;
};

std::vector<Case> cases() {
  Bytes fmt17 = pcm_format(1, 22050, 8, true);
  fmt17.push_back(0x55);  // one byte more than the record: odd size, pad follows
  Bytes cut_format = pcm_format(1, 11025, 8);
  cut_format.resize(10);
  Bytes outside = riff("WAVE", fmt16() + chunk("JUNK", {}), 4 + 24 + 8);
  append(outside, data5());
  Bytes avi_then_wave = riff("AVI ", samples(6));
  append(avi_then_wave, riff("WAVE", fmt16() + data5()));
  return {
      // A 16-byte "fmt " read as 18 bytes takes the next chunk's first two.
      {"plain", riff("WAVE", fmt16() + data5()), true, true, 18, true, 5, 5},
      {"format_with_extra_size",
       riff("WAVE", chunk("fmt ", pcm_format(2, 22050, 16, true)) + data5()), true, true, 18, true,
       5, 5},
      // Ascending out of an odd chunk steps over its pad byte.
      {"odd_format_chunk", riff("WAVE", chunk("fmt ", fmt17) + data5()), true, true, 18, true, 5,
       5},
      {"odd_chunks_before",
       riff("WAVE", chunk("JUNK", samples(3)) + chunk("LIST", samples(9)) + fmt16() +
                        chunk("data", samples(7))),
       true, true, 18, true, 7, 7},
      // Without its pad byte the next header is read one byte off.
      {"odd_chunk_without_pad",
       riff("WAVE", chunk("JUNK", samples(3), -1, false) + fmt16() + data5()), true, false, -2,
       false, 0, -2},
      {"no_data", riff("WAVE", fmt16()), true, true, 16, false, 0, -2},
      {"no_format", riff("WAVE", data5()), true, false, -2, false, 0, -2},
      {"other_form", riff("AVI ", fmt16() + data5()), false, false, -2, false, 0, -2},
      {"wave_after_other_form", avi_then_wave, true, true, 18, true, 5, 5},
      {"data_cut_short", riff("WAVE", fmt16() + chunk("data", samples(10), 1000)), true, true, 18,
       true, 1000, 10},
      {"chunk_size_past_end",
       riff("WAVE", chunk("JUNK", samples(4), 0xFFFFFFF0) + fmt16() + data5()), true, false, -2,
       false, 0, -2},
      {"chunk_size_all_ones",
       riff("WAVE", chunk("JUNK", samples(4), 0xFFFFFFFF) + fmt16() + data5()), true, false, -2,
       false, 0, -2},
      {"three_bytes", Bytes{'R', 'I', 'F'}, false, false, -2, false, 0, -2},
      {"header_only", riff("WAVE", {}, 100), true, false, -2, false, 0, -2},
      {"format_cut_short", riff("WAVE", chunk("fmt ", cut_format, 16)), true, true, 10, false, 0,
       -2},
      // A size that brings the search back to where it stood must not loop.
      {"chunk_size_loops_back",
       riff("WAVE", chunk("JUNK", samples(4), 0xFFFFFFF8) + fmt16() + data5()), true, false, -2,
       false, 0, -2},
      // The search for "data" stays inside the RIFF chunk.
      {"data_after_riff_end", outside, true, true, 18, false, 0, -2},
      // Each search starts where the reader stands: "data" before "fmt " is
      // behind it once "fmt " has been read.
      {"data_before_format", riff("WAVE", data5() + fmt16()), true, true, 16, false, 0, -2},
      // A RIFF chunk that declares only its form type holds nothing.
      {"riff_declares_nothing", riff("WAVE", fmt16() + data5(), 4), true, false, -2, false, 0, -2},
  };
}

TEST(RiffTest, ParsesGoodAndDamagedImagesLikeTheFileFunctions) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    WavRead w = parse_memory(c.image);
    EXPECT_EQ(w.riff, c.riff);
    EXPECT_EQ(w.fmt, c.fmt);
    EXPECT_EQ(w.fmt_read, c.fmt_read);
    EXPECT_EQ(w.data, c.data);
    EXPECT_EQ(w.data_size, c.data_size);
    EXPECT_EQ(w.data_read, c.data_read);
  }
}

TEST(RiffTest, ReadsFormatRecordAndSamples) {
  WavRead w = parse_memory(riff("WAVE", fmt16() + chunk("data", samples(5, 40))));
  EXPECT_EQ(w.format.format_tag, 1);
  EXPECT_EQ(w.format.channels, 1);
  EXPECT_EQ(w.format.samples_per_sec, 11025u);
  EXPECT_EQ(w.format.block_align, 1);
  EXPECT_EQ(w.format.bits_per_sample, 8);
  EXPECT_EQ(w.format.extra_size, 'd' | ('a' << 8));  // the bytes after the chunk
  EXPECT_EQ(w.samples, samples(5, 40));
}

TEST(RiffTest, EveryCutOfAGoodImageFailsQuietlyOrReadsOnlyWhatIsThere) {
  Bytes image = riff("WAVE", chunk("JUNK", samples(3)) + fmt16() + chunk("data", samples(40)));
  for (size_t n = 1; n <= image.size(); ++n) {
    SCOPED_TRACE(n);
    Bytes cut(image.begin(), image.begin() + long(n));
    WavRead w = parse_memory(cut);
    if (w.data) {
      EXPECT_EQ(w.data_size, 40u);
      EXPECT_LE(size_t(w.data_read), n);
      EXPECT_TRUE(std::equal(w.samples.begin(), w.samples.end(), samples(40).begin()));
    }
  }
}

TEST(RiffTest, ReadsStopAtTheEndAndRefuseBadArguments) {
  Bytes image = riff("WAVE", fmt16());
  plat_riff* r = plat_riff_open_memory(image.data(), uint32_t(image.size()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(plat_riff_source_size(r), image.size());
  uint8_t buf[64];
  EXPECT_EQ(plat_riff_read(r, buf, 0), 0);
  EXPECT_EQ(plat_riff_read(r, buf, -1), -1);
  EXPECT_EQ(plat_riff_read(r, buf, sizeof buf), int32_t(image.size()));
  EXPECT_EQ(plat_riff_read(r, buf, sizeof buf), 0);
  plat_riff_chunk c{};
  EXPECT_EQ(plat_riff_descend(r, &c, nullptr, kFmt, 0), 0);  // nothing left to search
  plat_riff_close(r);

  EXPECT_EQ(plat_riff_open_memory(nullptr, 10), nullptr);
  EXPECT_EQ(plat_riff_open_memory(image.data(), 0), nullptr);
  EXPECT_EQ(plat_riff_open_file(nullptr), nullptr);
  EXPECT_EQ(plat_riff_read(nullptr, buf, 1), -1);
  EXPECT_EQ(plat_riff_descend(nullptr, &c, nullptr, kWave, 1), 0);
  EXPECT_EQ(plat_riff_ascend(nullptr, &c), 0);
  EXPECT_EQ(plat_riff_source_size(nullptr), 0u);
  plat_riff_close(nullptr);
}

TEST(RiffTest, OpensFilesByModulePath) {
  auto dir = scratch_folder("riff");
  std::filesystem::create_directories(dir / "Sound");
  Bytes image = riff("WAVE", fmt16() + chunk("data", samples(33)));
  write_file(dir / "Sound" / "CLEAR.wav", std::string(image.begin(), image.end()));

  plat_riff* r = plat_riff_open_file(module_path(dir, "\\Sound\\CLEAR.wav").c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(plat_riff_source_size(r), image.size());
  WavRead w = parse(r);
  plat_riff_close(r);
  EXPECT_TRUE(w.data);
  EXPECT_EQ(w.samples, samples(33));

  EXPECT_EQ(plat_riff_open_file(module_path(dir, "\\Sound\\MISSING.wav").c_str()), nullptr);

  // A plus sign in a folder name is part of the name, not an element of a
  // compound file.
  std::filesystem::create_directories(dir / "Sim.v2+addon");
  write_file(dir / "Sim.v2+addon" / "CLEAR.wav", std::string(image.begin(), image.end()));
  r = plat_riff_open_file(module_path(dir, "\\Sim.v2+addon\\CLEAR.wav").c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(plat_riff_source_size(r), image.size());
  plat_riff_close(r);
  EXPECT_EQ(plat_riff_open_file(module_path(dir, "\\Sound").c_str()), nullptr);
}

}  // namespace
