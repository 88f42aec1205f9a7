// The radar altimeter's height above ground: the ground proximity warning
// reads the value the RALT gauge last computed.
#pragma once

namespace tp {

// Feet above the ground at the antenna; written only by RALT's gauge callback
// while that gauge is updated, so it keeps its last value when RALT's window
// closes. Never NaN or infinite: a host reading that is not finite leaves it
// unchanged.
extern double radio_altitude;

// Height above ground from token 73 (altitude, metres) and token 2 (ground
// elevation, 1/256 metre), less the antenna's height. NaN when either reading
// is not finite, so the caller can keep its last good value.
double height_above_ground(double altitude_m, double ground_256ths_m);

}  // namespace tp
