// A sound file as the two modules that play files read it: the piston
// cockpit's loader (PCM straight into a buffer) and the turboprop's callout
// decoder (any encoding the backend converts to 16-bit PCM: 8/16/24/32-bit
// and float PCM, IMA and MS ADPCM, A-law, mu-law).
#include <cstring>

#include "core/services/sound.h"
#include "platform/platform.h"
#include "platform/portable/control.h"
#include "tests/fuzz/fuzz_support.h"
#include "turboprop/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // Each input meets a backend as fresh as the process's first: its crash
  // replays alone, and the buffers of millions of runs are not kept.
  plat_sound_device* device = nullptr;
  fuzz::require(plat_sound_open(nullptr, &device) && device, "the bench's sound device opens");

  // The readers keep no copy: the source is read where it lies.
  core::sound_ok = true;
  core::Sound sound = core::sound_load_riff(device, plat_riff_open_memory(data, uint32_t(size)));
  if (sound) core::sound_release(sound);

  tp::WavSound decoded;
  if (tp::decode_wav(plat_riff_open_memory(data, uint32_t(size)), decoded)) {
    const plat_wave_format& f = decoded.pcm_format;
    fuzz::require(f.format_tag == 1 && f.bits_per_sample == 16 && f.channels > 0,
                  "a decoded sound is 16-bit PCM");
    fuzz::require(decoded.pcm_length % f.block_align == 0, "decoded PCM is whole frames");
    // Every byte the decoder claims must be readable.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < decoded.pcm_length; ++i) sum = uint8_t(sum + decoded.pcm_data[i]);
    (void)sum;
  }

  plat_sound_close(device);
  platctl_reset();
  fuzz::require(platctl_sound_records_held(nullptr) == 0, "a reset frees every sound buffer");
  return 0;
}
