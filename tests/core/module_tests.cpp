// mh409core as the host sees it: loaded from its file, its Linkage walked,
// KEY's install and removal run against the portable backend, which records
// every sound buffer. Checks what a scenario cannot see: the order, source,
// format and exact length of every sound the module creates.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"
#include "platform/portable/control.h"
#include "tests/core/gauge_records.h"

namespace {

namespace fs = std::filesystem;

// Every gauge of the module in Linkage order; the module's table holds a
// subsequence of it: this order, nothing else.
// clang-format off
const char* const kGauges[] = {
    "KEY", "PARKBRAKE", "PRIMR", "MSTR", "PNLTS", "LIGHTS", "LIGHTS2", "VACUUM", "VSI",
    "KING_KMA24_ASP", "KING_KX155_NAVCOM_1", "KING_KX155_NAVCOM_2", "KING_KR87_ADF",
    "KING_KN62A_DME", "KING_KT76A_XPNDR", "AP", "RADIOMSTR", "CARBHT", "FLAPS", "FLAP2", "FUEL",
    "OIL", "THROT", "TRIM", "CLICK_RIGHTVIEW", "CLICK_LEFTVIEW", "Alt", "VC_ALT", "Alt2", "ASI",
    "VC_ASI", "DG", "VC_DG", "TURN", "VOR1", "VOR2", "VC_VOR1", "VC_VOR2", "BOX", "HEAT",
    "KEYBOARD", "CLICK_L_YOKE", "CLICK_R_YOKE", "TACHSWITCH", "CLICK_RADIOS", "GPSPANEL",
    "CLOCK", "ADF_IND", "VC_ADF_IND", "AMPS", "VC_AMPS", "DIGITACH", "ADFIND_KO", "CLOCK_KO",
    "TACH_KO", "VOR1_KO", "VOR2_KO", "TACH", "VC_TACH", "COMPASS", "HOBBS", "COLLINS_VHF250_1",
    "COLLINS_VHF250_2", "COLLINS_TDR950L_XPNDR", "KING_KX175B_NAVCOM_1", "KING_KX175B_NAVCOM_2",
    "ADI", "BENDIX_T12D_ADF", "CESSNA_300_ADF", "CESSNA_300_XPNDR", "EGT", "FPRESS", "MAP",
    "VC_MAP", "FPUMP", "LFUEL", "VC_LFUEL", "RFUEL", "VC_RFUEL", "OILTEMP", "VC_OILTEMP",
    "OILPRESS", "VC_OILPRESS", "CHT", "VC_CHT", "NAVGPS", "OAT", "NAVOMATIC_300_AP", "ASHTRAY",
    "COWLFLAP", "FUELOFF", "FUELSELECT", "RUD_TRIM", "DOOR", "ALTSTATIC", "STBYVACUUM",
    "QUICKDECK", "CLICK_QDECK", "CLICK_PEDESTAL", "CLICK_ADF", "CLICK_LDGVIEW", "CLICK_ATC",
    "CLICK_LDG_LEFTVIEW", "CLICK_LDG_RIGHTVIEW",
};
// clang-format on
static_assert(std::size(kGauges) == 104);

const char* const kSoundFiles[] = {
    "CLEAR.wav",
    "MH409_GYRO_UP.WAV",
    "MH409_GYRO_DN.WAV",
    "409_FP.WAV",
    "MH409_BRAKE ON.wav",
    "MH409_BRAKE OFF.wav",
    "MH409_FUEL_SELECT.wav",
    "MH409_DOOR_OPEN.wav",
    "MH409_DOOR_CLOSE.wav",
};

struct ResourceSound {
  const char* source;
  uint16_t channels;
  uint32_t rate;
  uint32_t length;
};
// The exact formats and data lengths the module's resources must have.
const ResourceSound kResourceSounds[] = {
    {"res:24576", 1, 11025, 119},      {"res:24608", 1, 22050, 1234},
    {"res:24624", 1, 22050, 1234},     {"res:24640", 1, 22050, 122072},
    {"res:24640#2", 1, 22050, 122072}, {"res:24640#3", 1, 22050, 122072},
    {"res:24640#4", 1, 22050, 122072}, {"res:24672", 2, 22050, 33038},
};

// Each test loads its own copy of the module file, so module state (the
// silenced player, the warning shown once) starts fresh, as in a new flight.
class CoreModule : public ::testing::Test {
 protected:
  void SetUp() override {
    platctl_reset();
    dir_ = fs::temp_directory_path() /
           ("core-module-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sim" / "Sound" / "Moorhen K409");
    for (const char* f : kSoundFiles) fs::copy_file(fs::path(SIM_SOUND_DIR) / f, sound_dir() / f);
    platctl_set_process_path((dir_ / "sim" / "FS2002.exe").c_str());
    window_ = platctl_add_window("FS98MAIN", "", nullptr);

    fs::copy_file(MH409CORE_PATH, dir_ / "mh409core.so");
    handle_ = dlopen((dir_ / "mh409core.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    linkage_ = static_cast<gf::LinkageHead*>(dlsym(handle_, "Linkage"));
    ASSERT_NE(linkage_, nullptr);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
    fs::remove_all(dir_);
  }

  fs::path sound_dir() const { return dir_ / "sim" / "Sound" / "Moorhen K409"; }
  gf::GaugeHeader* gauge(const char* name) {
    for (gf::GaugeHeader* const* g = linkage_->gauges; *g; ++g)
      if (std::strcmp((*g)->name, name) == 0) return *g;
    return nullptr;
  }
  void key(int32_t service) {
    gf::GaugeHeader* g = gauge("KEY");
    ASSERT_NE(g, nullptr);
    g->callback(g, service, uint32_t(reinterpret_cast<uintptr_t>(handle_)));
  }
  static std::vector<platctl_sound_buffer_state> buffers() {
    std::vector<platctl_sound_buffer_state> all(platctl_sound_buffer_count());
    for (size_t i = 0; i < all.size(); ++i) platctl_sound_buffer(int(i + 1), &all[i]);
    return all;
  }
  static uint32_t boxes() { return platctl_message_box_count(); }
  static void expect_warning(uint32_t index) {
    platctl_message_box_record box{};
    ASSERT_TRUE(platctl_message_box(index, &box));
    EXPECT_STREQ(box.caption, "Moorhen Pipit III");
    EXPECT_STREQ(box.text,
                 "There is a problem with DirectSound.\n"
                 "Check the FS2002\\Sound\\Moorhen K409\n"
                 "folder for missing files or re-install\n"
                 "the product.\n");
    EXPECT_EQ(box.flags, 0x30u);
    EXPECT_TRUE(box.owned);
  }

  fs::path dir_;
  void* handle_ = nullptr;
  gf::LinkageHead* linkage_ = nullptr;
  void* window_ = nullptr;
};

TEST_F(CoreModule, LinkageListsTheGaugesInOrder) {
  EXPECT_EQ(linkage_->module_id, 0x13u);
  EXPECT_EQ(linkage_->version, 0u);
  std::vector<std::string> names;
  for (gf::GaugeHeader* const* g = linkage_->gauges; *g; ++g) {
    names.push_back((*g)->name);
    EXPECT_EQ((*g)->version, 700u) << (*g)->name;
  }
  // A subsequence of the full list: nothing unknown, nothing twice, no swaps.
  size_t next = 0;
  for (const std::string& name : names) {
    while (next < std::size(kGauges) && name != kGauges[next]) ++next;
    ASSERT_LT(next, std::size(kGauges)) << name << " is unknown or out of order";
    ++next;
  }
}

// The cockpit controls' definition records, element by element and mouse entry
// by mouse entry, against the gauge tables: a slip in a bitmap number, a flag,
// a box or the order of a mouse list shows up nowhere else.
TEST_F(CoreModule, ControlRecordsAreThoseOfTheGaugeTables) {
  auto expected = gauge_records::read_records(CONTROL_RECORDS);
  ASSERT_FALSE(expected.empty()) << CONTROL_RECORDS;
  for (const auto& [name, text] : expected) {
    gf::GaugeHeader* g = gauge(name.c_str());
    if (!g) {
      ADD_FAILURE() << name << " is not in the gauge table";
      continue;
    }
    EXPECT_EQ(gauge_records::describe(g), text);
  }
}

TEST_F(CoreModule, KeyInstallCreatesEverySoundInOrder) {
  key(gf::kServiceInstall);
  auto all = buffers();
  ASSERT_EQ(all.size(), 17u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(kResourceSounds[i].source);
    EXPECT_STREQ(all[i].source, kResourceSounds[i].source);
    EXPECT_EQ(all[i].format.format_tag, 1);
    EXPECT_EQ(all[i].format.channels, kResourceSounds[i].channels);
    EXPECT_EQ(all[i].format.samples_per_sec, kResourceSounds[i].rate);
    EXPECT_EQ(all[i].format.bits_per_sample, 8);
    EXPECT_EQ(all[i].format.block_align, kResourceSounds[i].channels);
    EXPECT_EQ(all[i].length, kResourceSounds[i].length);
    EXPECT_EQ(all[i].flags, 0x80E0u);
  }
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_STREQ(all[8 + i].source, kSoundFiles[i]);
    EXPECT_GT(all[8 + i].length, 0u);
  }
  EXPECT_EQ(platctl_sound_devices_open(), 1);
  EXPECT_EQ(boxes(), 0u);

  key(gf::kServiceRemove);
  for (const auto& b : buffers()) EXPECT_TRUE(b.released) << b.source;
  EXPECT_EQ(platctl_sound_devices_open(), 0);
}

// A second install must not leave the first set behind.
TEST_F(CoreModule, ReinstallReplacesTheSet) {
  key(gf::kServiceInstall);
  key(gf::kServiceInstall);
  auto all = buffers();
  ASSERT_EQ(all.size(), 34u);
  for (size_t i = 0; i < 17; ++i) EXPECT_TRUE(all[i].released) << all[i].source;
  for (size_t i = 17; i < 34; ++i) EXPECT_FALSE(all[i].released) << all[i].source;
  EXPECT_EQ(platctl_sound_devices_open(), 1);
  key(gf::kServiceRemove);
}

TEST_F(CoreModule, MissingCallOutSilencesAllAndWarnsOnce) {
  fs::remove(sound_dir() / "CLEAR.wav");
  key(gf::kServiceInstall);
  auto all = buffers();
  EXPECT_EQ(all.size(), 8u) << "only the resource sounds before the failure";
  ASSERT_EQ(boxes(), 1u);
  expect_warning(0);

  // The sounds made before the failure are freed at removal all the same.
  key(gf::kServiceRemove);
  for (const auto& b : buffers()) EXPECT_TRUE(b.released) << b.source;
  EXPECT_EQ(platctl_sound_devices_open(), 0);

  // Installed again, even with the file back: silent, and no second box.
  fs::copy_file(fs::path(SIM_SOUND_DIR) / "CLEAR.wav", sound_dir() / "CLEAR.wav");
  key(gf::kServiceInstall);
  EXPECT_EQ(buffers().size(), 8u);
  EXPECT_EQ(platctl_sound_devices_open(), 0);
  EXPECT_EQ(boxes(), 1u);
  key(gf::kServiceRemove);
}

TEST_F(CoreModule, NoSoundDeviceWarnsAndCreatesNothing) {
  platctl_set_sound_device_available(0);
  key(gf::kServiceInstall);
  EXPECT_EQ(buffers().size(), 0u);
  ASSERT_EQ(boxes(), 1u);
  expect_warning(0);
  key(gf::kServiceRemove);
}

// The warning belongs to the first set-up only: a later failure is silent.
TEST_F(CoreModule, AFailureAfterAGoodFirstInstallShowsNoBox) {
  key(gf::kServiceInstall);
  key(gf::kServiceRemove);
  fs::remove(sound_dir() / "MH409_DOOR_CLOSE.wav");
  key(gf::kServiceInstall);
  EXPECT_EQ(buffers().size(), 17u + 16u);
  EXPECT_EQ(boxes(), 0u);
  key(gf::kServiceRemove);
}

}  // namespace
