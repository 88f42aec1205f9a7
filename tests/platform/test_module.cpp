// A stand-in module that carries a resource table the way the gauge modules do.
#include "platform/resource_table.h"
#include "resource_fixture.h"

using namespace platform_test;

GAUGE_RESOURCE_TABLE = {
    {"WAVE", kWaveId, kWaveResource, sizeof kWaveResource},
    {"BITMAP", kBitmapId, kBitmapResource, sizeof kBitmapResource},
    {"WAVE", 24577, nullptr, 0},
    {nullptr, 0, nullptr, 0},
};
