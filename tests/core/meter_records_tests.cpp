// The tachometers', the Hobbs meter's, the altimeters', the flight instruments', the
// navigation indicators' and the knock-out plates' definition records as the host reads
// them from the module file, every field of every kind they use (needle tables, string
// fonts and colours, drum ranges, sprites) against meter_records.txt,
// altimeter_records.txt, flight_records.txt and nav_records.txt, which are written from
// the gauge tables.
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

// Every gauge of a record file against the module's own records.
void check_records(const char* path, size_t gauges) {
  void* module = dlopen(MH409CORE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* linkage = static_cast<gf::LinkageHead*>(dlsym(module, "Linkage"));
  ASSERT_NE(linkage, nullptr);

  auto expected = gauge_records::read_records(path);
  ASSERT_EQ(expected.size(), gauges) << path;
  for (const auto& [gauge, text] : expected) {
    gf::GaugeHeader* found = nullptr;
    for (gf::GaugeHeader* const* g = linkage->gauges; *g; ++g)
      if (std::strcmp((*g)->name, gauge.c_str()) == 0) found = *g;
    ASSERT_NE(found, nullptr) << gauge;
    EXPECT_EQ(gauge_records::describe(found), text);
  }
  dlclose(module);
}

TEST(MeterRecords, AreThoseOfTheGaugeTables) { check_records(METER_RECORDS, 4); }

TEST(MeterRecords, AltimetersAreThoseOfTheGaugeTables) { check_records(ALTIMETER_RECORDS, 3); }

TEST(MeterRecords, FlightInstrumentsAreThoseOfTheGaugeTables) { check_records(FLIGHT_RECORDS, 11); }

TEST(MeterRecords, NavigationIndicatorsAndPlatesAreThoseOfTheGaugeTables) {
  check_records(NAV_RECORDS, 11);
}

}  // namespace
