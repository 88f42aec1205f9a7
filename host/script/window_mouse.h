// The pilot's mouse on a panel window: `click window N at X,Y` and `hover
// window N at X,Y` find the gauge and the area under a window point as the
// host does (docs/script-language.md).
#pragma once

namespace bench {

void register_window_mouse_commands();

}  // namespace bench
