/*
 * Implements the DirectSound device and buffer objects handed to modules, over an optional real
 * device. A DeviceProxy creates or duplicates buffers, adding one record to World's buffers and
 * one to block_fractions; the BufferProxy keeps that shared index and reads its state through it.
 * Calls go to the real object when there is one, otherwise storage_ serves as the sound memory.
 * Cursor, status and volume queries are answered from the World record in both cases. Playback
 * time moves only through World::advance_sounds, which visits the buffers still in live_buffers.
 */
#include "host/win32_env/sound_proxy.h"

#include <mmreg.h>

#include <algorithm>
#include <cstring>

namespace bench::win32 {

namespace {

// The bench's own state answers every query that depends on playback timing
// (cursor, status, volume), so a reading never depends on how fast the real
// mixer ran: the real device only has to accept the calls.

}  // namespace

bool buffer_accepted(const WAVEFORMATEX* f, DWORD bytes) {
  if (!f || bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return false;
  if (f->wFormatTag != WAVE_FORMAT_PCM && f->wFormatTag != WAVE_FORMAT_IEEE_FLOAT) return false;
  if (f->nChannels == 0 || f->nSamplesPerSec == 0) return false;
  const WORD bits = f->wBitsPerSample;
  bool bits_ok = f->wFormatTag == WAVE_FORMAT_PCM
                     ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                     : (bits == 32 || bits == 64);
  // Frames must be tightly packed: 16-bit stereo needs 2 * 16 / 8 = 4 bytes per block. This also
  // guarantees a nonzero block size, which later divisions by it rely on.
  return bits_ok && f->nBlockAlign == f->nChannels * bits / 8;
}

// Moves each playing buffer forward by whole blocks and carries the remainder to the next call, so
// many short steps add up to the same distance as one long step. At 11025 Hz, 10 ms gives 110250
// thousandths of a block: 110 blocks now and 250 carried, which makes one extra block on the
// fourth call.
void World::advance_sounds(uint32_t ms) {
  for (BufferProxy* proxy : live_buffers) {
    SoundBufferState& b = buffers[proxy->index()];
    uint32_t& fraction = block_fractions[proxy->index()];
    if (!b.playing || b.length == 0) continue;
    // The product is taken in 64 bits because milliseconds times sample rate can exceed 32 bits.
    uint64_t thousandths = uint64_t(ms) * b.format.samples_per_sec + fraction;
    fraction = uint32_t(thousandths % 1000);
    uint64_t bytes = (thousandths / 1000) * b.format.block_align;
    uint64_t end = uint64_t(b.position) + bytes;
    if (end < b.length) {
      b.position = uint32_t(end);
    } else if (b.looping) {
      // The modulo covers a step longer than one lap: an end of 2300 in a buffer of 1000 bytes
      // lands at 300.
      b.position = uint32_t(end % b.length);
    } else {
      // A one-shot buffer that reaches its end stops and rewinds.
      b.playing = false;
      b.position = 0;
      // The leftover part of a block belongs to the finished run; kept, it would shift the next
      // one.
      fraction = 0;
    }
  }
}

// The new proxy starts with one reference, which belongs to the caller. It also takes over the
// caller's reference to the real device, which RealDevice releases at the end.
HRESULT create_device_proxy(const std::shared_ptr<World>& world, IDirectSound* real,
                            IDirectSound** out) {
  *out = new DeviceProxy(world, real);
  return DS_OK;
}

// ---- device ------------------------------------------------------------------

DeviceProxy::DeviceProxy(std::shared_ptr<World> world, IDirectSound* real)
    : world_(std::move(world)), real_(std::make_shared<RealDevice>()) {
  real_->device = real;
  // This counts device proxies, not real devices: it drops when the proxy dies, even if surviving
  // buffers still hold the real device open.
  ++world_->devices_open;
}

DeviceProxy::~DeviceProxy() { --world_->devices_open; }

HRESULT DeviceProxy::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirectSound)) {
    *out = static_cast<IDirectSound*>(this);
    AddRef();
    return S_OK;
  }
  // Anything else would hand out the real object unwatched.
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DeviceProxy::AddRef() { return ++refs_; }

ULONG DeviceProxy::Release() {
  // The count is copied first because refs_ is gone once the object deletes itself.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT DeviceProxy::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out,
                                       IUnknown* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  // Both sizes of the descriptor are valid: DSBUFFERDESC1 is the older, shorter layout without the
  // 3D algorithm field, which is not read here.
  if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != sizeof(DSBUFFERDESC1)))
    return DSERR_INVALIDPARAM;
  // Static playback buffers are all the modules make.
  if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) ||
      !buffer_accepted(desc->lpwfxFormat, desc->dwBufferBytes))
    return DSERR_INVALIDPARAM;
  // The device keeps whole blocks: a partial last block is rounded up.
  const DWORD align = desc->lpwfxFormat->nBlockAlign;
  // With 4-byte blocks, 1001 bytes become (1001 + 3) / 4 * 4 = 1004. The division is sound because
  // buffer_accepted has already ruled out a zero block size.
  const DWORD length = (desc->dwBufferBytes + align - 1) / align * align;

  IDirectSoundBuffer* real_buffer = nullptr;
  std::vector<uint8_t> storage;
  if (real()) {
    // The real buffer comes first, so a refusal returns before any record is added or a source is
    // taken from the world.
    HRESULT hr = real()->CreateSoundBuffer(desc, &real_buffer, nullptr);
    if (FAILED(hr)) return hr;
  } else {
    storage.assign(length, 0);
  }

  SoundBufferState s;
  // Serials count from 1 in creation order, so a buffer's serial is its index plus one.
  s.serial = int(world_->buffers.size()) + 1;
  platctl_set_sound_source(s, world_->take_source().c_str());
  // Only the leading bytes that fit the record's format are copied; an extension after the
  // caller's structure is dropped.
  std::memcpy(&s.format, desc->lpwfxFormat, sizeof(s.format));
  s.length = length;
  s.flags = desc->dwFlags;
  world_->buffers.push_back(s);
  // Both vectors must grow together, since one index addresses the state and its block fraction.
  world_->block_fractions.push_back(0);
  *out =
      new BufferProxy(world_, real_, real_buffer, world_->buffers.size() - 1, std::move(storage));
  return DS_OK;
}

HRESULT DeviceProxy::GetCaps(LPDSCAPS caps) {
  if (real()) return real()->GetCaps(caps);
  if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
  // Everything after dwSize is cleared, so capability fields not set below read as zero and the
  // caller's size survives.
  std::memset(reinterpret_cast<char*>(caps) + sizeof(caps->dwSize), 0,
              sizeof(DSCAPS) - sizeof(caps->dwSize));
  caps->dwFlags = DSCAPS_EMULDRIVER | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                  DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
  caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
  caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
  return DS_OK;
}

HRESULT DeviceProxy::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER out) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  auto* source = static_cast<BufferProxy*>(original);
  // The pointer is looked up before it is dereferenced, so a buffer that is foreign or already
  // destroyed is refused rather than read.
  if (!original || !world_->live_buffers.count(source)) return DSERR_INVALIDPARAM;
  if (real() && !source->real()) return DSERR_INVALIDCALL;  // from a recording device
  IDirectSoundBuffer* real_buffer = nullptr;
  if (real()) {
    HRESULT hr = real()->DuplicateSoundBuffer(source->real(), &real_buffer);
    if (FAILED(hr)) return hr;
  }
  SoundBufferState s;
  // This reference points into the vector that push_back below may reallocate, so everything
  // needed from it is copied into s first.
  const SoundBufferState& from = world_->buffers[source->index()];
  s.serial = int(world_->buffers.size()) + 1;
  platctl_set_sound_source(s, from.source);
  s.format = from.format;
  s.length = from.length;
  s.flags = from.flags;
  // Volume carries over to the duplicate, while position and the playing and looping flags are not
  // copied: the two buffers play independently.
  s.volume = from.volume;
  world_->buffers.push_back(s);
  world_->block_fractions.push_back(0);
  *out = new BufferProxy(world_, real_, real_buffer, world_->buffers.size() - 1,
                         real_buffer ? std::vector<uint8_t>() : source->storage());
  return DS_OK;
}

HRESULT DeviceProxy::SetCooperativeLevel(HWND window, DWORD level) {
  // The simulated windows are not real ones; the real device gets a window
  // that exists, so it accepts the call the module made for the simulator.
  HWND real_window = world_->is_sim_window(window) ? GetDesktopWindow() : window;
  HRESULT hr = DS_OK;
  // Without a real device only the level's range is checked; the window plays no part.
  if (real())
    hr = real()->SetCooperativeLevel(real_window, level);
  else if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
    hr = DSERR_INVALIDPARAM;
  return hr;
}

HRESULT DeviceProxy::Compact() { return real() ? real()->Compact() : DS_OK; }

HRESULT DeviceProxy::GetSpeakerConfig(LPDWORD config) {
  if (real()) return real()->GetSpeakerConfig(config);
  if (!config) return DSERR_INVALIDPARAM;
  *config = DSSPEAKER_STEREO;
  return DS_OK;
}

HRESULT DeviceProxy::SetSpeakerConfig(DWORD config) {
  return real() ? real()->SetSpeakerConfig(config) : DS_OK;
}

HRESULT DeviceProxy::Initialize(LPCGUID guid) {
  return real() ? real()->Initialize(guid) : DSERR_ALREADYINITIALIZED;
}

// ---- buffer ------------------------------------------------------------------

BufferProxy::BufferProxy(std::shared_ptr<World> world, std::shared_ptr<RealDevice> device,
                         IDirectSoundBuffer* real, size_t index, std::vector<uint8_t> storage)
    : world_(std::move(world)),
      device_(std::move(device)),
      real_(real),
      index_(index),
      storage_(std::move(storage)) {
  // Registration makes the buffer visible to advance_sounds and acceptable to
  // DuplicateSoundBuffer.
  world_->live_buffers.insert(this);
}

BufferProxy::~BufferProxy() {
  // Only the live entry goes. The record in World stays, so the indexes of other buffers remain
  // valid.
  world_->live_buffers.erase(this);
  // The real buffer is released here, before the device_ member is destroyed and possibly releases
  // the real device with it.
  if (real_) real_->Release();
}

HRESULT BufferProxy::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirectSoundBuffer)) {
    *out = static_cast<IDirectSoundBuffer*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG BufferProxy::AddRef() { return ++refs_; }

ULONG BufferProxy::Release() {
  ULONG left = --refs_;
  if (left == 0) {
    // The record outlives the proxy, so it is marked stopped and released while the index is still
    // at hand.
    state().playing = false;
    state().released = true;
    delete this;
  }
  return left;
}

HRESULT BufferProxy::GetCaps(LPDSBCAPS caps) {
  if (real_) return real_->GetCaps(caps);
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  caps->dwFlags = state().flags | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = state().length;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

// The world's position is reported even when a real buffer exists, and play and write cursors are
// the same value. Only a call with both pointers null is refused.
HRESULT BufferProxy::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  if (!play && !write) return DSERR_INVALIDPARAM;
  if (play) *play = state().position;
  if (write) *write = state().position;
  return DS_OK;
}

HRESULT BufferProxy::GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) {
  if (real_) return real_->GetFormat(format, size, written);
  const DWORD need = sizeof(WAVEFORMATEX);
  // A null format asks only for the size, which then needs somewhere to go.
  if (!format) {
    if (!written) return DSERR_INVALIDPARAM;
    *written = need;
    return DS_OK;
  }
  if (size < need) return DSERR_INVALIDPARAM;
  std::memcpy(format, &state().format, need);
  format->cbSize = 0;  // the extra bytes were not kept
  if (written) *written = need;
  return DS_OK;
}

HRESULT BufferProxy::GetVolume(LPLONG volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  // As in SetVolume, the control flag from creation decides first, so a buffer made without volume
  // control refuses in both backends.
  if (!(state().flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = state().volume;
  return DS_OK;
}

HRESULT BufferProxy::GetPan(LPLONG pan) {
  if (real_) return real_->GetPan(pan);
  if (!pan) return DSERR_INVALIDPARAM;
  if (!(state().flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = pan_;
  return DS_OK;
}

HRESULT BufferProxy::GetFrequency(LPDWORD frequency) {
  if (real_) return real_->GetFrequency(frequency);
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(state().flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = frequency_ ? frequency_ : state().format.samples_per_sec;
  return DS_OK;
}

HRESULT BufferProxy::GetStatus(LPDWORD status) {
  if (!status) return DSERR_INVALIDPARAM;
  *status = 0;
  if (state().playing) *status |= DSBSTATUS_PLAYING | (state().looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT BufferProxy::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }

// Hands out pointers straight into storage_, in two parts when the range runs past the end. In a
// buffer of 1000 bytes, offset 900 with 300 bytes gives 100 bytes at 900 and 200 bytes at the
// start.
HRESULT BufferProxy::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                          LPDWORD bytes2, DWORD flags) {
  if (real_) return real_->Lock(offset, bytes, ptr1, bytes1, ptr2, bytes2, flags);
  const DWORD length = DWORD(storage_.size());
  if (!ptr1 || !bytes1 || length == 0) return DSERR_INVALIDPARAM;
  // The flags replace the caller's offset and size, so the range check has to come after them.
  if (flags & DSBLOCK_FROMWRITECURSOR) offset = state().position;
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = length;
  // Capping bytes at the length keeps the wrapped part from overlapping the first, and offset
  // below length keeps the subtraction from underflowing.
  if (offset >= length || bytes == 0 || bytes > length) return DSERR_INVALIDPARAM;
  DWORD first = std::min(bytes, length - offset);
  *ptr1 = storage_.data() + offset;
  *bytes1 = first;
  if (ptr2) *ptr2 = bytes > first ? storage_.data() : nullptr;
  if (bytes2) *bytes2 = bytes > first ? bytes - first : 0;
  return DS_OK;
}

// Lock gave direct access, so there is nothing to copy back; only the ranges are checked. A null
// pointer passes, because Lock returns one for an absent second part.
HRESULT BufferProxy::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
  if (real_) return real_->Unlock(ptr1, bytes1, ptr2, bytes2);
  auto inside = [&](LPVOID p, DWORD n) {
    auto* b = static_cast<uint8_t*>(p);
    return !p || (b >= storage_.data() && b + n <= storage_.data() + storage_.size());
  };
  return inside(ptr1, bytes1) && inside(ptr2, bytes2) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT BufferProxy::Play(DWORD reserved1, DWORD priority, DWORD flags) {
  HRESULT hr = real_ ? real_->Play(reserved1, priority, flags) : DS_OK;
  // A refusal by the real buffer leaves the record unchanged, so the bench does not report a sound
  // that never started.
  if (FAILED(hr)) return hr;
  state().playing = true;
  state().looping = (flags & DSBPLAY_LOOPING) != 0;
  // Every accepted call counts, including one on a buffer already playing. The position is not
  // touched, so playback goes on from where it stood.
  ++state().plays;
  return hr;
}

HRESULT BufferProxy::SetCurrentPosition(DWORD position) {
  // A position past the end wraps, and stays on a block boundary.
  SoundBufferState& s = state();
  // With 1000 bytes and 4-byte blocks, 1007 wraps to 7 and is cut down to 4. Neither divisor can
  // be zero, as buffer_accepted checked the size and block at creation.
  position %= s.length;
  position -= position % s.format.block_align;
  HRESULT hr = real_ ? real_->SetCurrentPosition(position) : DS_OK;
  if (FAILED(hr)) return hr;
  s.position = position;
  // The part of a block carried by advance_sounds belonged to the old position.
  world_->block_fractions[index_] = 0;
  return hr;
}

HRESULT BufferProxy::SetFormat(LPCWAVEFORMATEX format) {
  // Only a primary buffer takes a new format.
  if (real_) return real_->SetFormat(format);
  return (state().flags & DSBCAPS_PRIMARYBUFFER) ? DS_OK : DSERR_INVALIDCALL;
}

HRESULT BufferProxy::SetVolume(LONG volume) {
  if (!(state().flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  HRESULT hr = real_ ? real_->SetVolume(volume) : DS_OK;
  // The record changes only on success, because GetVolume answers from it rather than from the
  // real buffer.
  if (SUCCEEDED(hr)) state().volume = volume;
  return hr;
}

HRESULT BufferProxy::SetPan(LONG pan) {
  if (real_) return real_->SetPan(pan);
  if (!(state().flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  pan_ = pan;
  return DS_OK;
}

HRESULT BufferProxy::SetFrequency(DWORD frequency) {
  if (real_) return real_->SetFrequency(frequency);
  if (!(state().flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency != DSBFREQUENCY_ORIGINAL &&
      (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  // DSBFREQUENCY_ORIGINAL is zero, and GetFrequency reads zero as the format's own sample rate, so
  // storing it undoes an earlier change.
  frequency_ = frequency;
  return DS_OK;
}

HRESULT BufferProxy::Stop() {
  HRESULT hr = real_ ? real_->Stop() : DS_OK;
  // The position and the carried fraction stay, so a later Play resumes at the same point.
  if (SUCCEEDED(hr)) state().playing = false;
  return hr;
}

HRESULT BufferProxy::Restore() { return real_ ? real_->Restore() : DS_OK; }

}  // namespace bench::win32
