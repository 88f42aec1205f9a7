// What a placement's last frame left, as the renderer reads it: each element's
// values and text, found by its chain index. Shared by snapshots, pixel checks
// and the contact sheet.
#pragma once

#include "host/panel/host.h"
#include "host/render/render.h"

namespace bench {

// The frame reads `p` when drawn, so it must not outlive the placement.
render::Frame last_frame(const Placement& p);

}  // namespace bench
