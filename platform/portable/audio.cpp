// Decoding to 16-bit PCM with libsndfile: the source format record and data
// are wrapped in a WAV image in memory, which libsndfile reads like a file.
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/faults.h"

using portable::fault_now;
using portable::kFaultAlloc;

namespace {

// The WAV bytes and the read position that the callbacks below share through their user pointer.
struct Image {
  std::vector<uint8_t> bytes;
  sf_count_t at = 0;
};

// Stores the value low byte first, as RIFF sizes are: 18 becomes 12 00 00 00 in hex.
void set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

sf_count_t image_length(void* user) { return sf_count_t(static_cast<Image*>(user)->bytes.size()); }

sf_count_t image_seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<Image*>(user);
  sf_count_t base = whence == SEEK_SET   ? 0
                    : whence == SEEK_CUR ? m->at
                                         : sf_count_t(m->bytes.size());
  // The end itself is a valid position; a target outside the image returns -1 and leaves the
  // position as it was.
  sf_count_t to = base + offset;
  if (to < 0 || to > sf_count_t(m->bytes.size())) return -1;
  m->at = to;
  return to;
}

sf_count_t image_read(void* out, sf_count_t count, void* user) {
  auto* m = static_cast<Image*>(user);
  sf_count_t left = sf_count_t(m->bytes.size()) - m->at;
  if (count > left) count = left;
  if (count <= 0) return 0;
  memcpy(out, m->bytes.data() + m->at, size_t(count));
  m->at += count;
  return count;
}

sf_count_t image_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t image_tell(void* user) { return static_cast<Image*>(user)->at; }

}  // namespace

PLATFORM_API int plat_audio_to_pcm16(const void* source_format, uint32_t format_bytes,
                                     const void* data, uint32_t bytes, plat_wave_format* pcm_format,
                                     void** pcm, uint32_t* pcm_bytes) {
  // The outputs are cleared ahead of the checks, so a refused call still leaves a null pointer and
  // a zero size.
  if (pcm) *pcm = nullptr;
  if (pcm_bytes) *pcm_bytes = 0;
  if (!source_format || !data || !bytes || !pcm_format || !pcm || !pcm_bytes) return 0;
  if (format_bytes < sizeof(plat_wave_format)) return 0;
  plat_wave_format source;
  memcpy(&source, source_format, sizeof source);
  // The codec data named by extra_size must be there.
  const uint64_t record = uint64_t(sizeof source) + source.extra_size;
  if (record > format_bytes || source.channels == 0) return 0;

  Image image;
  const uint32_t fmt_size = uint32_t(record);
  // Counts everything after the 8-byte RIFF header, with odd chunks padded to even. An 18-byte
  // format and 5 data bytes give 4 + 8 + 18 + 8 + 5 + 1 = 44; the data then starts at 46 and the
  // image is 52 bytes long.
  const uint32_t riff_size = 4 + 8 + fmt_size + (fmt_size & 1) + 8 + bytes + (bytes & 1);
  // The sum is 32-bit, so one that wrapped shows up as smaller than the data alone.
  if (riff_size < bytes || riff_size > 0xFFFFFFF0u) return 0;  // would not fit a RIFF size
  const size_t data_at = 20 + fmt_size + (fmt_size & 1) + 8;
  image.bytes.assign(data_at + bytes + (bytes & 1), 0);
  uint8_t* p = image.bytes.data();
  memcpy(p, "RIFF", 4);
  set32(p + 4, riff_size);
  memcpy(p + 8, "WAVEfmt ", 8);
  set32(p + 16, fmt_size);
  memcpy(p + 20, source_format, fmt_size);
  memcpy(p + data_at - 8, "data", 4);
  set32(p + data_at - 4, bytes);
  memcpy(p + data_at, data, bytes);

  SF_VIRTUAL_IO io{image_length, image_seek, image_read, image_write, image_tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &image);
  if (!file) return 0;
  // The result's header is filled from the source record, so the decoder must agree with it on
  // channels and rate.
  bool ok = info.channels == source.channels &&
            uint32_t(info.samplerate) == source.samples_per_sec && info.frames > 0;
  const uint64_t out_bytes = ok ? uint64_t(info.frames) * uint64_t(info.channels) * 2 : 0;
  ok = ok && out_bytes <= 0xFFFFFFFFu;
  // The fault counter is consulted only once the size has passed, so rejected sound does not use
  // up a planned allocation failure.
  void* out = ok && !fault_now(kFaultAlloc) ? malloc(size_t(out_bytes)) : nullptr;
  sf_count_t frames = 0;
  if (out) frames = sf_readf_short(file, static_cast<short*>(out), info.frames);
  sf_close(file);
  // Fewer frames than announced are accepted, but none at all is a failure; free takes the null of
  // a failed allocation.
  if (!out || frames <= 0) {
    free(out);
    return 0;
  }
  // Bytes per frame: stereo gives 4, so 1000 frames actually read report 4000 bytes, whatever size
  // was allocated.
  const uint16_t align = uint16_t(source.channels * 2);
  *pcm_format = {
      1, source.channels, source.samples_per_sec, align * source.samples_per_sec, align, 16, 0};
  *pcm = out;
  *pcm_bytes = uint32_t(uint64_t(frames) * align);
  return 1;
}

PLATFORM_API void plat_audio_free(void* pcm) { free(pcm); }
