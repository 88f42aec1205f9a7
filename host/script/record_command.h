// The `record` script commands: a panel window's frames written as a video
// (WebM or animated GIF) through ffmpeg.
#pragma once

namespace bench {

// Adds `record start` and `record stop` to the script language.
void register_record_commands();

}  // namespace bench
