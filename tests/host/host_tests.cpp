// The bench host's own behaviour: mouse lists, the aircraft's event table, the
// script language, and a run against a small test module.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "gauge_frame/define.h"
#include "host/panel/host.h"
#include "host/panel/mouse.h"
#include "host/script/script.h"
#include "host/script/soak.h"
#include "host/sim/aircraft.h"
#include "host/sim/flight.h"
#include "host/sim/flight_plan.h"
#include "host/sim/tokens.h"
#include "tests/support/bench_script.h"

namespace fs = std::filesystem;
using namespace bench;

namespace {

// An environment that only records: the test module never calls the platform.
class RecordingEnvironment : public Environment {
 public:
  // Setters with a single value overwrite, so a test sees the last one a run gave. The path goes
  // in as passed, and SimFolderSetsTheProcessPath reads it back after its script is done.
  void set_process_path(const std::string& p) override { process_path = p; }
  // Windows pile up in the order they were added until clear_windows empties the list. The first
  // string, the window class, is kept and the second is dropped, so a test can compare class names
  // alone.
  void add_window(const std::string& c, const std::string&) override { windows.push_back(c); }
  void clear_windows() override { windows.clear(); }
  void set_sound_device_available(bool a) override { sound = a; }
  void set_tick_count(uint32_t ms) override { tick = ms; }
  void set_key_down(int vk, bool down) override { keys[vk] = down; }
  // Counts calls and ignores the module pointer. LifeCycleServicesInOrder relies on the count
  // staying at 1 with two placements of one gauge, so preparation belongs to the module and not to
  // its placements.
  void prepare_module(void*) override { ++prepared; }
  // Hands out a copy of what the test put in `buffers` before the run. Sound expectations in a
  // script are therefore judged against prepared states, and nothing the script does changes them.
  std::vector<SoundBufferState> sound_buffers() override { return buffers; }
  int sound_devices_open() override { return 0; }
  std::vector<MessageBoxRecord> message_boxes() override { return boxes; }

  std::string process_path;
  std::vector<std::string> windows;
  bool sound = true;
  uint32_t tick = 0;
  std::map<int, bool> keys;
  int prepared = 0;
  std::vector<SoundBufferState> buffers;
  std::vector<MessageBoxRecord> boxes;
};

// Fills the handler slot of a mouse area. The MouseMap tests look areas up without calling their
// handlers, so one do-nothing function serves for these lists.
uint32_t GAUGE_CALL no_handler(gf::MousePosition*, uint32_t) { return 0; }

// ---- mouse lists ------------------------------------------------------------

// Outer parent (whole gauge) with a control and its second area, a nested
// parent at (10,30) with a child at (5,5) inside it, and a parent nested in
// that one at (20,0) with a child covering it.
gf::MouseRect nested[] = {
    gf::parent({}, 0x11),
    gf::tooltip("Outer"),
    gf::child({0, 0, 20, 20}, 1, 0xA0000000, no_handler),
    gf::child({}, 2, 0xA0000000, no_handler),
    gf::parent({10, 30, 40, 20}, 0x22),
    gf::tooltip("Inner"),
    gf::event_child({5, 5, 10, 10}, 1, 0x20000000, 65571),
    gf::parent({20, 0, 20, 20}),
    gf::child({0, 0, 20, 20}, 5, 0x20200000, no_handler),
    gf::parent_end(),
    gf::parent_end(),
    gf::list_end(),
};

// Hit positions come back relative to the child's own box, and boxes are half open: a box 20 wide
// at 0 takes 0 to 19. For the point (24,44) the inner parent's (10,30) and the child's (5,5) add
// up to (15,35), which leaves (9,9). The expected entry counts each record of the list from 0,
// tooltips and parent ends included, so adding a record to `nested` shifts the numbers used in
// several tests.
TEST(MouseMap, BoxesAreRelativeToTheirParents) {
  MouseMap map(nested);
  ASSERT_FALSE(map.malformed());
  struct Case {
    int32_t x, y;
    uint32_t button;
    int entry;  // mouse list index of the area hit, -1 none
    int32_t rx, ry;
  } cases[] = {
      {0, 0, gf::kLeftClick, 2, 0, 0},
      {19, 19, gf::kRightClick, 2, 19, 19},
      {20, 20, gf::kLeftClick, -1, 0, 0},  // just outside the control
      {15, 35, gf::kLeftClick, 6, 0, 0},   // (10,30) + (5,5)
      {24, 44, gf::kLeftClick, 6, 9, 9},
      {24, 44, gf::kRightClick, -1, 0, 0},  // the key-event area takes left only
      {30, 30, gf::kLeftClick, 8, 0, 0},    // (10,30) + (20,0)
      {49, 49, gf::kLeftClick, 8, 19, 19},
      {50, 49, gf::kLeftClick, -1, 0, 0},  // past the inner parent
      {500, 500, gf::kLeftClick, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << std::hex << c.button);
    auto hit = map.hit(c.x, c.y, c.button);
    // A miss has no area to look at, so the case ends here. For the others the ASSERT below leaves
    // the test before an empty result could be dereferenced.
    if (c.entry < 0) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->area->index, c.entry);
    EXPECT_EQ(hit->x, c.rx);
    EXPECT_EQ(hit->y, c.ry);
  }
}

// Areas 2 and 3 both take either button and share a parent, so the mask cannot be what separates
// them. The zero box of area 3 keeps it out of `hit`, and `second_area` is the one lookup that
// returns it.
TEST(MouseMap, ZeroSizeChildIsOnlyReachedAsTheSecondArea) {
  MouseMap map(nested);
  // Never by position, even at the origin of its parent.
  auto hit = map.hit(0, 0, gf::kRightClick);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->area->index, 2);
  auto second = map.second_area(5, 5, gf::kRightClick);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->area->index, 3);
  // Inside the inner parent there is no second area of its own: the outer one serves.
  auto outer = map.second_area(15, 35, gf::kLeftClick);
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->area->index, 3);
}

// Index 1 is the first zero box in the list and takes a left click too, yet index 3 wins because
// its cursor is 2. With the right button neither zero box has the bit in its mask, so the result
// is empty even though the ordinary control at index 2 would accept that button.
TEST(MouseMap, SecondAreaPrefersCursorTwoAndRespectsTheMask) {
  gf::MouseRect list[] = {
      gf::parent(),
      gf::child({}, 1, 0x20000000, no_handler),  // zero box, cursor 1, left only
      gf::child({0, 0, 10, 10}, 1, 0xA0000000, no_handler),
      gf::child({}, 2, 0x20000000, no_handler),
      gf::parent_end(),
      gf::list_end(),
  };
  MouseMap map(list);
  auto left = map.second_area(1, 1, gf::kLeftClick);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->area->index, 3);
  EXPECT_FALSE(map.second_area(1, 1, gf::kRightClick));
}

// Being next to the control outranks cursor 2. At x 25 the control is entry 3, which has entry 2
// before it and entry 4 after it; the one after wins although its cursor is 1. At x 45 the control
// is entry 6 with no zero box behind it, so entry 5 in front of it serves.
TEST(MouseMap, SecondAreaIsTheZeroChildNextToTheControlUnderThePoint) {
  // Two controls in one parent, each with its own second area; a knob whose
  // second area is listed before it.
  gf::MouseRect list[] = {
      gf::parent(),
      gf::child({0, 0, 10, 10}, 1, 0xA0000000, no_handler),   // 1
      gf::child({}, 2, 0xA0000000, no_handler),               // 2
      gf::child({20, 0, 10, 10}, 1, 0xA0000000, no_handler),  // 3
      gf::child({}, 1, 0xA0000000, no_handler),               // 4 (cursor 1)
      gf::child({}, 2, 0xA0000000, no_handler),               // 5
      gf::child({40, 0, 10, 10}, 1, 0xA0000000, no_handler),  // 6
      gf::parent_end(),
      gf::list_end(),
  };
  MouseMap map(list);
  struct Case {
    int32_t x;
    int entry;
  } cases[] = {{5, 2}, {25, 4}, {45, 5}, {60, 2}};  // 60: no control, cursor 2 first
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    auto hit = map.second_area(c.x, 5, gf::kRightClick);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->area->index, c.entry);
  }
}

// Help numbers and tooltips belong to parents, cursors to children. The point (12,32) lies in the
// inner parent but short of its child at (15,35), and still gets help 0x22. A point outside the
// gauge gives -1 for the cursor.
TEST(MouseMap, TooltipsHelpAndCursors) {
  MouseMap map(nested);
  EXPECT_STREQ(map.tooltip_at(1, 1), "Outer");
  EXPECT_STREQ(map.tooltip_at(15, 35), "Inner");
  EXPECT_STREQ(map.tooltip_at(35, 35), "Inner");  // the innermost parent has none
  EXPECT_EQ(map.help_at(1, 1), 0x11u);
  EXPECT_EQ(map.help_at(12, 32), 0x22u);
  EXPECT_EQ(map.cursor_at(35, 35), 5);
  EXPECT_EQ(map.cursor_at(100, 100), -1);
}

// A bad list must leave a map that can still be asked: the orphan child is flagged and also gives
// no hit at a point inside its box. A null list counts as an empty one, not as malformed, so a
// gauge without mouse areas needs no special case.
TEST(MouseMap, MalformedListsStopQuietly) {
  // No end marker: the walk stops at its limit.
  std::vector<gf::MouseRect> endless(64, gf::child({0, 0, 5, 5}, 1, 0x20000000, no_handler));
  endless[0] = gf::parent();
  // The second argument is the most records the walk may read. It equals the size of the vector,
  // so a walk that ignored it would run past the end of the storage.
  MouseMap a(endless.data(), 64);
  EXPECT_TRUE(a.malformed());
  // A parent end without a parent, a child outside any parent, an unknown kind.
  gf::MouseRect stray_end[] = {gf::parent_end(), gf::list_end()};
  EXPECT_TRUE(MouseMap(stray_end).malformed());
  gf::MouseRect orphan[] = {gf::child({0, 0, 5, 5}, 1, 0x20000000, no_handler), gf::list_end()};
  EXPECT_TRUE(MouseMap(orphan).malformed());
  EXPECT_FALSE(MouseMap(orphan).hit(1, 1, gf::kLeftClick));
  gf::MouseRect odd[] = {gf::parent(), gf::list_end()};
  odd[0].kind = 9;
  EXPECT_TRUE(MouseMap(odd).malformed());
  EXPECT_FALSE(MouseMap(nullptr).malformed());
}

// ---- the aircraft ---------------------------------------------------------------

TEST(Aircraft, EventRows) {
  struct Case {
    const char* what;
    uint32_t token;
    double before;
    uint32_t event, argument;
    double after;
  } cases[] = {
      {"ignition toward OFF", 132, 3, 65634, 0, 2},
      {"ignition stays at OFF", 132, 0, 65634, 0, 0},
      {"ignition toward START", 132, 3, 65635, 0, 4},
      {"ignition stays at START", 132, 4, 65635, 0, 4},
      {"carb heat on", 742, 0, 65571, 0, 1},
      {"carb heat off", 742, 1, 65571, 0, 0},
      {"battery", 364, 0, 66241, 0, 1},
      {"throttle from argument", 128, 0, 65697, 12500, 12500},
      {"throttle clamped", 128, 0, 65697, 20000, 16383},
      {"propeller", 129, 0, 65767, 800, 800},
      {"mixture", 130, 0, 65773, 16383, 16383},
      {"flaps down a notch", 328, 0, 65758, 0, 4250},
      {"flaps between notches go to the next", 328, 5000, 65758, 0, 8300},
      {"flaps at the last notch", 328, 16383, 65758, 0, 16383},
      {"flaps up a notch", 328, 8300, 65759, 0, 4250},
      {"flaps up at the top", 328, 0, 65759, 0, 0},
      {"trim down", 783, 0, 65607, 0, -0.01},
      {"trim up at its limit", 783, 0.5, 65615, 0, 0.5},
      {"gyro down a degree", 84, 90, 65877, 0, 89},
      {"gyro down through north", 84, 0.5, 65877, 0, 359.5},
      {"gyro up through north", 84, 359, 65878, 0, 0},
      {"gyro from a value past a turn", 84, 725, 65878, 0, 6},
      {"gyro from a value that is no number", 84, NAN, 65878, 0, 0},
      {"heading bug up", 107, 359.5, 65879, 1, 0.5},
      {"heading bug down", 107, 0, 65880, 1, 359},
      {"OBS 1 up", 45, 90, 65662, 0, 91},
      {"OBS 1 up past 359 comes round to 0", 45, 359, 65662, 0, 0},
      {"OBS 1 down from 0 comes round to 359", 45, 0, 65663, 0, 359},
      {"OBS 2 down", 54, 180, 65665, 0, 179},
      {"OBS 2 up", 54, 359.5, 65664, 0, 0.5},
      {"ADF card down from 0", 22, 0, 65881, 0, 359},
      {"ADF card up", 22, 10, 65882, 0, 11},
      {"a course set beyond the circle comes back onto it", 22, 725, 65882, 0, 6},
      {"a negative course too", 45, -370, 65663, 0, 349},
      {"a course that is no number restarts at 0", 45, std::nan(""), 65662, 0, 0},
  };
  // Each row gets a fresh aircraft, so no row depends on another. Angles are brought onto the
  // circle before the step is applied: 725 becomes 5 and then 6, and -370 becomes 350 and then
  // 349. A value that is no number is replaced by 0 without a step. The flap rows look for the
  // nearest notch beyond the lever, which takes 5000 to 8300.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Aircraft a;
    a.set(c.token, c.before);
    // The return value tells whether the event is in the aircraft's table, not whether a value
    // moved: the rows that stay at a limit, such as ignition at OFF, still expect true.
    EXPECT_TRUE(a.apply_event(c.event, c.argument));
    EXPECT_NEAR(a.get(c.token), c.after, 1e-9);
  }
}

// Setting the lever by event also has to move token 329, which gauges read as the flap position.
// Events without a token of their own go to named variables instead. An unknown event returns
// false but is still counted, so a script can check events that the aircraft does nothing with.
TEST(Aircraft, FlapPositionFollowsTheLeverAndCountersCount) {
  Aircraft a;
  a.apply_event(65758, 0);
  EXPECT_EQ(a.get(329), 4250);
  a.apply_event(66238, 0);
  a.apply_event(66238, 0);
  EXPECT_EQ(a.variable("primer_strokes"), 2);
  a.apply_event(65564, 0);
  EXPECT_EQ(a.variable("atc_window"), 1);
  EXPECT_FALSE(a.apply_event(12345, 0));
  EXPECT_EQ(a.event_count(12345), 1);
}

// Time left over from one advance is carried into the next. From 58, 1500 ms moves the clock to 59
// and keeps 500 ms; the next 500 ms completes a second and wraps to 0. If the remainder were
// dropped the clock would stay at 59. Setting -1 wraps backwards to 59.
TEST(Aircraft, ClockSecondsWrapAndTicksMove) {
  Aircraft a;
  a.set_second(58);
  a.advance(1500);
  EXPECT_EQ(a.get(kClockSecondToken), 59);
  a.advance(500);
  EXPECT_EQ(a.get(kClockSecondToken), 0);
  EXPECT_EQ(a.tick_count(), 2000u);
  a.set_second(-1);
  EXPECT_EQ(a.get(kClockSecondToken), 59);
}

// The type decides how a value is stored: 3.7 written to an integer token reads back as 3, cut and
// not rounded. `force_int` turns a token into an integer one from outside the table.
TEST(Aircraft, IntegerTokensTruncate) {
  Aircraft a;
  EXPECT_EQ(a.type(132), TokenType::kInt);
  EXPECT_EQ(a.type(742), TokenType::kFloat);
  a.set(132, 3.7);
  EXPECT_EQ(a.get(132), 3);
  a.force_int(999);
  EXPECT_EQ(a.type(999), TokenType::kInt);
}

// A range is what the unit text promises ("0/1", "-127..127"), so the live
// panel's sliders cover exactly the values the aircraft gives; a unit that
// states none (knots, BCD) has no range.
TEST(TokenTable, RangesAreTheOnesTheUnitsState) {
  // Takes two signed decimals joined by two dots out of a longer text, so "-127..127" gives -127
  // and 127. The form "0/1" has no dots and is therefore handled on its own before the pattern is
  // tried.
  const std::regex stated(R"((-?[0-9.]+)\.\.(-?[0-9.]+))");
  for (const TokenRow& row : token_rows()) {
    // A named string is needed here: the match results keep iterators into the text they were
    // found in, so it has to outlive the reads of m[1] and m[2] below.
    std::string unit = row.unit;
    std::smatch m;
    if (unit == "0/1") {
      EXPECT_EQ(std::make_pair(row.min, row.max), std::make_pair(0.0, 1.0)) << row.name;
    } else if (std::regex_search(unit, m, stated)) {
      EXPECT_EQ(std::make_pair(row.min, row.max),
                std::make_pair(std::stod(m[1].str()), std::stod(m[2].str())))
          << row.name;
    } else {
      EXPECT_FALSE(row.ranged()) << row.name << " " << unit;
    }
  }
}

// The token table: one row a token, each name a script can write, and every
// token the aircraft itself moves or types has a row.
TEST(TokenTable, NamesAreUniqueWordsAndCoverTheAircraftsTokens) {
  std::set<std::string> names;
  uint32_t previous = 0;
  for (const TokenRow& row : token_rows()) {
    // A strict comparison checks order and uniqueness in one go. Since `previous` starts at 0, it
    // also refuses a row numbered 0, the value that event rows use for "no token".
    EXPECT_GT(row.number, previous) << row.name << ": rows in number order, once each";
    previous = row.number;
    std::string name = row.name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_FALSE(name.empty());
    // A name that starts with a letter cannot be mistaken for a number, which a script may write
    // in the same place. The cast matters because the character functions are undefined for
    // negative char values.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
    for (char c : name)
      EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                  std::isdigit(static_cast<unsigned char>(c)) || c == '_')
          << name;
    EXPECT_NE(std::string(row.unit), "") << name;
    // Addresses are compared, not contents: both lookups have to lead back to this very row, which
    // would fail if another row answered to the same number or name.
    EXPECT_EQ(token_by_number(row.number), &row);
    EXPECT_EQ(token_by_name(name), &row);
  }
  // Collects the tokens that change without a script setting them: those the host moves by itself,
  // then the token and partner of each default event row, where 0 means there is none. A new event
  // row that moves an unnamed token makes the loop below fail.
  std::set<uint32_t> moved = {kClockSecondToken, kLatitudeToken, kLongitudeToken, kTrueHeadingToken,
                              kGroundSpeedToken};
  for (const EventRow& e : default_event_rows()) {
    if (e.token) moved.insert(e.token);
    if (e.partner) moved.insert(e.partner);
  }
  for (uint32_t t : moved)
    EXPECT_NE(token_by_number(t), nullptr) << "token " << t << " has no name";
  // Every frequency travels as an integer, as the radios read it.
  for (const char* bcd : {"COM1_FREQUENCY", "COM1_STANDBY", "NAV2_STANDBY", "ADF_FREQUENCY",
                          "TRANSPONDER_CODE", "IGNITION_SWITCH", "FUEL_SELECTOR"}) {
    ASSERT_NE(token_by_name(bcd), nullptr) << bcd;
    EXPECT_EQ(Aircraft().type(token_by_name(bcd)->number), TokenType::kInt) << bcd;
  }
}

// Hexadecimal needs its prefix: 0x87 is 8 * 16 + 7, or 135. Names match in either case. 4294967296
// is one more than 32 bits can hold and has to be refused instead of wrapping to 0.
TEST(TokenTable, ScriptsWriteTokensByNumberOrName) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t number;
    const char* hint;  // part of the nearest names, when refused
  } cases[] = {
      {"135", true, 135, ""},
      {"0x87", true, 135, ""},
      {"0135", true, 135, ""},  // decimal, no octal
      {"ENGINE_RPM", true, 135, ""},
      {"engine_rpm", true, 135, ""},
      {"BUS_POWERED", true, 769, ""},
      {"AVIONICS_MASTER", true, 740, ""},
      {"BUS_POWER", false, 0, "BUS_POWERED"},
      {"ENGINE_RMP", false, 0, "ENGINE_RPM"},
      {"AVIONICS", false, 0, "AVIONICS_MASTER"},
      {"ZZZZZZZZZZZZZZZZZZZZZZ", false, 0, ""},
      {"4294967296", false, 0, ""},
      {"12abc", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    uint32_t number = 0;
    // Starts with text that no case expects, so a refusal that leaves the hint alone is told apart
    // from one that clears it because no name comes near.
    std::string hint = "unset";
    EXPECT_EQ(parse_token(c.text, number, &hint), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(number, c.number) << c.text;
    } else if (*c.hint) {
      EXPECT_NE(hint.find(c.hint), std::string::npos) << c.text << ": " << hint;
    } else {
      EXPECT_EQ(hint, "") << c.text;
    }
  }
}

// The block pointer is taken once, before the first change, and the later reads through it see the
// new values. That is what a gauge depends on after binding the block: the plan is updated in
// place at a fixed address.
TEST(FlightPlan, BlockLayoutAndPositionEncoding) {
  FlightPlan plan;
  auto* b = static_cast<const uint8_t*>(plan.block());
  // Copies the four bytes out instead of casting the pointer, so the read depends on neither
  // alignment nor the real type behind the block.
  auto u32 = [](const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  };
  EXPECT_EQ(u32(b + 0x00), 0xB0u);
  EXPECT_EQ(u32(b + 0xA8), 0u);
  EXPECT_EQ(u32(b + 0xAC), 0u);
  plan.add_waypoint("KSEATTLE", 47.449, -122.309);
  plan.add_waypoint("KPDX", 45.589, -122.597);
  plan.set_active(true);
  plan.set_active_index(1);
  plan.set_distance_m(1852.0);
  EXPECT_EQ(u32(b + 0xA8), 2u);
  EXPECT_EQ(u32(b + 0x40), 1u);
  EXPECT_EQ(u32(b + 0x48), 1u);
  double d;
  std::memcpy(&d, b + 0x80, 8);
  EXPECT_EQ(d, 1852.0);
  // The array's address sits in the block as a 32-bit number, so it has to fit in 32 bits. It is 0
  // while the plan is empty, and it is read here after both waypoints are in. The second waypoint
  // starts 64 bytes after the first, and each holds its identifier at 0x38, which leaves 8 bytes
  // to the end of the record.
  auto* w = reinterpret_cast<const uint8_t*>(uintptr_t(u32(b + 0xAC)));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(u32(w), 64u);
  EXPECT_STREQ(reinterpret_cast<const char*>(w + 0x38), "KSEATTL");  // 7 characters kept
  EXPECT_STREQ(reinterpret_cast<const char*>(w + 64 + 0x38), "KPDX");
  int64_t lat, lon;
  std::memcpy(&lat, w + 64 + 0x08, 8);
  std::memcpy(&lon, w + 64 + 0x10, 8);
  // The reader clears the low 16 bits; what is left is well within 1e-9 degrees.
  EXPECT_NEAR(FlightPlan::decode_latitude(lat), 45.589, 1e-9);
  EXPECT_NEAR(FlightPlan::decode_longitude(lon), -122.597, 1e-9);
}

// ---- words and parsing ------------------------------------------------------------

TEST(ScriptWords, QuotesEscapesAndComments) {
  std::string code;
  auto w = split_words(R"(expect tooltip KEY at 10,65 "Remove/Replace \"Key\"\n" # note)", &code);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[5].text, "Remove/Replace \"Key\"\n");
  EXPECT_TRUE(w[5].quoted);
  EXPECT_EQ(code, R"(expect tooltip KEY at 10,65 "Remove/Replace \"Key\"\n")");
  EXPECT_EQ(split_words("log \"# not a comment\"")[1].text, "# not a comment");
  EXPECT_TRUE(split_words("   # only a comment").empty());
  EXPECT_THROW(split_words("log \"open"), ScriptError);
  EXPECT_THROW(split_words("log \"bad \\q\""), ScriptError);
  // A NUL byte would cut a file name short: refused, quoted or not, while a
  // comment may hold anything.
  for (const std::string& line :
       {std::string("include a\0b.bench", 17), std::string("log \"a\0b\"", 9)})
    EXPECT_THROW(split_words(line), ScriptError) << line.size();
  // The length is spelled out because building a string from a plain literal would stop at the NUL
  // and the test would then check nothing. Five letters, a blank, the #, another blank and the NUL
  // make 9.
  EXPECT_EQ(split_words(std::string("frame # \0", 9)).size(), 1u);
}

class ScriptFiles : public testing::Test {
 protected:
  // Returns the full path of the written file, ready to be handed to the parser.
  fs::path write(const std::string& name, const std::string& text) {
    return folder.write(name, text);
  }
  // Has to stay above `dir`: members are initialised in the order they are declared, and `dir` is
  // a reference obtained from this object.
  bench_test::ScriptFolder folder;
  const fs::path& dir = folder.dir();
};

TEST_F(ScriptFiles, IncludesAndVariables) {
  write("common.bench", "log \"from ${WHO}\"\n");
  auto main = write("main.bench", "# head\n\ninclude common.bench\nlog ${SCRIPT_DIR}\n");
  auto lines = parse_script(main.string(), {{"WHO", "the test"}});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].file, "common.bench");
  EXPECT_EQ(lines[0].line, 1);
  EXPECT_EQ(lines[0].words[1].text, "from the test");
  EXPECT_EQ(lines[1].file, "main.bench");
  EXPECT_EQ(lines[1].line, 4);
  EXPECT_EQ(fs::path(lines[1].words[1].text), dir);
}

// Editors on Windows may add both. A byte order mark left in place would become part of the first
// word and make it an unknown command; a carriage return left in place would end up in the last
// word and in the source text.
TEST_F(ScriptFiles, ByteOrderMarkAndCrLfLineEnds) {
  auto path = write("w.bench", "\xEF\xBB\xBFlog \"a\"\r\nlog b\r\n");
  auto lines = parse_script(path.string(), {});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].words[0].text, "log");
  EXPECT_EQ(lines[0].words[1].text, "a");
  EXPECT_EQ(lines[1].words.size(), 2u);
  EXPECT_EQ(lines[1].words[1].text, "b");
  EXPECT_EQ(lines[1].source, "log b");
}

// Covers errors found while reading, such as an unknown variable, and errors found while running,
// such as a gauge no module has. Both end as kRunError with a message in the same form. The file
// that includes itself shows that nesting has a limit and does not recurse until the stack is
// gone.
TEST_F(ScriptFiles, BadScriptsAreErrorsNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"log ${NOPE}\n", "bad.bench:1: unknown variable ${NOPE}"},
      {"\ninclude self.bench\n", "includes nest too deep"},
      {"log x\nfly away\n", "bad.bench:2: unknown command 'fly'"},
      {"set 132 = lots\n", "bad.bench:1: not a number: lots"},
      {"place NOPE on 30\n", "bad.bench:1: no loaded module has a gauge NOPE"},
      {"click KEY left at 1,1\n", "bad.bench:1: no placement named KEY"},
      {"module does_not_exist\n", "bad.bench:1: module does_not_exist does not load"},
      {"simfolder temp\nsimfile ../../etc/passwd from x\n", "must stay inside the sim folder"},
  };
  write("self.bench", "include self.bench\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Environment and log are made anew for each case, so one bad script cannot leave anything
    // behind for the next.
    RecordingEnvironment env;
    EventLog log;
    auto run = bench_test::run_script(c.text, env, log, folder, {dir.string(), {}}, "bad.bench");
    EXPECT_EQ(run.status, kRunError);
    EXPECT_NE(run.error().find(c.message), std::string::npos) << run.error();
  }
}

// ---- runs against the test module -------------------------------------------------

class TestModule : public ScriptFiles {
 protected:
  // The script runs after "module bench_test_gauges" and "forget events" (the
  // module's init sends one), so its first line is line 3.
  RunStatus run(const std::string& text, bool forget_init_event = true) {
    last =
        bench_test::run_script("module bench_test_gauges\n" +
                                   std::string(forget_init_event ? "forget events\n" : "") + text,
                               env, log, folder, {TEST_MODULES_DIR, {}}, "t.bench");
    // The runner outlives the script, which lets tests read its failures, its error text and its
    // host afterwards. The pointer holds good until the next call of `run`.
    runner = last.runner.get();
    return last.status;
  }
  // Compares whole lines, not parts of them, so an expected line has to be spelled exactly as the
  // log writes it.
  bool logged(const std::string& line) const {
    for (auto& l : log.lines())
      if (l == line) return true;
    return false;
  }
  // Declared ahead of `last` on purpose of order: members are destroyed in reverse, so the runner
  // goes before the environment and the log it was given.
  RecordingEnvironment env;
  EventLog log;
  bench_test::ScriptRun last;
  ScriptRunner* runner = nullptr;
};

// An expectation covers the services since the previous one for that placement, which is why
// SWITCH lists 6, 10 twice after two frames and starts afresh later. Service 16 comes with
// installation when the window is already open, and otherwise when the window is opened. A
// placement on a closed window gets nothing per frame.
TEST_F(TestModule, LifeCycleServicesInOrder) {
  EXPECT_EQ(run("place SWITCH on 30\n"
                "place SWITCH as SWITCH_VC on 31\n"
                "panel open 30\n"
                "install\n"
                "expect services SWITCH 2, 3, 5, 14, 16\n"
                "expect services SWITCH_VC 2, 3, 5, 14\n"
                "frame 2\n"
                "expect services SWITCH 6, 10, 6, 10\n"
                "expect services SWITCH_VC\n"  // its window is closed
                "panel open 31\n"
                "frame\n"
                "expect services SWITCH_VC 16, 6, 10\n"
                "expect services SWITCH 6, 10\n"
                "panel close 30\n"
                "remove SWITCH\n"
                "expect services SWITCH 17, 15, 12\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
  EXPECT_EQ(env.prepared, 1);
  EXPECT_TRUE(logged("SWITCH_VC: service 12"));  // removed at the end of the script
  EXPECT_TRUE(logged("SWITCH: service 2 extra resource handle"));
  EXPECT_TRUE(logged("SWITCH: service 3 extra resource handle"));
}

// Passing false keeps the event that the module sends from its init, so the script can check it.
// The event from deinit comes after the last script line and can therefore be looked for in the
// log alone.
TEST_F(TestModule, ServicesTableIsInPlaceBeforeInitAndDeinitRunsAtTheEnd) {
  EXPECT_EQ(run("expect events 7200 0\n", false), kRunPassed)
      << testing::PrintToString(runner->failures());
  EXPECT_TRUE(logged("bench_test_gauges: event 7201 0"));
  // Removal comes before deinit, deinit before the unload.
  auto at = [&](const std::string& l) {
    // Gives the index of the first matching line, so comparing two indexes compares the times at
    // which the lines were written. A line that is absent gives the size of the log.
    return std::find(log.lines().begin(), log.lines().end(), l) - log.lines().begin();
  };
  EXPECT_LT(at("bench_test_gauges: deinit"), at("bench_test_gauges: event 7201 0"));
  EXPECT_LT(at("bench_test_gauges: event 7201 0"), at("unload bench_test_gauges"));
}

TEST_F(TestModule, FailedExpectationsNameTheirLineAndTheRunGoesOn) {
  EXPECT_EQ(run("set 132 = 3\n"
                "expect token 132 == 4\n"
                "expect token 132 == 3\n"
                "expect window 30 open\n"),
            kRunFailed);
  ASSERT_EQ(runner->failures().size(), 2u);
  EXPECT_EQ(runner->failures()[0], "t.bench:4: expected token 132 == 4, got 3");
  EXPECT_EQ(runner->failures()[1], "t.bench:6: expected window 30 open, got closed");
}

// The last expectation is wrong on purpose: it shows that a failure repeats the token as the
// script wrote it, by name, and that the name leads to the value set through it. The notches given
// here replace the default ones, so one flap event goes from 0 to 100.
TEST_F(TestModule, TokensByNameInSetExpectAndNotches) {
  EXPECT_EQ(run("set IGNITION_SWITCH = 3.7\n"  // an integer token, truncated
                "expect token 132 == 3\n"
                "expect token IGNITION_SWITCH == 3\n"
                "set ENGINE_RPM = 2400\n"
                "expect token 135 == 2400\n"
                "set battery_master = 1\n"  // the bus follows the battery
                "expect token BUS_POWERED == 1\n"
                "notches FLAPS_LEVER 0,100,200\n"
                "event 65758\n"
                "expect token FLAPS_LEVER == 100\n"
                "expect token FLAPS_POSITION == 100\n"
                "expect token ENGINE_RPM == 2401\n"),
            kRunFailed);
  ASSERT_EQ(runner->failures().size(), 1u) << testing::PrintToString(runner->failures());
  EXPECT_EQ(runner->failures()[0], "t.bench:14: expected token ENGINE_RPM == 2401, got 2400");
  for (const char* line :
       {"set BUS_POWER = 1\n", "expect token BUS_POWER == 1\n", "notches BUS_POWER 1,2\n"}) {
    // Three different commands give the same message, including the nearest name, so they share
    // one way of reading a token. Each pass replaces the run before it.
    EXPECT_EQ(run(line), kRunError) << line;
    EXPECT_NE(runner->error().find("no token named BUS_POWER in the bench's token table (did "
                                   "you mean BUS_POWERED?)"),
              std::string::npos)
        << runner->error();
  }
}

// The 7001 to 7003 events pack the relative position as x in the high half and y in the low half,
// so 0x30004 is (3,4). Event 7100 follows with the flags the handler was given. The second area
// has no box of its own and reports position 0. At (35,35) the handler sees (5,5), and holding for
// 3 frames gives the press plus 3 repeats, four pairs in all.
TEST_F(TestModule, ClicksReachHandlersWithRelativePositionsAndFlags) {
  EXPECT_EQ(run("place SWITCH on 30\n"
                "panel open 30\n"
                "click SWITCH left at 3,4\n"
                "expect events 7001 0x30004, 7100 0x20000000\n"
                "click SWITCH right second at 3,4\n"
                "expect events 7002 0, 7100 0x80000000\n"
                "click SWITCH left at 20,40\n"  // the inner parent's own key-event area
                "expect events 65571\n"
                "expect token 742 == 1\n"
                "click SWITCH right at 20,40\n"  // left only
                "expect no events\n"
                "hold SWITCH left at 35,35 for 3 frames\n"
                // the repeats carry the button's flag, as the press does
                "expect events 7003 0x50005, 7100 0x20000000, 7003 0x50005, 7100 0x20000000,"
                " 7003 0x50005, 7100 0x20000000, 7003 0x50005, 7100 0x20000000\n"
                "hold SWITCH left at 3,4 for 2 frames\n"  // no repeat bit: one call
                "expect events 7001 0x30004, 7100 0x20000000\n"
                "expect tooltip SWITCH at 15,35 \"Inner\"\n"
                "expect tooltip SWITCH at 1,1 \"Whole gauge\"\n"
                "set 132 = 4\nframe\n"
                "expect tooltip SWITCH at 1,1 \"Whole gauge at START\"\n"
                "expect help SWITCH at 1,1 0xAB45\n"
                "expect cursor SWITCH at 35,35 5\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
}

// One frame gives two events, the press and one repeat. An implementation that repeated before the
// frame, or left out the press, would give a different count.
TEST_F(TestModule, HoldRepeatsOnlyWithTheRepeatBit) {
  // The repeat calls come after each frame; the press itself is the first.
  EXPECT_EQ(run("place SWITCH on 30\npanel open 30\n"
                "hold SWITCH left at 35,35 for 1 frames\n"
                "expect count 7003 == 2\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
}

// Two steps split the way from y 60 to y 120 into points at 90 and 120, which appear in the low
// half as 0x3C, 0x5A and 0x78, with x 10 as 0xA. Positions stay relative to the area even outside
// it. With no steps given there is one move straight to the end; y 20 is inside the box, so it
// carries the move flag and not the leave flag.
TEST_F(TestModule, DragsSendMovesInsideAndLeavesOutside) {
  EXPECT_EQ(run("place LEVER on 30\npanel open 30\n"
                "drag LEVER from 10,60 to 10,120 steps 2\n"
                // press (left), a move at y 90 is outside the 73-high box: leave
                "expect events 7004 0xA003C, 7100 0x20000000, 7004 0xA005A, 7100 0x2000000,"
                " 7004 0xA0078, 7100 0x2000000\n"
                "drag LEVER from 10,60 to 10,20\n"
                "expect events 7004 0xA003C, 7100 0x20000000, 7004 0xA0014, 7100 0x800000\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
}

// Elements are computed in a frame, so each change of a token is followed by one before its effect
// is checked. An element can be asked for both its text and its number. For LEVER, asking without
// naming an axis gives the same 15 as asking for y.
TEST_F(TestModule, ElementValuesTextAndHiddenBits) {
  EXPECT_EQ(run("place SWITCH on 30\nplace HIDER on 30\nplace LEVER on 30\npanel open 30\n"
                "set 132 = 4\nset 128 = 6550\n"
                "frame\n"
                "expect value SWITCH 1 == 2\n"
                "expect text SWITCH 2 \"6550\"\n"
                "expect value SWITCH 2 == 6550\n"
                "expect value LEVER 1 y == 15\n"
                "expect value LEVER 1 == 15\n"
                "set 128 = 123456\n"  // longer than the element's 4 characters
                "frame\n"
                "expect text SWITCH 2 \"1234\"\n"
                "expect shown HIDER 1\n"
                "set 742 = 1\nframe\n"
                "expect hidden HIDER 1\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
}

// Opening window 30 makes CLOSER ask for the other two to be closed. The check for no calls just
// before it proves that installing alone does not cause this. Closing through the platform reaches
// the gauges in the window as well: SWITCH gets 17 at the end, just as if the script had closed
// its window.
TEST_F(TestModule, WindowServicesAndNotifications) {
  EXPECT_EQ(run("place CLOSER on 30\nplace SWITCH on 31\n"
                "panel open 31\npanel open 32\ninstall\n"
                "expect no calls\n"
                "panel open 30\n"
                "expect calls close 31, close 32\n"
                "expect window 31 closed\nexpect window 32 closed\n"
                "expect services SWITCH 2, 3, 5, 14, 16, 17\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
}

// Such a click could not reach a gauge, so carrying on would let a later "expect no events" pass
// for the wrong reason. The run therefore ends as an error, not as a failed expectation.
TEST_F(TestModule, ClickOnAClosedWindowIsAScriptError) {
  EXPECT_EQ(run("place SWITCH on 30\nclick SWITCH left at 1,1\n"), kRunError);
  EXPECT_NE(runner->error().find("t.bench:4: SWITCH is on panel window 30, which is closed"),
            std::string::npos)
      << runner->error();
}

TEST_F(TestModule, SoundsAndMessageBoxesFromTheEnvironment) {
  // One variable serves for both buffers. The push stores a copy, so the changes made for the
  // second buffer leave the first one playing.
  SoundBufferState s;
  s.serial = 1;
  platctl_set_sound_source(s, "res:24576");
  s.playing = true;
  s.plays = 1;
  env.buffers.push_back(s);
  s.serial = 2;
  platctl_set_sound_source(s, "CLEAR.wav");
  s.playing = false;
  s.released = true;
  env.buffers.push_back(s);
  env.boxes.push_back({"There is a problem.\n", "Caption", 0x30, true});
  // A sound can be named by an alias declared in the script or directly by its source, as
  // CLEAR.wav is. "none" means that no buffer has that source. The last line fails deliberately,
  // to show that the message gives the state found in place of the one asked for.
  EXPECT_EQ(run("sound snd_click = res:24576\n"
                "expect sound snd_click playing\n"
                "expect sound snd_click created\n"
                "expect sound snd_click plays 1\n"
                "expect sound CLEAR.wav released\n"
                "expect sound res:24640 none\n"
                "expect messagebox \"Caption\" \"There is a problem.\\n\" flags 0x30 owned\n"
                "expect messageboxes 1\n"
                "expect sound snd_click looping\n"),
            kRunFailed);
  ASSERT_EQ(runner->failures().size(), 1u);
  EXPECT_EQ(runner->failures()[0], "t.bench:11: expected sound snd_click looping, got playing");
}

// A flag word given as it is reaches the area whose mask has any of its bits,
// unchanged, so handlers can be shown what no button press sends.
TEST_F(TestModule, ExplicitFlagWords) {
  // In the first click the repeat bit alone selects an area and the handler receives just that
  // bit, with no button. 0xA0000000 shares bits with the mask of the area at (3,4) and arrives
  // undivided as one call. A word without a common bit finds no area and sends nothing.
  EXPECT_EQ(run("place SWITCH on 30\npanel open 30\n"
                "click SWITCH flags 0x00200000 at 35,35\n"  // the repeat bit alone
                "expect events 7003 0x50005, 7100 0x200000\n"
                "click SWITCH flags 0xA0000000 at 3,4\n"  // both buttons at once
                "expect events 7001 0x30004, 7100 0xA0000000\n"
                "click SWITCH flags 0x00800000 at 3,4\n"  // a bit no mask has
                "expect no events\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures()) << runner->error();
  EXPECT_TRUE(logged("SWITCH: mouse area 8 flags 0x200000 at 5,5"));
  EXPECT_TRUE(logged("SWITCH: no area"));
}

// Right values pass without a trace and wrong ones report what was found, in the same notation the
// script uses. Asking about a sound that does not exist is a failed expectation and not an error,
// so the run reaches its last line.
TEST_F(TestModule, SoundLengthsAndFormats) {
  SoundBufferState s;
  s.serial = 1;
  platctl_set_sound_source(s, "res:24576");
  s.length = 4410;
  s.format.channels = 2;
  s.format.samples_per_sec = 22050;
  s.format.bits_per_sample = 16;
  env.buffers.push_back(s);
  EXPECT_EQ(run("sound snd = res:24576\n"
                "expect sound snd bytes 4410\n"
                "expect sound snd format 2,22050,16\n"
                "expect sound snd bytes 4409\n"
                "expect sound snd format 1,22050,16\n"
                "expect sound other bytes 1\n"),
            kRunFailed);
  EXPECT_EQ(runner->failures(),
            (std::vector<std::string>{
                "t.bench:6: expected sound snd bytes 4409, got 4410",
                "t.bench:7: expected sound snd format 1,22050,16, got 2,22050,16",
                "t.bench:8: expected sound other bytes 1, got no such sound",
            }));
}

// The raw form writes all 8 identifier bytes and no terminator; the plain
// form keeps 7 characters, as the simulator writes them.
TEST_F(TestModule, FlightPlanIdentifiers) {
  // Reads the identifier straight from the memory a gauge would see. Taking exactly 8 bytes, and
  // not stopping at a NUL, makes the padding part of the comparison. It needs a finished run with
  // at least one waypoint, since the array address would otherwise be 0; the ASSERT on the run
  // comes first for that reason.
  auto ident_of = [&](int index) {
    const auto* block = static_cast<const uint8_t*>(runner->host().flight_plan().block());
    uint32_t array = 0;
    std::memcpy(&array, block + 0xAC, 4);
    const auto* w =
        reinterpret_cast<const char*>(uintptr_t(array)) + index * FlightPlan::kWaypointSize + 0x38;
    return std::string(w, 8);
  };
  ASSERT_EQ(run("flightplan waypoint raw ABCDEFGH 47 -122\n"
                "flightplan waypoint ABCDEFGH 47 -122\n"
                "flightplan waypoint raw ABC 47 -122\n"),
            kRunPassed)
      << runner->error();
  EXPECT_EQ(ident_of(0), "ABCDEFGH");
  // The explicit length keeps the closing NUL in the expected value. The same eight letters went
  // in as in the first waypoint, so the difference is due to the plain form alone.
  EXPECT_EQ(ident_of(1), std::string("ABCDEFG\0", 8));
  EXPECT_EQ(ident_of(2), std::string("ABC\0\0\0\0\0", 8));
}

// A script named by a relative path and a module folder given relative to the
// starting folder still mean what they did once `workdir` has moved it.
TEST_F(ScriptFiles, PathsStayTheScriptsAfterWorkdir) {
  // Placed one folder above the script, so "../data.txt" has to be resolved from the script's own
  // folder. After `workdir` the current folder is the sim folder, where that path would lead
  // somewhere else.
  write("data.txt", "the script's own file\n");
  fs::create_directories(dir / "scripts");
  write("scripts/s.bench",
        "simfolder temp\n"
        "workdir simfolder\n"
        "simfile copy.txt from ../data.txt\n"
        "expect simfile copy.txt == \"the script's own file\\n\"\n"
        "module bench_test_gauges\n");
  // A module folder of its own, so that it can be named relative to `dir`.
  fs::create_directories(dir / "modules");
  const std::string module = ModuleFile::file_name("bench_test_gauges");
  fs::copy_file(fs::path(TEST_MODULES_DIR) / module, dir / "modules" / module);
  // The current folder belongs to the whole process, so it is saved here and put back at the end;
  // tests that run later would otherwise start in this test's folder.
  const fs::path start = fs::current_path();
  fs::current_path(dir);
  RecordingEnvironment env;
  EventLog log;
  {
    ScriptRunner runner(env, log, {"modules", {}});
    EXPECT_EQ(runner.run("scripts/s.bench"), kRunPassed)
        << testing::PrintToString(runner.failures()) << runner.error();
    // Checked while the runner is still alive, which shows that the end of the run restores the
    // folder and not the runner's destructor.
    EXPECT_EQ(fs::current_path(), dir);  // back where it started once the run is over
  }
  fs::current_path(start);
}

TEST_F(TestModule, CommandsAddedFromOutside) {
  register_script_commands({
      {"probe", "probe NAME",
       [](CommandContext& c) {
         // The command's own words are part of the count: "probe HIDER" is 2 words and "probe
         // frames HIDER 2" is 4. Throwing ends the run with an error, while `fail` records a
         // failed expectation and lets the next line run.
         if (c.line.words.size() != 2) throw UsageError();
         Placement* p = c.host.placement(c.line.words[1].text);
         if (!p) throw ScriptError("no placement");
         if (p->frames != 1) c.fail("one frame", std::to_string(p->frames));
       }},
      // Longer names win over shorter ones that also match.
      {"probe frames", "probe frames NAME N",
       [](CommandContext& c) {
         if (c.line.words.size() != 4) throw UsageError("two words after frames");
         Placement* p = c.host.placement(c.line.words[2].text);
         if (!p) throw ScriptError("no placement");
         std::string want = c.line.words[3].text;
         if (std::to_string(p->frames) != want) c.fail(want + " frames", std::to_string(p->frames));
       }},
      // A built-in row cannot be replaced from outside.
      {"frame", "frame", [](CommandContext&) { throw ScriptError("replaced"); }},
  });
  EXPECT_EQ(run("place HIDER on 30\npanel open 30\nframe\nprobe HIDER\nframe\nprobe HIDER\n"
                "probe frames HIDER 2\nprobe frames HIDER 3\n"),
            kRunFailed);
  ASSERT_EQ(runner->failures().size(), 2u);
  EXPECT_EQ(runner->failures()[0], "t.bench:8: expected one frame, got 2");
  EXPECT_EQ(runner->failures()[1], "t.bench:10: expected 3 frames, got 2");
  EXPECT_EQ(run("probe\n"), kRunError);
  EXPECT_NE(runner->error().find("t.bench:3: 'probe': usage: probe NAME"), std::string::npos)
      << runner->error();
  // Had this line been matched as `probe`, it would have quoted that command's usage. The message
  // shows that the longer name was chosen even though its own arguments are incomplete.
  EXPECT_EQ(run("probe frames HIDER\n"), kRunError);
  EXPECT_NE(runner->error().find("'probe frames HIDER': two words after frames; usage: probe "
                                 "frames NAME N"),
            std::string::npos)
      << runner->error();
}

// A malformed line names itself and every form of its command, from the
// command's one row.
TEST_F(TestModule, MalformedLinesQuoteTheirRowsUsage) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"frame 1 2", "'frame 1 2': usage: frame [N]"},
      {"events sometimes", "'events sometimes': usage: events at once | events when returned"},
      {"place SWITCH on 30 size", "usage: place GAUGE on N [at X,Y] [size W,H] [as NAME]"},
      {"place SWITCH on 30 near 1,1", "unknown option near; usage: place GAUGE"},
      {"expect sound",
       "'expect sound': usage: expect sound NAME STATE | expect sound NAME "
       "plays N | expect sound NAME volume V | expect sound NAME bytes N | expect sound NAME "
       "format CH,RATE,BITS | expect sound device open|closed"},
      {"expect sound X format 1,22050", "a format is CHANNELS,RATE,BITS; usage: expect sound"},
      {"flightplan waypoint raw ABCDEFGHI 1 2",
       "an identifier is at most 8 bytes; usage: "
       "flightplan waypoint raw IDENT LAT LON"},
      {"click SWITCH flags at 1,1",
       "usage: click GAUGE BUTTON at X,Y | click GAUGE BUTTON "
       "second at X,Y | click GAUGE flags F at X,Y"},
      {"expect not drawn SWITCH 1", "usage: expect not drawn GAUGE N \"TEXT\""},
      {"expect block \"B\" i64 0 == 1", "usage: expect block \"NAME\" published|withdrawn | "},
      {"panel shut 30", "unknown command 'panel shut'; panel goes with open, close, toggle"},
      {"expect nothing", "unknown command 'expect nothing'; expect goes with events, no events"},
      {"\"frame\"", "unknown command 'frame'"},
  };
  // No gauge is placed in these scripts, yet the click and sound lines complain about their form.
  // The shape of a line is thus checked before the names in it are looked up. A quoted first word
  // is text and does not count as a command.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(std::string(c.line) + "\n"), kRunError);
    EXPECT_NE(runner->error().find(c.message), std::string::npos) << runner->error();
  }
}

// PLAN reports what it reads from the block in each frame, so the second set of events shows the
// script's changes reaching a block that was bound earlier. 0x44434241 is "ABCD" read as a
// little-endian number, with A (0x41) in the lowest byte.
TEST_F(TestModule, GaugesBindTheHostFlightPlanBlock) {
  EXPECT_EQ(run("place PLAN on 30\npanel open 30\n"
                "frame\n"
                "expect events 7300 0, 7301 0\n"
                "flightplan waypoint ABCD 47 -122\nflightplan active 0\n"
                "frame\n"
                "expect events 7300 1, 7301 1, 7302 64, 7303 0x44434241\n"
                "flightplan absent\n"),  // a bound record keeps its address
            kRunPassed)
      << testing::PrintToString(runner->failures());
  EXPECT_TRUE(logged("PLAN: bind_named_var \"FS2002 GPS DATA\" -> host"));
}

// Both walks follow data supplied by the module and would not come to an end on their own.
// Reaching the expectations at all is half of the test; the other half is that the elements up to
// 1023 hold values and that the click is treated as a miss.
TEST_F(TestModule, LoopedChainsAndUnendedMouseListsStopQuietly) {
  EXPECT_EQ(run("place LOOP on 30\npanel open 30\nset 742 = 1\nframe\n"
                "expect value LOOP 0 == 1\nexpect value LOOP 1023 == 1\n"
                "click LOOP left at 1,1\n"),
            kRunPassed)
      << testing::PrintToString(runner->failures());
  EXPECT_TRUE(logged("LOOP: no area"));
}

// The doubled backslashes pass through the compiler as \n for the script, which turns them into
// line ends in the file. Checking the content of a removed file is a failed expectation that says
// so, not an error, and the message puts the name in quotes although the script wrote it without.
TEST_F(TestModule, SimFilesWrittenAndChecked) {
  EXPECT_EQ(run("simfolder temp\n"
                "simfile \"Gauges/MH409.ini\" text \"[MH409]\\nhobbs1000=3\\n\"\n"
                "expect simfile Gauges/MH409.ini present\n"
                "expect simfile Gauges/MH409.ini contains \"hobbs1000=3\"\n"
                "expect simfile Gauges/MH409.ini == \"[MH409]\\nhobbs1000=3\\n\"\n"
                "simfile Gauges/MH409.ini remove\n"
                "expect simfile Gauges/MH409.ini absent\n"
                "expect simfile Gauges/MH409.ini contains \"x\"\n"),
            kRunFailed);
  ASSERT_EQ(runner->failures().size(), 1u);
  EXPECT_EQ(runner->failures()[0],
            "t.bench:10: expected simfile \"Gauges/MH409.ini\" contains \"x\", got no such file");
}

TEST_F(TestModule, SimFolderSetsTheProcessPath) {
  EXPECT_EQ(run("simfolder temp\nprocess CFS2.exe\nwindow class FS98MAIN\n"), kRunPassed);
  // Just the file name is compared, because the folder in front of it is a temporary one that
  // differs between runs.
  EXPECT_EQ(fs::path(env.process_path).filename().string(), "CFS2.exe");
  EXPECT_EQ(env.windows, std::vector<std::string>{"FS98MAIN"});
}

// What the soak and `expect sane` look for, each fault on its own: the check
// names it, and the same gauge behaving well passes.
// The soak's rows, as gauge-bench registers them at start-up.
const bool soak_rows_registered = (bench::register_soak_command(), true);

TEST_F(TestModule, ExpectSaneAndTheSoakNameEachFault) {
  // The constant's initialiser registers the command and then yields true, which happens before
  // the tests start. Reading it here keeps that constant in use and stops the test if the `soak`
  // command could not be there.
  ASSERT_TRUE(soak_rows_registered);
  struct Case {
    int mode;
    const char* named;
  } cases[] = {
      {1, "written past their buffers"},
      {2, "printed \"nan\""},
      {3, "icon index 7"},
  };
  for (const Case& c : cases) {
    // The log is shared by the runs of one test, so it is emptied before each. In the soak loop
    // further down this is essential: a finding left from the previous mode would satisfy the
    // search for the current one.
    log = EventLog();
    EXPECT_EQ(run("place FAULTY on 1\npanel open 1\ninstall\nset 744 = " + std::to_string(c.mode) +
                  "\nframe\nexpect sane\n"),
              kRunFailed)
        << c.mode;
    // Exactly one failure is wanted, so a fault must not set off the checks for the others. Token
    // 744 chooses how FAULTY misbehaves, and 0 makes it behave.
    ASSERT_EQ(runner->failures().size(), 1u) << c.mode;
    EXPECT_NE(runner->failures()[0].find(c.named), std::string::npos) << runner->failures()[0];
  }
  log = EventLog();
  EXPECT_EQ(run("place FAULTY on 1\npanel open 1\ninstall\nset 744 = 0\nframe\nexpect sane\n"),
            kRunPassed);
  // The soak finds a fault the gauge shows from its first frame, and its event.
  for (int mode : {1, 2, 3, 4}) {
    log = EventLog();
    EXPECT_EQ(run("place FAULTY on 1\npanel open 1\ninstall\nset 744 = " + std::to_string(mode) +
                  "\nsoak frames 1 seed 1\n"),
              kRunFailed)
        << mode;
    bool found = false;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix.
    for (const std::string& l : log.lines()) found |= l.rfind("soak finding: ", 0) == 0;
    EXPECT_TRUE(found) << mode;
  }
  log = EventLog();
  // The counterpart to the loop above: a well-behaved gauge has to get through a longer soak
  // without a finding. The seed is written out so that the run can be repeated.
  EXPECT_EQ(run("place FAULTY on 1\npanel open 1\ninstall\nset 744 = 0\nsoak frames 200 seed 5\n"),
            kRunPassed);
}

}  // namespace
