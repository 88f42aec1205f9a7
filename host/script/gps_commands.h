// Script commands for navigators: `pause on|off`, `type "TEXT"`, `type key
// NAME` and the field checks of `expect block` (docs/script-language.md).
#pragma once

namespace bench {

void register_gps_commands();

}  // namespace bench
