// The simulated world's script rows: what they set, what they log, and the
// lines they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "host/environment.h"
#include "host/script/script.h"
#include "host/script/world_commands.h"
#include "tests/support/null_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace bench;

// Runs bench scripts held as text and checks how they end. The fixture gives each test a scratch
// folder with a two-station navaid file; run() writes the script there, executes it with a new
// ScriptRunner and leaves the runner and log behind. Token and station checks are expect lines
// inside the scripts, so the C++ side compares the run status, then looks at the failures, the
// error text or the log.
const char* kStations =
    "\"ident\",\"type\",\"frequency_khz\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\","
    "\"slaved_variation_deg\",\"magnetic_variation_deg\",\"power\"\n"
    "\"VVV\",\"VOR-DME\",113300,40,-80,1000,-10,-8,\"HIGH\"\n"
    "\"NN\",\"NDB\",356,40.2,-80,900,,-7,\"LOW\"\n";

class WorldScript : public ::testing::Test {
 protected:
  void SetUp() override {
    register_world_commands();
    // Other builds may run this suite at the same time: a folder of its own.
    dir = fs::temp_directory_path() /
          ("world_commands_" + std::to_string(std::random_device()()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // script opens it. The folder has to exist first: an ofstream creates files, not directories.
    std::ofstream(dir / "stations.csv", std::ios::binary) << kStations;
  }
  void TearDown() override { fs::remove_all(dir); }

  RunStatus run(const std::string& text) {
    const fs::path path = dir / "w.bench";
    std::ofstream(path, std::ios::binary) << text;
    // An empty log for each run, so logged() cannot match a line from an earlier script. env is
    // not reset and carries over between runs of one test.
    log = EventLog();
    runner = std::make_unique<ScriptRunner>(env, log, RunOptions{dir.string(), {}});
    return runner->run(path.string());
  }
  bool logged(const std::string& line) const {
    for (const auto& l : log.lines())
      if (l == line) return true;
    return false;
  }

  fs::path dir;
  bench_test::NullEnvironment env;
  EventLog log;
  // Null until the first run(). Declared last, so it is destroyed before the log and env it was
  // built with.
  std::unique_ptr<ScriptRunner> runner;
};

// Headings in fly lines are magnetic: 45 with variation 3W gives true 42 (token 86). After 2E the
// true heading stays, so token 81 reads 42 - 2 = 40. From there, 50 is 10 degrees to the right,
// and left forces the 350 degree turn.
TEST_F(WorldScript, TheAirAndTheStartAreTokensAtOnce) {
  EXPECT_EQ(run("variation 3W\n"
                "wind 270/20\n"
                "temperature 30\n"
                "fly at 40.1 -80.2 altitude 0 heading 45 speed 90\n"
                "expect token 81 == 45\n"
                "expect token 86 == 42\n"
                "expect token 82 == -3\n"
                "expect token 343 == 20\n"
                "expect token 344 == 270\n"
                "expect token 341 == 30\n"
                "expect token 61 == 90\n"
                "variation 2E\n"
                "expect token 81 == 40\n"  // the same true heading, another variation
                "wind calm\n"
                "expect token 343 == 0\n"
                "fly heading 50 left\n"
                "advance 1s\n"
                "expect token 70 < 0\n"  // the long way round, to the left
                "fly off\n"
                "set 61 = 12\n"
                "advance 10s\n"
                "expect token 61 == 12\n"),
            kRunPassed)
      << ::testing::PrintToString(runner->failures()) << runner->error();
}

// One full turn of longitude is 2^48 units in token 72, so 280 degrees east is 80 west. The radios
// are set in hex digits: 0x1330 tunes 113300 kHz with the leading 1 left out. The ADF VVV line is
// wrong on purpose, which is why kRunFailed is expected.
TEST_F(WorldScript, RadioWorldLogsItsFileByNameAndStationsAreChecked) {
  // Relative to the script's folder.
  EXPECT_EQ(run("radio world on stations.csv\n"
                "set 71 = 4445222.2\n"  // 40 degrees north
                "set 72 = " +
                std::to_string(280 * 781874935307.4) +
                "\n"  // 80 west
                "set 73 = 5000\n"
                "set 24 = 0x1330\n"
                "set 16 = 0x356\n"
                "expect station NAV1 VVV\n"
                "expect station DME1 VVV\n"
                "expect station ADF NN\n"
                "expect station NAV2 none\n"
                "expect station DME2 none\n"
                "expect token 31 == 0 within 1e-3\n"
                "expect token 39 == 0 within 1e-6\n"
                "set 39 = 7\n"
                "release all\n"
                "expect token 39 == 0 within 1e-6\n"
                "set 39 = 7\n"
                "release 39\n"
                "expect token 39 == 0 within 1e-6\n"
                "expect station ADF VVV\n"
                "variation auto\n"
                "fly at 40.2 -80 heading 10 speed 100\n"  // at the beacon: its 7 west
                "expect token 82 == -7\n"
                "expect token 86 == 3\n"
                "radio world off\n"
                "expect station ADF none\n"),
            kRunFailed);
  EXPECT_TRUE(logged("radio world: 2 stations from stations.csv"));
  // Exactly one failure shows that no other expect line recorded one. ASSERT stops the test here,
  // since the next check indexes element 0.
  ASSERT_EQ(runner->failures().size(), 1u);
  EXPECT_NE(runner->failures()[0].find("expected station ADF VVV, got NN"), std::string::npos)
      << runner->failures()[0];
}

TEST_F(WorldScript, LinesOutOfShapeAreScriptErrors) {
  struct {
    const char* text;
    // Matched as a substring, so a row may give only part of the error.
    const char* message;
  } cases[] = {
      {"fly heading 90\n", "the aircraft is not flying: start it with fly at"},
      {"fly speed 90\n", "the aircraft is not flying"},
      {"fly at 95 0\n", "not a position on earth"},
      {"fly at 32 -88 altitude\n", "fly at LAT LON [altitude A] [heading H] [speed S]"},
      {"fly at 32 -88 height 300\n", "fly at LAT LON [altitude A] [heading H] [speed S]"},
      {"fly at 32 -88\nfly heading 90 sideways\n", "fly heading H [left|right]"},
      {"fly at 32 -88\nfly altitude 3000 at 500\n", "fly altitude A [rate R]"},
      {"wind 270\n", "wind D/S"},
      {"wind 270/-5\n", "not a wind: 270/-5"},
      {"variation 5X\n", "not a number"},
      {"variation auto\n", "radio world on FILE first"},
      {"radio world sideways\n", "radio world on FILE"},
      {"radio world on missing.csv\n", "cannot read the navaid file missing.csv"},
      {"release\n", "release TOKEN"},
      {"release -4\n", "not a token: -4"},
      {"expect station VOR3 ABC\n", "expect station ADF|NAV1|NAV2|DME1|DME2 IDENT|none"},
  };
  // EXPECT rather than ASSERT inside the loop, so one bad row does not hide those after it; the
  // trace tells which script failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run(c.text), kRunError);
    EXPECT_NE(runner->error().find(c.message), std::string::npos) << runner->error();
    // A script error names the file, never the folder it came from.
    EXPECT_EQ(runner->error().find(dir.string()), std::string::npos) << runner->error();
  }
}

}  // namespace
