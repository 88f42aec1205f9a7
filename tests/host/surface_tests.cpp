// Self-drawing elements on the Linux bench: the host gives them a surface of
// their bitmap's size, and the texts they draw can be checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/environment.h"
#include "host/script/script.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// Forwards to the real environment and counts surfaces made and released.
class CountingEnvironment : public Environment {
 public:
  explicit CountingEnvironment(std::unique_ptr<Environment> inner) : inner_(std::move(inner)) {}
  void set_process_path(const std::string& p) override { inner_->set_process_path(p); }
  void add_window(const std::string& c, const std::string& t) override { inner_->add_window(c, t); }
  void clear_windows() override { inner_->clear_windows(); }
  void set_sound_device_available(bool a) override { inner_->set_sound_device_available(a); }
  void set_tick_count(uint32_t ms) override { inner_->set_tick_count(ms); }
  void set_key_down(int vk, bool d) override { inner_->set_key_down(vk, d); }
  void prepare_module(void* h) override { inner_->prepare_module(h); }
  std::vector<SoundBufferState> sound_buffers() override { return inner_->sound_buffers(); }
  int sound_devices_open() override { return inner_->sound_devices_open(); }
  std::vector<MessageBoxRecord> message_boxes() override { return inner_->message_boxes(); }
  void* create_surface(int32_t w, int32_t h) override {
    void* c = inner_->create_surface(w, h);
    if (c) ++made;
    return c;
  }
  void release_surface(void* c) override {
    ++released;
    inner_->release_surface(c);
  }
  bool surface_pixels(void* c, std::vector<uint8_t>& rgba) override {
    return inner_->surface_pixels(c, rgba);
  }
  std::vector<DrawnText> take_surface_texts(void* c) override {
    return inner_->take_surface_texts(c);
  }
  int made = 0, released = 0;

 private:
  std::unique_ptr<Environment> inner_;
};

// The drawing module's screen gauge, placed on an open window.
constexpr char kScreen[] = "module bench_test_drawing\nplace SCREEN on 1\npanel open 1\n";

}  // namespace

// A reloaded module gets fresh surfaces (its elements may sit where the old
// ones did), and every surface is released at unload.
TEST(Surfaces, ReleasedAtUnloadAndMadeAgainAfterAReload) {
  bench_test::ScriptFolder folder;
  CountingEnvironment env(make_environment());
  EventLog log;
  {
    auto run = bench_test::run_script(std::string(kScreen) + "frame\nunload\n" + kScreen +
                                          "frame\n"
                                          "expect events 7400 0x1B0008, 7400 0x1B0008\n",
                                      env, log, folder, {TEST_MODULES_DIR, {}});
    EXPECT_EQ(run.status, kRunPassed) << testing::PrintToString(run.failures());
  }
  EXPECT_EQ(env.made, 2);
  EXPECT_EQ(env.released, 2);
}

#if defined(_WIN32)
// The Windows bench hands out a memory device context; it cannot see the
// texts drawn on it (that needs an import hook), so only the hand-over is checked.
TEST(Surfaces, SelfDrawnElementGetsADeviceContextOfItsBitmapSize) {
  bench_test::ScriptFolder folder;
  auto env = make_environment();
  EventLog log;
  auto run = bench_test::run_script(std::string(kScreen) +
                                        "frame\n"
                                        "expect events 7400 0x1B0008\n",
                                    *env, log, folder, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(run.status, kRunPassed) << testing::PrintToString(run.failures());
}
#else
TEST(Surfaces, SelfDrawnElementGetsASurfaceOfItsBitmapSize) {
  bench_test::ScriptFolder folder;
  auto env = make_environment();
  EventLog log;
  auto run = bench_test::run_script(std::string(kScreen) +
                                        "frame\n"
                                        "expect events 7400 0x1B0008\n"
                                        "expect drawn SCREEN 1 \"HELLO\"\n"
                                        "expect drawn SCREEN 1 \"BYE\"\n"
                                        "expect drawn SCREEN 0 none\n",
                                    *env, log, folder, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(run.status, kRunFailed);
  ASSERT_EQ(run.failures().size(), 2u) << testing::PrintToString(run.failures());
  EXPECT_EQ(run.failures()[0], "s.bench:7: expected SCREEN element 1 drawn \"BYE\", got \"HELLO\"");
  EXPECT_EQ(run.failures()[1],
            "s.bench:8: expected SCREEN element 0 drawn nothing, got no drawing surface (or no "
            "frame yet)");
}

// The negative check: a text the element did not draw passes, one it drew
// fails naming what it drew, and an element without a surface fails.
TEST(Surfaces, TextsNotDrawnOnTheSurface) {
  bench_test::ScriptFolder folder;
  auto env = make_environment();
  EventLog log;
  auto run = bench_test::run_script(std::string(kScreen) +
                                        "expect not drawn SCREEN 1 \"HELLO\"\n"  // no frame yet
                                        "frame\n"
                                        "expect not drawn SCREEN 1 \"BYE\"\n"
                                        "expect not drawn SCREEN 1 \"HELL\"\n"
                                        "expect not drawn SCREEN 1 \"HELLO\"\n"
                                        "expect not drawn SCREEN 0 \"HELLO\"\n",
                                    *env, log, folder, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(run.status, kRunFailed);
  EXPECT_EQ(run.failures(),
            (std::vector<std::string>{
                "s.bench:4: expected SCREEN element 1 not drawn \"HELLO\", got no drawing surface "
                "(or no frame yet)",
                "s.bench:8: expected SCREEN element 1 not drawn \"HELLO\", got \"HELLO\"",
                "s.bench:9: expected SCREEN element 0 not drawn \"HELLO\", got no drawing surface "
                "(or no frame yet)",
            }));
}
#endif

// A placement drawn at another size than the gauge's own gets its surface at
// that scale in each axis; a width alone keeps the proportions, and a panel
// size no bitmap could have is kept to the largest one.
TEST(Surfaces, SurfaceFollowsThePlacementsScale) {
  struct {
    const char* size;  // the place command's size option, "" for none
    const char* event;
  } cases[] = {
      {"", "7400 0x1B0008"},                   // 27 x 8, the gauge's own
      {" size 54,8", "7400 0x360008"},         // twice as wide
      {" size 27,24", "7400 0x1B0018"},        // three times as tall
      {" size 54,0", "7400 0x360010"},         // a width alone: both twice
      {" size 3000000,8", "7400 0x20000008"},  // kept to 8192
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    fs::path dir = fs::temp_directory_path() / "host-surface-scale";
    fs::create_directories(dir);
    fs::path script = dir / "s.bench";
    std::ofstream(script, std::ios::binary) << "module bench_test_drawing\n"
                                               "place SCREEN on 1"
                                            << c.size
                                            << "\npanel open 1\nframe\n"
                                               "expect events "
                                            << c.event << "\n";
    auto env = make_environment();
    EventLog log;
    {
      ScriptRunner runner(*env, log, {TEST_MODULES_DIR, {}});
      EXPECT_EQ(runner.run(script.string()), kRunPassed)
          << testing::PrintToString(runner.failures()) << runner.error();
    }
    fs::remove_all(dir);
  }
}
