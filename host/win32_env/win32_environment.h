// Windows-only extras of the bench environment (host/environment.h): which
// sound device stands behind the DirectSound proxies.
#pragma once

#include <memory>

#include "host/environment.h"

namespace bench::win32 {

enum class SoundBackend {
  // The real device; when the system cannot create one (no audio driver under
  // Wine), a recording-only device that answers every call the same way.
  automatic,
  device,     // the real device only: its failure is the module's failure
  recording,  // never touch the real device
};

// make_environment() uses automatic unless GAUGE_BENCH_SOUND says
// "device" or "recording".
std::unique_ptr<Environment> make_environment(SoundBackend backend);

// What stood behind the last sound device a module created in this process:
// "device" or "recording"; null before the first.
const char* sound_backend_used();

}  // namespace bench::win32
