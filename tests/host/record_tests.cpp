// The record commands: a window's frames through ffmpeg to a video file, on
// the bench's clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/environment.h"
#include "host/script/commands.h"
#include "host/script/script.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// Runs small recording scripts against a one-gauge panel and checks the outcome in two places: the
// first bytes of the file written and the lines in the event log. Each run gets a new environment
// and log, while the folder lasts for the whole test, so the files can be opened once the script
// has ended.
std::string head_of(const fs::path& p, size_t n) {
  std::ifstream in(p, std::ios::binary);
  std::string s(n, '\0');
  in.read(s.data(), std::streamsize(n));
  // Cuts the string to what was read, so a short file gives a shorter string and a missing one
  // gives an empty string, and the comparison fails cleanly.
  s.resize(size_t(in.gcount()));
  return s;
}

// Returns the first match, or an empty string when there is none, so comparing with "" tests for
// presence.
std::string log_line_with(const EventLog& log, const std::string& what) {
  for (const auto& l : log.lines())
    if (l.find(what) != std::string::npos) return l;
  return "";
}

class Record : public testing::Test {
 protected:
  static void SetUpTestSuite() { register_bench_commands(); }
  bench_test::ScriptRun run(const std::string& body) {
    env = make_environment();
    log = EventLog();
    return bench_test::run_script(
        "module bench_test_drawing\nplace SCREEN on 1\npanel open 1\n" + body, *env, log, folder,
        {TEST_MODULES_DIR, {}});
  }
  bench_test::ScriptFolder folder;
  std::unique_ptr<Environment> env;
  EventLog log;
};

TEST_F(Record, WritesEachFormatWithAFrameForEveryStepOfTheClock) {
  struct Case {
    const char* file;
    // The signature's length also sets how many bytes are read back from the file.
    std::string magic;
  };
  const Case cases[] = {{"panel.gif", "GIF89a"}, {"panel.webm", "\x1A\x45\xDF\xA3"}};
  for (const Case& c : cases) {
    // One second at 10 frames a second: the first picture and ten more.
    auto r = run(std::string("record start ") + c.file + " window 1 fps 10\nrun 1s\nrecord stop\n");
    ASSERT_EQ(r.status, kRunPassed) << r.error();
    EXPECT_EQ(head_of(folder.dir() / c.file, c.magic.size()), c.magic) << c.file;
    EXPECT_EQ(log_line_with(log, "record stop:"),
              std::string("record stop: 11 frames to ") + c.file);
  }
}

TEST_F(Record, ARunThatEndsWhileRecordingFinishesTheFile) {
  // There is no record stop row, so the end of the run has to close the file before run() returns.
  auto r = run("record start open.gif fps 5\nrun 400ms\n");
  ASSERT_EQ(r.status, kRunPassed) << r.error();
  EXPECT_EQ(head_of(folder.dir() / "open.gif", 6), "GIF89a");
  EXPECT_NE(log_line_with(log, "record start open.gif: window 1, 27x8, 5 fps"), "");
}

TEST_F(Record, MistakesAreScriptErrors) {
  // The fps cases lie on both sides of the range 1 to 60. The last script names a folder that
  // doesn't exist, which is reported as ffmpeg not writing the file.
  const std::pair<std::string, std::string> cases[] = {
      {"record start panel.mp4\n", "a .webm or a .gif"},
      {"record start panel.gif fps 0\n", "fps is 1 to 60"},
      {"record start panel.gif fps 1e9\n", "fps is 1 to 60"},
      {"record start panel.gif speed 2\n", "unknown option"},
      {"record start panel.gif window\n", "record start"},
      {"record stop\n", "nothing is being recorded"},
      {"record start a.gif\nrecord start b.gif\n", "a recording is running"},
      {"record start no/such/folder/a.gif\nrecord stop\n", "ffmpeg did not write"},
  };
  for (const auto& [script, why] : cases) {
    auto r = run(script);
    EXPECT_EQ(r.status, kRunError) << script;
    EXPECT_NE(r.error().find(why), std::string::npos) << script << " -> " << r.error();
  }
}

}  // namespace
