// The callout player against the portable backend, whose device and buffers
// the tests read back: which window opens the device, what each load makes,
// play, and the whole module's init and deinit as the host calls them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"
#include "platform/portable/control.h"
#include "tests/turboprop/wav_fixture.h"
#include "turboprop/sound.h"

// The module's calls to the sound device, in the order it makes them: this
// executable's definitions come first in the process's symbol search, so
// the module's calls land here and go on to the backend.
namespace {
// Only a successful create adds an entry, so a refused buffer takes no serial. Entries stay after
// release, which keeps the later serials unchanged; SetUp empties the list for the next test.
std::vector<plat_sound_buffer*> created;  // index + 1 is the buffer's serial
std::vector<std::string> device_calls;

// RTLD_NEXT starts the search after the object that holds this code, so it finds the backend's
// definition. A plain lookup would find the wrapper in this executable again, and the wrapper
// would call itself without end.
template <typename Fn>
Fn next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
// Gives 0 for a pointer that was never recorded, so a release of an unknown buffer shows up in the
// log as "release 0" and fails the comparison.
int serial_of(plat_sound_buffer* b) {
  for (size_t i = 0; i < created.size(); ++i)
    if (created[i] == b) return int(i) + 1;
  return 0;
}
}  // namespace

extern "C" int plat_sound_open(void* window, plat_sound_device** out) {
  // Static, so the symbol is looked up on the first call only; decltype keeps the pointer's type
  // in step with the declaration.
  static auto real = next<decltype(&plat_sound_open)>("plat_sound_open");
  int ok = real(window, out);
  // Logged after the real call, because the entry tells how it ended.
  device_calls.push_back(ok ? "open" : "open failed");
  return ok;
}
extern "C" int plat_sound_create_buffer(plat_sound_device* device, const plat_wave_format* format,
                                        uint32_t bytes, uint32_t flags, plat_sound_buffer** out) {
  static auto real = next<decltype(&plat_sound_create_buffer)>("plat_sound_create_buffer");
  int ok = real(device, format, bytes, flags, out);
  // The out pointer is read only after success; a refused buffer leaves neither a serial nor a log
  // entry.
  if (ok) {
    created.push_back(*out);
    device_calls.push_back("create " + std::to_string(created.size()));
  }
  return ok;
}
extern "C" void plat_sound_release(plat_sound_buffer* buffer) {
  static auto real = next<decltype(&plat_sound_release)>("plat_sound_release");
  // A null release is passed on but not logged, so the expected lists hold real buffers only. The
  // serial is worked out before the backend gets the pointer.
  if (buffer) device_calls.push_back("release " + std::to_string(serial_of(buffer)));
  real(buffer);
}
extern "C" void plat_sound_close(plat_sound_device* device) {
  static auto real = next<decltype(&plat_sound_close)>("plat_sound_close");
  // As with release, closing no device leaves no entry.
  if (device) device_calls.push_back("close");
  real(device);
}

namespace {

namespace fs = std::filesystem;
using namespace tp_fixture;

// In the order the module loads them: the life tests match entry i with buffer i + 1, so
// reordering this list breaks them.
const char* const kCallouts[] = {"pullup.wav",       "terrain.wav",   "too_low_terrain.wav",
                                 "too_low_flap.wav", "sink_rate.wav", "glide_slope.wav"};

// An ASSERT cannot be used in a function that returns a value, so an unknown serial is reported as
// a failure and the test goes on with an all-zero state.
platctl_sound_buffer_state buffer(int serial) {
  platctl_sound_buffer_state s{};
  EXPECT_EQ(platctl_sound_buffer(serial, &s), 1) << "buffer " << serial;
  return s;
}

// A working folder of the simulator's kind with its callout folder, entered
// for the test and left (and removed) after it.
class SimFolder : public ::testing::Test {
 protected:
  // Clears both the backend and the wrappers' logs, so serials start from 1 in each test. The
  // process id in the folder name keeps test processes running at the same time apart.
  void SetUp() override {
    platctl_reset();
    created.clear();
    device_calls.clear();
    start_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("tp_player_" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(root_);
    // Written as Windows has it; the module's "gauges\TR_GX55" finds it
    // without regard to case.
    fs::create_directories(root_ / "Gauges" / "TR_GX55");
    // The callout paths are relative, so they are resolved from this folder.
    fs::current_path(root_);
  }
  // Runs after a failed ASSERT as well, so a test that stops early does not pass its open device
  // on to the next. The device is closed before the backend is reset, and the folder is left
  // before it is removed.
  void TearDown() override {
    tp::close_sound_device();
    fs::current_path(start_);
    fs::remove_all(root_);
    platctl_reset();
  }
  void install_generated(const char* name) {
    fs::copy_file(fs::path(CALLOUT_DIR) / name, root_ / "Gauges" / "TR_GX55" / name,
                  fs::copy_options::overwrite_existing);
  }
  // A failed ASSERT here returns from this helper only; the calling test still runs on.
  void install_bytes(const char* name, const Bytes& b) {
    ASSERT_TRUE(write_file((root_ / "Gauges" / "TR_GX55" / name).string(), b));
  }
  fs::path start_, root_;
};

using Device = SimFolder;

// The class cases have an empty title and the title cases a class that is not looked for, so each
// case can match in one way only.
TEST_F(Device, OpensForAnyOfTheThreeWindowsAndNoneWithout) {
  struct Case {
    const char* name;
    const char* window_class;
    const char* title;
    bool opens;
  };
  const Case cases[] = {
      {"no window", nullptr, nullptr, false},
      {"titled window", "SOMECLASS", "Microsoft Flight Simulator 2000", true},
      {"FS98MAIN", "FS98MAIN", "", true},
      {"MSCFSMAIN", "MSCFSMAIN", "", true},
      {"a window of another title", "SOMECLASS", "Simulator 2000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the window of the case before; otherwise the last case would still find MSCFSMAIN and
    // open.
    platctl_reset();
    if (c.window_class) platctl_add_window(c.window_class, c.title, nullptr);
    tp::open_sound_device();
    EXPECT_EQ(tp::sound_device != nullptr, c.opens);
    EXPECT_EQ(platctl_sound_devices_open(), c.opens ? 1 : 0);
    tp::close_sound_device();
    EXPECT_EQ(tp::sound_device, nullptr);
    EXPECT_EQ(platctl_sound_devices_open(), 0);
  }
}

TEST_F(Device, ADeviceThatWillNotOpenIsNone) {
  platctl_add_window("FS98MAIN", "", nullptr);
  platctl_set_sound_device_available(0);
  tp::open_sound_device();
  EXPECT_EQ(tp::sound_device, nullptr);
  // The file is there, so the null result below comes from the missing device and not from a
  // missing callout.
  install_generated("pullup.wav");
  EXPECT_EQ(tp::load_wav_sound("gauges\\TR_GX55\\pullup.wav"), nullptr);
  EXPECT_EQ(platctl_sound_buffer_count(), 0u);
}

using Load = SimFolder;

TEST_F(Load, ACompressedCalloutGetsAFilledStaticBuffer) {
  platctl_add_window("FS98MAIN", "", nullptr);
  tp::open_sound_device();
  install_generated("pullup.wav");
  tp::WavSound* s = tp::load_wav_sound("gauges\\TR_GX55\\pullup.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->loaded, 1);
  ASSERT_NE(s->playback_buffer, nullptr);
  ASSERT_EQ(platctl_sound_buffer_count(), 1u);
  platctl_sound_buffer_state b = buffer(1);
  EXPECT_STREQ(b.source, "pullup.wav");
  EXPECT_EQ(b.flags, 0x100E2u);
  EXPECT_EQ(b.format.format_tag, 1);
  EXPECT_EQ(b.format.bits_per_sample, 16);
  EXPECT_EQ(b.format.samples_per_sec, 11025u);
  EXPECT_EQ(b.length, s->pcm_length);
  uint32_t length = 0;
  const void* bytes = platctl_sound_buffer_data(1, &length);
  // Must stop the test on a mismatch: memcmp below would read past the end of the shorter block.
  ASSERT_EQ(length, s->pcm_length);
  EXPECT_EQ(std::memcmp(bytes, s->pcm_data, length), 0);
  EXPECT_EQ(b.playing, 0);
  tp::release_sound(s);
  // The backend still answers for a buffer after its release, which is what lets the tests check
  // the flag.
  EXPECT_EQ(buffer(1).released, 1);
}

TEST_F(Load, MissingDamagedAndUndecodableFiles) {
  platctl_add_window("FS98MAIN", "", nullptr);
  tp::open_sound_device();
  // A missing file is no sound at all.
  EXPECT_EQ(tp::load_wav_sound("gauges\\TR_GX55\\pullup.wav"), nullptr);
  EXPECT_EQ(tp::load_wav_sound(nullptr), nullptr);
  // A damaged one and one in a format no decoder takes are sounds that play
  // nothing and have no buffer.
  install_bytes("terrain.wav", wav(pcm_format(1, 11025, 8), pcm8_samples(10), 0xFFFFFFF0));
  Bytes unknown = fmt_head(0x7A7A, 1, 11025, 4, 4);
  // The extra size of 0 that follows the 16 common bytes, so the header is well formed and only
  // the format tag is at fault.
  put16(unknown, 0);
  install_bytes("sink_rate.wav", wav(unknown, pcm8_samples(40)));
  for (const char* path : {"gauges\\TR_GX55\\terrain.wav", "gauges\\TR_GX55\\sink_rate.wav"}) {
    SCOPED_TRACE(path);
    tp::WavSound* s = tp::load_wav_sound(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->loaded, 0);
    EXPECT_EQ(s->playback_buffer, nullptr);
    EXPECT_EQ(s->pcm_data, nullptr);
    // With no buffer behind the sound, both calls must do nothing and return.
    tp::play_sound(s, 0, 0);
    tp::release_sound(s);
  }
  EXPECT_EQ(platctl_sound_buffer_count(), 0u);
}

TEST_F(Load, PlayOnceLoopAndTheVolumeTheDeviceRefuses) {
  platctl_add_window("FS98MAIN", "", nullptr);
  tp::open_sound_device();
  install_generated("terrain.wav");
  tp::WavSound* s = tp::load_wav_sound("gauges\\TR_GX55\\terrain.wav");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->playback_buffer, nullptr);

  // Above 0 is refused: the buffer keeps its full volume.
  tp::play_sound(s, 100, 0);
  platctl_sound_buffer_state b = buffer(1);
  EXPECT_EQ(b.playing, 1);
  EXPECT_EQ(b.looping, 0);
  EXPECT_EQ(b.volume, 0);
  EXPECT_EQ(b.plays, 1);

  // Playing on: the position stays where it is. Played to its end, it stops
  // and the next play starts from the beginning.
  platctl_set_tick_count(100);
  // The tick count stays at 100 until after the next play, so an equal position below means that
  // play_sound did not rewind the buffer.
  uint32_t position = buffer(1).position;
  EXPECT_GT(position, 0u);
  tp::play_sound(s, -500, 0);
  EXPECT_EQ(buffer(1).position, position);
  EXPECT_EQ(buffer(1).volume, -500);
  // 100 seconds on, far past the end of the callout.
  platctl_set_tick_count(100000);
  EXPECT_EQ(buffer(1).playing, 0);
  EXPECT_EQ(buffer(1).position, 0u);

  // Any nonzero value should loop, not just 1, so 7 is used. The play count is 3 because the call
  // made while the buffer was still playing counted too.
  tp::play_sound(s, 0, 7);
  EXPECT_EQ(buffer(1).looping, 1);
  EXPECT_EQ(buffer(1).plays, 3);

  tp::play_sound(nullptr, 0, 0);
  tp::release_sound(s);
  tp::release_sound(nullptr);
}

// ---- the module as the host loads it --------------------------------------

struct Module {
  // Stays null when the module cannot be loaded, and then linkage does too; the tests assert on
  // linkage before they use it.
  void* handle = nullptr;
  // Points into the loaded module, so it is valid only until the destructor's dlclose.
  gf::LinkageHead* linkage = nullptr;
  Module() {
    handle = dlopen(TR_GX55_T1_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle) linkage = static_cast<gf::LinkageHead*>(dlsym(handle, "Linkage"));
  }
  ~Module() {
    if (handle) dlclose(handle);
  }
};

using ModuleLife = SimFolder;

TEST_F(ModuleLife, InitLoadsTheSixCalloutsInOrderAndDeinitReleasesThemAndTheDevice) {
  // Files and window must be in place before init, which opens the device and loads the callouts
  // in one go.
  for (const char* name : kCallouts) install_generated(name);
  platctl_add_window("MSCFSMAIN", "", nullptr);
  Module m;
  ASSERT_NE(m.linkage, nullptr) << dlerror();
  EXPECT_EQ(m.linkage->version, 0x800u);
  m.linkage->init();
  EXPECT_EQ(platctl_sound_devices_open(), 1);
  ASSERT_EQ(platctl_sound_buffer_count(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(kCallouts[i]);
    platctl_sound_buffer_state b = buffer(i + 1);
    EXPECT_STREQ(b.source, kCallouts[i]);
    EXPECT_EQ(b.format.bits_per_sample, 16);
    EXPECT_GT(b.length, 0u);
    EXPECT_EQ(b.released, 0);
  }
  m.linkage->deinit();
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(buffer(i).released, 1);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
  // The device first, the callouts' buffers in load order, the same order
  // of release, the device last.
  EXPECT_EQ(device_calls,
            (std::vector<std::string>{"open", "create 1", "create 2", "create 3", "create 4",
                                      "create 5", "create 6", "release 1", "release 2", "release 3",
                                      "release 4", "release 5", "release 6", "close"}));
}

TEST_F(ModuleLife, MissingAndDamagedCalloutsLeaveTheOthersLoaded) {
  for (const char* name : kCallouts) install_generated(name);
  fs::remove(root_ / "Gauges" / "TR_GX55" / "terrain.wav");
  // A WAVE file with a data chunk but no fmt chunk, so there is no format to decode by.
  install_bytes("too_low_flap.wav", wave(chunk("data", pcm8_samples(8))));
  platctl_add_window("FS98MAIN", "", nullptr);
  Module m;
  ASSERT_NE(m.linkage, nullptr) << dlerror();
  m.linkage->init();
  // Serials count the buffers made, not the callouts tried: terrain.wav makes none, so
  // too_low_terrain.wav, third in kCallouts, gets serial 2.
  const char* const loaded[] = {"pullup.wav", "too_low_terrain.wav", "sink_rate.wav",
                                "glide_slope.wav"};
  ASSERT_EQ(platctl_sound_buffer_count(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(buffer(i + 1).source, loaded[i]);
  m.linkage->deinit();
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(buffer(i).released, 1);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
  EXPECT_EQ(device_calls, (std::vector<std::string>{"open", "create 1", "create 2", "create 3",
                                                    "create 4", "release 1", "release 2",
                                                    "release 3", "release 4", "close"}));
}

TEST_F(ModuleLife, WithoutASimulatorWindowNothingIsOpenedOrLoaded) {
  // All six files are present, so only the missing window can keep them from loading.
  for (const char* name : kCallouts) install_generated(name);
  Module m;
  ASSERT_NE(m.linkage, nullptr) << dlerror();
  m.linkage->init();
  EXPECT_EQ(platctl_sound_devices_open(), 0);
  EXPECT_EQ(platctl_sound_buffer_count(), 0u);
  // Deinit with nothing opened or loaded must still return normally.
  m.linkage->deinit();
}

}  // namespace
