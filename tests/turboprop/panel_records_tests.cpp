// The module file as the host reads it: the radar altimeter, auto-feather,
// annunciator, quadrant, console and NAV/GPS gauges' definition records
// against panel_records.txt, and their places in the gauge table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"
#include "tests/core/gauge_records.h"

namespace {

class TurbopropModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = dlopen(TR_GX55_T1_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    linkage_ = static_cast<gf::LinkageHead*>(dlsym(module_, "Linkage"));
    ASSERT_NE(linkage_, nullptr);
  }
  void TearDown() override {
    if (module_) dlclose(module_);
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (gf::GaugeHeader* const* g = linkage_->gauges; *g; ++g) out.push_back((*g)->name);
    return out;
  }
  void* module_ = nullptr;
  gf::LinkageHead* linkage_ = nullptr;
};

TEST_F(TurbopropModule, PanelRecordsAreThoseOfTheGaugeTables) {
  auto expected = gauge_records::read_records(PANEL_RECORDS);
  ASSERT_EQ(expected.size(), 7u) << PANEL_RECORDS;
  for (const auto& [gauge, text] : expected) {
    gf::GaugeHeader* found = nullptr;
    for (gf::GaugeHeader* const* g = linkage_->gauges; *g; ++g)
      if (std::strcmp((*g)->name, gauge.c_str()) == 0) found = *g;
    ASSERT_NE(found, nullptr) << gauge;
    EXPECT_EQ(gauge_records::describe(found), text);
  }
}

// The panel gauges follow the airspeed indicator in this order; the ground
// proximity warning, where the module has it, stands between ANN2 and MOH.
TEST_F(TurbopropModule, PanelGaugesFollowTheAirspeedIndicator) {
  std::vector<std::string> all = names();
  auto asi = std::find(all.begin(), all.end(), "ASI");
  ASSERT_NE(asi, all.end());
  std::vector<std::string> after(asi + 1, all.end());
  const std::vector<std::string> without_warning = {"RALT", "AF", "ANN1", "ANN2",
                                                    "MOH",  "OH", "GPS"};
  std::vector<std::string> with_warning = without_warning;
  with_warning.insert(with_warning.begin() + 4, "GPWS");
  EXPECT_TRUE(after == without_warning || after == with_warning) << ::testing::PrintToString(after);
}

}  // namespace
