// The `snapshot` script command: placements drawn to PNG with the renderer.
#pragma once

namespace bench {

// Adds `snapshot` to the script language (see docs/script-language.md).
void register_snapshot_command();

}  // namespace bench
