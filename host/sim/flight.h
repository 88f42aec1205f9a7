// The simulated aircraft in flight: between frames its position moves along
// its true heading at its ground speed, in the simulator's own encodings, so
// a navigator sees distances shrink and bearings turn as script time passes.
#pragma once

#include <cstdint>

namespace bench {

class Aircraft;

constexpr uint32_t kGroundSpeedToken = 551;  // feet per second
constexpr uint32_t kTrueHeadingToken = 86;   // degrees
constexpr uint32_t kLatitudeToken = 71;      // degrees x 111130.555557
constexpr uint32_t kLongitudeToken = 72;     // degrees x 781874935307.4, 0..360 east

constexpr double kLatitudeUnits = 111130.555557;
constexpr double kLongitudeUnits = 781874935307.4;

// Moves tokens 71 and 72 by `ms` of flight. Nothing moves at zero ground speed.
void fly(Aircraft& aircraft, uint32_t ms);

// Token values of a position given in degrees (west negative).
double latitude_token(double degrees);
double longitude_token(double degrees);

}  // namespace bench
