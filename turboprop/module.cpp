// tr_gx55_t1: engine, warning and overhead instruments of the twin turboprop.
//
// Loading opens the callout player's device and decodes the six ground
// proximity callouts from the simulator's working folder; unloading releases
// them in the same order, then the device.
#include "gauge_frame/define.h"
#include "turboprop/callouts.h"
#include "turboprop/engine_gauges.h"
#include "turboprop/gpws.h"
#include "turboprop/panels.h"

namespace tp {

WavSound* snd_pull_up = nullptr;
WavSound* snd_terrain = nullptr;
WavSound* snd_too_low_terrain = nullptr;
WavSound* snd_too_low_flap = nullptr;
WavSound* snd_sink_rate = nullptr;
WavSound* snd_glide_slope = nullptr;

const Callout kCallouts[kCalloutCount] = {
    {&snd_pull_up, "gauges\\TR_GX55\\pullup.wav"},
    {&snd_terrain, "gauges\\TR_GX55\\terrain.wav"},
    {&snd_too_low_terrain, "gauges\\TR_GX55\\too_low_terrain.wav"},
    {&snd_too_low_flap, "gauges\\TR_GX55\\too_low_flap.wav"},
    {&snd_sink_rate, "gauges\\TR_GX55\\sink_rate.wav"},
    {&snd_glide_slope, "gauges\\TR_GX55\\glide_slope.wav"},
};

void GAUGE_CALL module_init() {
  open_sound_device();
  for (const Callout& c : kCallouts) *c.sound = load_wav_sound(c.path);
}

void GAUGE_CALL module_deinit() {
  for (const Callout& c : kCallouts) {
    if (*c.sound) release_sound(*c.sound);
    *c.sound = nullptr;
  }
  close_sound_device();
}

}  // namespace tp

GAUGE_LINKAGE(0x800, tp::module_init, tp::module_deinit, &tp::TRQ1_gauge.head, &tp::TRQ2_gauge.head,
              &tp::PRPM1_gauge.head, &tp::PRPM2_gauge.head, &tp::TGT1_gauge.head,
              &tp::TGT2_gauge.head, &tp::GRPM1_gauge.head, &tp::GRPM2_gauge.head,
              &tp::FF1_gauge.head, &tp::FF2_gauge.head, &tp::OILP1_gauge.head,
              &tp::OILP2_gauge.head, &tp::OILT1_gauge.head, &tp::OILT2_gauge.head,
              &tp::FQ1_gauge.head, &tp::FQ2_gauge.head, &tp::ASI_gauge.head, &tp::RALT_gauge.head,
              &tp::AF_gauge.head, &tp::ANN1_gauge.head, &tp::ANN2_gauge.head, &tp::GPWS_gauge.head,
              &tp::MOH_gauge.head, &tp::OH_gauge.head, &tp::GPS_gauge.head);
