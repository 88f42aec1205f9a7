// The portable sound device: buffers that keep the state a real device would
// have (play, loop, position, volume) and move with the bench's clock, so a
// scenario can ask what is playing without any audio output.
//
// Acceptance follows the device the Windows build meets: the same formats,
// sizes, volumes and positions are refused.
#include <cstdio>
#include <cstring>

#include "platform/portable/control.h"
#include "platform/portable/faults.h"
#include "platform/portable/state.h"

namespace portable {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr uint32_t kMinBytes = 4;
constexpr uint32_t kMaxBytes = 0x0FFFFFFF;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;

// Buffer number n of the process is handle 2n, device n is 2n + 1: never 0,
// never reused, and a device's handle is never taken for a buffer's.
constexpr uintptr_t kLastNumber = (UINTPTR_MAX - 1) / 2;

uintptr_t number_of(const void* handle, uintptr_t kind) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  return v != 0 && (v & 1) == kind ? v / 2 : 0;
}

SoundBuffer* live(plat_sound_buffer* handle) {
  State& s = state();
  uintptr_t n = number_of(handle, 0);
  // Before this session (held across a reset) or never handed out: refused.
  if (n <= s.buffers_before_session || n - s.buffers_before_session > s.buffers.size())
    return nullptr;
  SoundBuffer* b = s.buffers[n - s.buffers_before_session - 1].get();
  if (!b->released) return b;
  // Refused all the same; counted, since on a real device the handle would
  // point at freed memory.
  ++s.stale_sound_calls;
  return nullptr;
}

bool live(plat_sound_device* handle) {
  uintptr_t n = number_of(handle, 1);
  return n != 0 && state().devices.count(n) != 0;
}

// Every buffer record in the process and its sample bytes, wherever it is
// kept: what platctl_sound_records_held reports.
uint32_t records_held = 0;
uint64_t bytes_held = 0;

bool format_accepted(const plat_wave_format& f) {
  if (f.format_tag != kFormatPcm && f.format_tag != kFormatFloat) return false;
  if (f.channels == 0 || f.samples_per_sec == 0) return false;
  bool bits_ok = f.format_tag == kFormatPcm ? (f.bits_per_sample == 8 || f.bits_per_sample == 16 ||
                                               f.bits_per_sample == 24 || f.bits_per_sample == 32)
                                            : (f.bits_per_sample == 32 || f.bits_per_sample == 64);
  return bits_ok && f.block_align == f.channels * f.bits_per_sample / 8;
}

}  // namespace

SoundBuffer::SoundBuffer(uint32_t bytes) : data(bytes, 0) {
  ++records_held;
  bytes_held += data.size();
}

SoundBuffer::~SoundBuffer() {
  --records_held;
  bytes_held -= data.size();
}

void advance_sounds(uint32_t ms) {
  for (SoundBuffer* b : state().live_buffers) {
    if (!b->playing || b->length == 0) continue;
    uint64_t thousandths = uint64_t(ms) * b->format.samples_per_sec + b->block_fraction;
    b->block_fraction = thousandths % 1000;
    uint64_t bytes = (thousandths / 1000) * b->format.block_align;
    uint64_t end = uint64_t(b->position) + bytes;
    if (end < b->length) {
      b->position = uint32_t(end);
    } else if (b->looping) {
      b->position = uint32_t(end % b->length);
    } else {
      // A one-shot buffer that reaches its end stops and rewinds.
      b->playing = false;
      b->position = 0;
      b->block_fraction = 0;
    }
  }
}

void retire_sounds() {
  State& s = state();
  s.buffers_before_session += s.buffers.size();
  s.live_buffers.clear();
  s.buffers.clear();
  s.stale_sound_calls = 0;
  s.devices.clear();
}

}  // namespace portable

using namespace portable;

PLATFORM_API int plat_sound_open(void* /*window*/, plat_sound_device** out) {
  Guard g(lock());
  if (!out) return 0;
  *out = nullptr;
  State& s = state();
  // A process that used up every number has no device left to open.
  if (!s.sound_available || s.devices_issued == kLastNumber) return 0;
  uintptr_t n = ++s.devices_issued;
  s.devices.insert(n);
  *out = reinterpret_cast<plat_sound_device*>(2 * n + 1);
  return 1;
}

PLATFORM_API void plat_sound_close(plat_sound_device* device) {
  Guard g(lock());
  if (live(device)) state().devices.erase(number_of(device, 1));
}

PLATFORM_API int plat_sound_create_buffer(plat_sound_device* device, const plat_wave_format* format,
                                          uint32_t bytes, uint32_t flags, plat_sound_buffer** out) {
  Guard g(lock());
  if (!out) return 0;
  *out = nullptr;
  if (!live(device) || !format || !format_accepted(*format)) return 0;
  if (bytes < kMinBytes || bytes > kMaxBytes) return 0;
  if (fault_now(kFaultSoundBuffer)) return 0;
  State& s = state();
  // Refused like a device out of memory once every number is used.
  if (s.buffers_before_session + s.buffers.size() == kLastNumber) return 0;
  // The device keeps whole blocks: a partial last block is rounded up.
  uint32_t align = format->block_align;
  auto b = std::make_unique<SoundBuffer>((bytes + align - 1) / align * align);
  b->serial = int(s.buffers.size()) + 1;
  if (s.pending_is_resource) {
    int k = ++s.buffers_from_resource[s.pending_resource];
    platctl_set_sound_source(*b,
                             (s.pending_source + (k == 1 ? "" : "#" + std::to_string(k))).c_str());
  } else {
    platctl_set_sound_source(*b, s.pending_source.c_str());
  }
  b->format = *format;
  b->length = uint32_t(b->data.size());
  b->flags = flags;
  *out = reinterpret_cast<plat_sound_buffer*>(2 * (s.buffers_before_session + b->serial));
  s.live_buffers.insert(b.get());
  s.buffers.push_back(std::move(b));
  return 1;
}

PLATFORM_API int plat_sound_fill(plat_sound_buffer* buffer, const void* data, uint32_t bytes) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b || (!data && bytes) || bytes > b->length) return 0;
  if (fault_now(kFaultSoundLock)) return 0;
  if (bytes) memcpy(b->data.data(), data, bytes);
  return 1;
}

PLATFORM_API int plat_sound_play(plat_sound_buffer* buffer, int loop) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b) return 0;
  // Playing again keeps the position; only the loop setting changes.
  b->playing = true;
  b->looping = loop != 0;
  ++b->plays;
  return 1;
}

PLATFORM_API int plat_sound_stop(plat_sound_buffer* buffer) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b) return 0;
  b->playing = false;
  return 1;
}

PLATFORM_API int plat_sound_set_position(plat_sound_buffer* buffer, uint32_t position) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b) return 0;
  // The device wraps a position past the end and keeps it on a block boundary.
  position %= b->length;
  b->position = position - position % b->format.block_align;
  b->block_fraction = 0;
  return 1;
}

PLATFORM_API int plat_sound_set_volume(plat_sound_buffer* buffer, int32_t attenuation) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b || !(b->flags & PLAT_SOUND_CTRL_VOLUME)) return 0;
  if (attenuation > 0 || attenuation < -10000) return 0;
  b->volume = attenuation;
  return 1;
}

PLATFORM_API void plat_sound_release(plat_sound_buffer* buffer) {
  Guard g(lock());
  SoundBuffer* b = live(buffer);
  if (!b) return;
  // The record stays, for the bench to read, until the next reset.
  b->released = true;
  b->playing = false;
  state().live_buffers.erase(b);
}

// ---- control.h ----------------------------------------------------------------------

PLATFORM_API void platctl_set_sound_device_available(int available) {
  Guard g(lock());
  state().sound_available = available != 0;
}

PLATFORM_API int platctl_sound_devices_open() {
  Guard g(lock());
  return int(state().devices.size());
}

PLATFORM_API int platctl_sound_stale_calls() {
  Guard g(lock());
  return state().stale_sound_calls;
}

PLATFORM_API uint32_t platctl_sound_buffer_count() {
  Guard g(lock());
  return uint32_t(state().buffers.size());
}

PLATFORM_API int platctl_sound_buffer(int serial, platctl_sound_buffer_state* out) {
  Guard g(lock());
  const auto& all = state().buffers;
  if (!out || serial < 1 || size_t(serial) > all.size()) return 0;
  *out = *all[size_t(serial) - 1];
  return 1;
}

PLATFORM_API const void* platctl_sound_buffer_data(int serial, uint32_t* length) {
  Guard g(lock());
  const auto& all = state().buffers;
  if (serial < 1 || size_t(serial) > all.size()) return nullptr;
  const SoundBuffer& b = *all[size_t(serial) - 1];
  if (length) *length = b.length;
  return b.data.data();
}

PLATFORM_API uint32_t platctl_sound_records_held(uint64_t* bytes) {
  Guard g(lock());
  if (bytes) *bytes = bytes_held;
  return records_held;
}
