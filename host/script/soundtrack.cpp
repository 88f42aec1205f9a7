// What the cockpit played, mixed into one WAV file: every sound buffer's PCM
// placed at the time it was played, for as long as it played (once through,
// or looping until it was stopped), at its volume, resampled to one format.
//
// The bench looks at the buffers after every script step, so a sound starts
// at the step that played it; a step that moved the clock (run, advance) is
// corrected by the buffer's play position.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "host/script/panel_command.h"
#include "host/script/script.h"
#if !defined(_WIN32)
#include "platform/portable/control.h"
#endif

namespace bench {
namespace {

constexpr int kRate = 44100;
constexpr double kMasterGain = 0.7;
// Beyond this the mix would be a mistake in the script, not a cockpit.
constexpr uint32_t kMaxMs = 10 * 60 * 1000;

struct Pcm {
  plat_wave_format format{};
  std::vector<uint8_t> bytes;
  // Mono samples in -1..1 at the source rate.
  std::vector<float> samples;
};

struct Segment {
  int serial = 0;
  double start_ms = 0;   // on the recording's clock
  double offset_ms = 0;  // into the sound where the segment starts
  double end_ms = -1;    // -1: still playing
  bool looping = false;
  double gain = 1.0;
};

double gain_of(int32_t volume) {
  // Attenuation in hundredths of a decibel, 0 full and -10000 silent.
  if (volume <= -10000) return 0.0;
  if (volume >= 0) return 1.0;
  return std::pow(10.0, double(volume) / 2000.0);
}

bool decode(Pcm& pcm) {
  const plat_wave_format& f = pcm.format;
  int channels = f.channels, bits = f.bits_per_sample;
  if (channels < 1 || channels > 8 || (bits != 8 && bits != 16) || f.samples_per_sec < 1000 ||
      f.samples_per_sec > 192000)
    return false;
  size_t frame = size_t(channels) * size_t(bits / 8);
  size_t frames = pcm.bytes.size() / frame;
  pcm.samples.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    double sum = 0;
    for (int ch = 0; ch < channels; ++ch) {
      const uint8_t* p = &pcm.bytes[i * frame + size_t(ch) * size_t(bits / 8)];
      sum += bits == 8 ? (double(p[0]) - 128.0) / 128.0
                       : double(int16_t(uint16_t(p[0] | (p[1] << 8)))) / 32768.0;
    }
    pcm.samples[i] = float(sum / channels);
  }
  return true;
}

class Recorder {
 public:
  explicit Recorder(uint32_t start_tick) : start_tick_(start_tick) {}

  void sample(uint32_t tick, const std::vector<SoundBufferState>& buffers) {
    double now = double(tick) - double(start_tick_);
    if (now < last_ms_) now = last_ms_;  // the clock set back: keep the mix in order
    last_ms_ = now;
    for (const SoundBufferState& b : buffers) {
      SoundBufferState before = seen_.count(b.serial) ? seen_[b.serial] : SoundBufferState{};
      Segment* open = open_segment(b.serial);
      bool restarted = b.plays > before.plays;
      bool playing = b.playing && !b.released;
      if (open &&
          (!playing || restarted || b.volume != before.volume || b.looping != before.looping)) {
        open->end_ms = now;
        if (playing && !restarted) {
          // Same play, new volume or loop flag: the sound goes on from there.
          Segment next = *open;
          next.offset_ms = open->offset_ms + (now - open->start_ms);
          next.start_ms = now;
          next.end_ms = -1;
          next.looping = b.looping;
          next.gain = gain_of(b.volume);
          segments_.push_back(next);
        }
        open = nullptr;
      }
      if ((restarted || (playing && !before.playing)) && !open_segment(b.serial)) {
        Segment seg;
        seg.serial = b.serial;
        seg.looping = b.looping;
        seg.gain = gain_of(b.volume);
        if (playing) {
          // A step that moved the clock moved the play cursor too: the sound
          // began that much earlier (from the start of its data).
          seg.start_ms = now;
          uint32_t per_sec = b.format.avg_bytes_per_sec;
          if (!b.looping && per_sec > 0 && b.position > 0)
            seg.start_ms = std::max(previous_ms_, now - 1000.0 * double(b.position) / per_sec);
        } else {
          // Played and over within the step: from the step's start, whole.
          seg.start_ms = previous_ms_;
          seg.end_ms = now;
        }
        segments_.push_back(seg);
        keep_pcm(b);
      }
      seen_[b.serial] = b;
    }
    previous_ms_ = now;
  }

  bool write(const std::string& path) {
    size_t frames = size_t(std::min(last_ms_, double(kMaxMs)) * kRate / 1000.0) + kRate / 2;
    std::vector<float> mix(frames, 0.0f);
    for (Segment& s : segments_) {
      auto it = pcm_.find(s.serial);
      if (it == pcm_.end() || it->second.samples.empty() || s.gain <= 0) continue;
      const Pcm& p = it->second;
      double src_rate = p.format.samples_per_sec;
      double length_ms = 1000.0 * double(p.samples.size()) / src_rate;
      double end = s.end_ms < 0 ? last_ms_ : s.end_ms;
      if (!s.looping) end = std::min(end, s.start_ms + (length_ms - s.offset_ms));
      size_t first = size_t(std::max(0.0, s.start_ms) * kRate / 1000.0);
      size_t last = std::min(frames, size_t(std::max(0.0, end) * kRate / 1000.0));
      for (size_t i = first; i < last; ++i) {
        double t_ms = s.offset_ms + (double(i) * 1000.0 / kRate - s.start_ms);
        if (s.looping) t_ms = std::fmod(t_ms, length_ms);
        double pos = t_ms * src_rate / 1000.0;
        if (pos < 0) continue;
        size_t a = size_t(pos);
        if (a >= p.samples.size()) continue;
        size_t b = s.looping ? (a + 1) % p.samples.size() : std::min(a + 1, p.samples.size() - 1);
        double frac = pos - double(a);
        mix[i] += float(s.gain * (p.samples[a] * (1.0 - frac) + p.samples[b] * frac));
      }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](uint16_t v) {
      out.put(char(v & 0xFF));
      out.put(char(v >> 8));
    };
    uint32_t data_bytes = uint32_t(frames * 2);
    out.write("RIFF", 4);
    u32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data_bytes);
    for (float v : mix) {
      // Headroom for sounds that play together; what still overflows is clipped.
      double c = std::clamp(double(v) * kMasterGain, -1.0, 1.0);
      u16(uint16_t(int16_t(std::lround(c * 32767.0))));
    }
    return bool(out);
  }

  size_t sounds_played() const { return segments_.size(); }

 private:
  Segment* open_segment(int serial) {
    for (auto& s : segments_)
      if (s.serial == serial && s.end_ms < 0) return &s;
    return nullptr;
  }

  void keep_pcm(const SoundBufferState& b) {
    if (pcm_.count(b.serial)) return;
    Pcm p;
    p.format = b.format;
#if !defined(_WIN32)
    uint32_t length = 0;
    const void* data = platctl_sound_buffer_data(b.serial, &length);
    if (data && length) {
      auto* bytes = static_cast<const uint8_t*>(data);
      p.bytes.assign(bytes, bytes + length);
    }
#endif
    if (!decode(p)) p.samples.clear();
    pcm_[b.serial] = std::move(p);
  }

  uint32_t start_tick_;
  double last_ms_ = 0;
  double previous_ms_ = 0;  // when the step before this one ended
  std::map<int, SoundBufferState> seen_;
  std::vector<Segment> segments_;
  std::map<int, Pcm> pcm_;
};

#if !defined(_WIN32)
// The recorder of each host, held by the host's step observer.
std::map<const Host*, std::weak_ptr<Recorder>>& recorders() {
  static std::map<const Host*, std::weak_ptr<Recorder>> map;
  return map;
}
#endif

void soundtrack(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() == 2 && w[1].text == "start") {
#if defined(_WIN32)
    // The Windows bench does not hold the buffers' bytes; the script runs
    // on, and logs, the same way there.
    std::cerr << "soundtrack skipped: this build cannot read the sound buffers\n";
#else
    auto rec = std::make_shared<Recorder>(c.host.aircraft().tick_count());
    Host* host = &c.host;
    Environment* env = &c.env;
    c.host.add_step_observer(
        [rec, host, env] { rec->sample(host->aircraft().tick_count(), env->sound_buffers()); });
    rec->sample(c.host.aircraft().tick_count(), c.env.sound_buffers());
    recorders()[&c.host] = rec;
#endif
    return;
  }
  if (w.size() == 3 && w[1].text == "write") {
    std::string file = c.path(w[2].text);
#if !defined(_WIN32)
    auto it = recorders().find(&c.host);
    std::shared_ptr<Recorder> rec = it == recorders().end() ? nullptr : it->second.lock();
    if (!rec) throw ScriptError("soundtrack write comes after soundtrack start");
    rec->sample(c.host.aircraft().tick_count(), c.env.sound_buffers());
    if (!rec->write(file)) throw ScriptError("cannot write " + w[2].text);
#endif
    return;
  }
  throw ScriptError("soundtrack start | soundtrack write FILE.wav");
}

}  // namespace

void register_soundtrack_command() { register_script_command("soundtrack", soundtrack); }

}  // namespace bench
