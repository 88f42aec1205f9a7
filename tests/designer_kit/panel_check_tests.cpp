// The panel check over small panel files: each fault it must find, on its
// line, and the files it must leave alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/nearest_names.h"
#include "host/panel/panel_check.h"

namespace bench {
namespace {

// A module as the check sees it, with the sizes of the real gauges' pictures.
PanelModules test_modules() {
  PanelModules m;
  // Each gauge is a name with its picture's width and height. The tests below lean on these
  // numbers: KEY's 68 by 83 stands word for word in an expected issue text, and a clean panel puts
  // TACH at x 68, just where KEY ends. NOPICTURE's 0 by 0 marks a picture that could not be
  // measured.
  m.modules.push_back({"mh409core",
                       {{"KEY", 68, 83},
                        {"TACH", 103, 102},
                        {"TACH_KO", 131, 130},
                        {"CLICK_LEFTVIEW", 100, 100},
                        {"RUD_TRIM", 169, 62},
                        {"NOPICTURE", 0, 0}}});
  // More modules are known by name than have their gauges listed above. The misspelt mh409cor must
  // be answered with mh409core although mh409qr1 is a candidate too.
  m.names = {"mh409core", "mh409qr1", "tr_gx55_t1"};
  return m;
}

const char kHead[] = "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n";

struct Case {
  const char* what;
  std::string text;
  // 0 means the fault belongs to the file as a whole, as when the window list is missing.
  int line;              // of the one issue expected
  const char* contains;  // in its text
};

// Each text may hold one fault only, since a second issue fails its case. That is why cases with
// two gauges put the second at x 200, clear of KEY's 68 pixels, unless overlap is the point. The
// sums behind the edge cases: 350 + 68 = 418 passes 400, and RUD_TRIM, 169x62, drawn 338 wide
// doubles to 124 high, so 200 + 124 = 324 passes 300.
const Case kBroken[] = {
    {"unknown gauge, with the nearest name", std::string(kHead) + "gauge00=mh409core!TACK, 0, 0\n",
     5, "mh409core has no gauge TACK; did you mean TACH"},
    {"unknown module, with the nearest name", std::string(kHead) + "gauge00=mh409cor!KEY, 0, 0\n",
     5, "unknown module mh409cor; did you mean mh409core?"},
    {"a gauge line without its module", std::string(kHead) + "gauge00=KEY, 0, 0\n", 5,
     "names no module"},
    {"a gauge line without a position", std::string(kHead) + "gauge00=mh409core!KEY\n", 5,
     "gauge00 cannot be read"},
    {"a gauge reaching past the right edge", std::string(kHead) + "gauge00=mh409core!KEY, 350, 0\n",
     5, "KEY at 350,0 size 68x83 reaches outside its window (400x300)"},
    {"a gauge partly above the window", std::string(kHead) + "gauge00=mh409core!KEY, 0, -5\n", 5,
     "reaches outside its window"},
    {"a width keeps the picture's proportions",
     std::string(kHead) + "gauge00=mh409core!RUD_TRIM, 0, 200, 338\n", 5,
     "size 338x124 reaches outside its window"},
    {"two gauges overlapping",
     std::string(kHead) + "gauge00=mh409core!KEY, 0, 0\ngauge01=mh409core!TACH, 60, 10\n", 6,
     "TACH overlaps KEY (line 5)"},
    {"the same gauge key twice",
     std::string(kHead) + "gauge00=mh409core!KEY, 0, 0\ngauge00=mh409core!TACH, 200, 0\n", 6,
     "gauge00 stands twice in [Window00] (first at line 5): the first counts"},
    {"gauge keys out of number order",
     std::string(kHead) + "gauge01=mh409core!KEY, 0, 0\ngauge00=mh409core!TACH, 200, 0\n", 6,
     "gauge00 after gauge01: gauges are taken in number order"},
    {"an unknown section, with the nearest name",
     std::string(kHead) + "[Window Title]\nWindow01=Two\n", 5,
     "unknown section [Window Title]; did you mean Window Titles?"},
    {"a window section not listed", std::string(kHead) + "[Window03]\nsize_mm=10,10\n", 5,
     "[Window03] is not listed under [Window Titles] (window03=TITLE): it is not a window"},
    {"a line without =", std::string(kHead) + "gauge00 mh409core!KEY, 0, 0\n", 5,
     "malformed line 'gauge00 mh409core!KEY, 0, 0'"},
    {"a section header without ]", std::string(kHead) + "[Window01\n", 5,
     "malformed section header [Window01: no closing ]"},
    {"a key before any section", "size_mm=1,1\n[Window Titles]\nWindow00=Main\n", 1,
     "stands before any section"},
    {"a size that cannot be read", "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=wide\n", 4,
     "size_mm cannot be read"},
    {"a missing background", std::string(kHead) + "file=nowhere.bmp\n", 5,
     "background nowhere.bmp not found"},
    {"no window list at all", "[Window00]\nsize_mm=10,10\n", 0, "no [Window Titles] section"},
};

TEST(PanelCheck, EachBrokenPanelGivesItsOneWarningOnItsLine) {
  for (const Case& c : kBroken) {
    SCOPED_TRACE(c.what);
    // The folder given here is where backgrounds are looked up, so nowhere.bmp must not exist in
    // the directory the tests run from.
    auto issues = check_panel(c.text, ".", test_modules());
    // An assertion, because the lines below index the first issue. The message guards the empty
    // list for the same reason.
    ASSERT_EQ(issues.size(), 1u) << (issues.empty() ? "" : issues[0].text);
    EXPECT_EQ(issues[0].line, c.line);
    EXPECT_NE(issues[0].text.find(c.contains), std::string::npos) << issues[0].text;
  }
}

TEST(PanelCheck, LeavesCleanPanelsAlone) {
  const char* clean[] = {
      // sizes from the picture; side by side touching is not overlapping
      "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n"
      "gauge00=mh409core!KEY, 0, 0\ngauge01=mh409core!TACH, 68, 0\n",
      // click spots lie over the instruments they open
      "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=400,300\n"
      "gauge00=mh409core!TACH, 0, 0\ngauge01=mh409core!CLICK_LEFTVIEW, 0, 0, 400, 300\n",
      // names without case, comments, blank lines, CR LF, the other known sections
      "// a panel\r\n[WINDOW TITLES]\r\nwindow00=Main // the only one\r\n\r\n[window00]\r\n"
      "SIZE_MM=400,300\r\nGAUGE00=MH409CORE!key, 0, 0\r\n; a note\r\n[Default View]\r\nX=0\r\n"
      "[VCockpit01]\r\nsize_mm=512,512\r\n",
      // a gauge whose picture is missing has no size to check
      "[Window Titles]\nWindow00=Main\n[Window00]\nsize_mm=40,30\ngauge00=mh409core!NOPICTURE, 0, "
      "0\n",
      // a window without a size: nothing to be outside of
      "[Window Titles]\nWindow00=Main\n[Window00]\ngauge00=mh409core!TACH, 900, 900\n",
  };
  for (const char* text : clean) {
    auto issues = check_panel(text, ".", test_modules());
    // The message reads the first issue only when the expectation fails, and then there is one.
    EXPECT_TRUE(issues.empty()) << text << "\n first: " << issues[0].text;
  }
}

TEST(PanelCheck, FindsBackgroundsBesideThePanelWithoutCase) {
  auto dir = std::filesystem::temp_directory_path() / "panel-check-backgrounds";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of the statement, so the file is on disk before
  // the check looks. Two bytes are enough: this case passes on the name being found, not on a
  // readable picture.
  std::ofstream(dir / "Left_Seat.BMP") << "BM";
  auto issues = check_panel("[Window Titles]\nWindow00=Main\n[Window00]\nfile=left_seat.bmp\n",
                            dir.string(), test_modules());
  EXPECT_TRUE(issues.empty()) << issues[0].text;
  std::filesystem::remove_all(dir);
}

TEST(PanelCheck, OddFilesGiveWarningsNeverACrash) {
  // Results are dropped for these, the calls only have to return. The last string gives its
  // length, 17, because it would otherwise end at the zero byte after the 15 characters of the
  // header.
  const std::string odd[] = {
      "",
      "[",
      "=",
      "[Window Titles]\nWindow00=\n[Window00]\ngauge00=!, 0, 0\n",
      "[Window Titles]\nWindow00=M\n[Window00]\nsize_mm=2147483647,2147483647\n"
      "gauge00=mh409core!KEY, 2147483647, 2147483647, 2147483647, 2147483647\n",
      std::string(100000, '['),
      std::string("[Window Titles]\0\n", 17)};
  for (const std::string& text : odd) check_panel(text, ".", test_modules());
  // Position plus size is 4294967294, which wraps to -2 in 32 bits and would then seem to lie
  // inside the 100 wide window. The one issue expected shows that the sum is held without
  // wrapping.
  auto huge = check_panel(
      "[Window Titles]\nWindow00=M\n[Window00]\nsize_mm=100,100\n"
      "gauge00=mh409core!KEY, 2147483647, 2147483647, 2147483647, 2147483647\n",
      ".", test_modules());
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_NE(huge[0].text.find("reaches outside"), std::string::npos);
}

TEST(PanelCheck, IssueTextNamesFileAndLine) {
  EXPECT_EQ(issue_text("panel.cfg", {12, "x"}), "panel.cfg:12: x");
  EXPECT_EQ(issue_text("panel.cfg", {0, "x"}), "panel.cfg: x");
}

struct Near {
  const char* asked;
  std::vector<std::string> known;
  // The whole suffix as it is appended to a message, separator included, or empty when no name is
  // near enough.
  const char* says;
};

TEST(NearestNames, SayTheFix) {
  // TACH_K shows the order of the answer: TACH_KO, one letter away, comes before TACH, two away,
  // although the list has them the other way round. FUELSEL is three edits from both names, yet
  // only the one it begins is offered. The tach case shows that letter case does not count as a
  // difference.
  const Near cases[] = {
      {"TACK", {"KEY", "TACH", "TACH_KO", "VC_TACH"}, "; did you mean TACH?"},
      {"TACH_K", {"KEY", "TACH", "TACH_KO", "VC_TACH"}, "; did you mean TACH_KO or TACH?"},
      {"tach", {"KEY", "TACH"}, "; did you mean TACH?"},
      {"runn", {"list", "run", "check"}, "; did you mean run?"},
      {"FUELSEL", {"FUELSELECT", "FUELOFF"}, "; did you mean FUELSELECT?"},
      {"zzzzzz", {"KEY", "TACH"}, ""},
      {"", {"KEY"}, ""},
  };
  for (const Near& c : cases) EXPECT_EQ(did_you_mean(c.asked, c.known), c.says) << c.asked;
}

}  // namespace
}  // namespace bench
