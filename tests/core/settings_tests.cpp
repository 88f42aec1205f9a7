// The settings file and the hour meters' counting against the portable
// profile reader: absent files, sections and keys, damaged values, the
// written text, the custom keys' reading order, carries and limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/instruments/hobbs_meters.h"
#include "core/services/settings.h"
#include "platform/portable/control.h"

namespace {

// These tests drive the settings reader and writer, and the hour meters built on them, against a
// real file in a temporary folder. The fixture gives each test its own folder and points the
// process path at a simulator executable inside it, so the code under test finds its file in the
// Gauges folder beside that executable. Tests put raw text in the file, call the core functions,
// then check the raw bytes or read the values back through the same reader. The counting and
// formatting tests need no file and use the plain TEST form; meter tests change copies of the
// global meters, so the starting totals stay intact.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platctl_reset();
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/settings_tests.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "/Gauges'").c_str()), 0);
    // The executable itself is never created; only the folder part of its path matters here.
    platctl_set_process_path((folder_ + "/FS2002.exe").c_str());
  }
  void TearDown() override {
    std::system(("rm -rf '" + folder_ + "'").c_str());
    platctl_reset();
  }
  // SetUp creates the folder but not this file, so a test that reads before calling write() sees
  // an absent file.
  std::string file() const { return folder_ + "/Gauges/MH409.ini"; }
  // Opening truncates, so each call replaces the whole file and loop cases don't inherit text from
  // one another. The temporary stream closes at the end of the statement, which puts the text on
  // disk before the next call reads it.
  void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The file without its blanks: profile writers differ in whether they keep
  // the blanks that lead a value, and readers skip them either way.
  std::string read_unblanked() const {
    std::string text = read();
    // Blanks inside key names go too, so this suits the meter sections, whose keys have none, and
    // not the custom keys.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  }

  std::string folder_;
};

TEST_F(SettingsTest, AbsentFileSectionOrKeyReadsAsAbsent) {
  core::SettingsValue v = core::settings_read_int("Enginemeter", "hobbs1");
  EXPECT_FALSE(v.present);
  EXPECT_EQ(v.value, 0);
  // Both near misses are deliberate: hobbs1 exists but under another section, and the right
  // section holds only hobbs10, which a match by prefix would take for hobbs1.
  write("[Other]\nhobbs1=4\n[Enginemeter]\nhobbs10=2\n");
  EXPECT_FALSE(core::settings_read_int("Hobbsmeter", "thobbs1").present);  // no section
  EXPECT_FALSE(core::settings_read_int("Enginemeter", "hobbs1").present);  // no key
  v = core::settings_read_int("enginemeter", "HOBBS10");                   // names ignore case
  EXPECT_TRUE(v.present);
  EXPECT_EQ(v.value, 2);
}

// Present and numeric are separate answers. Empty text counts as absent, while "x" is present but
// not numeric, and both give 0. A sign counts only when a digit follows it directly, so "- 5" is
// not a number.
TEST_F(SettingsTest, ValuesFollowTheAtoiRulesAndSaturate) {
  struct Case {
    const char* text;
    bool present, numeric;
    int32_t value;
  } cases[] = {
      {"", false, false, 0},
      {"7", true, true, 7},
      {"x", true, false, 0},
      {"  7", true, true, 7},
      {"12abc", true, true, 12},
      {"-3", true, true, -3},
      {"+5", true, true, 5},
      {"- 5", true, false, 0},
      {"99999999999", true, true, 2147483647},
      {"-99999999999", true, true, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    write(std::string("[Enginemeter]\nhobbs1=") + c.text + "\n");
    core::SettingsValue v = core::settings_read_int("Enginemeter", "hobbs1");
    EXPECT_EQ(v.present, c.present) << '"' << c.text << '"';
    EXPECT_EQ(v.numeric, c.numeric) << '"' << c.text << '"';
    EXPECT_EQ(v.value, c.value) << '"' << c.text << '"';
  }
}

// The width in the format is a minimum: 7 in a field of three becomes two blanks and the digit,
// while 12345 in a field of four keeps all five digits.
TEST(SettingsFormat, NumbersAreRightAlignedInTheirField) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%3.0f", 7, "  7"},       {"%3.0f", 0, "  0"},     {"%3.0f", 12, " 12"},
      {"%4.0f", 72, "  72"},     {"%4.0f", 3599, "3599"}, {"%4.0f", 0, "   0"},
      {"%4.0f", 12345, "12345"},  // wider than the field: all digits, none cut
  };
  for (const Case& c : cases) {
    char out[16];
    core::settings_format_number(c.format, c.value, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.format << " " << c.value;
  }
  // A buffer too small is cut, never overrun.
  char small[4] = {'#', '#', '#', '#'};
  // A size of 3 leaves room for two digits and the terminator, so 3599 becomes "35" and the fourth
  // byte must keep its marker.
  core::settings_format_number("%4.0f", 3599, small, 3);
  EXPECT_STREQ(small, "35");
  EXPECT_EQ(small[3], '#');
}

TEST_F(SettingsTest, WrittenNumbersReachTheFileAndReadBack) {
  EXPECT_TRUE(core::settings_write_number("Enginemeter", "hobbs1000", "%3.0f", 3.0));
  EXPECT_TRUE(core::settings_write_number("Enginemeter", "hobbsdec", "%4.0f", 72.0));
  EXPECT_TRUE(core::settings_write_number("Enginemeter", "hobbs100s", "%4.0f", 3599.0));
  // The first write creates the file and the section header, and later keys join the same section
  // in the order written, with CR LF line ends.
  EXPECT_EQ(read_unblanked(), "[Enginemeter]\r\nhobbs1000=3\r\nhobbsdec=72\r\nhobbs100s=3599\r\n");
  EXPECT_EQ(core::settings_read_int("Enginemeter", "hobbs1000").value, 3);
  EXPECT_EQ(core::settings_read_int("Enginemeter", "hobbsdec").value, 72);
  // Writing again changes the line in place.
  EXPECT_TRUE(core::settings_write_number("Enginemeter", "hobbs1000", "%3.0f", 9.0));
  // The changed key keeps its place at the top of the section and appears once; a writer that
  // appended would leave two hobbs1000 lines and change the order.
  EXPECT_EQ(read_unblanked(), "[Enginemeter]\r\nhobbs1000=9\r\nhobbsdec=72\r\nhobbs100s=3599\r\n");
}

TEST_F(SettingsTest, AWriteWithoutItsFolderFailsQuietly) {
  // This replaces the path from SetUp with a folder that doesn't exist. The writer must report the
  // failure and not create the folder.
  platctl_set_process_path((folder_ + "/missing/FS2002.exe").c_str());
  EXPECT_FALSE(core::settings_write_number("Hobbsmeter", "thobbs1", "%3.0f", 1.0));
  EXPECT_FALSE(core::settings_read_int("Hobbsmeter", "thobbs1").present);
}

TEST_F(SettingsTest, AnOverlongSimulatorFolderReadsAbsentAndWritesNothing) {
  std::string deep = folder_ + "/" + std::string(600, 'd') + "/FS2002.exe";
  platctl_set_process_path(deep.c_str());
  char path[64];
  // The 64-byte buffer can't hold a folder name of 600 characters, so the path call has to fail.
  // The write and read below take no buffer from the caller and must turn the same kind of failure
  // into false and absent.
  EXPECT_FALSE(core::settings_path(path, sizeof path));
  EXPECT_FALSE(core::settings_write_number("Hobbsmeter", "thobbs1", "%3.0f", 1.0));
  EXPECT_FALSE(core::settings_read_int("Hobbsmeter", "thobbs1").present);
}

// ---- custom keys ---------------------------------------------------------------

TEST_F(SettingsTest, CustomKeysAreReadOnlyWhenTheSwitchIsPresent) {
  // The values mix the reader's cases: plain numbers, text with no number, leading blanks, a code
  // above 255 and a number with a letter after it.
  std::string assignments =
      "yellow bug dec=65\nadf cover=90\ntoggle ADF=x\nselect DME1/2=68\nvsi cover=  86\n"
      "tc cover=321\nasi cover=65x\n";
  struct Case {
    const char* use_line;
    int32_t enable;
    bool read;
  } cases[] = {
      {"use custom keys=1\n", 1, true},
      {"use custom keys=0\n", 0, true},  // read, and KEYBOARD ignores them
      {"use custom keys=yes\n", 0, true},
      {"use custom keys=1x\n", 1, true},  // an integer as the profile functions read one
      {"use custom keys= 1\n", 1, true},
      {"use custom keys=2\n", 2, true},
      {"use custom keys=\n", 0, false},  // empty text is no value
      {"", 0, false},
  };
  for (const Case& c : cases) {
    write(std::string("[Custom Keys]\n") + c.use_line + assignments);
    core::CustomKeys keys;
    // Neither 5 nor -1 is an expected result in this table, so a field the reader left alone can
    // be told from one it set to 0. Without a usable switch line, enable must still drop to 0
    // while the codes stay at -1.
    keys.enable = 5;
    for (int32_t& code : keys.codes) code = -1;  // what an earlier install left
    core::settings_read_custom_keys(keys);
    EXPECT_EQ(keys.enable, c.enable) << c.use_line;
    // All the actions are checked, not just the assigned ones, because reading with the switch
    // present must also clear the codes whose keys are missing from the file.
    for (int a = 0; a < core::kCustomKeyActions; ++a) {
      int32_t want = -1;
      if (c.read) {
        want = a == core::kYellowBugDec  ? 65
               : a == core::kAdfCover    ? 90
               : a == core::kSelectDme12 ? 68
               : a == core::kVsiCover    ? 86
               : a == core::kTcCover     ? 321  // as written: never cut to a byte
               : a == core::kAsiCover    ? 65
                                         : 0;  // absent or "x"
      }
      EXPECT_EQ(keys.codes[a], want) << c.use_line << core::kCustomKeyNames[a];
    }
  }
}

TEST_F(SettingsTest, CustomKeysSwitchedOnWithNoAssignmentsAssignNothing) {
  write("[Custom Keys]\nuse custom keys=1\n");
  core::CustomKeys keys;
  core::settings_read_custom_keys(keys);
  EXPECT_EQ(keys.enable, 1);
  for (int32_t code : keys.codes) EXPECT_EQ(code, 0);
}

// A hand-edited table with numbers at and past the 32-bit limits: each code
// saturates at the limit rather than wrapping into another key.
TEST_F(SettingsTest, CustomKeyCodesPastThe32BitLimitsStopAtTheLimits) {
  // 4294967295 shows the difference between stopping and wrapping: kept to its low 32 bits it
  // would be -1, but the expected code is 2147483647. The lower limit is written as -2147483647 -
  // 1 because 2147483648 doesn't fit an int, and the minus sign is applied only after the literal
  // has its type.
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {
      {"2147483647", 2147483647},
      {"2147483648", 2147483647},
      {"4294967295", 2147483647},
      {"99999999999999999999", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", -2147483647 - 1},
      {"-99999999999999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    // The same text goes to the switch and to one key, so both go through the limit.
    write(std::string("[Custom Keys]\nuse custom keys=") + c.text + "\nyellow bug dec=" + c.text +
          "\n");
    core::CustomKeys keys;
    core::settings_read_custom_keys(keys);
    EXPECT_EQ(keys.enable, c.want) << c.text;
    EXPECT_EQ(keys.codes[core::kYellowBugDec], c.want) << c.text;
  }
}

// The position of a name in the table is also its index in the codes array, so reordering either
// side would attach a file key to the wrong action.
TEST(CustomKeyNames, AreTheFilesKeysInReadingOrder) {
  const char* want[] = {"yellow bug dec", "yellow bug inc", "green bug dec", "green bug inc",
                        "orange bug dec", "orange bug inc", "toggle radio1", "toggle radio2",
                        "toggle ADF",     "toggle DME",     "select DME1/2", "xpndr dec",
                        "xpndr inc",      "vor1 cover",     "vsi cover",     "alt cover",
                        "hsi cover",      "asi cover",      "tc cover",      "toggle panel lights",
                        "vor2 cover",     "adf cover"};
  // Equal lengths keep the loop below inside the expected list, and adding an action without
  // extending this list stops the build.
  static_assert(std::size(want) == core::kCustomKeyActions);
  for (int a = 0; a < core::kCustomKeyActions; ++a) EXPECT_STREQ(core::kCustomKeyNames[a], want[a]);
}

// ---- the meters ------------------------------------------------------------------

core::HourMeter fresh_engine() {
  // A copy of the global meter, so tests can change it freely. The digits run from thousands to
  // units and give 3808; last_second 0 means that clock second 0 has already been seen.
  core::HourMeter m = core::engine_meter;
  m.digits[0] = 3, m.digits[1] = 8, m.digits[2] = 0, m.digits[3] = 8;
  m.seconds = 0, m.tenth_seconds = 72, m.last_second = 0;
  return m;
}

// The units digit starts at 7, so a kept value shows as 7. Blank, non-numeric and negative text
// leaves it alone, while 12 is accepted though it is past 9; the next counted second carries it.
// Damage to one key doesn't stop hobbs100s from loading.
TEST_F(SettingsTest, MeterLoadTakesNumbersAndKeepsItsValueForBlankOrDamagedText) {
  struct Case {
    const char* text;
    double units;
  } cases[] = {{"", 7}, {"7", 7}, {"x", 7}, {"-2", 7}, {"3", 3}, {"12", 12}};
  for (const Case& c : cases) {
    write(std::string("[Enginemeter]\nhobbs1=") + c.text + "\nhobbs100s=100\n");
    core::HourMeter m = fresh_engine();
    m.digits[3] = 7;
    core::meter_load(m);
    EXPECT_EQ(m.digits[3], c.units) << '"' << c.text << '"';
    EXPECT_EQ(m.tenth_seconds, 100);
    EXPECT_EQ(m.digits[0], 3);  // absent keys keep what the meter holds
  }
}

TEST_F(SettingsTest, MeterSaveWritesEveryKeyAndLoadsBackTheSameTotals) {
  core::HourMeter m = fresh_engine();
  m.digits[0] = 1, m.digits[1] = 2, m.digits[2] = 9, m.digits[3] = 4;
  m.seconds = 3599, m.tenth_seconds = 7;
  core::meter_save(m);
  EXPECT_EQ(read_unblanked(),
            "[Enginemeter]\r\nhobbs1000=1\r\nhobbs100=2\r\nhobbs10=9\r\nhobbs1=4\r\n"
            "hobbsdec=3599\r\nhobbs100s=7\r\n");
  // The receiving meter starts at 3808 with other counters, so equal totals can only have come
  // from the file.
  core::HourMeter back = fresh_engine();
  core::meter_load(back);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(back.digits[d], m.digits[d]);
  EXPECT_EQ(back.seconds, 3599);
  EXPECT_EQ(back.tenth_seconds, 7);

  // The second meter's section joins the same file after the first, hence the search for its text
  // and not a comparison of the whole file. It has no key for a tenth counter, so none may be
  // written.
  core::HourMeter h = core::hobbs_meter;
  h.digits[3] = 5, h.seconds = 12;
  core::meter_save(h);
  EXPECT_NE(read_unblanked().find("[Hobbsmeter]\r\nthobbs1000=0\r\nthobbs100=0\r\nthobbs10=0\r\n"
                                  "thobbs1=5\r\nthobbsdec=12\r\n"),
            std::string::npos);
  EXPECT_EQ(read().find("thobbs100s"), std::string::npos);
}

// A removal whose save meets a full disk: the file keeps its old totals whole,
// and the next install keeps the meter's own (newer) totals instead of reading
// the old ones back, saving them as soon as the disk takes them.
TEST_F(SettingsTest, AMeterWhoseSaveFailedKeepsItsTotalsUntilASaveSucceeds) {
  // The old values carry no padding, while meter_save pads its numbers. In the raw text below,
  // hobbs1000=3 is therefore the old line, and padded lines such as "hobbs100=  8" show that the
  // save went on after the first counter failed.
  const std::string old_file =
      "[Enginemeter]\r\nhobbs1000=3\r\nhobbs100=8\r\nhobbs10=0\r\nhobbs1=8\r\n"
      "hobbsdec=0\r\nhobbs100s=72\r\n";
  for (const char* call : {"write", "rename", "open", "read"}) {
    platctl_fault_clear();
    write(old_file);
    core::HourMeter m = fresh_engine();
    // The meter now reads 4809 with 1234 seconds. Its thousands digit differs from the file's 3,
    // so the check after the next load shows which side won.
    m.digits[0] = 4, m.digits[3] = 9, m.seconds = 1234;
    ASSERT_EQ(platctl_fault(call, 0), 1);  // the first counter's write fails
    EXPECT_FALSE(core::meter_save(m)) << call;
    EXPECT_TRUE(m.unsaved) << call;
    // Each counter old or new, none cut or lost.
    EXPECT_EQ(read(),
              "[Enginemeter]\r\nhobbs1000=3\r\nhobbs100=  8\r\nhobbs10=  0\r\nhobbs1=  9\r\n"
              "hobbsdec=1234\r\nhobbs100s=  72\r\n")
        << call;
    // With unsaved set, loading must save the meter's totals and not read the file. Reading would
    // bring back the stale thousands digit and turn 4809 into 3809.
    core::meter_load(m);  // the next install: the disk takes it now
    EXPECT_FALSE(m.unsaved) << call;
    EXPECT_EQ(m.digits[0], 4) << call;
    EXPECT_EQ(m.digits[3], 9) << call;
    EXPECT_EQ(m.seconds, 1234) << call;
    // A second meter reads the file to prove that the delayed save reached the disk, and didn't
    // just clear the flag.
    core::HourMeter back = fresh_engine();
    core::meter_load(back);
    EXPECT_EQ(back.digits[0], 4) << call;
    EXPECT_EQ(back.digits[3], 9) << call;
    EXPECT_EQ(back.seconds, 1234) << call;
  }
  platctl_fault_clear();
}

TEST(HourMeter, StartsAt3808AndZero) {
  EXPECT_EQ(core::engine_meter.digits[0] * 1000 + core::engine_meter.digits[1] * 100 +
                core::engine_meter.digits[2] * 10 + core::engine_meter.digits[3],
            3808);
  EXPECT_EQ(core::engine_meter.tenth_seconds, 72);
  EXPECT_STREQ(core::engine_meter.section, "Enginemeter");
  EXPECT_STREQ(core::hobbs_meter.section, "Hobbsmeter");
  for (double d : core::hobbs_meter.digits) EXPECT_EQ(d, 0);
}

// The clock value is truncated to a whole second and compared with the last one seen; any
// difference counts as one second, however large the jump.
TEST(HourMeter, CountsOneSecondPerNewClockSecondWhileRunning) {
  core::HourMeter m = fresh_engine();
  core::meter_update(m, 0.9, true);  // second 0 is the one last seen
  EXPECT_EQ(m.seconds, 0);
  core::meter_update(m, 1.2, true);
  EXPECT_EQ(m.seconds, 1);
  EXPECT_EQ(m.tenth_seconds, 73);
  core::meter_update(m, 1.8, true);  // the same second again
  EXPECT_EQ(m.seconds, 1);
  core::meter_update(m, 7.0, true);  // a jump of several seconds counts one
  EXPECT_EQ(m.seconds, 2);
  // The second is recorded even while stopped. Otherwise the restart at 8.0 below would look like
  // a new second and be counted.
  core::meter_update(m, 8.0, false);  // stopped: seen, not counted
  EXPECT_EQ(m.seconds, 2);
  EXPECT_EQ(m.last_second, 8);
  core::meter_update(m, 8.0, true);
  EXPECT_EQ(m.seconds, 2);
  core::meter_update(m, 9.0, true);
  EXPECT_EQ(m.seconds, 3);
}

// Each row is one counted second. With 3599 seconds the count reaches 3600, so seconds return to 0
// and the units digit gains one: 3809 becomes 3810. The tenth counter wraps at 360. Values already
// past a limit also restart at 0 with no remainder: 5000 seconds give one hour, and a units digit
// of 12 becomes 0 with one carried to the tens.
TEST(HourMeter, CarriesAndLimits) {
  struct Case {
    double digits[4], seconds, tenth;
    double want_digits[4], want_seconds, want_tenth;
  } cases[] = {
      {{3, 8, 0, 8}, 3599, 359, {3, 8, 0, 9}, 0, 0},  // an hour, and a tenth's wrap
      {{3, 8, 0, 9}, 3599, 10, {3, 8, 1, 0}, 0, 11},
      {{9, 9, 9, 9}, 3599, 0, {0, 0, 0, 0}, 0, 1},    // 9999.9 rolls over to 0000.0
      {{0, 0, 0, 12}, 10, 0, {0, 0, 1, 0}, 11, 1},    // a saved digit past 9 carries
      {{0, 0, 0, 0}, 5000, 400, {0, 0, 0, 1}, 0, 0},  // saved seconds past the limit
      {{0, 9, 9, 8}, 100, 0, {0, 9, 9, 8}, 101, 1},
  };
  for (const Case& c : cases) {
    core::HourMeter m = fresh_engine();
    for (int d = 0; d < 4; ++d) m.digits[d] = c.digits[d];
    m.seconds = c.seconds, m.tenth_seconds = c.tenth;
    // Clock second 1 differs from the copied last_second of 0, so exactly one second is counted in
    // each row.
    core::meter_update(m, 1, true);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(m.digits[d], c.want_digits[d]) << c.seconds << " d" << d;
    EXPECT_EQ(m.seconds, c.want_seconds);
    EXPECT_EQ(m.tenth_seconds, c.want_tenth);
  }
  // The Hobbs meter has no tenth counter to move.
  core::HourMeter h = core::hobbs_meter;
  h.seconds = 3599, h.last_second = 0;
  core::meter_update(h, 1, true);
  EXPECT_EQ(h.seconds, 0);
  EXPECT_EQ(h.digits[3], 1);
  EXPECT_EQ(h.tenth_seconds, 0);
}

// The tenths drum turns once an hour, 1800 / 360 = 5, and the hundredths drum once every 360
// seconds, 90 / 36 = 2.5. At 3599 seconds the tenths drum is at about 9.997, just short of the
// full turn.
TEST(HourMeter, DrumsRunZeroToTen) {
  core::HourMeter m = fresh_engine();
  m.seconds = 1800, m.tenth_seconds = 90;
  EXPECT_DOUBLE_EQ(core::meter_tenths_drum(m), 5.0);
  EXPECT_DOUBLE_EQ(core::meter_hundredths_drum(m), 2.5);
  m.seconds = 3599;
  EXPECT_NEAR(core::meter_tenths_drum(m), 10.0, 0.01);
}

}  // namespace
