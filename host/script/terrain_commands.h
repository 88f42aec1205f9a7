// Script rows for the ground under the aircraft (host/sim/terrain.h).
#pragma once

namespace bench {

void register_terrain_commands();

}  // namespace bench
