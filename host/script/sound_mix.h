// What the cockpit played, mixed into one sound: every sound buffer's PCM
// placed at the time it was played, for as long as it played (once through,
// or looping until it was stopped), at its volume, resampled to 44100 Hz mono.
//
// The mix sees the buffers as the bench does, after every script step, so a
// sound starts at the step that played it; within a step that moved the clock
// a sound still playing is placed by its play position, one already over at
// the step's start.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/environment.h"

namespace bench {

class SoundMix {
 public:
  static constexpr int kRate = 44100;
  // The bytes a buffer was filled with (its PCM in its own format), asked for
  // once per buffer when it first plays; empty when they cannot be had.
  using BufferBytes = std::function<std::vector<uint8_t>(int serial)>;

  SoundMix(uint32_t start_tick, BufferBytes bytes);

  // The buffers as they stand at `tick` (the bench's millisecond clock).
  void sample(uint32_t tick, const std::vector<SoundBufferState>& buffers);

  // The mix from the start until the last sample, and half a second more for
  // what was still sounding; 16-bit samples with some headroom, then clipped.
  std::vector<int16_t> mix() const;
  bool write_wav(const std::string& path) const;

 private:
  struct Pcm {
    plat_wave_format format{};
    std::vector<float> samples;  // mono, -1..1, at the source rate
  };
  struct Segment {
    int serial = 0;
    double start_ms = 0;   // on the mix's clock
    double offset_ms = 0;  // into the sound where the segment starts
    double end_ms = -1;    // -1: still playing
    bool looping = false;
    double gain = 1.0;
  };
  Segment* open_segment(int serial);
  void keep_pcm(const SoundBufferState& b);

  uint32_t start_tick_;
  BufferBytes bytes_;
  double last_ms_ = 0;
  double previous_ms_ = 0;  // when the step before the last one ended
  std::map<int, SoundBufferState> seen_;
  std::vector<Segment> segments_;
  std::map<int, Pcm> pcm_;
};

}  // namespace bench
