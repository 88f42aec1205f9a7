// Decoding to 16-bit PCM through the audio compression manager: one stream
// from the source format to PCM, sized for the whole source, converted in one
// call.
#include <cstdlib>
#include <cstring>

// windows.h first: the other system headers build on it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <mmreg.h>
#include <msacm.h>
// clang-format on

#include "platform/platform.h"

PLATFORM_API int plat_audio_to_pcm16(const void* source_format, uint32_t format_bytes,
                                     const void* data, uint32_t bytes, plat_wave_format* pcm_format,
                                     void** pcm, uint32_t* pcm_bytes) {
  if (pcm) *pcm = nullptr;
  if (pcm_bytes) *pcm_bytes = 0;
  if (!source_format || !data || !bytes || !pcm_format || !pcm || !pcm_bytes) return 0;
  if (format_bytes < sizeof(WAVEFORMATEX)) return 0;
  // The codec reads extra_size bytes after the record: they must be there.
  WAVEFORMATEX source;
  memcpy(&source, source_format, sizeof source);
  if (uint64_t(sizeof source) + source.cbSize > format_bytes) return 0;

  WAVEFORMATEX target{};
  target.wFormatTag = WAVE_FORMAT_PCM;
  target.nChannels = source.nChannels;
  target.nSamplesPerSec = source.nSamplesPerSec;
  target.wBitsPerSample = 16;
  target.nBlockAlign = WORD(target.nChannels * 2);
  target.nAvgBytesPerSec = target.nBlockAlign * target.nSamplesPerSec;

  HACMSTREAM stream = nullptr;
  auto* from = reinterpret_cast<WAVEFORMATEX*>(const_cast<void*>(source_format));
  if (acmStreamOpen(&stream, nullptr, from, &target, nullptr, 0, 0, 0) != 0) return 0;
  DWORD room = 0;
  if (acmStreamSize(stream, bytes, &room, ACM_STREAMSIZEF_SOURCE) != 0 || room == 0) {
    acmStreamClose(stream, 0);
    return 0;
  }
  auto* out = static_cast<uint8_t*>(malloc(room));
  if (!out) {
    acmStreamClose(stream, 0);
    return 0;
  }
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = static_cast<LPBYTE>(const_cast<void*>(data));
  header.cbSrcLength = bytes;
  header.pbDst = out;
  header.cbDstLength = room;
  bool ok = acmStreamPrepareHeader(stream, &header, 0) == 0;
  if (ok) {
    ok = acmStreamConvert(stream, &header, 0) == 0;
    DWORD produced = header.cbDstLengthUsed;
    header.cbSrcLength = bytes;  // unprepare wants the lengths it prepared
    ok = acmStreamUnprepareHeader(stream, &header, 0) == 0 && ok;
    *pcm_bytes = produced;
  }
  acmStreamClose(stream, 0);
  if (!ok || *pcm_bytes == 0 || *pcm_bytes > room) {
    free(out);
    *pcm_bytes = 0;
    return 0;
  }
  memcpy(pcm_format, &target, sizeof *pcm_format);
  *pcm = out;
  return 1;
}

PLATFORM_API void plat_audio_free(void* pcm) { free(pcm); }
