// Sound player behaviour that holds on every backend: damaged WAV sources
// through the platform's own RIFF reader (ours on Linux, the multimedia file
// functions on Windows), and the window class taken from the executable.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/services/sound.h"
#include "gauge_frame/sim_window.h"
#include "tests/core/wav_fixture.h"

namespace {

using namespace wav_fixture;

struct Damaged {
  const char* name;
  Bytes bytes;
};

// The chunks in order, each with its true size.
Bytes chunks(std::vector<std::pair<const char*, Bytes>> list) {
  Bytes b;
  for (auto& [id, body] : list) append(b, chunk(id, body));
  return b;
}

std::vector<Damaged> damaged_sources() {
  Bytes fmt = fmt_body(1, 1);
  return {
      {"empty", {}},
      {"six bytes", Bytes{'R', 'I', 'F', 'F', 0, 0}},
      {"not RIFF", chunks({{"JUNK", pcm8_samples(20)}})},
      {"RIFF of another form", riff("AVI ", chunks({{"fmt ", fmt}, {"data", pcm8_samples(8)}}))},
      {"no fmt chunk", wave(chunks({{"data", pcm8_samples(8)}}))},
      {"no data chunk", wave(chunks({{"fmt ", fmt}}))},
      {"fmt cut off by the end", fmt_cut_short()},
      {"data of size 0", wav(fmt, {})},
      {"data past the end", wav(fmt, pcm8_samples(10), 1000)},
      {"data size near 4 GB", wav(fmt, pcm8_samples(10), 0xFFFFFFF0)},
      {"no channels", wav(fmt_body(0, 1), pcm8_samples(10))},
      {"no block alignment", wav(fmt_body(1, 0), pcm8_samples(10))},
  };
}

TEST(WavSource, DamagedSourcesFailQuietlyAndSilenceThePlayer) {
  core::sound_ok = true;
  ASSERT_EQ(core::sound_open_device(nullptr), 1);
  // The good source loads, so a failure below is the damage's doing.
  Bytes good = wav(fmt_body(1, 1), pcm8_samples(119));
  core::Sound sound = core::sound_load_riff(
      core::sound_device, plat_riff_open_memory(good.data(), uint32_t(good.size())));
  EXPECT_NE(sound, nullptr);
  EXPECT_TRUE(core::sound_ok);
  core::sound_release(sound);
  for (const Damaged& c : damaged_sources()) {
    SCOPED_TRACE(c.name);
    core::sound_ok = true;
    EXPECT_EQ(
        core::sound_load_riff(core::sound_device,
                              plat_riff_open_memory(c.bytes.data(), uint32_t(c.bytes.size()))),
        nullptr);
    EXPECT_FALSE(core::sound_ok);
  }
  core::sound_release(core::sound_device);
  core::sound_ok = true;
}

// ---- the simulator's window and folder ------------------------------------------

TEST(SimWindow, ClassFromTheExecutableName) {
  struct Case {
    const char* path;
    const char* window_class;
  } cases[] = {
      {"C:\\FS2002\\FS2002.exe", "FS98MAIN"},  // fourth character '0'
      {"C:\\CFS2\\CFS2.EXE", "MSCFSMAIN"},     // first character 'C'
      {"C:\\Games\\cfs9.exe", "FS98MAIN"},     // case counts
      {"D:\\Sim\\abc2.exe", "MSCFSMAIN"},      // fourth character '2'
      {"D:\\Sim\\abc2", "MSCFSMAIN"},          // no extension
      {"D:\\Sim\\ab.2.exe", "MSCFSMAIN"},      // only the last dot ends the name
      {"D:\\Sim\\abc.2exe", "FS98MAIN"},
      {"/tmp/sim.2/FS2002.exe", "FS98MAIN"},  // the folder does not count
      {"/tmp/sim/Cub.exe", "MSCFSMAIN"},
      {"FS9.exe", "FS98MAIN"},  // shorter than four: not '2'
      {"C:FS2", "FS98MAIN"},
      {"", "FS98MAIN"},
      {nullptr, "FS98MAIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path ? c.path : "(null)");
    EXPECT_STREQ(gf::sim_window_class(c.path), c.window_class);
  }
}

}  // namespace
