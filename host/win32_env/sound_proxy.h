// DirectSound objects that the modules get in place of the real ones: they
// forward to the real device (when there is one) and keep the state the bench
// reports, so that a scenario reads the same buffers on Linux and under Wine.
#pragma once

#include <dsound.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "host/win32_env/world.h"

namespace bench::win32 {

// The real device stays until its proxy and every buffer made from it are
// gone: the buffers outlive a released device, as the bench's buffers do on
// Linux, and never reach a real buffer that its device took with it.
struct RealDevice {
  IDirectSound* device = nullptr;
  ~RealDevice() {
    if (device) device->Release();
  }
};

// Whether the bench's sound device takes a buffer of this format and size:
// the same rule on Linux and Windows, checked before the real device sees the
// call, so both runs refuse alike.
bool buffer_accepted(const WAVEFORMATEX* format, DWORD bytes);

class DeviceProxy final : public IDirectSound {
 public:
  // `real` may be null: the device then only records (and keeps buffer memory).
  DeviceProxy(std::shared_ptr<World> world, IDirectSound* real);

  STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(CreateSoundBuffer)
  (LPCDSBUFFERDESC desc, LPLPDIRECTSOUNDBUFFER out, IUnknown* outer) override;
  STDMETHOD(GetCaps)(LPDSCAPS caps) override;
  STDMETHOD(DuplicateSoundBuffer)(LPDIRECTSOUNDBUFFER original, LPLPDIRECTSOUNDBUFFER out) override;
  STDMETHOD(SetCooperativeLevel)(HWND window, DWORD level) override;
  STDMETHOD(Compact)() override;
  STDMETHOD(GetSpeakerConfig)(LPDWORD config) override;
  STDMETHOD(SetSpeakerConfig)(DWORD config) override;
  STDMETHOD(Initialize)(LPCGUID guid) override;

 private:
  ~DeviceProxy();

  IDirectSound* real() const { return real_->device; }

  std::shared_ptr<World> world_;
  std::shared_ptr<RealDevice> real_;
  ULONG refs_ = 1;
};

class BufferProxy final : public IDirectSoundBuffer {
 public:
  BufferProxy(std::shared_ptr<World> world, std::shared_ptr<RealDevice> device,
              IDirectSoundBuffer* real, size_t index, std::vector<uint8_t> storage);

  STDMETHOD_(HRESULT, QueryInterface)(REFIID riid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetCaps)(LPDSBCAPS caps) override;
  STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override;
  STDMETHOD(GetFormat)(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override;
  STDMETHOD(GetVolume)(LPLONG volume) override;
  STDMETHOD(GetPan)(LPLONG pan) override;
  STDMETHOD(GetFrequency)(LPDWORD frequency) override;
  STDMETHOD(GetStatus)(LPDWORD status) override;
  STDMETHOD(Initialize)(LPDIRECTSOUND device, LPCDSBUFFERDESC desc) override;
  STDMETHOD(Lock)
  (DWORD offset, DWORD bytes, LPVOID* ptr1, LPDWORD bytes1, LPVOID* ptr2, LPDWORD bytes2,
   DWORD flags) override;
  STDMETHOD(Play)(DWORD reserved1, DWORD priority, DWORD flags) override;
  STDMETHOD(SetCurrentPosition)(DWORD position) override;
  STDMETHOD(SetFormat)(LPCWAVEFORMATEX format) override;
  STDMETHOD(SetVolume)(LONG volume) override;
  STDMETHOD(SetPan)(LONG pan) override;
  STDMETHOD(SetFrequency)(DWORD frequency) override;
  STDMETHOD(Stop)() override;
  STDMETHOD(Unlock)(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override;
  STDMETHOD(Restore)() override;

  IDirectSoundBuffer* real() const { return real_; }
  size_t index() const { return index_; }
  const std::vector<uint8_t>& storage() const { return storage_; }

 private:
  ~BufferProxy();
  SoundBufferState& state() { return world_->buffers[index_]; }

  std::shared_ptr<World> world_;
  std::shared_ptr<RealDevice> device_;
  IDirectSoundBuffer* real_;
  size_t index_;
  std::vector<uint8_t> storage_;  // recording-only device: the buffer's memory
  ULONG refs_ = 1;
  DWORD frequency_ = 0;
  LONG pan_ = 0;
};

// DirectSoundCreate as the modules see it, after the environment decided that a
// device may exist. Returns the proxy through *out.
HRESULT create_device_proxy(const std::shared_ptr<World>& world, IDirectSound* real,
                            IDirectSound** out);

}  // namespace bench::win32
