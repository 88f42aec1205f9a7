// The Windows bench environment against a module of our own (probe/), loaded
// the way the bench loads the gauge modules: the probe calls the system, and
// what it gets back must come from the scenario.
#include <dsound.h>
#include <gtest/gtest.h>
#include <mmreg.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/win32_env/import_patch.h"
#include "host/win32_env/win32_environment.h"
#include "probe/probe.h"

namespace {

using bench::Environment;
using bench::SoundBufferState;
using bench::win32::SoundBackend;

// GetModuleHandleA only finds a module that is already loaded and takes no reference on it. The
// caller has to keep the returned environment for as long as the probe's calls should be answered
// from its scenario.
std::unique_ptr<Environment> prepared(SoundBackend backend = SoundBackend::recording) {
  auto env = bench::win32::make_environment(backend);
  env->prepare_module(GetModuleHandleA("wine_probe.dll"));
  return env;
}

// The '?' fill makes characters the call did not write stand out. Text and returned count are
// joined with a bar, so one comparison checks both.
std::string process_path(DWORD size = MAX_PATH) {
  std::vector<char> buf(size + 1, '?');
  DWORD n = probe_process_path(buf.data(), size);
  return std::string(buf.data()) + "|" + std::to_string(n);
}

TEST(Win32Environment, ProcessPathIsTheSimulatorsOwnModulesPassThrough) {
  auto env = prepared();
  env->set_process_path("Z:\\tmp\\sim\\FS2002.exe");
  EXPECT_EQ(process_path(), "Z:\\tmp\\sim\\FS2002.exe|21");
  // Too small a buffer: truncated, terminated, full size returned.
  EXPECT_EQ(process_path(5), "Z:\\t|5");
  // The path has 21 characters, so 22 bytes is the smallest buffer that holds it with its
  // terminator. The count leaves the terminator out.
  EXPECT_EQ(process_path(22), "Z:\\tmp\\sim\\FS2002.exe|21");

  // Only the path of the process is replaced: when the module asks for its own path, it must still
  // get that of the real DLL.
  char own[MAX_PATH] = {};
  DWORD n = probe_own_path(own, MAX_PATH);
  std::string path(own, n);
  EXPECT_NE(path.find("wine_probe.dll"), std::string::npos) << path;
}

// A null class or title matches anything, so with both null the first window added wins. An empty
// title is compared as a title, and FS98MAIN has one. When both are given, both must match the
// same window.
TEST(Win32Environment, WindowLookupAnswersFromTheSimulatedList) {
  auto env = prepared();
  env->add_window("FS98MAIN", "");
  env->add_window("MSCFSMAIN", "Microsoft Flight Simulator 2000");
  HWND fs98 = probe_find_window("FS98MAIN", nullptr);
  HWND mscfs = probe_find_window("MSCFSMAIN", nullptr);
  ASSERT_NE(fs98, nullptr);
  ASSERT_NE(mscfs, nullptr);
  EXPECT_NE(fs98, mscfs);

  struct Case {
    const char* class_name;
    const char* title;
    HWND expected;
  } cases[] = {
      {"fs98main", nullptr, fs98},  // class names ignore case
      {nullptr, "Microsoft Flight Simulator 2000", mscfs},
      {nullptr, "microsoft flight simulator 2000", mscfs},
      {"MSCFSMAIN", "Microsoft Flight Simulator 2000", mscfs},
      {"FS98MAIN", "Microsoft Flight Simulator 2000", nullptr},
      {"FS98MAIN", "", fs98},
      {"NOSUCHCLASS", nullptr, nullptr},
      {MAKEINTRESOURCEA(32770), nullptr, nullptr},  // an atom names no simulated class
      {nullptr, nullptr, fs98},
  };
  // An atom is a small number in a pointer's place and must not be printed as a string, so the
  // failure text asks IS_INTRESOURCE before it uses the class name.
  for (const Case& c : cases)
    EXPECT_EQ(probe_find_window(c.class_name, c.title), c.expected)
        << (IS_INTRESOURCE(c.class_name) ? "(atom)"
            : c.class_name               ? c.class_name
                                         : "(null)")
        << " / " << (c.title ? c.title : "(null)");

  // Passing each result back as the `after` window walks the list in the order of adding: fs98,
  // mscfs, then null at the end. A null parent and the desktop window both mean the top level.
  EXPECT_EQ(probe_find_window_ex(nullptr, nullptr, nullptr, nullptr), fs98);
  EXPECT_EQ(probe_find_window_ex(nullptr, fs98, nullptr, nullptr), mscfs);
  EXPECT_EQ(probe_find_window_ex(nullptr, mscfs, nullptr, nullptr), nullptr);
  EXPECT_EQ(probe_find_window_ex(GetDesktopWindow(), nullptr, "MSCFSMAIN", nullptr), mscfs);
  EXPECT_EQ(probe_find_window_ex(fs98, nullptr, nullptr, nullptr), nullptr);  // no children

  // Clearing must not lead to a reused handle, or an old one kept by a module would name the
  // window added later.
  env->clear_windows();
  EXPECT_EQ(probe_find_window("FS98MAIN", nullptr), nullptr);
  env->add_window("FS98MAIN", "");
  EXPECT_NE(probe_find_window("FS98MAIN", nullptr), fs98);  // a new window, a new handle
}

// The answer is IDOK even for MB_YESNO, which has no OK button. Null text is recorded as an empty
// string, and `owned` tells whether an owner window was passed.
TEST(Win32Environment, MessageBoxesAreRecordedNeverShown) {
  auto env = prepared();
  env->add_window("FS98MAIN", "");
  HWND owner = probe_find_window("FS98MAIN", nullptr);
  EXPECT_EQ(probe_message_box(owner, "There is a problem.\n", "Moorhen Pipit III", 0x30), IDOK);
  EXPECT_EQ(probe_message_box(nullptr, nullptr, nullptr, MB_YESNO), IDOK);
  auto boxes = env->message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "There is a problem.\n");
  EXPECT_EQ(boxes[0].caption, "Moorhen Pipit III");
  EXPECT_EQ(boxes[0].flags, 0x30u);
  EXPECT_TRUE(boxes[0].owned);
  EXPECT_EQ(boxes[1].text, "");
  EXPECT_FALSE(boxes[1].owned);

  // With no environment left the box is still never shown: it would wait for
  // a click that never comes.
  env.reset();
  EXPECT_EQ(probe_message_box(nullptr, "nobody reads this", "bench", MB_OK), IDOK);
}

// The direct import, the millisecond timer, the address looked up at run time and the dependent
// DLL must all give the one bench tick. A route left unpatched would return the system's own time
// instead.
TEST(Win32Environment, ClockAndKeyboardAreTheBenchs) {
  auto env = prepared();
  env->set_tick_count(123456);
  EXPECT_EQ(probe_tick_count(), 123456u);
  EXPECT_EQ(probe_time_ms(), 123456u);
  EXPECT_EQ(probe_tick_count_looked_up(), 123456u);
  EXPECT_EQ(probe_dep_tick_count(), 123456u);  // a private DLL of the module is patched too
  // Sixteen milliseconds before the 32-bit count wraps to zero: the top bit must survive the way
  // through the probe.
  env->set_tick_count(0xFFFFFFF0u);
  EXPECT_EQ(probe_tick_count(), 0xFFFFFFF0u);

  env->set_key_down(VK_CONTROL, true);
  env->set_key_down('K', true);
  // The high bit of the SHORT means the key is held. A SHORT with that bit set becomes a negative
  // int, so the mask also strips the extended sign before the comparison.
  EXPECT_EQ(probe_key_state(VK_CONTROL) & 0x8000, 0x8000);
  EXPECT_EQ(probe_key_state('K') & 0x8000, 0x8000);
  EXPECT_EQ(probe_key_state(VK_SHIFT), 0);
  // Virtual key codes are at most 255, so neither -1 nor 70000 names a key, and both must read as
  // not pressed.
  EXPECT_EQ(probe_key_state(-1), 0);
  EXPECT_EQ(probe_key_state(70000), 0);
  env->set_key_down('K', false);
  EXPECT_EQ(probe_key_state('K'), 0);
}

// Patched imports outlive the environment that patched them and are not bound to it. The second
// environment answers with 42 before it has prepared the module itself, and preparing an already
// patched module must leave that answer unchanged.
TEST(Win32Environment, ANewEnvironmentTakesOverPatchedModules) {
  auto first = prepared();
  first->set_tick_count(1);
  first.reset();
  auto second = bench::win32::make_environment(SoundBackend::recording);
  second->set_tick_count(42);
  EXPECT_EQ(probe_tick_count(), 42u);
  second->prepare_module(GetModuleHandleA("wine_probe.dll"));  // again: harmless
  EXPECT_EQ(probe_tick_count(), 42u);
}

// A result of -1 means the image was refused. Each image gets one step further than the last: no
// MZ signature, then a header offset far beyond the 4096 bytes, then a PE signature followed by
// zeros.
TEST(Win32Environment, DamagedImagesAreLeftAlone) {
  std::vector<uint8_t> image(4096, 0);
  EXPECT_EQ(bench::win32::patch_imports(reinterpret_cast<HMODULE>(image.data()), {}), -1);
  image[0] = 'M';
  image[1] = 'Z';
  *reinterpret_cast<LONG*>(&image[0x3C]) = 0x40000000;  // header far outside
  EXPECT_EQ(bench::win32::patch_imports(reinterpret_cast<HMODULE>(image.data()), {}), -1);
  *reinterpret_cast<LONG*>(&image[0x3C]) = 0x80;
  std::memcpy(&image[0x80], "PE\0\0", 4);  // a signature and nothing else
  EXPECT_EQ(bench::win32::patch_imports(reinterpret_cast<HMODULE>(image.data()), {}), -1);
  auto env = bench::win32::make_environment(SoundBackend::recording);
  // There is nothing to compare here: the test passes when a null module is simply tolerated.
  env->prepare_module(nullptr);
}

// ---- sound ------------------------------------------------------------------

std::string temp_folder() {
  // GetTempPathA ends its result with a backslash, so the name is appended directly. The process
  // id keeps parallel runs apart, and calling this again is fine because a folder that already
  // exists is simply used.
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  std::string dir = std::string(base) + "win32_env_tests_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

std::string write_clear_wav() {
  // These bytes must agree with entry #4 of kWhileOpen, which expects 8-bit stereo at 22050 Hz
  // with 6 bytes of sound. The file name shows up in that entry too.
  static const unsigned char wav[] = {
      'R', 'I', 'F', 'F', 42,  0,   0, 0,    'W',  'A', 'V',  'E',  'f',  'm',  't',  ' ', 16,
      0,   0,   0,   1,   0,   2,   0, 0x22, 0x56, 0,   0,    0x44, 0xAC, 0,    0,    2,   0,
      8,   0,   'd', 'a', 't', 'a', 6, 0,    0,    0,   0x80, 0x80, 0x90, 0x70, 0x80, 0x80};
  std::string path = temp_folder() + "\\CLEAR.wav";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return path;
  std::fwrite(wav, 1, sizeof(wav), f);
  std::fclose(f);
  return path;
}

// `opened` stays false when there was no device. If a device opened but a buffer could not be
// made, `opened` is true and both lists stay empty, so the comparison with the expected run fails.
struct SoundRun {
  bool opened = false;
  std::vector<SoundBufferState> while_open;
  std::vector<SoundBufferState> at_end;
  int devices_while_open = 0;
  int devices_at_end = 0;
  std::vector<DWORD> readings;  // status and cursor as the module reads them
};

// Runs one fixed script on the given backend and takes a snapshot before and after everything is
// released. The environment is destroyed on return, so whatever the checks need has to be copied
// into the run.
SoundRun play_the_sounds(SoundBackend backend) {
  SoundRun run;
  auto env = prepared(backend);
  env->add_window("FS98MAIN", "");
  HRESULT hr = E_FAIL;
  IDirectSound* device = probe_sound_open(probe_find_window("FS98MAIN", nullptr), &hr);
  if (!device) return run;
  run.opened = true;
  // The order of creation fixes the serials 1 to 4 in the expected records. Loading 24640 twice
  // makes the second record carry the source name res:24640#2.
  IDirectSoundBuffer* click = probe_sound_from_resource(device, 24576);
  IDirectSoundBuffer* loop1 = probe_sound_from_resource(device, 24640);
  IDirectSoundBuffer* loop2 = probe_sound_from_resource(device, 24640);
  IDirectSoundBuffer* clear = probe_sound_from_file(device, write_clear_wav().c_str());
  if (!click || !loop1 || !loop2 || !clear) return run;

  // Each buffer is left in a different state: one playing once, one looped and then stopped, one
  // switched from looping to a single pass by its second Play, and one released unplayed. The
  // bench clock is not advanced in between, so loop2 must still read position 4 however long the
  // calls take.
  click->Play(0, 0, 0);
  loop1->Play(0, 0, DSBPLAY_LOOPING);
  loop1->Stop();
  loop2->SetVolume(-10000);
  loop2->SetCurrentPosition(4);
  loop2->Play(0, 0, DSBPLAY_LOOPING);
  loop2->Play(0, 0, 0);
  clear->Release();
  DWORD status = 0, play = 0, write = 0;
  click->GetStatus(&status);
  run.readings.push_back(status);
  loop1->GetStatus(&status);
  run.readings.push_back(status);
  loop2->GetCurrentPosition(&play, &write);
  run.readings.push_back(play);
  run.while_open = env->sound_buffers();
  run.devices_while_open = env->sound_devices_open();

  click->Release();
  loop1->Release();
  loop2->Release();
  device->Release();
  // The records must survive both their buffers and the device, so this second snapshot still has
  // four entries.
  run.at_end = env->sound_buffers();
  run.devices_at_end = env->sound_devices_open();
  return run;
}

// Turns a record into one line, so that a failed comparison prints something readable. The wording
// and order of the fields must match kWhileOpen exactly.
std::string describe(const SoundBufferState& s) {
  char text[256];
  std::snprintf(text, sizeof(text),
                "#%d %s fmt=%u/%u/%u/%u/%u/%u/%u len=%u flags=%x %s%s%s pos=%u vol=%d plays=%d",
                s.serial, s.source, s.format.format_tag, s.format.channels,
                unsigned(s.format.samples_per_sec), unsigned(s.format.avg_bytes_per_sec),
                s.format.block_align, s.format.bits_per_sample, s.format.extra_size,
                unsigned(s.length), unsigned(s.flags), s.playing ? "playing" : "stopped",
                s.looping ? " looping" : "", s.released ? " released" : "", unsigned(s.position),
                int(s.volume), s.plays);
  return text;
}

std::vector<std::string> describe(const std::vector<SoundBufferState>& all) {
  std::vector<std::string> out;
  for (const auto& s : all) out.push_back(describe(s));
  return out;
}

// Entry #2 is stopped yet still looping, because Stop leaves the mode of the last Play in the
// record. Entry #3 has lost its looping mark, because its second Play came without the flag.
// Lengths and positions are in bytes, volumes in hundredths of a decibel.
const std::vector<std::string> kWhileOpen = {
    "#1 res:24576 fmt=1/1/11025/11025/1/8/0 len=8 flags=80e0 playing pos=0 vol=0 plays=1",
    "#2 res:24640 fmt=1/1/22050/44100/2/16/0 len=16 flags=80e0 stopped looping pos=0 vol=0 "
    "plays=1",
    "#3 res:24640#2 fmt=1/1/22050/44100/2/16/0 len=16 flags=80e0 playing pos=4 vol=-10000 "
    "plays=2",
    "#4 CLEAR.wav fmt=1/2/22050/44100/2/8/0 len=6 flags=80e0 stopped released pos=0 vol=0 "
    "plays=0",
};

// A failed ASSERT here leaves only this helper, and the calling test goes on with its next
// statement.
void expect_the_recorded_run(const SoundRun& run) {
  ASSERT_TRUE(run.opened);
  EXPECT_EQ(describe(run.while_open), kWhileOpen);
  // These are click's status, loop1's status and loop2's play cursor. A stopped buffer reports 0
  // to the module even though its record still says looping.
  EXPECT_EQ(run.readings, (std::vector<DWORD>{DSBSTATUS_PLAYING, 0, 4}));
  EXPECT_EQ(run.devices_while_open, 1);
  EXPECT_EQ(run.devices_at_end, 0);
  ASSERT_EQ(run.at_end.size(), 4u);
  for (const auto& s : run.at_end) EXPECT_TRUE(s.released && !s.playing) << describe(s);
}

TEST(Win32EnvironmentSound, RecordingDeviceKeepsEveryBufferState) {
  expect_the_recorded_run(play_the_sounds(SoundBackend::recording));
}

TEST(Win32EnvironmentSound, RealDeviceGivesTheSameRecord) {
  // What the bench uses: the real device where the system has one, the
  // recording one otherwise; the record is the same either way.
  expect_the_recorded_run(play_the_sounds(SoundBackend::automatic));
  std::printf("automatic sound device: %s\n", bench::win32::sound_backend_used());

  // Asking for the device itself allows no quiet switch to the recording one: without a real
  // device `opened` stays false and the rest is skipped. The name check below confirms which
  // backend ran.
  SoundRun real = play_the_sounds(SoundBackend::device);
  if (!real.opened) GTEST_SKIP() << "no real sound device here (see docs/wine.md)";
  EXPECT_STREQ(bench::win32::sound_backend_used(), "device");
  expect_the_recorded_run(real);
}

// `hr` starts as S_OK, so the error code must come from the call itself. The automatic backend
// must not turn to its recording device when the scenario has none, and the failed open leaves no
// device or buffer behind.
TEST(Win32EnvironmentSound, NoDeviceWhenTheScenarioSaysSo) {
  auto env = prepared(SoundBackend::automatic);
  env->set_sound_device_available(false);
  HRESULT hr = S_OK;
  EXPECT_EQ(probe_sound_open(nullptr, &hr), nullptr);
  EXPECT_EQ(hr, DSERR_NODRIVER);
  EXPECT_EQ(env->sound_devices_open(), 0);
  EXPECT_TRUE(env->sound_buffers().empty());
}

// Both devices behind the proxies must accept, refuse and move the same way.
class Win32EnvironmentDevice : public testing::TestWithParam<SoundBackend> {
 protected:
  // A skip raised here keeps the test body from running, so the tests can use device_ without
  // checking it.
  void SetUp() override {
    env_ = prepared(GetParam());
    HRESULT hr = E_FAIL;
    device_ = probe_sound_open(nullptr, &hr);
    if (!device_) GTEST_SKIP() << "no real sound device here (see docs/wine.md)";
  }
  // This also runs after a skipped SetUp, and one test releases the device itself and clears the
  // pointer, so null is a normal case. The environment is still alive here, as members are
  // destroyed later.
  void TearDown() override {
    if (device_) device_->Release();
  }
  // Returns null when the device refuses the description. The caller owns the buffer and has to
  // release it. `format` is a copy, so its address is good for the whole call.
  IDirectSoundBuffer* make(DWORD bytes, WAVEFORMATEX format, DWORD flags = 0x80E0) {
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &format, {}};
    IDirectSoundBuffer* b = nullptr;
    return SUCCEEDED(device_->CreateSoundBuffer(&desc, &b, nullptr)) ? b : nullptr;
  }
  // Records are kept in order of creation, so this is the newest buffer's. At least one buffer
  // must have been made, as back() needs a non-empty list.
  SoundBufferState last() { return env_->sound_buffers().back(); }

  std::unique_ptr<Environment> env_;
  IDirectSound* device_ = nullptr;
};

// A block is one 16-bit sample, 2 bytes, and 22050 of them a second make 44100 bytes a second.
const WAVEFORMATEX kMono16{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};

// A block must hold one sample of every channel: 16-bit stereo needs 2 x 16 / 8 = 4 bytes, so the
// row with 2 is refused. Sizes of 0, 2 and DSBSIZE_MAX + 1 lie outside DirectSound's limits. Both
// backends run the same table, so neither may be more lenient than the other.
TEST_P(Win32EnvironmentDevice, RefusesTheBuffersTheBenchRefusesEverywhere) {
  struct Case {
    DWORD bytes;
    WAVEFORMATEX format;
    bool accepted;
  } cases[] = {
      {100, kMono16, true},
      {100, {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0}, true},
      {100, {WAVE_FORMAT_IEEE_FLOAT, 1, 22050, 88200, 4, 32, 0}, true},
      {0, kMono16, false},
      {2, kMono16, false},
      {DSBSIZE_MAX + 1, kMono16, false},
      {100, {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 16, 0}, false},  // block of one channel
      {100, {WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 4, 0}, false},
      {100, {WAVE_FORMAT_PCM, 0, 22050, 0, 0, 16, 0}, false},
      {100, {WAVE_FORMAT_PCM, 1, 0, 0, 2, 16, 0}, false},
      {100, {2 /* ADPCM */, 1, 22050, 11025, 512, 4, 0}, false},
  };
  size_t made = 0;
  for (const Case& c : cases) {
    IDirectSoundBuffer* b = make(c.bytes, c.format);
    EXPECT_EQ(b != nullptr, c.accepted)
        << c.bytes << " bytes, tag " << c.format.wFormatTag << ", " << c.format.nChannels
        << " channels, " << c.format.wBitsPerSample << " bits, block " << c.format.nBlockAlign;
    if (b) ++made, b->Release();
  }
  EXPECT_EQ(env_->sound_buffers().size(), made);  // a refused buffer leaves no record
}

TEST_P(Win32EnvironmentDevice, KeepsWholeBlocksPositionsAndVolumes) {
  IDirectSoundBuffer* b = make(99, kMono16);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(last().length, 100u);                // the partial last block rounded up
  // 103 is 3 past the end of the 100 bytes, and 3 rounded down to a 2-byte block gives 2.
  EXPECT_EQ(b->SetCurrentPosition(103), DS_OK);  // wraps, down to a block boundary
  EXPECT_EQ(last().position, 2u);
  // Volumes run from -10000 to 0, so these two are one step outside at either end.
  EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10000), DS_OK);
  EXPECT_EQ(last().volume, -10000);
  // Flags of 0 ask for no volume control, so even the valid volume 0 must be refused.
  IDirectSoundBuffer* fixed = make(100, kMono16, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->SetVolume(0), DSERR_CONTROLUNAVAIL);
  void *p1 = nullptr, *p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  // DSBLOCK_ENTIREBUFFER makes the byte count of 0 irrelevant: all 100 bytes come back, in the
  // first region.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  b->Release();
  fixed->Release();
}

TEST_P(Win32EnvironmentDevice, PlaybackMovesWithTheBenchClock) {
  env_->set_tick_count(1000);
  IDirectSoundBuffer* once = make(100, kMono16);  // 50 blocks of 2 bytes
  IDirectSoundBuffer* loop = make(100, kMono16);
  ASSERT_TRUE(once && loop);
  once->Play(0, 0, 0);
  loop->Play(0, 0, DSBPLAY_LOOPING);
  // Serials start at 1 in a new environment, so serial n sits at index n - 1. Each call fetches
  // the records again, which shows the position at the tick set last.
  auto at = [&](int serial) { return env_->sound_buffers()[serial - 1]; };
  // 22050 blocks a second: 22.05 a millisecond, the fraction carried over.
  env_->set_tick_count(1001);
  EXPECT_EQ(at(1).position, 44u);
  env_->set_tick_count(1002);
  EXPECT_EQ(at(1).position, 88u);
  DWORD play = 0, status = 0;
  once->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 88u);
  // Going back also makes 1000 the new starting point. The step to 1003 therefore counts 3 ms, not
  // the 1 ms since 1002, which would have left the loop at 32 instead of 20.
  env_->set_tick_count(1000);  // back: nothing moves
  EXPECT_EQ(at(1).position, 88u);
  env_->set_tick_count(1003);   // 3 ms on: 66 blocks, 132 bytes
  EXPECT_FALSE(at(1).playing);  // a one-shot stops at its end and rewinds
  EXPECT_EQ(at(1).position, 0u);
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  EXPECT_TRUE(at(2).playing);
  EXPECT_EQ(at(2).position, 20u);  // 88 + 132 bytes round a 100-byte loop
  loop->GetStatus(&status);
  EXPECT_EQ(status, DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
  // Stop keeps the position, unlike the end of a single pass, which rewinds to 0. A whole second
  // of ticks then changes nothing.
  loop->Stop();
  env_->set_tick_count(2000);
  EXPECT_EQ(at(2).position, 20u);
  once->Release();
  loop->Release();
}

// The copy takes over length, format and the volume set so far, but has its own serial, position
// and playing state: playing it must not start the original.
TEST_P(Win32EnvironmentDevice, ADuplicateIsABufferOfItsOwn) {
  IDirectSoundBuffer* original = make(100, kMono16);
  ASSERT_NE(original, nullptr);
  original->SetVolume(-500);
  IDirectSoundBuffer* copy = nullptr;
  ASSERT_EQ(device_->DuplicateSoundBuffer(original, &copy), DS_OK);
  SoundBufferState s = last();
  EXPECT_EQ(s.serial, 2);
  EXPECT_EQ(s.length, 100u);
  EXPECT_EQ(s.volume, -500);
  copy->Play(0, 0, DSBPLAY_LOOPING);
  env_->set_tick_count(2);  // 2 ms from 0: 44 blocks, 88 bytes
  EXPECT_EQ(last().position, 88u);
  EXPECT_FALSE(env_->sound_buffers()[0].playing);
  IDirectSoundBuffer* none = nullptr;
  EXPECT_EQ(device_->DuplicateSoundBuffer(nullptr, &none), DSERR_INVALIDPARAM);
  original->Release();
  copy->Release();
}

TEST_P(Win32EnvironmentDevice, BuffersOutliveTheirDevice) {
  IDirectSoundBuffer* b = make(100, kMono16);
  ASSERT_NE(b, nullptr);
  device_->Release();
  // Cleared so that TearDown does not release the device a second time. The open count drops at
  // once, although a buffer made from the device is still in use.
  device_ = nullptr;
  EXPECT_EQ(env_->sound_devices_open(), 0);
  EXPECT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_TRUE(last().playing);
  // Releasing a playing buffer has to end its playback as well, without a Stop before it.
  b->Release();
  EXPECT_TRUE(last().released);
  EXPECT_FALSE(last().playing);
}

// The last argument names each instance. GoogleTest needs these names to be unique and made of
// plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Backends, Win32EnvironmentDevice,
                         testing::Values(SoundBackend::recording, SoundBackend::device),
                         [](const testing::TestParamInfo<SoundBackend>& info) {
                           return info.param == SoundBackend::device ? "RealDevice" : "Recording";
                         });

}  // namespace
