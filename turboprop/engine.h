// Engine indications of tr_gx55_t1: the needle conversions and the eight
// low-value flags the annunciator panels show.
#pragma once

#include <cstdint>

namespace tp {

// Each is written only by its gauge's needle callback, while that gauge runs;
// 0 until it first does.
extern int32_t fuel_flow_low_1, fuel_flow_low_2;
extern int32_t oil_press_low_1, oil_press_low_2;
extern int32_t oil_temp_low_1, oil_temp_low_2;
extern int32_t fuel_qty_low_1, fuel_qty_low_2;

// A speed reading's vernier: tenths of a percent, turning once per 10 percent.
// The truncation is the processor's: a reading beyond the 32-bit range takes
// its "indefinite" integer, as the Windows build's conversion does.
uint32_t vernier(double tenths);

}  // namespace tp
