// The ground proximity callouts: the module's six sounds, loaded at module
// init in this order and released at deinit in the same order.
#pragma once

#include "gauge_frame/abi.h"
#include "turboprop/sound.h"

namespace tp {

extern WavSound* snd_pull_up;
extern WavSound* snd_terrain;
extern WavSound* snd_too_low_terrain;
extern WavSound* snd_too_low_flap;
extern WavSound* snd_sink_rate;
extern WavSound* snd_glide_slope;

struct Callout {
  WavSound** sound;
  const char* path;  // relative to the simulator's working folder
};
constexpr int kCalloutCount = 6;
extern const Callout kCallouts[kCalloutCount];

void GAUGE_CALL module_init();
void GAUGE_CALL module_deinit();

}  // namespace tp
