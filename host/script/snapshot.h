// The `snapshot` script command: placements drawn to PNG with the renderer.
#pragma once

#include <cstdint>

#include "host/environment.h"
#include "host/panel/host.h"
#include "host/render/render.h"

namespace bench {

// Panel window `id` drawn as `snapshot window` draws it: its design size (or
// the size given, or what its gauges cover), its background, its gauges and
// what their self-drawing elements painted.
render::Image draw_window(Host& host, Environment& env, uint32_t id, int width = 0, int height = 0);

// Adds `snapshot` to the script language (see docs/script-language.md).
void register_snapshot_command();

}  // namespace bench
