// The portable backend as the bench drives it through control.h: what the
// modules did is read back, what they see is set.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/portable/control.h"
#include "resource_fixture.h"
#include "support.h"

using namespace platform_test;

namespace {

constexpr uint32_t kModuleFlags = 0x80E0;

plat_wave_format pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
  uint16_t align = uint16_t(channels * bits / 8);
  return {1, channels, rate, rate * align, align, bits, 0};
}

platctl_sound_buffer_state buffer_state(int serial) {
  platctl_sound_buffer_state s{};
  EXPECT_EQ(platctl_sound_buffer(serial, &s), 1);
  return s;
}

class PortableTest : public ::testing::Test {
 protected:
  void SetUp() override { platctl_reset(); }
  void TearDown() override { platctl_reset(); }
  plat_sound_device* open_device() {
    plat_sound_device* d = nullptr;
    EXPECT_EQ(plat_sound_open(nullptr, &d), 1);
    return d;
  }
  plat_sound_buffer* buffer(plat_sound_device* d, plat_wave_format f, uint32_t bytes) {
    plat_sound_buffer* b = nullptr;
    EXPECT_EQ(plat_sound_create_buffer(d, &f, bytes, kModuleFlags, &b), 1);
    return b;
  }
};

TEST_F(PortableTest, WindowsAreFoundByClassAndTitleWithoutCase) {
  void* main = platctl_add_window("FS98MAIN", "Flight Simulator", nullptr);
  void* other = platctl_add_window("MSCFSMAIN", "Microsoft Flight Simulator 2000", nullptr);
  void* child = platctl_add_window("FS98CHILD", "", main);
  ASSERT_NE(main, nullptr);
  EXPECT_NE(main, other);
  EXPECT_EQ(plat_find_window("fs98main"), main);
  EXPECT_EQ(plat_find_window("MSCFSMAIN"), other);
  EXPECT_EQ(plat_find_window("FS98CHILD"), nullptr);  // not top-level
  EXPECT_EQ(plat_find_child_window(main, "FS98CHILD"), child);
  EXPECT_EQ(plat_find_child_window(other, "FS98CHILD"), nullptr);
  EXPECT_EQ(plat_find_window_titled(nullptr, "microsoft flight simulator 2000"), other);
  EXPECT_EQ(plat_find_window_titled("FS98MAIN", "Microsoft Flight Simulator 2000"), nullptr);
  platctl_clear_windows();
  EXPECT_EQ(plat_find_window("FS98MAIN"), nullptr);
  EXPECT_NE(platctl_add_window("FS98MAIN", "", nullptr), main);  // handles are never reused
}

TEST_F(PortableTest, MessageBoxesAreRecordedNotShown) {
  void* owner = platctl_add_window("FS98MAIN", "", nullptr);
  EXPECT_EQ(plat_message_box(owner, "There is a problem.\r\n", "Moorhen Pipit III", 0x30), 1);
  platctl_set_message_box_result(2);
  EXPECT_EQ(plat_message_box(nullptr, "second", nullptr, 0), 2);
  ASSERT_EQ(platctl_message_box_count(), 2u);
  platctl_message_box_record r{};
  ASSERT_EQ(platctl_message_box(0, &r), 1);
  EXPECT_STREQ(r.text, "There is a problem.\r\n");
  EXPECT_STREQ(r.caption, "Moorhen Pipit III");
  EXPECT_EQ(r.flags, 0x30u);
  EXPECT_EQ(r.owned, 1);
  ASSERT_EQ(platctl_message_box(1, &r), 1);
  EXPECT_EQ(r.owned, 0);
  EXPECT_EQ(platctl_message_box(2, &r), 0);
}

TEST_F(PortableTest, ClockKeysAndProcessPathAreTheBenchs) {
  platctl_set_tick_count(123456);
  EXPECT_EQ(plat_tick_count(), 123456u);
  EXPECT_EQ(plat_time_ms(), 123456u);
  platctl_set_key_down(0x41, 1);
  EXPECT_EQ(plat_key_down(0x41), 1);
  EXPECT_EQ(plat_key_down(0x42), 0);
  platctl_set_key_down(0x41, 0);
  EXPECT_EQ(plat_key_down(0x41), 0);
  platctl_set_process_path("/tmp/sim/FS2002.exe");
  char path[64];
  EXPECT_EQ(plat_process_path(path, sizeof path), 19u);
  EXPECT_STREQ(path, "/tmp/sim/FS2002.exe");
  platctl_reset();
  EXPECT_EQ(plat_tick_count(), 0u);
}

TEST_F(PortableTest, BuffersKeepTheStateOfEachCall) {
  plat_sound_device* d = open_device();
  EXPECT_EQ(platctl_sound_devices_open(), 1);
  plat_sound_buffer* b = buffer(d, pcm(1, 22050, 16), 1001);  // rounded up to whole blocks
  ASSERT_NE(b, nullptr);
  auto s = buffer_state(1);
  EXPECT_EQ(s.serial, 1);
  EXPECT_EQ(s.length, 1002u);
  EXPECT_EQ(s.flags, kModuleFlags);
  EXPECT_EQ(s.format.samples_per_sec, 22050u);
  EXPECT_FALSE(s.playing);

  std::vector<uint8_t> data(1002);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  EXPECT_EQ(plat_sound_fill(b, data.data(), 1002), 1);
  uint32_t length = 0;
  const void* filled = platctl_sound_buffer_data(1, &length);
  ASSERT_EQ(length, 1002u);
  EXPECT_EQ(memcmp(filled, data.data(), length), 0);

  EXPECT_EQ(plat_sound_set_position(b, 501), 1);
  EXPECT_EQ(buffer_state(1).position, 500u);  // a block boundary
  EXPECT_EQ(plat_sound_set_position(b, 1002 + 10), 1);
  EXPECT_EQ(buffer_state(1).position, 10u);  // wraps
  EXPECT_EQ(plat_sound_set_volume(b, -10000), 1);
  EXPECT_EQ(plat_sound_set_volume(b, 100), 0);
  EXPECT_EQ(buffer_state(1).volume, -10000);

  EXPECT_EQ(plat_sound_play(b, 1), 1);
  EXPECT_EQ(plat_sound_play(b, 1), 1);
  s = buffer_state(1);
  EXPECT_TRUE(s.playing);
  EXPECT_TRUE(s.looping);
  EXPECT_EQ(s.plays, 2);
  EXPECT_EQ(plat_sound_stop(b), 1);
  s = buffer_state(1);
  EXPECT_FALSE(s.playing);
  EXPECT_EQ(s.position, 10u);  // stop keeps the position

  plat_sound_release(b);
  s = buffer_state(1);
  EXPECT_TRUE(s.released);
  EXPECT_EQ(plat_sound_play(b, 0), 0);  // a released buffer is gone
  EXPECT_EQ(buffer_state(1).plays, 2);
  plat_sound_close(d);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
}

TEST_F(PortableTest, PlayingBuffersMoveWithTheClock) {
  plat_sound_device* d = open_device();
  // 1000 bytes at 1000 bytes a second: one second long.
  plat_sound_buffer* once = buffer(d, pcm(1, 1000, 8), 1000);
  plat_sound_buffer* loop = buffer(d, pcm(1, 1000, 8), 1000);
  plat_sound_buffer* idle = buffer(d, pcm(1, 1000, 8), 1000);
  plat_sound_play(once, 0);
  plat_sound_play(loop, 1);
  platctl_set_tick_count(400);
  EXPECT_EQ(buffer_state(1).position, 400u);
  EXPECT_EQ(buffer_state(2).position, 400u);
  EXPECT_EQ(buffer_state(3).position, 0u);
  platctl_set_tick_count(1300);
  auto s = buffer_state(1);
  EXPECT_FALSE(s.playing);  // a one-shot stops at its end and rewinds
  EXPECT_EQ(s.position, 0u);
  s = buffer_state(2);
  EXPECT_TRUE(s.playing);
  EXPECT_EQ(s.position, 300u);
  platctl_set_tick_count(1000);  // backwards: nothing moves
  EXPECT_EQ(buffer_state(2).position, 300u);
  (void)idle;
}

TEST_F(PortableTest, NoDeviceMeansNoSoundAndResetRetiresOldHandles) {
  platctl_set_sound_device_available(0);
  plat_sound_device* d = reinterpret_cast<plat_sound_device*>(1);
  EXPECT_EQ(plat_sound_open(nullptr, &d), 0);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(platctl_sound_devices_open(), 0);

  platctl_set_sound_device_available(1);
  d = open_device();
  plat_sound_buffer* b = buffer(d, pcm(1, 11025, 8), 119);
  platctl_reset();
  EXPECT_EQ(platctl_sound_buffer_count(), 0u);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
  EXPECT_EQ(plat_sound_play(b, 0), 0);
  plat_sound_release(b);
  plat_sound_close(d);
  plat_sound_buffer* late = nullptr;
  plat_wave_format f = pcm(1, 11025, 8);
  EXPECT_EQ(plat_sound_create_buffer(d, &f, 119, kModuleFlags, &late), 0);
}

// Every call a module can make with a buffer handle, each answered 0 for a
// handle that is not live (release and close answer nothing).
void use_every_way(plat_sound_buffer* b) {
  const uint8_t bytes[8] = {};
  EXPECT_EQ(plat_sound_fill(b, bytes, sizeof bytes), 0);
  EXPECT_EQ(plat_sound_play(b, 1), 0);
  EXPECT_EQ(plat_sound_stop(b), 0);
  EXPECT_EQ(plat_sound_set_position(b, 4), 0);
  EXPECT_EQ(plat_sound_set_volume(b, -100), 0);
  plat_sound_release(b);
}
constexpr int kCallsOfEveryWay = 6;

// What a module may still hold: a buffer it released (counted, since on a
// real device it points at freed memory), one from before the bench's reset
// and a value it never got (both refused without counting), and a device's
// handle taken for a buffer's.
TEST_F(PortableTest, HandlesNotLiveAreRefusedAndOnlyReleasedOnesCounted) {
  plat_sound_device* d = open_device();
  plat_sound_buffer* before_reset = buffer(d, pcm(1, 11025, 8), 64);
  plat_sound_buffer* released_before_reset = buffer(d, pcm(1, 11025, 8), 64);
  plat_sound_release(released_before_reset);
  platctl_reset();

  d = open_device();
  plat_sound_buffer* kept = buffer(d, pcm(1, 11025, 8), 64);
  plat_sound_buffer* released = buffer(d, pcm(1, 11025, 8), 64);
  plat_sound_release(released);
  ASSERT_NE(kept, before_reset);
  ASSERT_NE(released, released_before_reset);

  // Values a module could hold by mistake: near the live ones, a device's,
  // and far past anything handed out.
  auto value = [](plat_sound_buffer* b, intptr_t delta) {
    return reinterpret_cast<plat_sound_buffer*>(reinterpret_cast<uintptr_t>(b) + uintptr_t(delta));
  };
  const struct {
    const char* what;
    plat_sound_buffer* handle;
    int counted;
  } cases[] = {
      {"released in this session", released, kCallsOfEveryWay},
      {"live before the reset", before_reset, 0},
      {"released before the reset", released_before_reset, 0},
      {"the next one, not yet handed out", value(released, 2), 0},
      {"between two handles", value(kept, 1), 0},
      {"the device's", reinterpret_cast<plat_sound_buffer*>(d), 0},
      {"far past the count", reinterpret_cast<plat_sound_buffer*>(UINTPTR_MAX - 1), 0},
      {"null", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int before = platctl_sound_stale_calls();
    use_every_way(c.handle);
    EXPECT_EQ(platctl_sound_stale_calls() - before, c.counted);
  }
  // None of it touched the live buffer, and the bench reads both as before.
  EXPECT_EQ(plat_sound_play(kept, 0), 1);
  EXPECT_EQ(platctl_sound_buffer_count(), 2u);
  EXPECT_TRUE(buffer_state(1).playing);
  EXPECT_FALSE(buffer_state(1).released);
  EXPECT_TRUE(buffer_state(2).released);
  EXPECT_EQ(buffer_state(2).plays, 0);

  // Devices likewise: one closed, one from before the reset, a buffer's.
  plat_sound_device* closed = open_device();
  plat_sound_close(closed);
  plat_wave_format f = pcm(1, 11025, 8);
  for (plat_sound_device* bad : {closed, reinterpret_cast<plat_sound_device*>(kept)}) {
    plat_sound_buffer* out = kept;
    EXPECT_EQ(plat_sound_create_buffer(bad, &f, 64, kModuleFlags, &out), 0);
    EXPECT_EQ(out, nullptr);
    plat_sound_close(bad);
  }
  EXPECT_EQ(platctl_sound_devices_open(), 1);
  plat_sound_close(d);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
}

// Released buffers stay readable for the bench until the reset frees them,
// so a process that resets between runs stays the size of one run.
TEST_F(PortableTest, ResetFreesTheRecordsOfReleasedBuffers) {
  ASSERT_EQ(platctl_sound_records_held(nullptr), 0u);
  plat_sound_device* d = open_device();
  plat_sound_buffer* live = buffer(d, pcm(1, 22050, 16), 1000);
  plat_sound_buffer* gone = buffer(d, pcm(2, 22050, 16), 4001);  // rounded up to 4004
  std::vector<uint8_t> bytes(4004, 0x5A);
  ASSERT_EQ(plat_sound_fill(gone, bytes.data(), uint32_t(bytes.size())), 1);
  plat_sound_release(gone);

  uint64_t held = 0;
  EXPECT_EQ(platctl_sound_records_held(&held), 2u);
  EXPECT_EQ(held, 1000u + 4004u);
  uint32_t length = 0;
  const auto* kept = static_cast<const uint8_t*>(platctl_sound_buffer_data(2, &length));
  ASSERT_NE(kept, nullptr);
  ASSERT_EQ(length, 4004u);
  EXPECT_EQ(kept[4003], 0x5A);

  platctl_reset();
  EXPECT_EQ(platctl_sound_records_held(&held), 0u);
  EXPECT_EQ(held, 0u);
  EXPECT_EQ(platctl_sound_buffer_data(2, &length), nullptr);
  EXPECT_EQ(plat_sound_play(live, 0), 0);

  // Runs that each reset hold one run's buffers at most.
  for (int run = 0; run < 100; ++run) {
    d = open_device();
    plat_sound_release(buffer(d, pcm(1, 22050, 16), 2000));
    buffer(d, pcm(1, 22050, 16), 2000);
    EXPECT_EQ(platctl_sound_records_held(&held), 2u);
    EXPECT_EQ(held, 4000u);
    platctl_reset();
  }
  EXPECT_EQ(platctl_sound_records_held(nullptr), 0u);
}

TEST_F(PortableTest, BuffersAreNamedAfterWhatWasReadBeforeThem) {
  static const uint8_t radio[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  static const uint8_t click[] = {'R', 'I', 'F', 'F', 1, 0, 0, 0};
  static const gauge_resource table[] = {{"WAVE", 24640, radio, sizeof radio},
                                         {"WAVE", 24576, click, sizeof click},
                                         {nullptr, 0, nullptr, 0}};
  platctl_register_resources(0x1000, table);
  auto dir = scratch_folder("tags");
  write_file(dir / "CLEAR.wav", "RIFF");

  plat_sound_device* d = open_device();
  auto load_resource = [&](uint32_t id) {
    const void* data;
    uint32_t size;
    ASSERT_EQ(plat_resource_find(0x1000, "WAVE", id, &data, &size), 1);
    plat_riff_close(plat_riff_open_memory(data, size));
    buffer(d, pcm(1, 22050, 8), 100);
  };
  load_resource(24576);
  for (int i = 0; i < 3; ++i) load_resource(24640);
  plat_riff_close(plat_riff_open_file(module_path(dir, "\\CLEAR.wav").c_str()));
  buffer(d, pcm(1, 22050, 8), 100);
  static const uint8_t loose[] = {1, 2, 3};
  plat_riff_close(plat_riff_open_memory(loose, sizeof loose));
  buffer(d, pcm(1, 22050, 8), 100);

  const char* want[] = {"res:24576", "res:24640", "res:24640#2", "res:24640#3", "CLEAR.wav", ""};
  ASSERT_EQ(platctl_sound_buffer_count(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(buffer_state(i + 1).source, want[i]) << i;
}

TEST_F(PortableTest, ResourceHandlesThatAreNoModuleFindNothing) {
  const void* data;
  uint32_t size;
  EXPECT_EQ(plat_resource_find(0x1234, "WAVE", kWaveId, &data, &size), 0);
  void* module = dlopen(PLATFORM_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr);
  uint32_t handle = uint32_t(uintptr_t(module));
  EXPECT_EQ(plat_resource_find(handle, "WAVE", kWaveId, &data, &size), 1);
  EXPECT_EQ(plat_resource_find(handle, "WAVE", 24577, &data, &size), 0);  // entry without data
  // A registered table stands in for the module's own.
  static const gauge_resource none[] = {{nullptr, 0, nullptr, 0}};
  platctl_register_resources(handle, none);
  EXPECT_EQ(plat_resource_find(handle, "WAVE", kWaveId, &data, &size), 0);
  platctl_register_resources(handle, nullptr);
  EXPECT_EQ(plat_resource_find(handle, "WAVE", kWaveId, &data, &size), 1);
  dlclose(module);
}

TEST_F(PortableTest, ModulePathsMapToTheFileSystemIgnoringCase) {
  auto dir = scratch_folder("paths");
  std::filesystem::create_directories(dir / "Gauges");
  write_file(dir / "Gauges" / "MH409.ini", "[Enginemeter]\r\nhobbs1=4\r\n");
  char out[512];
  std::string want = (dir / "Gauges" / "MH409.ini").string();
  std::string asked = module_path(dir, "\\gauges\\mh409.INI");
  ASSERT_EQ(platctl_host_path(asked.c_str(), out, sizeof out), want.size());
  EXPECT_EQ(std::string(out), want);
  EXPECT_EQ(plat_profile_read_int("Enginemeter", "hobbs1", 0, asked.c_str()), 4);
  EXPECT_EQ(plat_file_exists(asked.c_str()), 1);

  // A new file goes into the folder that exists, under the name as written.
  EXPECT_EQ(plat_profile_write("Hobbsmeter", "thobbs1", "1",
                               module_path(dir, "\\GAUGES\\New.ini").c_str()),
            1);
  EXPECT_TRUE(std::filesystem::exists(dir / "Gauges" / "New.ini"));
  EXPECT_EQ(platctl_host_path(asked.c_str(), out, 4), 0u);  // does not fit
}

TEST_F(PortableTest, DamagedProfileFilesReadWhatIsThereAndKeepTheRestOnWrite) {
  auto dir = scratch_folder("damaged_profile");
  std::string garbage = std::string("\0\0\xff", 3) + "\r\n=novalue\r\n[unclosed\r\n";
  std::string long_line(100000, 'x');
  write_file(dir / "MH409.ini", garbage + "[Hobbsmeter]\r\n" + long_line +
                                    "=1\r\nthobbs1=2\r\nthobbs10=5");  // no line end at the end
  std::string path = module_path(dir, "\\MH409.ini");
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs1", 0, path.c_str()), 2);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs10", 0, path.c_str()), 5);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs100", 7, path.c_str()), 7);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", long_line.c_str(), 0, path.c_str()), 1);

  EXPECT_EQ(plat_profile_write("Hobbsmeter", "thobbs1", "  9", path.c_str()), 1);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs1", 0, path.c_str()), 9);
  std::string text = read_file(dir / "MH409.ini");
  EXPECT_EQ(text.compare(0, garbage.size(), garbage), 0);
  EXPECT_NE(text.find(long_line + "=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("thobbs1=  9\r\n"), std::string::npos);  // written as given
}

}  // namespace

// A profile write that meets a failing system call leaves the file as it was
// (never cut or emptied), says so, leaves no temporary file behind, and the
// next write succeeds.
TEST(PortableFaults, AProfileWriteThatFailsLeavesTheOldFileWhole) {
  struct Case {
    const char* call;
    uint32_t after;  // uses of the call that still succeed
    const char* why;
  } cases[] = {
      {"open", 0, "the file cannot be opened to read it first"},
      {"read", 0, "the file cannot be read back"},
      {"open", 1, "the new file cannot be created"},
      {"write", 0, "the disk is full"},
      {"rename", 0, "the new file cannot replace the old one"},
  };
  const std::string old_text =
      "[Enginemeter]\r\nhobbs1000=  3\r\nhobbs1=  4\r\n[Custom Keys]\r\nuse=1\r\n";
  for (const Case& c : cases) {
    platctl_reset();
    auto dir = scratch_folder(std::string("fault-") + c.call + std::to_string(c.after));
    write_file(dir / "MH409.ini", old_text);
    std::string path = module_path(dir, "\\MH409.ini");
    ASSERT_EQ(platctl_fault(c.call, c.after), 1) << c.call;
    EXPECT_EQ(plat_profile_write("Enginemeter", "hobbs1", "  5", path.c_str()), 0) << c.why;
    EXPECT_EQ(platctl_fault_failures(c.call), 1u) << c.why;
    EXPECT_EQ(read_file(dir / "MH409.ini"), old_text) << c.why;
    EXPECT_FALSE(std::filesystem::exists(dir / "MH409.ini.tmp")) << c.why;
    EXPECT_EQ(plat_profile_write("Enginemeter", "hobbs1", "  5", path.c_str()), 1) << c.why;
    EXPECT_EQ(read_file(dir / "MH409.ini"),
              "[Enginemeter]\r\nhobbs1000=  3\r\nhobbs1=  5\r\n[Custom Keys]\r\nuse=1\r\n")
        << c.why;
  }
  platctl_reset();
}

// A file that is there but cannot be read reads as the defaults (the quiet
// fallback), while a missing one may be created by a write.
TEST(PortableFaults, UnreadableFileReadsAsDefaultsAndMissingOneIsCreated) {
  platctl_reset();
  auto dir = scratch_folder("fault-read");
  write_file(dir / "MH409.ini", "[Hobbsmeter]\r\nthobbs1=7\r\n");
  std::string path = module_path(dir, "\\MH409.ini");
  ASSERT_EQ(platctl_fault("read", 0), 1);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs1", -1, path.c_str()), -1);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs1", -1, path.c_str()), 7);
  std::string fresh = module_path(dir, "\\NEW.ini");
  EXPECT_EQ(plat_profile_write("A", "b", "c", fresh.c_str()), 1);
  EXPECT_EQ(read_file(dir / "NEW.ini"), "[A]\r\nb=c\r\n");
  // Counting only: unknown calls are refused, known ones counted unarmed.
  EXPECT_EQ(platctl_fault("nonsense", 0), 0);
  EXPECT_GT(platctl_fault_uses("open"), 0u);
  EXPECT_EQ(platctl_fault_failures("open"), 0u);
  platctl_reset();
  EXPECT_EQ(platctl_fault_uses("open"), 0u);
}

// Sound buffers, their filling and fonts fail once, as asked, then work again;
// a buffer used after its release is refused and counted.
TEST(PortableFaults, SoundAndFontFailOnceAtTheirPoint) {
  platctl_reset();
  plat_sound_device* device = nullptr;
  ASSERT_EQ(plat_sound_open(nullptr, &device), 1);
  plat_wave_format f{};
  f.format_tag = 1;
  f.channels = 1;
  f.samples_per_sec = 22050;
  f.bits_per_sample = 16;
  f.block_align = 2;
  f.avg_bytes_per_sec = 44100;
  plat_sound_buffer* b = nullptr;
  ASSERT_EQ(platctl_fault("sound_buffer", 1), 1);
  EXPECT_EQ(plat_sound_create_buffer(device, &f, 64, 0, &b), 1);
  plat_sound_buffer* refused = nullptr;
  EXPECT_EQ(plat_sound_create_buffer(device, &f, 64, 0, &refused), 0);
  EXPECT_EQ(refused, nullptr);
  const char bytes[64] = {};
  ASSERT_EQ(platctl_fault("sound_lock", 0), 1);
  EXPECT_EQ(plat_sound_fill(b, bytes, sizeof bytes), 0);
  EXPECT_EQ(plat_sound_fill(b, bytes, sizeof bytes), 1);
  plat_sound_release(b);
  EXPECT_EQ(platctl_sound_stale_calls(), 0);
  EXPECT_EQ(plat_sound_play(b, 0), 0);  // after its release: refused and counted
  EXPECT_EQ(platctl_sound_stale_calls(), 1);
  plat_sound_close(device);
  ASSERT_EQ(platctl_fault("font", 0), 1);
  EXPECT_EQ(plat_draw_create_font("Arial", 12, 400), nullptr);
  plat_draw_object* font = plat_draw_create_font("Arial", 12, 400);
  EXPECT_NE(font, nullptr);
  EXPECT_EQ(plat_draw_delete(font), 1);
  platctl_reset();
}
namespace {

// A write keeps the file's byte order mark: dropping it would turn a first
// line that only looked like a header after the mark into the file's first
// section, and a later read would find another value than the one written.
TEST_F(PortableTest, ProfileWritesKeepTheByteOrderMark) {
  auto dir = scratch_folder("profile_bom");
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;  // the file before the write
    std::string value_after;
  };
  const Case cases[] = {
      {bom + "[STARTUP]\r\nAPT=80\r\n", "120"},
      // Two marks: the second is part of the first line, which is no header.
      {bom + bom + "[STARTUP]\nAPT=80\n", "120"},
      {"[STARTUP]\nAPT=80\n", "120"},
  };
  for (const Case& c : cases) {
    write_file(dir / "gps880.cfg", c.text);
    std::string path = module_path(dir, "\\gps880.cfg");
    ASSERT_EQ(plat_profile_write("STARTUP", "APT", "120", path.c_str()), 1);
    char out[16];
    plat_profile_read("STARTUP", "APT", "", out, sizeof out, path.c_str());
    EXPECT_EQ(std::string(out), c.value_after) << c.text;
    std::string after = read_file(dir / "gps880.cfg");
    EXPECT_EQ(after.compare(0, 3, bom) == 0, c.text.compare(0, 3, bom) == 0) << after;
    if (c.text.compare(0, 6, bom + bom) == 0) {
      EXPECT_EQ(after.compare(0, 6, bom + bom), 0);
    }
  }
}

}  // namespace
