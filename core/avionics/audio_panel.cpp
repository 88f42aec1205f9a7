// State of the audio panel.
#include "core/avionics/audio_panel.h"

namespace core {

int32_t asp_tel_button = 0;
int32_t asp_test_button = 0;

}  // namespace core
