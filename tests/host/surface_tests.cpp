// Self-drawing elements on the Linux bench: the host gives them a surface of
// their bitmap's size, and the texts they draw can be checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/environment.h"
#include "host/script/script.h"

namespace fs = std::filesystem;
using namespace bench;

#if defined(_WIN32)
// The Windows bench hands out a memory device context; it cannot see the
// texts drawn on it (that needs an import hook), so only the hand-over is checked.
TEST(Surfaces, SelfDrawnElementGetsADeviceContextOfItsBitmapSize) {
  fs::path dir = fs::temp_directory_path() / "host-surface-tests";
  fs::create_directories(dir);
  fs::path script = dir / "s.bench";
  std::ofstream(script, std::ios::binary) << "module bench_test_drawing\n"
                                             "place SCREEN on 1\npanel open 1\n"
                                             "frame\n"
                                             "expect events 7400 0x1B0008\n";
  auto env = make_environment();
  EventLog log;
  ScriptRunner runner(*env, log, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(runner.run(script.string()), kRunPassed) << testing::PrintToString(runner.failures());
  fs::remove_all(dir);
}
#else
TEST(Surfaces, SelfDrawnElementGetsASurfaceOfItsBitmapSize) {
  fs::path dir = fs::temp_directory_path() / "host-surface-tests";
  fs::create_directories(dir);
  fs::path script = dir / "s.bench";
  std::ofstream(script, std::ios::binary) << "module bench_test_drawing\n"
                                             "place SCREEN on 1\npanel open 1\n"
                                             "frame\n"
                                             "expect events 7400 0x1B0008\n"
                                             "expect drawn SCREEN 1 \"HELLO\"\n"
                                             "expect drawn SCREEN 1 \"BYE\"\n"
                                             "expect drawn SCREEN 0 none\n";
  auto env = make_environment();
  EventLog log;
  ScriptRunner runner(*env, log, {TEST_MODULES_DIR, {}});
  EXPECT_EQ(runner.run(script.string()), kRunFailed);
  ASSERT_EQ(runner.failures().size(), 2u) << testing::PrintToString(runner.failures());
  EXPECT_EQ(runner.failures()[0],
            "s.bench:7: expected SCREEN element 1 drawn \"BYE\", got \"HELLO\"");
  EXPECT_EQ(runner.failures()[1],
            "s.bench:8: expected SCREEN element 0 drawn nothing, got no drawing surface (or no "
            "frame yet)");
  fs::remove_all(dir);
}
#endif
