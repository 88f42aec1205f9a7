#include "host/script/sound_mix.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace bench {
namespace {

constexpr double kMasterGain = 0.7;
// Beyond this the mix would be a mistake in the script, not a cockpit.
constexpr double kMaxMs = 10 * 60 * 1000;

double gain_of(int32_t volume) {
  // Attenuation in hundredths of a decibel, 0 full and -10000 silent.
  if (volume <= -10000) return 0.0;
  if (volume >= 0) return 1.0;
  return std::pow(10.0, double(volume) / 2000.0);
}

// 8-bit unsigned or 16-bit signed PCM, any channel count, to mono floats;
// nothing for a format the sound device would not have taken either.
std::vector<float> decode(const plat_wave_format& f, const std::vector<uint8_t>& bytes) {
  int channels = f.channels, bits = f.bits_per_sample;
  if (channels < 1 || channels > 8 || (bits != 8 && bits != 16) || f.samples_per_sec < 1000 ||
      f.samples_per_sec > 192000)
    return {};
  size_t frame = size_t(channels) * size_t(bits / 8);
  std::vector<float> out(bytes.size() / frame);
  for (size_t i = 0; i < out.size(); ++i) {
    double sum = 0;
    for (int ch = 0; ch < channels; ++ch) {
      const uint8_t* p = &bytes[i * frame + size_t(ch) * size_t(bits / 8)];
      sum += bits == 8 ? (double(p[0]) - 128.0) / 128.0
                       : double(int16_t(uint16_t(p[0] | (p[1] << 8)))) / 32768.0;
    }
    out[i] = float(sum / channels);
  }
  return out;
}

}  // namespace

SoundMix::SoundMix(uint32_t start_tick, BufferBytes bytes)
    : start_tick_(start_tick), bytes_(std::move(bytes)) {}

SoundMix::Segment* SoundMix::open_segment(int serial) {
  for (auto& s : segments_)
    if (s.serial == serial && s.end_ms < 0) return &s;
  return nullptr;
}

void SoundMix::keep_pcm(const SoundBufferState& b) {
  if (pcm_.count(b.serial)) return;
  Pcm p;
  p.format = b.format;
  if (bytes_) p.samples = decode(b.format, bytes_(b.serial));
  pcm_[b.serial] = std::move(p);
}

void SoundMix::sample(uint32_t tick, const std::vector<SoundBufferState>& buffers) {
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

std::vector<int16_t> SoundMix::mix() const {
  size_t frames = size_t(std::min(last_ms_, kMaxMs) * kRate / 1000.0) + kRate / 2;
  std::vector<float> sum(frames, 0.0f);
  for (const Segment& s : segments_) {
    auto it = pcm_.find(s.serial);
    if (it == pcm_.end() || it->second.samples.empty() || s.gain <= 0) continue;
    const Pcm& p = it->second;
    double src_rate = p.format.samples_per_sec;
    double length_ms = 1000.0 * double(p.samples.size()) / src_rate;
    double end = s.end_ms < 0 ? last_ms_ + 500.0 : s.end_ms;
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
      sum[i] += float(s.gain * (p.samples[a] * (1.0 - frac) + p.samples[b] * frac));
    }
  }
  std::vector<int16_t> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    // Headroom for sounds that play together; what still overflows is clipped.
    double c = std::clamp(double(sum[i]) * kMasterGain, -1.0, 1.0);
    out[i] = int16_t(std::lround(c * 32767.0));
  }
  return out;
}

bool SoundMix::write_wav(const std::string& path) const {
  std::vector<int16_t> samples = mix();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    out.put(char(v & 0xFF));
    out.put(char(v >> 8));
  };
  uint32_t data_bytes = uint32_t(samples.size() * 2);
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
  for (int16_t v : samples) u16(uint16_t(v));
  return bool(out);
}

}  // namespace bench
