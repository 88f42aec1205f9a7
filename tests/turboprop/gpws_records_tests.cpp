// GPWS's definition records as the host reads them from the module file,
// against gpws_records.txt, which is written from the gauge table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gauge_frame/abi.h"
#include "tests/core/gauge_records.h"

namespace {

TEST(GpwsRecords, AreThoseOfTheGaugeTable) {
  void* module = dlopen(TR_GX55_T1_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* linkage = static_cast<gf::LinkageHead*>(dlsym(module, "Linkage"));
  ASSERT_NE(linkage, nullptr);
  auto expected = gauge_records::read_records(GPWS_RECORDS);
  ASSERT_EQ(expected.count("GPWS"), 1u);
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
