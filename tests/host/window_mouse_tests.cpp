// The pilot's mouse on a panel window: which gauge and area a window point
// reaches, through gauges stacked over one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/environment.h"
#include "host/script/script.h"
#include "host/script/window_mouse.h"
#include "tests/support/bench_script.h"

using namespace bench;

namespace {

class WindowMouse : public ::testing::Test {
 protected:
  void SetUp() override { register_window_mouse_commands(); }
  // SWITCH lies at 100,50 on window 30, its boxes in its own pixels (the test
  // module has no pictures, so the placement's size is the gauge's).
  RunStatus run(const std::string& text) {
    last.runner.reset();  // it holds the environment and the log of the run before
    env = make_environment();
    log = EventLog();
    last = bench_test::run_script(
        "module bench_test_gauges\nforget events\n"
        "place SWITCH on 30 at 100,50 size 60,60\n"
        "panel open 30\ninstall\n" +
            text,
        *env, log, folder, {TEST_MODULES_DIR, {}}, "w.bench");
    return last.status;
  }
  bool logged(const std::string& line) const {
    return std::find(log.lines().begin(), log.lines().end(), line) != log.lines().end();
  }
  std::string failures() const { return testing::PrintToString(last.runner->failures()); }

  bench_test::ScriptFolder folder;
  std::unique_ptr<Environment> env;
  EventLog log;
  bench_test::ScriptRun last;
};

TEST_F(WindowMouse, ClicksReachTheAreaUnderTheWindowPoint) {
  struct Case {
    const char* click;
    const char* events;  // what the click sent, or "no events"
    const char* said;    // the log line that names the target
  } cases[] = {
      {"click window 30 at 103,54", "expect events 7001 0x30004, 7100 0x20000000",
       "window 30 at 103,54: SWITCH at 3,4, area 2"},
      {"click window 30 right at 103,54", "expect events 7001 0x30004, 7100 0x80000000",
       "window 30 at 103,54: SWITCH at 3,4, area 2"},
      // The inner parent's own key-event area takes the left button only.
      {"click window 30 left at 120,90", "expect events 65571",
       "window 30 at 120,90: SWITCH at 20,40, area 6"},
      {"click window 30 right at 120,90", "expect no events",
       "window 30 at 120,90: SWITCH at 20,40, no area"},
      // Beyond the gauge's box, and on its far edge (boxes end before W,H).
      {"click window 30 at 99,54", "expect no events", "window 30 at 99,54: no gauge"},
      {"click window 30 at 160,54", "expect no events", "window 30 at 160,54: no gauge"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string(c.click) + "\n" + c.events + "\n"), kRunPassed)
        << c.click << " " << failures();
    EXPECT_TRUE(logged(c.said)) << c.click;
  }
}

TEST_F(WindowMouse, TheGaugeOnTopTakesTheClickOrLetsItThrough) {
  // LEVER on top takes a left click where its area is; HIDER (no areas at
  // all) over the switch lets the click through to it.
  EXPECT_EQ(run("place LEVER on 30 at 100,50 size 50,73\n"
                "click window 30 at 103,54\n"
                "expect events 7004 0x30004, 7100 0x20000000\n"),
            kRunPassed)
      << failures();
  EXPECT_TRUE(logged("window 30 at 103,54: LEVER at 3,4, area 3"));
  EXPECT_EQ(run("place HIDER on 30 at 100,50 size 60,60\n"
                "click window 30 at 103,54\n"
                "expect events 7001 0x30004, 7100 0x20000000\n"
                "hover window 30 at 103,54\n"
                "expect tooltip window 30 at 103,54 \"Whole gauge\"\n"),
            kRunPassed)
      << failures();
  EXPECT_TRUE(logged("window 30 at 103,54: SWITCH at 3,4, area 2"));
  EXPECT_TRUE(
      logged("hover window 30 at 103,54: SWITCH at 3,4, tooltip \"Whole gauge\", cursor 1"));
}

TEST_F(WindowMouse, HoverAndPointerExpectations) {
  EXPECT_EQ(run("expect tooltip window 30 at 103,54 \"Whole gauge\"\n"
                "expect cursor window 30 at 103,54 1\n"
                "expect tooltip window 30 at 120,90 \"Inner\"\n"
                "expect cursor window 30 at 135,85 5\n"
                "expect tooltip window 30 at 5,5 none\n"
                "expect cursor window 30 at 5,5 -1\n"
                "hover window 30 at 5,5\n"
                // A tooltip that follows the switch: the gauge's own list, read now.
                "set IGNITION_SWITCH = 4\nframe\n"
                "expect tooltip window 30 at 103,54 \"Whole gauge at START\"\n"
                "expect tooltip window 30 at 103,54 \"Whole gauge\"\n"),
            kRunFailed);
  EXPECT_TRUE(logged("hover window 30 at 5,5: no gauge"));
  ASSERT_EQ(last.runner->failures().size(), 1u) << failures();
  EXPECT_EQ(last.runner->failures()[0],
            "w.bench:16: expected tooltip window 30 at 103,54 \"Whole gauge\", got \"Whole gauge "
            "at START\"");
}

TEST_F(WindowMouse, ClosedUnknownWindowsAndBadLinesAreScriptErrors) {
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"panel close 30\nclick window 30 at 103,54", "panel window 30 is closed"},
      {"click window 31 at 1,1", "no panel window 31"},
      {"hover window 31 at 1,1", "no panel window 31"},
      {"click window 30 at 103", "a point is X,Y"},
      {"click window 30 at 1e9,5", "a point is X,Y"},
      {"click window 30 at 99999999999,5", "a point is X,Y"},
      {"click window 30 middle at 1,1", "a button is left or right"},
      {"click window x at 1,1", "a window is a number"},
      {"click window 30 to 1,1", "click window N at X,Y"},
      {"expect cursor window 30 at 1,1 hand", "a cursor is a number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string(c.line) + "\n"), kRunError) << c.line;
    EXPECT_NE(last.error().find(c.error), std::string::npos) << c.line << ": " << last.error();
  }
}

}  // namespace
