#include "turboprop/sound.h"

#include <cstring>
#include <new>

namespace tp {

plat_sound_device* sound_device = nullptr;

WavSound::~WavSound() {
  plat_audio_free(pcm_data);
  plat_sound_release(playback_buffer);
}

void open_sound_device() {
  sound_device = nullptr;
  // All three lookups run every time; the first found, in this order, wins.
  void* by_title = plat_find_window_titled(nullptr, "Microsoft Flight Simulator 2000");
  void* by_fs98 = plat_find_window("FS98MAIN");
  void* by_cfs = plat_find_window("MSCFSMAIN");
  void* window = by_title ? by_title : by_fs98 ? by_fs98 : by_cfs;
  if (!window) return;
  plat_sound_device* device = nullptr;
  if (!plat_sound_open(window, &device) || !device) return;
  sound_device = device;
}

void close_sound_device() {
  plat_sound_close(sound_device);
  sound_device = nullptr;
}

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint32_t kFormatHead = 16;  // the "fmt " fields before the extra size

// Reads exactly `bytes`, or fails.
bool read_exact(plat_riff* source, void* out, uint32_t bytes) {
  return bytes == 0 || plat_riff_read(source, out, int32_t(bytes)) == int32_t(bytes);
}

// The source's format record, its codec data and its whole blocks of samples.
struct Source {
  uint8_t* format = nullptr;  // 18 + extra_size bytes
  uint32_t format_bytes = 0;
  uint8_t* data = nullptr;
  uint32_t length = 0;
  ~Source() {
    delete[] format;
    delete[] data;
  }
};

bool read_source(plat_riff* riff, Source& src) {
  plat_riff_chunk wave{}, fmt{}, data{};
  if (!plat_riff_descend(riff, &wave, nullptr, plat_fourcc('W', 'A', 'V', 'E'), 1)) return false;
  if (wave.id != plat_fourcc('R', 'I', 'F', 'F') ||
      wave.form_type != plat_fourcc('W', 'A', 'V', 'E'))
    return false;
  if (!plat_riff_descend(riff, &fmt, &wave, plat_fourcc('f', 'm', 't', ' '), 0)) return false;
  plat_wave_format head{};
  if (!read_exact(riff, &head, kFormatHead)) return false;
  // A 16-byte chunk of another format has no extra size at all (and so no
  // codec data): the two bytes after it are the next chunk's.
  uint16_t extra = 0;
  if (head.format_tag != kFormatPcm && fmt.size >= kFormatHead + 2 &&
      !read_exact(riff, &extra, sizeof extra))
    return false;
  // Codec data must lie within its chunk too.
  if (extra != 0 && kFormatHead + 2u + extra > fmt.size) return false;
  head.extra_size = extra;
  src.format_bytes = uint32_t(sizeof head) + extra;
  src.format = new (std::nothrow) uint8_t[src.format_bytes];
  if (!src.format) return false;
  std::memcpy(src.format, &head, sizeof head);
  if (!read_exact(riff, src.format + sizeof head, extra)) return false;
  if (!plat_riff_ascend(riff, &fmt)) return false;
  if (!plat_riff_descend(riff, &data, &wave, plat_fourcc('d', 'a', 't', 'a'), 0)) return false;
  // No block size means no whole blocks; a chunk that claims more than the
  // source holds is refused before anything is allocated for it.
  if (head.block_align == 0) return false;
  uint32_t size = plat_riff_source_size(riff);
  if (data.data_offset > size || data.size > size - data.data_offset) return false;
  // Only whole blocks go to the decoder: a trailing partial block is dropped.
  src.length = head.block_align * (data.size / head.block_align);
  if (src.length == 0 || src.length > 0x7FFFFFFFu) return false;
  src.data = new (std::nothrow) uint8_t[src.length];
  return src.data && read_exact(riff, src.data, src.length);
}

// The buffer that plays the sound; none when the device refuses it or it
// cannot be filled.
plat_sound_buffer* make_playback_buffer(const WavSound& sound) {
  plat_sound_buffer* buffer = nullptr;
  if (!plat_sound_create_buffer(sound_device, &sound.pcm_format, sound.pcm_length,
                                kCalloutBufferFlags, &buffer) ||
      !buffer)
    return nullptr;
  if (!plat_sound_fill(buffer, sound.pcm_data, sound.pcm_length)) {
    plat_sound_release(buffer);
    return nullptr;
  }
  return buffer;
}

}  // namespace

int decode_wav(plat_riff* riff, WavSound& sound) {
  if (!riff) return 0;
  Source src;
  bool read = read_source(riff, src);
  plat_riff_close(riff);
  if (!read) return 0;
  plat_wave_format pcm_format{};
  void* pcm = nullptr;
  uint32_t pcm_bytes = 0;
  if (!plat_audio_to_pcm16(src.format, src.format_bytes, src.data, src.length, &pcm_format, &pcm,
                           &pcm_bytes))
    return 0;
  if (!pcm || pcm_bytes == 0) {
    plat_audio_free(pcm);
    return 0;
  }
  sound.pcm_data = static_cast<uint8_t*>(pcm);
  sound.pcm_length = pcm_bytes;
  sound.pcm_format = pcm_format;
  return 1;
}

WavSound* load_wav_sound(const char* path) {
  if (!path || !plat_file_exists(path)) return nullptr;
  if (!sound_device) return nullptr;
  WavSound* sound = new (std::nothrow) WavSound;
  if (!sound) return nullptr;
  sound->loaded = decode_wav(plat_riff_open_file(path), *sound);
  if (sound->loaded) sound->playback_buffer = make_playback_buffer(*sound);
  return sound;
}

void play_sound(WavSound* sound, int32_t volume, int loop) {
  if (!sound || !sound->loaded || !sound->playback_buffer) return;
  // The device refuses a volume above 0; the buffer then keeps its own.
  plat_sound_set_volume(sound->playback_buffer, volume);
  plat_sound_play(sound->playback_buffer, loop != 0);
}

void release_sound(WavSound* sound) { delete sound; }

}  // namespace tp
