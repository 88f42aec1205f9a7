// The sound player over the real portable backend: WAV parsing on damaged
// sources, the null-sound and silenced-player rules, the window lookup and
// the simulator paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/services/sound.h"
#include "platform/portable/control.h"
#include "tests/core/wav_fixture.h"

namespace {

using namespace wav_fixture;

// These tests play generated WAV data through the sound player and look at the buffers the
// portable backend made from it. The fixture opens a device for each test, load() feeds bytes
// through the RIFF reader, and newest() reports the state of the last buffer. The player's
// sound_ok flag is shared by all sounds and stays false after a failure, so the fixture and some
// tests set it back to true. The window and path tests at the end need no device and set up the
// platform state themselves.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platctl_reset();
    // This has to come before the open call, which refuses to work while the flag is false.
    core::sound_ok = true;
    core::sound_device = nullptr;
    ASSERT_EQ(core::sound_open_device(nullptr), 1);
  }
  void TearDown() override {
    core::sound_release(core::sound_device);
    core::sound_ok = true;
  }

  core::Sound load(const Bytes& bytes) {
    // There is one source at a time: a second load replaces these bytes, which is fine once the
    // first sound has its own buffer.
    source_ = bytes;  // the memory source is not copied: keep it alive
    return core::sound_load_riff(core::sound_device,
                                 plat_riff_open_memory(source_.data(), uint32_t(source_.size())));
  }

  static platctl_sound_buffer_state newest() {
    platctl_sound_buffer_state s{};
    // Buffers are numbered from 1, so the count is also the number of the newest one. The state
    // starts zeroed for the case where there is none.
    platctl_sound_buffer(int(platctl_sound_buffer_count()), &s);
    return s;
  }

  Bytes source_;
};

TEST_F(SoundTest, LoadsPcmIntoABufferOfTheDataLength) {
  Bytes data = pcm8_samples(119);  // odd: the data chunk carries a pad byte
  core::Sound sound = load(wav(fmt_body(1, 1), data));
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(core::sound_ok);
  platctl_sound_buffer_state s = newest();
  // The length is that of the data alone; a loader that counted the pad byte would give 120.
  EXPECT_EQ(s.length, 119u);
  EXPECT_EQ(s.flags, 0x80E0u);
  EXPECT_EQ(s.format.format_tag, 1);
  EXPECT_EQ(s.format.channels, 1);
  EXPECT_EQ(s.format.samples_per_sec, 22050u);
  EXPECT_EQ(s.format.block_align, 1);
  EXPECT_EQ(s.format.bits_per_sample, 8);
  EXPECT_EQ(s.position, 0u);
  uint32_t length = 0;
  const void* filled = platctl_sound_buffer_data(s.serial, &length);
  ASSERT_EQ(length, 119u);
  EXPECT_EQ(std::memcmp(filled, data.data(), 119), 0);
  // Release takes the handle by reference and sets it to null, so a second release of the same
  // variable does nothing.
  core::sound_release(sound);
  EXPECT_EQ(sound, nullptr);
}

// A 16-byte fmt chunk gives an 18-byte record all the same: the last word is
// read from what follows the chunk, as the device's reader has always done.
TEST_F(SoundTest, ShortFormatChunkReadsOnIntoTheNextChunk) {
  ASSERT_NE(load(wav(fmt_body(1, 1, 16), pcm8_samples(10))), nullptr);
  // The chunk after the short format starts with the letters "data", so its first two bytes become
  // the missing word, low byte first: 'd' is 0x64 and 'a' is 0x61, giving 0x6164.
  EXPECT_EQ(newest().format.extra_size, uint16_t('d' | ('a' << 8)));
}

TEST_F(SoundTest, OddChunksBeforeTheDataAreSkippedWithTheirPadByte) {
  Bytes inner;
  // Chunks of 3 and 5 bytes each take a pad byte. Without skipping it, the reader would look for
  // the next chunk's name one byte too early and miss the format or the data.
  append(inner, chunk("JUNK", Bytes(3, 0xEE)));
  append(inner, chunk("fmt ", fmt_body(2, 2)));
  append(inner, chunk("LIST", Bytes(5, 0x11)));
  Bytes data = pcm8_samples(40);
  append(inner, chunk("data", data));
  ASSERT_NE(load(wave(inner)), nullptr);
  platctl_sound_buffer_state s = newest();
  EXPECT_EQ(s.length, 40u);
  EXPECT_EQ(s.format.channels, 2);
  uint32_t length = 0;
  const void* filled = platctl_sound_buffer_data(s.serial, &length);
  EXPECT_EQ(std::memcmp(filled, data.data(), 40), 0);
}

// What the platform's reader makes of them is checked on both targets
// (wav_tests.cpp); here only that no buffer is ever made for one.
TEST_F(SoundTest, ADamagedSourceMakesNoBuffer) {
  // The data chunk claims 1000 bytes where only 10 follow.
  Bytes past_end = wav(fmt_body(1, 1), pcm8_samples(10), 1000);
  EXPECT_EQ(load(past_end), nullptr);
  Bytes no_channels = wav(fmt_body(0, 1), pcm8_samples(10));
  // Set back so that the second source is refused for its own format and not because the player is
  // already silenced.
  core::sound_ok = true;
  EXPECT_EQ(load(no_channels), nullptr);
  EXPECT_EQ(platctl_sound_buffer_count(), 0u);
}

TEST_F(SoundTest, MissingResourceAndFileFail) {
  EXPECT_EQ(core::sound_load_resource(core::sound_device, 24576, 1234), nullptr);
  EXPECT_FALSE(core::sound_ok);
  // Each way of loading must clear the flag by itself, so it is raised again between the two.
  core::sound_ok = true;
  platctl_set_process_path("/nonexistent-sim/FS2002.exe");
  EXPECT_EQ(core::sound_load_file(core::sound_device, "\\Sound\\Moorhen K409\\CLEAR.wav"), nullptr);
  EXPECT_FALSE(core::sound_ok);
}

TEST_F(SoundTest, ResourceSoundsComeFromTheModulesTable) {
  Bytes bytes = wav(fmt_body(1, 1), pcm8_samples(64));
  // The entry with null fields ends the table.
  gauge_resource table[] = {{"WAVE", 24624, bytes.data(), uint32_t(bytes.size())},
                            {nullptr, 0, nullptr, 0}};
  platctl_register_resources(77, table);
  core::Sound sound = core::sound_load_resource(core::sound_device, 24624, 77);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(newest().length, 64u);
  EXPECT_STREQ(newest().source, "res:24624");
  // Another id is not there.
  EXPECT_EQ(core::sound_load_resource(core::sound_device, 24625, 77), nullptr);
  core::sound_release(sound);
  // The table and its bytes are locals, so the registration must end before they go out of scope.
  platctl_register_resources(77, nullptr);
}

TEST_F(SoundTest, OperationsOnANullSoundDoNothing) {
  core::Sound none = nullptr;
  EXPECT_EQ(core::sound_play(none, 1), 0);
  EXPECT_EQ(core::sound_stop(none), 0);
  EXPECT_EQ(core::sound_rewind(none, 0), 0);
  EXPECT_EQ(core::sound_set_volume(none, -10000), 0);
  core::sound_release(none);
  EXPECT_TRUE(core::sound_ok) << "a null sound is no failure";
}

TEST_F(SoundTest, PlayStopRewindVolumeReachTheBuffer) {
  core::Sound sound = load(wav(fmt_body(1, 1), pcm8_samples(100)));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(core::sound_set_volume(sound, -10000), 1);
  // The second argument asks for looping, which the buffer state confirms on the next line.
  EXPECT_EQ(core::sound_play(sound, 1), 1);
  EXPECT_TRUE(newest().looping);
  EXPECT_EQ(newest().volume, -10000);
  EXPECT_EQ(core::sound_stop(sound), 1);
  EXPECT_EQ(core::sound_rewind(sound, 0), 1);
  EXPECT_FALSE(newest().playing);
  EXPECT_EQ(newest().plays, 1);
  core::sound_release(sound);
  // The backend keeps the record of a buffer after its release, so the test can still ask for its
  // state.
  EXPECT_TRUE(newest().released);
}

// Sounds made before a failure must still be freed, or they outlive the module.
TEST_F(SoundTest, ReleaseFreesSoundsOfASilencedPlayer) {
  core::Sound sound = load(wav(fmt_body(1, 1), pcm8_samples(10)));
  ASSERT_NE(sound, nullptr);
  core::sound_ok = false;
  EXPECT_EQ(core::sound_play(sound, 0), 0);
  // The play count shows that the call was stopped before it reached the buffer.
  EXPECT_EQ(newest().plays, 0);
  core::sound_release(sound);
  EXPECT_EQ(sound, nullptr);
  EXPECT_TRUE(newest().released);
}

TEST_F(SoundTest, AFailedPlayDropsTheSoundAndSilencesEverything) {
  core::Sound sound = load(wav(fmt_body(1, 1), pcm8_samples(10)));
  core::Sound other = load(wav(fmt_body(1, 1), pcm8_samples(10)));
  ASSERT_NE(sound, nullptr);
  // The reset makes both handles stale. The first play therefore fails in the backend, which nulls
  // that handle and clears sound_ok; the second play returns at the flag and never tries its own
  // handle, so that one stays set.
  platctl_reset();  // old handles stay safe and fail
  EXPECT_EQ(core::sound_play(sound, 0), 0);
  EXPECT_EQ(sound, nullptr);
  EXPECT_FALSE(core::sound_ok);
  EXPECT_EQ(core::sound_play(other, 0), 0);
  EXPECT_NE(other, nullptr) << "a silenced player leaves other sounds alone";
  core::sound_release(other);
  core::sound_device = nullptr;  // gone with the reset
}

TEST_F(SoundTest, NoDeviceSilencesThePlayer) {
  // The device from SetUp has to go first, so that the count of open devices at the end can be
  // zero.
  core::sound_release(core::sound_device);
  platctl_set_sound_device_available(0);
  EXPECT_EQ(core::sound_open_device(nullptr), 0);
  EXPECT_EQ(core::sound_device, nullptr);
  EXPECT_FALSE(core::sound_ok);
  // Silenced: a working device later changes nothing.
  platctl_set_sound_device_available(1);
  // The earlier failure left sound_ok false, and that alone refuses the open, though a device is
  // available again.
  EXPECT_EQ(core::sound_open_device(nullptr), 0);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
}

TEST(SimWindow, FindsTheWindowOfThatClass) {
  platctl_reset();
  // Both windows exist during both lookups, so only the executable's name can decide which is
  // returned: FS2002.exe selects FS98MAIN and CFS2.exe selects MSCFSMAIN.
  void* fs98 = platctl_add_window("FS98MAIN", "", nullptr);
  void* mscfs = platctl_add_window("MSCFSMAIN", "", nullptr);
  platctl_set_process_path("/tmp/sim/FS2002.exe");
  EXPECT_EQ(core::find_sim_window(), fs98);
  platctl_set_process_path("/tmp/sim/CFS2.exe");
  EXPECT_EQ(core::find_sim_window(), mscfs);
  platctl_clear_windows();
  EXPECT_EQ(core::find_sim_window(), nullptr);
  platctl_reset();
}

TEST(SimulatorPath, JoinsTheExecutablesFolderAndTheRelativePath) {
  platctl_reset();
  char out[64];
  platctl_set_process_path("C:\\FS2002\\FS2002.exe");
  ASSERT_TRUE(core::simulator_path("\\Sound\\x.wav", out, sizeof out));
  // The folder keeps its trailing separator and the relative path brings its own, so the two stand
  // side by side in the result. Both kinds of slash are accepted as the end of the folder.
  EXPECT_STREQ(out, "C:\\FS2002\\\\Sound\\x.wav");
  platctl_set_process_path("/tmp/sim/FS2002.exe");
  ASSERT_TRUE(core::simulator_path("\\Gauges\\MH409.ini", out, sizeof out));
  EXPECT_STREQ(out, "/tmp/sim/\\Gauges\\MH409.ini");
  platctl_reset();
}

TEST(SimulatorPath, AnOverlongPathFailsInsteadOfOverrunning) {
  platctl_reset();
  platctl_set_process_path("/tmp/sim/FS2002.exe");  // folder: 9 characters
  std::string relative = "\\Sound\\" + std::string(40, 'x');
  char out[64];
  // The folder's 9 characters, the relative path's 47 and the terminator make 57 bytes. A size of
  // 56 must fail and 57 must succeed, which pins the limit to the byte.
  size_t needed = 9 + relative.size() + 1;
  ASSERT_LT(needed, sizeof out);
  std::memset(out, '#', sizeof out);
  EXPECT_FALSE(core::simulator_path(relative.c_str(), out, needed - 1));
  EXPECT_STREQ(out, "");
  // On failure just the first byte may change, to end the empty string. The 55 bytes after it, the
  // rest of the 56 offered, must still hold the marker.
  EXPECT_EQ(std::string(out + 1, needed - 2), std::string(needed - 2, '#'))
      << "nothing written past the empty result";
  EXPECT_TRUE(core::simulator_path(relative.c_str(), out, needed));
  EXPECT_EQ(std::string(out), "/tmp/sim/" + relative);

  // A process path longer than the player keeps makes every file load fail.
  platctl_set_process_path(("/tmp/" + std::string(300, 'd') + "/FS2002.exe").c_str());
  EXPECT_FALSE(core::simulator_path("\\Sound\\x.wav", out, sizeof out));
  platctl_reset();
}

}  // namespace
