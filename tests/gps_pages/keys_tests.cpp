// The navigator's keys and knobs driven through key sequences on a state
// record of their own, checking the state and the tooltips they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "gps/pages/pages.h"

namespace {

using namespace gps;
namespace fs = std::filesystem;

// Direction bits of a knob event. The tests treat kRepeat as belonging to both the right and the
// left group, so on its own it turns the knob once each way.
constexpr uint32_t kRight = 0x80000000u;
constexpr uint32_t kLeft = 0x20000000u;
constexpr uint32_t kRepeat = 0x00200000u;

// Holds one state record per test, filled with the settings the tests below count from. Keys are
// pressed by calling the key functions on g(), and the helpers read back what they left.
class Keys : public ::testing::Test {
 protected:
  // Several tests call this again inside a loop to start afresh. It replaces the record and zeroes
  // the fakes, so references into the old record and plans set earlier don't survive it.
  void SetUp() override {
    fake::reset();
    // make_unique value-initialises the record, so fields not set below begin at zero or at their
    // own default instead of holding garbage.
    state = std::make_unique<gps_state>();
    gps_state& s = g();
    s.powered = 1;
    // menu_list stands for no open function; the cursor key test expects this value after closing
    // one.
    s.menu_function = menu_list;
    s.config.brightness = 100;
    s.config.range_index = 3;
    s.config.map_fields = 1;
    s.config.trip_start_gs = 75;
    // -1 selects the actual ground speed, as the Fuel Plan test shows when it steps past 200.
    s.config.plan_gs = -1;
    s.config.reserve_mode = 2;
    s.config.endurance_mode = 1;
    s.config.route_ete = 1;
    s.config.route_cum = 1;
    // 50 is where the range steps change from 5 to 25, so one turn up from here gives 75.
    for (int i = 0; i < 4; ++i) s.config.symbol_range[i] = s.config.ident_range[i] = 50;
    std::snprintf(s.entry.ident_entry.text, sizeof s.entry.ident_entry.text, "A____");
    s.entry.ident_entry.dup_number = 1;
    s.entry.ident_entry.lookup_pending = 1;
  }

  gps_state& g() { return *state; }
  std::string tip() const { return state->tooltip_a; }
  std::string text() const { return state->entry.ident_entry.text; }
  // Whether the last key asked for a redraw; clears the request.
  bool redrew() {
    bool r = g().redraw != 0;
    g().redraw = 0;
    return r;
  }
  // Opens a Nav Menu function through ENT instead of setting menu_function, so whatever ENT does
  // on opening happens too. The function number doubles as its menu row. A host plan that matters
  // to the function has to be set before this call.
  void open_function(int function) {
    g().page = page_menu;
    g().cursor_on = 1;
    g().cursor_row = function;
    keys::ent(g());
  }
  // MSG toggles the setup pages, so call this only while they are closed. The page, cursor and
  // field are set after MSG because MSG itself clears the cursor and the list row.
  void open_setup(int page) {
    keys::msg(g());
    g().setup_page = page;
    g().cursor_on = 1;
    g().list_row = 0;
    g().list_col = 0;
  }

  std::unique_ptr<gps_state> state;
};

// ---- every key while the unit is off or on ------------------------------------------

struct NamedKey {
  // Used in failure messages, and by the redraw test to recognise the zoom keys by prefix.
  const char* name;
  std::function<void(gps_state&)> press;
};

// The knob functions that take direction bits are wrapped in lambdas so that each entry has the
// same signature. A key added here is covered by both the power test and the redraw test.
std::vector<NamedKey> all_keys() {
  return {
      {"brightness up", keys::brightness_up},
      {"brightness down", keys::brightness_down},
      {"zoom out", keys::zoom_out},
      {"zoom in", keys::zoom_in},
      {"MSG", keys::msg},
      {"inner right", [](gps_state& s) { keys::inner_knob(s, kRight); }},
      {"inner left", [](gps_state& s) { keys::inner_knob(s, kLeft); }},
      {"inner second", keys::inner_knob_second},
      {"CLR", keys::clr},
      {"ENT", keys::ent},
      {"direct-to", keys::direct_to},
      {"NAV", keys::nav},
      {"outer right", [](gps_state& s) { keys::outer_knob(s, kRight); }},
      {"outer left", [](gps_state& s) { keys::outer_knob(s, kLeft); }},
      {"outer second", keys::outer_knob_second},
      {"CRSR", keys::crsr},
      {"RTE", keys::rte},
  };
}

// Compares the whole record byte by byte, so a key that changes even one field while the unit is
// off, the redraw request included, fails under its own name.
TEST_F(Keys, NothingActsWhileTheUnitIsOff) {
  g().powered = 0;
  g().page = page_map;
  std::vector<uint8_t> before(sizeof(gps_state));
  for (const NamedKey& key : all_keys()) {
    // The snapshot is taken anew for each key, so one failing key doesn't make the following ones
    // fail as well.
    std::memcpy(before.data(), state.get(), before.size());
    key.press(g());
    EXPECT_EQ(std::memcmp(before.data(), state.get(), before.size()), 0) << key.name;
  }
  // Counts don't go below zero, so a sum of 0 means that neither hook function was called.
  EXPECT_EQ(fake::hook_starts + fake::hook_stops, 0);
}

// Tries each key on each page with the cursor off and no overlay page open.
TEST_F(Keys, EveryKeyOnEveryPageAsksForARedraw) {
  // The zoom keys redraw only when they change something: on the map, in range.
  for (int page = 0; page < kPageCount; ++page) {
    for (const NamedKey& key : all_keys()) {
      // A fresh record for each pair, because the previous key may have changed the page, opened
      // setup or left a redraw request.
      SetUp();
      g().page = page;
      // Index 7 lies inside the range table (0 to 15), so both zoom keys have room to move and
      // must redraw on the map.
      g().config.range_index = 7;
      key.press(g());
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      bool zoom = std::string(key.name).rfind("zoom", 0) == 0;
      EXPECT_EQ(redrew(), !zoom || page == page_map) << key.name << " on page " << page;
    }
  }
}

TEST_F(Keys, KeysThatRefuseTheSetupPagesDoNotRedraw) {
  keys::msg(g());
  // MSG asks for a redraw of its own; reading it here clears it, so the checks below see only what
  // RTE and direct-to do.
  redrew();
  keys::rte(g());
  EXPECT_FALSE(redrew());
  EXPECT_FALSE(g().route_page);
  keys::direct_to(g());
  EXPECT_FALSE(redrew());
  EXPECT_FALSE(g().entry.dto_entry);
}

// ---- NAV, RTE, MSG, CRSR ---------------------------------------------------------------

TEST_F(Keys, NavStepsThroughThePagesAndNamesEach) {
  // The record starts on page 0, so the first press lands on page 1, the map. The fourth press
  // wraps from 3 to 0 and names the summary page last.
  const char* names[] = {"Map Page", "Position Page", "Nav Menu", "Nav Summary Page"};
  for (int i = 0; i < 4; ++i) {
    keys::nav(g());
    EXPECT_EQ(g().page, (i + 1) % 4);
    EXPECT_EQ(g().config.page, g().page) << "the page is the configuration's PAGE";
    EXPECT_EQ(tip(), names[i]);
  }
}

// With a function open NAV must leave the page alone, and the tooltip must still be the one ENT
// set on opening the function.
TEST_F(Keys, NavKeepsThePageWhileANavMenuFunctionIsOpen) {
  open_function(menu_clock);
  keys::nav(g());
  EXPECT_EQ(g().page, page_menu);
  EXPECT_EQ(tip(), "Nav Menu: Clock Function");
}

TEST_F(Keys, RouteKeyOpensTheRoutePageOverAnyPageAndNavClosesIt) {
  for (int page = 0; page < kPageCount; ++page) {
    SetUp();
    g().page = page;
    // The cursor is switched on first, so the check that RTE turns it off can fail if RTE doesn't
    // touch it.
    g().cursor_on = 1;
    keys::rte(g());
    EXPECT_TRUE(g().route_page);
    EXPECT_FALSE(g().cursor_on);
    EXPECT_EQ(g().menu_function, menu_list);
    EXPECT_EQ(tip(), "Route Page");
    keys::nav(g());
    EXPECT_FALSE(g().route_page);
    EXPECT_EQ(g().page, page) << "NAV only closes the route page";
    EXPECT_EQ(tip(), fake::kPageNames[page]);
  }
}

// The confirmation flag is set directly; no directory or entry is needed to see that RTE looks at
// it.
TEST_F(Keys, RouteKeyIsRefusedOnTheConfirmationPage) {
  g().dto_confirm = 1;
  keys::rte(g());
  EXPECT_FALSE(g().route_page);
}

TEST_F(Keys, MsgEntersAndLeavesTheSetupPages) {
  g().page = page_position;
  // Leftover cursor and list values are planted so the test can tell that MSG clears them. The
  // chosen setup page, in contrast, must survive, and its name is what the tooltip shows.
  g().setup_page = setup_arrival;
  g().cursor_on = 1;
  g().cursor_row = 4;
  g().list_row = 3;
  keys::msg(g());
  EXPECT_TRUE(g().setup_mode);
  EXPECT_EQ(tip(), "Arrival Alarm/Trip Timer Page");
  EXPECT_FALSE(g().cursor_on);
  EXPECT_EQ(g().cursor_row, 0);
  EXPECT_EQ(g().list_row, 0);
  keys::msg(g());
  EXPECT_FALSE(g().setup_mode);
  EXPECT_EQ(tip(), "Position Page");

  // The page underneath is still the position page, so the final tooltip shows that an open route
  // page takes precedence when setup closes.
  keys::rte(g());
  keys::msg(g());
  keys::msg(g());
  EXPECT_EQ(tip(), "Route Page") << "leaving setup over the route page names it";
}

// The first four fields describe the state before CRSR is pressed, the last two the cursor
// expected afterwards.
struct CursorCase {
  int page;
  bool setup, route, entry;
  bool cursor_on;
  int cursor_row;
};

TEST_F(Keys, CursorKeyTurnsTheCursorOnWhereThereIsSomethingToSelect) {
  // The cursor starts on row 2 on the summary page and on row 0 elsewhere. An open entry keeps the
  // cursor off even though the row is set. The last case has the route page over an entry, and
  // there the cursor comes on again.
  const CursorCase cases[] = {
      {page_nav, false, false, false, true, 2},       {page_map, false, false, false, false, 0},
      {page_position, false, false, false, false, 0}, {page_menu, false, false, false, true, 0},
      {page_nav, false, false, true, false, 2},       {page_menu, false, false, true, false, 0},
      {page_map, true, false, false, true, 0},        {page_position, false, true, false, true, 0},
      {page_nav, false, true, true, true, 2},
  };
  for (const CursorCase& c : cases) {
    SetUp();
    g().page = c.page;
    g().setup_mode = c.setup;
    g().route_page = c.route;
    g().entry.dto_entry = c.entry;
    keys::crsr(g());
    // c refers to the array element itself, not a copy, so the pointer difference is the case's
    // index.
    EXPECT_EQ(g().cursor_on != 0, c.cursor_on) << "page " << c.page << " case " << &c - cases;
    EXPECT_EQ(g().cursor_row, c.cursor_row) << "page " << c.page << " case " << &c - cases;
  }
}

TEST_F(Keys, CursorKeyClosesTheOpenFunction) {
  open_function(menu_wind);
  // Planted so that the reset of the column by CRSR is visible; closing the function must also
  // bring back the menu's own tooltip.
  g().list_col = 1;
  keys::crsr(g());
  EXPECT_FALSE(g().cursor_on);
  EXPECT_EQ(g().menu_function, menu_list);
  EXPECT_EQ(tip(), "Nav Menu");
  EXPECT_EQ(g().list_col, 0);
}

// ---- Nav Menu ----------------------------------------------------------------------------

TEST_F(Keys, NavMenuOpensEachFunctionFromItsRow) {
  for (int function = 0; function < 6; ++function) {
    SetUp();
    g().page = page_menu;
    keys::crsr(g());
    for (int i = 0; i < function; ++i) keys::outer_knob(g(), kRight);
    EXPECT_EQ(g().cursor_row, function);
    keys::ent(g());
    EXPECT_EQ(g().menu_function, function);
    EXPECT_EQ(g().cursor_row, 0);
    EXPECT_EQ(tip(), fake::kMenuNames[function]);
  }
}

// The six rows form a ring: one turn left from row 0 gives 5, and one turn right from there gives
// 0.
TEST_F(Keys, NavMenuCursorWrapsBothWays) {
  g().page = page_menu;
  keys::crsr(g());
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().cursor_row, 5);
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().cursor_row, 0);
}

TEST_F(Keys, OpeningFuelPlanCountsTheRouteLegs) {
  // A route of 5 waypoints has 4 legs between them.
  fake::set_plan(5, 1);
  open_function(menu_fuel);
  EXPECT_EQ(g().route_legs, 4);
  fake::set_plan(0, 0);
  SetUp();
  // A stale count shows that opening the function overwrites it, and the result must be 0, not -1.
  g().route_legs = 9;
  open_function(menu_fuel);
  EXPECT_EQ(g().route_legs, 0);
}

// The action runs through 0, 1, 2 and back to 0, and turning left advances it just as turning
// right does. With both bits it goes from 2 over 0 to 1; the repeat bit then takes it from 1 over
// 2 to 0.
TEST_F(Keys, ApproachTimerActionAdvancesOncePerDirectionGroup) {
  open_function(menu_approach);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().stopwatch_action, 1);
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().stopwatch_action, 2);
  keys::inner_knob(g(), kRight | kLeft);
  EXPECT_EQ(g().stopwatch_action, 1) << "both groups: two steps";
  keys::inner_knob(g(), kRepeat);
  EXPECT_EQ(g().stopwatch_action, 0) << "the repeat bit is in both groups";
}

TEST_F(Keys, EnterPerformsTheApproachTimerAction) {
  open_function(menu_approach);
  // A clock that isn't zero shows that counting begins at the moment of the start: a tick at 5 ms
  // counts nothing, and one at 1005 ms counts one second.
  g().clock_ms = 5;
  g().stopwatch_action = 1;  // "Start?"
  keys::ent(g());
  EXPECT_TRUE(g().stopwatch.running);
  EXPECT_TRUE(g().stopwatch.started);
  // The first count needs a full second of the update's clock.
  gpsnav::stopwatch_tick(g().stopwatch, false, g().clock_ms);
  EXPECT_EQ(g().stopwatch.seconds, 0);
  gpsnav::stopwatch_tick(g().stopwatch, false, g().clock_ms + 1000);
  EXPECT_EQ(g().stopwatch.seconds, 1);

  g().stopwatch_action = 0;  // "Stop?"
  keys::ent(g());
  EXPECT_FALSE(g().stopwatch.running);
  // Reset clears the seconds but leaves started set, unlike a stopwatch that was never used.
  g().stopwatch_action = 2;  // "Reset?"
  keys::ent(g());
  EXPECT_EQ(g().stopwatch.seconds, 0);
  EXPECT_TRUE(g().stopwatch.started);
}

// ENT on the trip timer zeroes the elapsed time and takes the simulator's local time as the new
// departure, here 14:07. A running timer keeps running.
TEST_F(Keys, EnterResetsTheTripTimerToTheLocalTime) {
  open_function(menu_trip);
  g().trip.running = true;
  g().trip.hours = 3;
  g().trip.minutes = 12;
  g().sim.local_hour = 14;
  g().sim.local_minute = 7;
  keys::ent(g());
  EXPECT_EQ(g().trip.hours, 0);
  EXPECT_EQ(g().trip.minutes, 0);
  EXPECT_EQ(g().trip.depart_hour, 14);
  EXPECT_EQ(g().trip.depart_minute, 7);
  EXPECT_TRUE(g().trip.running);
}

TEST_F(Keys, FuelPlanCursorVisitsTheRowsWithSettings) {
  open_function(menu_fuel);
  g().cursor_on = 1;
  // Rows 3 and 4 are skipped in both directions, and the ends join: after 5 comes 0, and before 0
  // comes 5.
  const int forward[] = {1, 2, 5, 0};
  for (int row : forward) {
    keys::outer_knob(g(), kRight);
    EXPECT_EQ(g().cursor_row, row);
  }
  const int backward[] = {5, 2, 1, 0};
  for (int row : backward) {
    keys::outer_knob(g(), kLeft);
    EXPECT_EQ(g().cursor_row, row);
  }
}

TEST_F(Keys, FuelPlanSettingsWrap) {
  fake::set_plan(3, 1);
  open_function(menu_fuel);  // two legs: subjects 0 (direct-to), 1 (route), 2 and 3 (legs)
  // Two legs give four subjects, 0 to 3, so the fourth turn right returns to 0 and a turn left
  // from 0 gives 3. The upper limit depends on the number of legs in the plan.
  const int modes[] = {1, 2, 3, 0};
  for (int mode : modes) {
    keys::inner_knob(g(), kRight);
    EXPECT_EQ(g().plan_mode, mode);
  }
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().plan_mode, 3);

  // On row 1 the inner knob steps the planning ground speed on a ring that holds -1 between 200
  // and 0. The cursor row is set directly here to reach the setting without the outer knob.
  g().cursor_row = 1;
  g().config.plan_gs = 200;
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.plan_gs, -1) << "above 200: the actual ground speed";
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.plan_gs, 0);
  g().config.plan_gs = -1;
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.plan_gs, 200);

  // The fixture starts this setting at 1, so a turn right wraps to 0 and a turn left wraps back to
  // 1.
  g().cursor_row = 2;
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.endurance_mode, 0);
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.endurance_mode, 1);

  // Reserve mode starts at 2, its highest value, so turning right gives 0 and turning left returns
  // to 2.
  g().cursor_row = 5;
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.reserve_mode, 0);
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.reserve_mode, 2);
}

// These settings have two values, so either direction flips them. Wind/Temp has two cursor rows,
// and the inner knob must change only the setting of the row it is on.
TEST_F(Keys, ClockAndWindTemperatureToggles) {
  open_function(menu_clock);
  g().config.clock_local = 1;
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.clock_local, 0);
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().cursor_row, 0) << "the Clock function has no cursor rows";

  SetUp();
  open_function(menu_wind);
  g().config.oat_fahrenheit = 1;
  g().config.wind_true = 1;
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.oat_fahrenheit, 0);
  // With two rows a turn left from row 0 wraps to row 1, and the next one returns to row 0.
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().cursor_row, 1);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.wind_true, 0);
  EXPECT_EQ(g().config.oat_fahrenheit, 0);
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().cursor_row, 0);
}

// ---- route page ----------------------------------------------------------------------------

TEST_F(Keys, RoutePageScrollsWithinItsScreens) {
  // Rows 0 to 2 are valid here. Unlike the menus the page doesn't wrap: the third turn right stays
  // on 2 and the third turn left stays on 0.
  fake::set_plan(5, 1);  // three screens
  keys::rte(g());
  const int forward[] = {1, 2, 2};
  for (int row : forward) {
    keys::outer_knob(g(), kRight);
    EXPECT_EQ(g().list_row, row);
  }
  const int backward[] = {1, 0, 0};
  for (int row : backward) {
    keys::outer_knob(g(), kLeft);
    EXPECT_EQ(g().list_row, row);
  }
  fake::set_plan(0, 0);
  // A row left over from a longer plan must be pulled back to 0, although the knob was turned
  // forward.
  g().list_row = 4;
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().list_row, 0) << "without a plan there is nothing to scroll to";
}

// With the cursor on, the outer knob picks the column and the inner knob toggles that column's
// setting. Both settings start at 1, so one toggle gives 0.
TEST_F(Keys, RoutePageColumnsToggleTheirSettings) {
  keys::rte(g());
  keys::crsr(g());
  ASSERT_TRUE(g().cursor_on);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.route_cum, 0);
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().route_col, 1);
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.route_ete, 0);
  EXPECT_EQ(g().config.route_cum, 0);
  // This second CRSR turns the cursor off again, so the turn after it must leave route_ete at 0.
  keys::crsr(g());
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.route_ete, 0) << "without the cursor the inner knob does nothing";
}

// ---- zoom keys ----------------------------------------------------------------------------

TEST_F(Keys, ZoomKeysStepTheMapRangeWithinItsTable) {
  g().page = page_map;
  g().config.range_index = 14;
  keys::zoom_out(g());
  EXPECT_EQ(g().config.range_index, 15);
  EXPECT_TRUE(redrew());
  keys::zoom_out(g());
  EXPECT_EQ(g().config.range_index, 15);
  EXPECT_FALSE(redrew());
  g().config.range_index = 1;
  keys::zoom_in(g());
  EXPECT_TRUE(redrew());
  keys::zoom_in(g());
  EXPECT_EQ(g().config.range_index, 0);
  EXPECT_FALSE(redrew());
}

// The zoom keys go by the page underneath, not by what covers it. Starting at 3, one press out
// under setup gives 4, and two presses in under the route page give 2.
TEST_F(Keys, ZoomKeysReachTheMapUnderSetupAndRoutePages) {
  g().page = page_map;
  keys::msg(g());
  keys::zoom_out(g());
  EXPECT_EQ(g().config.range_index, 4);
  keys::msg(g());
  keys::rte(g());
  keys::zoom_in(g());
  keys::zoom_in(g());
  EXPECT_EQ(g().config.range_index, 2);
  // The route page is closed directly in the record, so no other key takes part before the
  // position page is tried.
  g().route_page = 0;
  g().page = page_position;
  keys::zoom_in(g());
  EXPECT_EQ(g().config.range_index, 2) << "only the map has a range";
}

// The first CLR hides the fields (1 to 0). The second is pressed with the route page over the map
// and must not bring them back.
TEST_F(Keys, ClearTogglesTheMapDataFieldsOnTheMapOnly) {
  g().page = page_map;
  keys::clr(g());
  EXPECT_EQ(g().config.map_fields, 0);
  keys::rte(g());
  keys::clr(g());
  EXPECT_EQ(g().config.map_fields, 0);
}

// ---- setup pages ---------------------------------------------------------------------------

TEST_F(Keys, OuterKnobChoosesTheSetupPage) {
  keys::msg(g());
  // The row and column are moved off zero first, to show that choosing another setup page starts
  // again at its first field.
  g().list_row = 1;
  g().list_col = 1;
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().setup_page, setup_display);
  EXPECT_EQ(tip(), "Display Setup Page");
  EXPECT_EQ(g().list_row, 0);
  EXPECT_EQ(g().list_col, 0);
  keys::outer_knob(g(), kLeft);
  // The first turn left returns to the map setup page; this second one wraps round to the arrival
  // page.
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().setup_page, setup_arrival);
  EXPECT_EQ(tip(), "Arrival Alarm/Trip Timer Page");
}

TEST_F(Keys, MapSetupIsWalkedRowByRow) {
  open_setup(setup_map);
  // Fields are visited column by column, then row by row, starting from row 0, column 0. The tenth
  // turn repeats {4, 1} because the walk stops at the last field and doesn't wrap.
  const int forward[][2] = {{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1},
                            {3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 1}};
  for (const auto& at : forward) {
    keys::outer_knob(g(), kRight);
    EXPECT_EQ(g().list_row, at[0]);
    EXPECT_EQ(g().list_col, at[1]);
  }
  // Nine turns undo the nine moves made above; the tenth, below, must stay on the first field.
  for (int step = 0; step < 9; ++step) keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().list_row, 0);
  EXPECT_EQ(g().list_col, 0);
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().list_col, 0);
}

TEST_F(Keys, MapSetupFields) {
  open_setup(setup_map);
  // Three orientations form a ring, so the third turn right gives 0 and one turn left from there
  // gives 2.
  const int orientations[] = {1, 2, 0};
  for (int o : orientations) {
    keys::inner_knob(g(), kRight);
    EXPECT_EQ(g().config.map_orientation, o);
  }
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.map_orientation, 2);

  g().list_col = 1;
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.apt_declutter, 1);

  // Rows 1..4 are APT, VOR, INT and NDB; column 0 symbols, column 1 identifiers.
  g().list_row = 3;
  g().list_col = 0;
  // Starting from 0 lets the loop cover the whole range table: ten steps of 5 up to 50, then six
  // steps of 25 up to 200. The 17th turn repeats 200, which shows that ranges stop at the end
  // instead of wrapping.
  g().config.symbol_range[kLayerIntersection] = 0;
  std::vector<int> seen;
  for (int i = 0; i < 17; ++i) {
    keys::inner_knob(g(), kRight);
    seen.push_back(g().config.symbol_range[kLayerIntersection]);
  }
  const std::vector<int> up = {5,  10, 15,  20,  25,  30,  35,  40, 45,
                               50, 75, 100, 125, 150, 175, 200, 200};
  EXPECT_EQ(seen, up);
  seen.clear();
  for (int i = 0; i < 17; ++i) {
    keys::inner_knob(g(), kLeft);
    seen.push_back(g().config.symbol_range[kLayerIntersection]);
  }
  // The same steps in reverse: 50 is followed by 45, not 25, and the last turn stays at 0.
  const std::vector<int> down = {175, 150, 125, 100, 75, 50, 45, 40, 35,
                                 30,  25,  20,  15,  10, 5,  0,  0};
  EXPECT_EQ(seen, down);

  // Row 4, column 1 is the NDB identifier range. It goes from 50 to 75 while the symbol range of
  // the same layer has to stay at 50.
  g().list_row = 4;
  g().list_col = 1;
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.ident_range[kLayerNdb], 75);
  EXPECT_EQ(g().config.symbol_range[kLayerNdb], 50);
}

TEST_F(Keys, DisplaySetupFields) {
  open_setup(setup_display);
  // Brightness is held between 20 and 100. Starting one short of each limit and turning twice
  // shows that the second turn doesn't pass it.
  g().config.brightness = 99;
  keys::inner_knob(g(), kRight);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.brightness, 100);
  g().config.brightness = 21;
  keys::inner_knob(g(), kLeft);
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.brightness, 20);

  keys::outer_knob(g(), kRight);  // Mode
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.display_mode, 1);
  // Changing the mode must also apply it to the display, exactly once per turn.
  EXPECT_EQ(fake::display_mode_applied, 1);

  keys::outer_knob(g(), kRight);  // Refresh
  EXPECT_EQ(g().list_row, 1);
  EXPECT_EQ(g().list_col, 0);
  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().list_row, 1) << "Refresh is the last field";
  // The refresh time starts at 0, so the first turn right wraps to 1000. Each further turn is 250
  // ms faster until 0 is reached, and then it begins again at 1000.
  const int forward[] = {1000, 750, 500, 250, 0, 1000};
  for (int ms : forward) {
    keys::inner_knob(g(), kRight);
    EXPECT_EQ(g().config.refresh_ms, ms);
  }
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(g().config.refresh_ms, 0) << "backward past Slowest is Fastest";

  // Two turns lead back from Refresh to the first field; the third shows that the walk stops
  // there.
  keys::outer_knob(g(), kLeft);
  keys::outer_knob(g(), kLeft);
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().list_row, 0);
  EXPECT_EQ(g().list_col, 0);
}

TEST_F(Keys, ArrivalAlarmAndTripTimerFields) {
  open_setup(setup_arrival);
  // A reference into the entry block, where this setting lives instead of in the configuration. It
  // stays valid because the test doesn't call SetUp() again.
  int& pause = g().entry.ident_entry.pause_at_nm;
  // From 0 a turn left wraps to 50, a turn right returns to 0, and the next gives 5.
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(pause, 50);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(pause, 0);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(pause, 5);

  keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().list_col, 1);
  // The start speed moves in steps of 5 on a ring where -1 sits between 150 and 0. The forward
  // list ends on 5, and the backward list starts from there and retraces it to 145.
  g().config.trip_start_gs = 145;
  const int forward[] = {150, -1, 0, 5};
  for (int gs : forward) {
    keys::inner_knob(g(), kRight);
    EXPECT_EQ(g().config.trip_start_gs, gs);
  }
  const int backward[] = {0, -1, 150, 145};
  for (int gs : backward) {
    keys::inner_knob(g(), kLeft);
    EXPECT_EQ(g().config.trip_start_gs, gs);
  }
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().list_col, 0);
}

// MSG alone opens the setup pages without a cursor, so the inner knob must have nothing to act on.
TEST_F(Keys, SetupFieldsChangeOnlyWithTheCursor) {
  keys::msg(g());
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(g().config.map_orientation, 0);
}

// These forms take no direction bits, so each call is one step forward.
TEST_F(Keys, SecondFormsOfTheKnobsTurnForwardOnly) {
  g().page = page_menu;
  keys::crsr(g());
  keys::outer_knob_second(g());
  EXPECT_EQ(g().cursor_row, 1);
  keys::outer_knob_second(g());
  EXPECT_EQ(g().cursor_row, 2);

  // The menu cursor was left on row 2; open_function sets the row itself, so this doesn't matter.
  open_function(menu_approach);
  keys::inner_knob_second(g());
  EXPECT_EQ(g().stopwatch_action, 1);
}

// ---- identifier entry ------------------------------------------------------------------------

std::string cycle(char start, int pos, bool up, int steps) {
  std::string out;
  char c = start;
  for (int i = 0; i < steps; ++i) {
    c = up ? keys::entry_char_up(c, pos) : keys::entry_char_down(c, pos);
    out += c;
  }
  return out;
}

// The first position has a ring of 36 characters without the blank, so an identifier can't begin
// with one. Positions 1 to 4 have 37, with the blank between 9 and A.
TEST(EntryCharacters, CycleThroughLettersDigitsAndTheBlank) {
  EXPECT_EQ(cycle('A', 0, true, 36), "BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789A");
  EXPECT_EQ(cycle('A', 0, false, 36), "9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA");
  for (int pos = 1; pos < 5; ++pos) {
    EXPECT_EQ(cycle('_', pos, true, 37), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    EXPECT_EQ(cycle('_', pos, false, 37), "9876543210ZYXWVUTSRQPONMLKJIHGFEDCBA_");
  }
}

TEST_F(Keys, EntryCursorStaysInItsFivePositionsAndBlanksWhatItLeaves) {
  keys::direct_to(g());
  std::snprintf(g().entry.ident_entry.text, 8, "KSFOX");
  // Six turns against four possible moves show that the cursor stops at position 4.
  for (int i = 0; i < 6; ++i) keys::outer_knob(g(), kRight);
  EXPECT_EQ(g().entry.entry_pos, 4);
  EXPECT_EQ(text(), "KSFOX") << "moving forward changes nothing";
  // Plants the state of a chosen duplicate. Changing the text must drop that choice and ask for a
  // new lookup, because the old match no longer belongs to the new text.
  g().entry.ident_entry.dup_mode = 1;
  g().entry.ident_entry.dup_number = 2;
  g().entry.ident_entry.lookup_pending = 0;
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().entry.entry_pos, 3);
  EXPECT_EQ(text(), "KSFO_");
  EXPECT_EQ(g().entry.ident_entry.dup_mode, 0);
  EXPECT_EQ(g().entry.ident_entry.dup_number, 1);
  EXPECT_EQ(g().entry.ident_entry.lookup_pending, 1);
  // Three of these turns move from 3 to 0 and blank O, F and S on the way. The other two find the
  // cursor at 0 already and must leave the K.
  for (int i = 0; i < 5; ++i) keys::outer_knob(g(), kLeft);
  EXPECT_EQ(g().entry.entry_pos, 0);
  EXPECT_EQ(text(), "K____");
}

TEST_F(Keys, InnerKnobEditsTheCharacterUnderTheEntryCursor) {
  keys::direct_to(g());
  // The first position has no blank, so one step back from A gives 9.
  keys::inner_knob(g(), kLeft);
  EXPECT_EQ(text(), "9____");
  keys::outer_knob(g(), kRight);
  keys::inner_knob(g(), kRight);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(text(), "9B___");
  keys::outer_knob(g(), kRight);
  // The new position holds a blank: forward gives A, backward the blank again, so the text ends up
  // unchanged.
  keys::inner_knob(g(), kRepeat);  // forward then backward
  EXPECT_EQ(text(), "9B___");
  EXPECT_EQ(g().entry.ident_entry.lookup_pending, 1);
}

// What the keyboard library may leave in the block it writes in place.
TEST_F(Keys, EntryWrittenFromOutsideIsBroughtBackIntoRange) {
  keys::direct_to(g());
  // The values that follow are all outside their ranges, and a single knob turn must first repair
  // the block and then act on it.
  DtoEntryBlock& e = g().entry;
  e.entry_pos = 77;
  e.group_start = -9;
  e.first_match = -500;
  e.ident_entry.chosen_offset = -7;
  e.ident_entry.match_count = -2;
  e.ident_entry.dup_number = 40;
  // Fills the whole field, which leaves no terminator, and q in lower case isn't in the entry
  // alphabet. The repair makes this A and four blanks; the turn then changes the blank at position
  // 4 into A.
  std::memset(e.ident_entry.text, 'q', sizeof e.ident_entry.text);
  keys::inner_knob(g(), kRight);
  EXPECT_EQ(e.entry_pos, 4);
  EXPECT_EQ(e.group_start, 0);
  EXPECT_EQ(e.first_match, -1);
  EXPECT_EQ(e.ident_entry.chosen_offset, -1);
  EXPECT_EQ(e.ident_entry.match_count, 0);
  EXPECT_EQ(e.ident_entry.dup_number, 1);
  EXPECT_EQ(text(), "A___A") << "five characters of the alphabet and a terminator";
  EXPECT_EQ(e.ident_entry.text[5], 0);

  // A negative position is brought to 0 before the turn is handled. At 0 there is nothing to move
  // back from, so no character is blanked.
  e.entry_pos = -3;
  keys::outer_knob(g(), kLeft);
  EXPECT_EQ(e.entry_pos, 0);
  EXPECT_EQ(text(), "A___A");
}

// ---- direct-to with a directory -------------------------------------------------------------

struct DirEntry {
  const char* ident;
  double lat, lon;
  const char* kind;
};

// Writes a directory of `entries` (sorted as the file wants them) next to a
// module file in a folder of the test's own; returns the module's path.
std::string write_directory(const std::string& folder, const std::vector<DirEntry>& entries) {
  fs::create_directories(folder);
  const int n = int(entries.size());
  // A 200-byte header, then 10 index bytes and 179 record bytes per waypoint. Four entries take
  // 200 + 40 + 716 = 956 bytes, with the first record at 240. The zero fill also pads the short
  // texts.
  std::vector<uint8_t> file(200 + 10 * n + 179 * n, 0);
  // Ten bytes are the nine letters and the terminator.
  std::memcpy(file.data(), "DIRTODATA", 10);
  // Copied bytewise because the offsets aren't aligned for their types; the values are written in
  // the machine's own byte order.
  auto put32 = [&](size_t at, int32_t v) { std::memcpy(&file[at], &v, 4); };
  auto put64 = [&](size_t at, double v) { std::memcpy(&file[at], &v, 8); };
  // Each of the 36 groups gets the index of the first entry that is not in an earlier group. A
  // group without entries therefore points at the next one, or at n when none follows. This works
  // only if the entries are sorted. The table ends at 52 + 144 = 196, where the count goes.
  for (int group = 0; group < 36; ++group) {
    int start = 0;
    while (start < n && navdb::ident_group(entries[start].ident[0]) < group) ++start;
    put32(52 + 4 * group, start);
  }
  put32(196, n);
  for (int i = 0; i < n; ++i) {
    const int32_t record = 200 + 10 * n + 179 * i;
    // An index entry is six bytes of identifier followed by the record's file offset, so an
    // identifier longer than six would be overwritten by the offset.
    std::memcpy(&file[200 + 10 * i], entries[i].ident, std::strlen(entries[i].ident));
    put32(200 + 10 * i + 6, record);
    std::memcpy(&file[record], entries[i].ident, std::strlen(entries[i].ident));
    put64(record + 155, entries[i].lat);
    put64(record + 163, entries[i].lon);
    std::memcpy(&file[record + 171], entries[i].kind, std::strlen(entries[i].kind));
  }
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the caller loads it.
  std::ofstream(folder + "/mhdir.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return folder + "/mh409qr1.gau";
}

// Adds a real directory file, loaded into the record, so that identifier lookups run against known
// waypoints.
class DirectTo : public Keys {
 protected:
  void SetUp() override {
    Keys::SetUp();
    // The test's name in the path keeps tests that run at the same time out of each other's files.
    folder = (fs::temp_directory_path() /
              ("gps_pages_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                 .string();
    // Sorted by identifier, as the index needs. The two MA entries lie in opposite hemispheres, so
    // a latitude of 10 or -10 tells which one was chosen, and NAN has no usable latitude.
    std::string module = write_directory(folder, {{"KSFO", 37.6, -122.4, "APT"},
                                                  {"MA", 10.0, 20.0, "VOR/DME"},
                                                  {"MA", -10.0, -20.0, "ISC"},
                                                  {"NAN", std::nan(""), 5.0, "NDB"}});
    std::snprintf(g().module_path, sizeof g().module_path, "%s", module.c_str());
    ASSERT_TRUE(navdb::load_directory_at(g().directory, g().module_path));
  }
  void TearDown() override {
    // Done here because the record that holds the directory is still alive; it goes only when the
    // fixture is destroyed.
    navdb::free_directory(g().directory);
    // With an error code remove_all reports a failure instead of throwing, so leftover files can't
    // fail a test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // Types `ident` with the knobs from the start of a fresh entry.
  void type(const char* ident) {
    for (int pos = 0; ident[pos]; ++pos) {
      for (int step = 0; step < 40 && g().entry.ident_entry.text[pos] != ident[pos]; ++step)
        keys::inner_knob(g(), kRight);
      if (ident[pos + 1]) keys::outer_knob(g(), kRight);
    }
  }
  // What the Nav Summary page does at each draw while the entry is open.
  void draw() {
    if (g().entry.dto_entry && g().entry.ident_entry.lookup_pending && g().page == page_nav)
      keys::entry_lookup(g());
  }
  double found_latitude() { return navdb::dir_record_latitude(g().found_record); }

  std::string folder;
};

// Follows one direct-to from the key press to the active target: type, choose the second of two
// duplicates, confirm, go back, confirm again and activate.
TEST_F(DirectTo, FullSequenceWithDuplicates) {
  g().page = page_position;
  keys::direct_to(g());
  EXPECT_TRUE(g().entry.dto_entry);
  EXPECT_EQ(g().page, page_nav);
  EXPECT_EQ(g().saved_page, page_position);
  EXPECT_EQ(tip(), "Nav Summary Page");
  EXPECT_EQ(fake::hook_starts, 1);

  type("MA");
  EXPECT_EQ(text(), "MA___");
  draw();
  EXPECT_TRUE(g().nav_found);
  EXPECT_EQ(g().entry.ident_entry.match_count, 2);
  EXPECT_EQ(g().entry.ident_entry.dup_mode, 1);
  EXPECT_DOUBLE_EQ(found_latitude(), 10.0);

  const int32_t first = g().entry.first_match;
  keys::zoom_out(g());
  EXPECT_EQ(g().entry.ident_entry.dup_number, 2);
  // Records are 179 bytes long and the duplicates lie next to each other, so the second one is
  // that far behind the first.
  EXPECT_EQ(g().entry.ident_entry.chosen_offset, first + 179);
  EXPECT_TRUE(redrew());
  draw();
  EXPECT_DOUBLE_EQ(found_latitude(), -10.0);
  EXPECT_EQ(g().entry.ident_entry.dup_mode, 1) << "still offering both";
  keys::zoom_out(g());
  EXPECT_EQ(g().entry.ident_entry.dup_number, 2) << "no third duplicate";
  EXPECT_FALSE(redrew());
  EXPECT_EQ(g().config.range_index, 3) << "the zoom keys choose duplicates, not the range";
  // The first press goes from 2 to 1 and the second must stay at 1.
  keys::zoom_in(g());
  keys::zoom_in(g());
  EXPECT_EQ(g().entry.ident_entry.dup_number, 1);
  // Picks the second duplicate again and lets the draw look it up, so the target checked at the
  // end is the one at -10, -20.
  keys::zoom_out(g());
  draw();

  keys::ent(g());
  EXPECT_TRUE(g().dto_confirm);
  EXPECT_FALSE(g().entry.dto_entry);
  EXPECT_EQ(tip(), "Direct To Confirmation Page");
  EXPECT_EQ(fake::hook_stops, 1);
  EXPECT_EQ(g().hook_state, 0);

  keys::clr(g());  // back to the entry
  EXPECT_FALSE(g().dto_confirm);
  EXPECT_TRUE(g().entry.dto_entry);
  EXPECT_EQ(fake::hook_starts, 2);
  EXPECT_EQ(tip(), "Nav Summary Page");
  EXPECT_EQ(text(), "MA___");

  // The choice of duplicate has to survive the way back to the entry, as no zoom key is pressed
  // before this ENT.
  keys::ent(g());
  ASSERT_TRUE(g().dto_confirm);
  g().entry.entry_course = 123;  // as the summary page's draw leaves it
  keys::ent(g());
  EXPECT_TRUE(g().entry.dto_active);
  EXPECT_FALSE(g().dto_confirm);
  EXPECT_EQ(tip(), "Nav Summary Page");
  EXPECT_STREQ(g().dto_target.ident, "MA");
  EXPECT_DOUBLE_EQ(g().dto_target.latitude, -10.0);
  EXPECT_DOUBLE_EQ(g().dto_target.longitude, -20.0);
  // The record's kind text was ISC, which has to come out as an intersection.
  EXPECT_EQ(g().dto_target.kind, navdb::kind_intersection);
  EXPECT_DOUBLE_EQ(g().dto_target.course, 123);
}

TEST_F(DirectTo, EnterWaitsForAnIdentifierTheDirectoryHolds) {
  keys::direct_to(g());
  // A mere beginning of KSFO isn't a match: the entry must stay open, and ENT must still ask for a
  // redraw.
  type("KSF");
  draw();
  EXPECT_FALSE(g().nav_found);
  keys::ent(g());
  EXPECT_FALSE(g().dto_confirm);
  EXPECT_TRUE(g().entry.dto_entry);
  EXPECT_TRUE(redrew());
}

TEST_F(DirectTo, EnterConfirmsTheTextTypedSinceTheLastDraw) {
  keys::direct_to(g());
  type("MA");
  draw();
  ASSERT_TRUE(g().entry.ident_entry.entry_found);
  // The library types on and presses ENT before the next frame is drawn.
  keys::outer_knob(g(), kRight);
  keys::inner_knob(g(), kRight);  // "MAA": nowhere in the directory
  // No draw() has run since the text changed, so the earlier match for MA is stale. ENT must look
  // up the present text and refuse.
  keys::ent(g());
  EXPECT_FALSE(g().dto_confirm);
  // Turns the third character back to a blank, then moves the cursor to position 0, which blanks
  // the second as well. That leaves M, from where type() reaches K after 34 turns.
  keys::inner_knob(g(), kLeft);
  keys::outer_knob(g(), kLeft);
  keys::outer_knob(g(), kLeft);
  // One degree of longitude west of KSFO on the same latitude, so the course to it is almost due
  // east.
  fake::here_lat = 37.6;
  fake::here_lon = -123.4;
  type("KSFO");
  keys::ent(g());
  EXPECT_TRUE(g().dto_confirm);
  EXPECT_DOUBLE_EQ(found_latitude(), 37.6);
  EXPECT_NEAR(g().entry.entry_course, 90, 1) << "the course to what was confirmed";
}

// The identifier is in the directory, but its latitude is not a number, so the lookup must report
// it as not found.
TEST_F(DirectTo, AWaypointWithoutAPositionCannotBeFlownTo) {
  keys::direct_to(g());
  type("NAN");
  draw();
  EXPECT_FALSE(g().nav_found);
  EXPECT_EQ(g().entry.ident_entry.entry_found, 0);
  keys::ent(g());
  EXPECT_FALSE(g().dto_confirm);

  // Nor a record that changed under the confirmation page.
  g().dto_confirm = 1;
  g().entry.dto_entry = 0;
  keys::ent(g());
  EXPECT_FALSE(g().entry.dto_active);
  EXPECT_TRUE(g().dto_confirm);
}

TEST_F(DirectTo, ClearAbandonsTheEntryAndRestoresThePageAndRoutePage) {
  g().page = page_map;
  keys::rte(g());
  keys::direct_to(g());
  EXPECT_FALSE(g().route_page);
  // route_return remembers that the route page was open, which lets CLR bring it back and then
  // clear the flag.
  EXPECT_TRUE(g().route_return);
  keys::clr(g());
  EXPECT_FALSE(g().entry.dto_entry);
  EXPECT_EQ(g().page, page_map);
  EXPECT_TRUE(g().route_page);
  EXPECT_FALSE(g().route_return);
  EXPECT_EQ(tip(), "Map Page");
  EXPECT_EQ(fake::hook_stops, 1);
}

TEST_F(DirectTo, CancellingAnActiveDirectTo) {
  keys::direct_to(g());
  type("KSFO");
  draw();
  // The first ENT leads to the confirmation page, the second makes the direct-to active.
  keys::ent(g());
  keys::ent(g());
  ASSERT_TRUE(g().entry.dto_active);

  g().page = page_map;
  keys::crsr(g());
  EXPECT_FALSE(g().cursor_on) << "no cursor on the map";
  g().page = page_nav;
  keys::crsr(g());
  EXPECT_TRUE(g().cursor_on);
  EXPECT_EQ(g().cursor_row, 2);
  // With the cursor on and a direct-to active, CLR cancels it: the target is blanked and a new
  // lookup requested. The cursor stays on until ENT acknowledges the cancellation.
  keys::clr(g());
  EXPECT_FALSE(g().entry.dto_active);
  EXPECT_STREQ(g().dto_target.ident, "_____");
  EXPECT_DOUBLE_EQ(g().dto_target.latitude, 0);
  EXPECT_EQ(g().entry.ident_entry.dto_cancelled, 1);
  EXPECT_EQ(g().entry.ident_entry.entry_found, 0);
  EXPECT_EQ(g().entry.ident_entry.lookup_pending, 1);
  EXPECT_TRUE(g().cursor_on);
  keys::ent(g());
  EXPECT_FALSE(g().cursor_on);
  EXPECT_EQ(g().entry.ident_entry.dto_cancelled, 0);
}

// Runs through the ways out of an open entry in one record, so the hook counts add up from one
// part to the next.
TEST_F(DirectTo, LeavingTheEntryWithOtherKeys) {
  // NAV away from the summary page ends the entry (with the hook on).
  keys::direct_to(g());
  keys::nav(g());
  EXPECT_EQ(g().page, page_map);
  EXPECT_FALSE(g().entry.dto_entry);
  EXPECT_EQ(fake::hook_stops, 1);

  // MSG ends it as well.
  keys::direct_to(g());
  keys::msg(g());
  EXPECT_FALSE(g().entry.dto_entry);
  EXPECT_TRUE(g().setup_mode);
  EXPECT_EQ(fake::hook_stops, 2);
  // Leaves setup again, because direct-to is refused while the setup pages are open.
  keys::msg(g());

  // RTE stops the hook but keeps the entry under the route page; NAV brings
  // both back.
  keys::direct_to(g());
  keys::rte(g());
  EXPECT_TRUE(g().entry.dto_entry);
  EXPECT_EQ(g().hook_state, 0);
  EXPECT_EQ(fake::hook_stops, 3);
  keys::nav(g());
  EXPECT_FALSE(g().route_page);
  EXPECT_EQ(g().hook_state, 1);
  EXPECT_TRUE(g().entry.dto_entry);

  // A second direct-to while the entry is open is ignored.
  int starts = fake::hook_starts;
  keys::direct_to(g());
  EXPECT_EQ(fake::hook_starts, starts);
}

TEST_F(DirectTo, PowerCycleLeavesTheKeysWorking) {
  keys::direct_to(g());
  type("MA");
  g().powered = 0;  // the frame's power knob switches the unit off
  // Must be ignored while the unit is off. The entry and its pending lookup remain, so after power
  // returns a draw finds MA and the same key confirms it.
  keys::ent(g());
  EXPECT_FALSE(g().dto_confirm);
  g().powered = 1;
  draw();
  keys::ent(g());
  EXPECT_TRUE(g().dto_confirm);
}

}  // namespace
