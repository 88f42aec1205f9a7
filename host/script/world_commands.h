// Script commands for the bench's simulated world: the radio world over a
// navaid file, the flight model's targets, the air, and handing computed
// tokens back after a script held them (docs/script-language.md).
#pragma once

namespace bench {

void register_world_commands();

}  // namespace bench
