// Profile files, run unchanged against both backends (the Windows build reads
// and writes through the system's own profile functions).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "support.h"

using namespace platform_test;

namespace {

const char kSettings[] =
    "; written by hand\r\n"
    "[Custom Keys]\r\n"
    "use custom keys = 1 \r\n"
    "  Yellow Bug Dec=  65\r\n"
    "quoted=\"  42  \"\r\n"
    "single='x'\r\n"
    "half=\"abc\r\n"
    "empty=\r\n"
    "dup=1\r\n"
    "dup=2\r\n"
    "novalue\r\n"
    "\r\n"
    "[Enginemeter]\n"
    "hobbs1=  7\n"
    "hobbsdec=x\n"
    "hobbs10=-12abc\n"
    "hobbs100=+3\n"
    "[ Spaced Name ]\r\n"
    "k = v w \r\n"
    "[custom keys]\r\n"
    "later=5\r\n";

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_folder("profile");
    std::filesystem::create_directories(dir_ / "Gauges");
    write_file(dir_ / "Gauges" / "MH409.ini", kSettings);
    path_ = module_path(dir_, "\\Gauges\\MH409.ini");
  }
  std::string read(const char* section, const char* key, const char* fallback = "",
                   uint32_t size = 256) {
    char out[256] = "unset";
    uint32_t n = plat_profile_read(section, key, fallback, out, size, path_.c_str());
    EXPECT_EQ(n, strlen(out));
    return out;
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(ProfileTest, ReadsWithTheWindowsRules) {
  struct {
    const char *section, *key, *fallback, *want;
  } cases[] = {
      {"Custom Keys", "use custom keys", "", "1"},
      {"CUSTOM KEYS", "USE CUSTOM KEYS", "", "1"},  // names ignore case
      {"Custom Keys", "yellow bug dec", "", "65"},  // blanks around keys and values
      {"Custom Keys", "quoted", "", "  42  "},      // quotes stripped, inside kept
      {"Custom Keys", "single", "", "x"},
      {"Custom Keys", "half", "", "\"abc"},  // one quote is text
      {"Custom Keys", "empty", "d", ""},     // present but empty: no default
      {"Custom Keys", "dup", "", "1"},       // first key wins
      {"Custom Keys", "hobbs1", "d", "d"},   // key of another section
      {"Enginemeter", "hobbs1", "", "7"},    // "\n" line ends as well
      {"Spaced Name", "k", "", "v w"},
      {"Custom Keys", "novalue", "d", "d"},  // a key without "=" has no value
      {"Custom Keys", "later", "d", "d"},    // only the first section counts
      {"Custom Keys", "missing", "fallback", "fallback"},
      {"Missing", "use custom keys", "fallback", "fallback"},
      {"Custom Keys", "missing", "trailing  ", "trailing"},  // default loses trailing blanks
      {"Custom Keys", "missing", nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(read(c.section, c.key, c.fallback), c.want);
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaultsAndLongValuesAreCut) {
  char out[16];
  std::string missing = module_path(dir_, "\\Gauges\\NONE.ini");
  EXPECT_EQ(
      plat_profile_read("Custom Keys", "use custom keys", "", out, sizeof out, missing.c_str()),
      0u);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(plat_profile_read_int("Enginemeter", "hobbs1", 8, missing.c_str()), 8);
  EXPECT_EQ(read("Custom Keys", "yellow bug dec", "", 2), "6");
  EXPECT_EQ(plat_profile_read("Custom Keys", "dup", "", out, 0, path_.c_str()), 0u);
}

// Each name ends in a terminator and the list in one more.
TEST_F(ProfileTest, ListsSectionAndKeyNames) {
  char out[256];
  uint32_t n = plat_profile_read(nullptr, nullptr, "", out, sizeof out, path_.c_str());
  const char sections[] = "Custom Keys\0Enginemeter\0Spaced Name\0custom keys\0\0";
  EXPECT_EQ(std::string(out, n + 1), std::string(sections, sizeof sections - 1));
  n = plat_profile_read("enginemeter", nullptr, "", out, sizeof out, path_.c_str());
  const char keys[] = "hobbs1\0hobbsdec\0hobbs10\0hobbs100\0\0";
  EXPECT_EQ(std::string(out, n + 1), std::string(keys, sizeof keys - 1));
  n = plat_profile_read(nullptr, nullptr, "", out, 16, path_.c_str());
  EXPECT_EQ(n, 14u);  // cut: the size less two, the last name shortened
  const char cut[] = "Custom Keys\0En\0\0";
  EXPECT_EQ(std::string(out, 16), std::string(cut, sizeof cut - 1));
}

TEST_F(ProfileTest, ReadsIntegersUpToTheFirstOtherCharacter) {
  struct {
    const char* key;
    int32_t want;
  } cases[] = {{"hobbs1", 7}, {"hobbsdec", 0}, {"hobbs10", -12}, {"hobbs100", 3}, {"none", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(plat_profile_read_int("enginemeter", c.key, 99, path_.c_str()), c.want);
  }
  EXPECT_EQ(plat_profile_read_int("Custom Keys", "empty", 99, path_.c_str()), 99);
}

TEST_F(ProfileTest, WritesChangeOnlyTheirLineAndCreateWhatIsMissing) {
  EXPECT_EQ(plat_profile_write("enginemeter", "HOBBS1", "  8", path_.c_str()), 1);
  EXPECT_EQ(plat_profile_write("Enginemeter", "hobbs1000", "  3", path_.c_str()), 1);
  EXPECT_EQ(plat_profile_write("Hobbsmeter", "thobbsdec", "1234", path_.c_str()), 1);
  EXPECT_EQ(read("Enginemeter", "hobbs1"), "8");
  EXPECT_EQ(read("Enginemeter", "hobbs1000"), "3");
  EXPECT_EQ(read("Enginemeter", "hobbsdec"), "x");
  EXPECT_EQ(read("Hobbsmeter", "thobbsdec"), "1234");
  EXPECT_EQ(read("Custom Keys", "use custom keys"), "1");
  EXPECT_EQ(read("Spaced Name", "k"), "v w");
  std::string text = read_file(dir_ / "Gauges" / "MH409.ini");
  EXPECT_NE(text.find("; written by hand"), std::string::npos);
  EXPECT_NE(text.find("dup=2"), std::string::npos);

  // Null value removes the key, null key the section.
  EXPECT_EQ(plat_profile_write("Custom Keys", "dup", nullptr, path_.c_str()), 1);
  EXPECT_EQ(read("Custom Keys", "dup", "gone"), "2");  // the second one now comes first
  EXPECT_EQ(plat_profile_write("Enginemeter", nullptr, nullptr, path_.c_str()), 1);
  EXPECT_EQ(read("Enginemeter", "hobbs1000", "gone"), "gone");
  EXPECT_EQ(read("Hobbsmeter", "thobbsdec"), "1234");
}

TEST_F(ProfileTest, WritingCreatesTheFileButNotItsFolder) {
  std::string fresh = module_path(dir_, "\\Gauges\\fresh.ini");
  EXPECT_EQ(plat_profile_write("Hobbsmeter", "thobbs1", "  5", fresh.c_str()), 1);
  EXPECT_EQ(plat_profile_read_int("Hobbsmeter", "thobbs1", 0, fresh.c_str()), 5);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "Gauges" / "fresh.ini"));

  std::string nowhere = module_path(dir_, "\\NoFolder\\x.ini");
  EXPECT_EQ(plat_profile_write("Hobbsmeter", "thobbs1", "5", nowhere.c_str()), 0);
  EXPECT_EQ(plat_profile_write(nullptr, "k", "v", fresh.c_str()), 0);
}

}  // namespace

namespace {

// A full disk must never cost the hour meters or the navigator's setup: a
// write either lands whole or fails and leaves the old file as it was. The
// folder on a tiny file system comes from tests/platform/full_disk.sh (it
// needs to mount one); run alone the test has nothing to fill and skips.
TEST(ProfileFullDisk, AWriteThatDoesNotFitKeepsTheOldFile) {
  const char* folder = std::getenv("GAUGES_FULL_DISK_DIR");
  if (!folder || !*folder) GTEST_SKIP() << "no small file system to fill (full_disk.sh)";
  std::filesystem::path dir = folder;
  std::filesystem::path file = dir / "MH409.ini";
  std::string old_text = "[Enginemeter]\r\n";
  for (int i = 0; i < 60; ++i)
    old_text += "hobbs" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  write_file(file, old_text);
  ASSERT_EQ(read_file(file), old_text);
  std::string path = module_path(dir, "\\MH409.ini");

  // Fill what is left; the file system refuses the rest.
  {
    FILE* f = fopen((dir / "filler").string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string block(512, 'f');
    while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
    }
    fclose(f);
  }

  // Larger than the old file and the free space together.
  std::string big(3 * 4096, '7');
  int wrote = plat_profile_write("Enginemeter", "hobbs1", big.c_str(), path.c_str());
  std::string after = read_file(file);
  std::printf("full disk: write returned %d, file %zu bytes (was %zu)\n", wrote, after.size(),
              old_text.size());
  if (wrote) {
    EXPECT_NE(after.find("hobbs1=" + big + "\r\n"), std::string::npos) << "reported written";
  } else {
    EXPECT_EQ(after, old_text) << "a failed write changed the file";
  }
  EXPECT_NE(after.find("hobbs59=59"), std::string::npos) << "the old keys were lost";

  // With room again the same write lands.
  std::filesystem::remove(dir / "filler");
  EXPECT_EQ(plat_profile_write("Enginemeter", "hobbs1", "8", path.c_str()), 1);
  EXPECT_EQ(plat_profile_read_int("Enginemeter", "hobbs1", 0, path.c_str()), 8);
  EXPECT_EQ(plat_profile_read_int("Enginemeter", "hobbs59", 0, path.c_str()), 59);
}

}  // namespace
