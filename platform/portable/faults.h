// Calls of the portable backend that the bench can make fail (control.h,
// platctl_fault), so a test sees what a module does when the system refuses.
#pragma once

#include <cstdint>

namespace portable {

enum FaultCall {
  kFaultOpen,         // a file opened for reading or writing
  kFaultRead,         // a file's bytes read
  kFaultWrite,        // a file's bytes written
  kFaultRename,       // a finished file put in place of the old one
  kFaultSoundBuffer,  // a sound buffer created
  kFaultSoundLock,    // a sound buffer's bytes filled
  kFaultFont,         // a font created
  kFaultAlloc,        // memory for decoded sound
  kFaultCalls
};

// Counts one use of `call`; true when this use is the one set to fail.
bool fault_now(FaultCall call);

}  // namespace portable
