// Script commands for navigators: `pause on|off`, `type "TEXT"`, `type key
// NAME` and `flightplan load FILE` (docs/script-language.md).
#pragma once

namespace bench {

void register_gps_commands();

}  // namespace bench
