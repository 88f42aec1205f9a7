// The tachometers' and the Hobbs meter's definition records as the host reads
// them from the module file, every field of every kind they use (needle
// tables, string fonts and colours, drum ranges) against meter_records.txt,
// which is written from the gauge tables.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gauge_frame/abi.h"
#include "tests/core/gauge_records.h"

namespace {

TEST(MeterRecords, AreThoseOfTheGaugeTables) {
  void* module = dlopen(MH409CORE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* linkage = static_cast<gf::LinkageHead*>(dlsym(module, "Linkage"));
  ASSERT_NE(linkage, nullptr);

  auto expected = gauge_records::read_records(METER_RECORDS);
  ASSERT_EQ(expected.size(), 4u) << METER_RECORDS;
  for (const auto& [gauge, text] : expected) {
    gf::GaugeHeader* found = nullptr;
    for (gf::GaugeHeader* const* g = linkage->gauges; *g; ++g)
      if (std::strcmp((*g)->name, gauge.c_str()) == 0) found = *g;
    ASSERT_NE(found, nullptr) << gauge;
    EXPECT_EQ(gauge_records::describe(found), text);
  }
  dlclose(module);
}

}  // namespace
