#include "host/win32_env/sound_proxy.h"

#include <algorithm>
#include <cstring>

namespace bench::win32 {

namespace {

// The bench's own state answers every query that depends on playback timing
// (cursor, status, volume), so a reading never depends on how fast the real
// mixer ran: the real device only has to accept the calls.

bool valid_secondary(const DSBUFFERDESC& desc) {
  const WAVEFORMATEX* f = desc.lpwfxFormat;
  if (!f || desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX) return false;
  if (f->nChannels == 0 || f->nBlockAlign == 0) return false;
  if (f->nSamplesPerSec < DSBFREQUENCY_MIN || f->nSamplesPerSec > DSBFREQUENCY_MAX) return false;
  if (f->wFormatTag == WAVE_FORMAT_PCM) {
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8) return false;
  }
  return true;
}

}  // namespace

HRESULT create_device_proxy(const std::shared_ptr<World>& world, IDirectSound* real,
                            IDirectSound** out) {
  *out = new DeviceProxy(world, real);
  return DS_OK;
}

// ---- device ------------------------------------------------------------------

DeviceProxy::DeviceProxy(std::shared_ptr<World> world, IDirectSound* real)
    : world_(std::move(world)), real_(real) {
  ++world_->devices_open;
}

DeviceProxy::~DeviceProxy() {
  // The device takes its buffers with it; a module that still holds one
  // must not reach the freed real object through our proxy.
  for (BufferProxy* b : world_->live_buffers) b->orphan(this);
  if (real_) real_->Release();
  --world_->devices_open;
}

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
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT DeviceProxy::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out,
                                       IUnknown* outer) {
  if (!out) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != sizeof(DSBUFFERDESC1)))
    return DSERR_INVALIDPARAM;
  const bool primary = (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;

  IDirectSoundBuffer* real_buffer = nullptr;
  std::vector<uint8_t> storage;
  if (real_) {
    HRESULT hr = real_->CreateSoundBuffer(desc, &real_buffer, nullptr);
    if (FAILED(hr)) return hr;
  } else {
    if (primary ? (desc->lpwfxFormat || desc->dwBufferBytes) : !valid_secondary(*desc))
      return DSERR_INVALIDPARAM;
    storage.assign(primary ? 0 : desc->dwBufferBytes, 0);
  }

  SoundBufferState s;
  s.serial = int(world_->buffers.size()) + 1;
  s.source = world_->take_source();
  if (desc->lpwfxFormat) std::memcpy(&s.format, desc->lpwfxFormat, sizeof(s.format));
  s.length = desc->dwBufferBytes;
  s.flags = desc->dwFlags;
  world_->buffers.push_back(s);
  *out = new BufferProxy(world_, this, real_buffer, world_->buffers.size() - 1, std::move(storage));
  return DS_OK;
}

HRESULT DeviceProxy::GetCaps(LPDSCAPS caps) {
  if (real_) return real_->GetCaps(caps);
  if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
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
  if (!original || !world_->live_buffers.count(source) || source->orphaned())
    return DSERR_INVALIDPARAM;
  IDirectSoundBuffer* real_buffer = nullptr;
  if (real_) {
    HRESULT hr = real_->DuplicateSoundBuffer(source->real(), &real_buffer);
    if (FAILED(hr)) return hr;
  }
  SoundBufferState s;
  const SoundBufferState& from = world_->buffers[source->index()];
  s.serial = int(world_->buffers.size()) + 1;
  s.source = from.source;
  s.format = from.format;
  s.length = from.length;
  s.flags = from.flags;
  s.volume = from.volume;
  world_->buffers.push_back(s);
  *out = new BufferProxy(world_, this, real_buffer, world_->buffers.size() - 1, source->storage());
  return DS_OK;
}

HRESULT DeviceProxy::SetCooperativeLevel(HWND window, DWORD level) {
  // The simulated windows are not real ones; the real device gets a window
  // that exists, so it accepts the call the module made for the simulator.
  HWND real_window = world_->is_sim_window(window) ? GetDesktopWindow() : window;
  HRESULT hr = DS_OK;
  if (real_)
    hr = real_->SetCooperativeLevel(real_window, level);
  else if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
    hr = DSERR_INVALIDPARAM;
  return hr;
}

HRESULT DeviceProxy::Compact() { return real_ ? real_->Compact() : DS_OK; }

HRESULT DeviceProxy::GetSpeakerConfig(LPDWORD config) {
  if (real_) return real_->GetSpeakerConfig(config);
  if (!config) return DSERR_INVALIDPARAM;
  *config = DSSPEAKER_STEREO;
  return DS_OK;
}

HRESULT DeviceProxy::SetSpeakerConfig(DWORD config) {
  return real_ ? real_->SetSpeakerConfig(config) : DS_OK;
}

HRESULT DeviceProxy::Initialize(LPCGUID guid) {
  return real_ ? real_->Initialize(guid) : DSERR_ALREADYINITIALIZED;
}

// ---- buffer ------------------------------------------------------------------

BufferProxy::BufferProxy(std::shared_ptr<World> world, DeviceProxy* device,
                         IDirectSoundBuffer* real, size_t index, std::vector<uint8_t> storage)
    : world_(std::move(world)),
      device_(device),
      real_(real),
      index_(index),
      storage_(std::move(storage)) {
  world_->live_buffers.insert(this);
}

BufferProxy::~BufferProxy() {
  world_->live_buffers.erase(this);
  if (real_) real_->Release();
}

void BufferProxy::orphan(DeviceProxy* device) {
  if (device_ != device) return;
  device_ = nullptr;
  real_ = nullptr;  // freed with its device
  storage_.clear();
  state().playing = false;
  state().released = true;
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
    state().playing = false;
    state().released = true;
    delete this;
  }
  return left;
}

HRESULT BufferProxy::GetCaps(LPDSBCAPS caps) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->GetCaps(caps);
  if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
  caps->dwFlags = state().flags | DSBCAPS_LOCSOFTWARE;
  caps->dwBufferBytes = state().length;
  caps->dwUnlockTransferRate = 0;
  caps->dwPlayCpuOverhead = 0;
  return DS_OK;
}

HRESULT BufferProxy::GetCurrentPosition(LPDWORD play, LPDWORD write) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (!play && !write) return DSERR_INVALIDPARAM;
  if (play) *play = state().position;
  if (write) *write = state().position;
  return DS_OK;
}

HRESULT BufferProxy::GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->GetFormat(format, size, written);
  const DWORD need = sizeof(WAVEFORMATEX);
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
  if (orphaned()) return DSERR_INVALIDCALL;
  if (!volume) return DSERR_INVALIDPARAM;
  if (!(state().flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = state().volume;
  return DS_OK;
}

HRESULT BufferProxy::GetPan(LPLONG pan) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->GetPan(pan);
  if (!pan) return DSERR_INVALIDPARAM;
  if (!(state().flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = pan_;
  return DS_OK;
}

HRESULT BufferProxy::GetFrequency(LPDWORD frequency) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->GetFrequency(frequency);
  if (!frequency) return DSERR_INVALIDPARAM;
  if (!(state().flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  *frequency = frequency_ ? frequency_ : state().format.samples_per_sec;
  return DS_OK;
}

HRESULT BufferProxy::GetStatus(LPDWORD status) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (!status) return DSERR_INVALIDPARAM;
  *status = 0;
  if (state().playing) *status |= DSBSTATUS_PLAYING | (state().looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT BufferProxy::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }

HRESULT BufferProxy::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2,
                          LPDWORD bytes2, DWORD flags) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->Lock(offset, bytes, ptr1, bytes1, ptr2, bytes2, flags);
  const DWORD length = DWORD(storage_.size());
  if (!ptr1 || !bytes1 || length == 0) return DSERR_INVALIDPARAM;
  if (flags & DSBLOCK_FROMWRITECURSOR) offset = state().position;
  if (flags & DSBLOCK_ENTIREBUFFER) bytes = length;
  if (offset >= length || bytes == 0 || bytes > length) return DSERR_INVALIDPARAM;
  DWORD first = std::min(bytes, length - offset);
  *ptr1 = storage_.data() + offset;
  *bytes1 = first;
  if (ptr2) *ptr2 = bytes > first ? storage_.data() : nullptr;
  if (bytes2) *bytes2 = bytes > first ? bytes - first : 0;
  return DS_OK;
}

HRESULT BufferProxy::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->Unlock(ptr1, bytes1, ptr2, bytes2);
  auto inside = [&](LPVOID p, DWORD n) {
    auto* b = static_cast<uint8_t*>(p);
    return !p || (b >= storage_.data() && b + n <= storage_.data() + storage_.size());
  };
  return inside(ptr1, bytes1) && inside(ptr2, bytes2) ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT BufferProxy::Play(DWORD reserved1, DWORD priority, DWORD flags) {
  if (orphaned()) return DSERR_INVALIDCALL;
  HRESULT hr = real_ ? real_->Play(reserved1, priority, flags) : DS_OK;
  if (FAILED(hr)) return hr;
  state().playing = true;
  state().looping = (flags & DSBPLAY_LOOPING) != 0;
  ++state().plays;
  return hr;
}

HRESULT BufferProxy::SetCurrentPosition(DWORD position) {
  if (orphaned()) return DSERR_INVALIDCALL;
  HRESULT hr = DS_OK;
  if (real_)
    hr = real_->SetCurrentPosition(position);
  else if (position >= state().length)
    hr = DSERR_INVALIDPARAM;
  if (SUCCEEDED(hr)) state().position = position;
  return hr;
}

HRESULT BufferProxy::SetFormat(LPCWAVEFORMATEX format) {
  if (orphaned()) return DSERR_INVALIDCALL;
  // Only a primary buffer takes a new format.
  if (real_) return real_->SetFormat(format);
  return (state().flags & DSBCAPS_PRIMARYBUFFER) ? DS_OK : DSERR_INVALIDCALL;
}

HRESULT BufferProxy::SetVolume(LONG volume) {
  if (orphaned()) return DSERR_INVALIDCALL;
  HRESULT hr = DS_OK;
  if (real_)
    hr = real_->SetVolume(volume);
  else if (!(state().flags & DSBCAPS_CTRLVOLUME))
    hr = DSERR_CONTROLUNAVAIL;
  else if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
    hr = DSERR_INVALIDPARAM;
  if (SUCCEEDED(hr)) state().volume = volume;
  return hr;
}

HRESULT BufferProxy::SetPan(LONG pan) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->SetPan(pan);
  if (!(state().flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  pan_ = pan;
  return DS_OK;
}

HRESULT BufferProxy::SetFrequency(DWORD frequency) {
  if (orphaned()) return DSERR_INVALIDCALL;
  if (real_) return real_->SetFrequency(frequency);
  if (!(state().flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
  if (frequency != DSBFREQUENCY_ORIGINAL &&
      (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
    return DSERR_INVALIDPARAM;
  frequency_ = frequency;
  return DS_OK;
}

HRESULT BufferProxy::Stop() {
  if (orphaned()) return DSERR_INVALIDCALL;
  HRESULT hr = real_ ? real_->Stop() : DS_OK;
  if (SUCCEEDED(hr)) state().playing = false;
  return hr;
}

HRESULT BufferProxy::Restore() {
  if (orphaned()) return DSERR_INVALIDCALL;
  return real_ ? real_->Restore() : DS_OK;
}

}  // namespace bench::win32
