// One failing use per call, counted from when it was armed: what a full disk,
// a missing permission or a machine out of sound memory looks like to the
// modules, at any point of a scenario.
#include "platform/portable/faults.h"

#include <strings.h>

#include <array>
#include <mutex>

#include "platform/portable/control.h"

namespace portable {
namespace {

const char* const kNames[kFaultCalls] = {"open",         "read",       "write", "rename",
                                         "sound_buffer", "sound_lock", "font",  "alloc"};

struct Plan {
  bool armed = false;
  uint32_t after = 0;  // uses left that still succeed
  uint32_t uses = 0;
  uint32_t failures = 0;
};

std::mutex& fault_lock() {
  static std::mutex m;
  return m;
}
std::array<Plan, kFaultCalls>& plans() {
  static std::array<Plan, kFaultCalls> p;
  return p;
}

int call_of(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kFaultCalls; ++i)
    if (strcasecmp(name, kNames[i]) == 0) return i;
  return -1;
}

}  // namespace

bool fault_now(FaultCall call) {
  std::lock_guard<std::mutex> g(fault_lock());
  Plan& p = plans()[call];
  ++p.uses;
  if (!p.armed) return false;
  if (p.after > 0) {
    --p.after;
    return false;
  }
  p.armed = false;
  ++p.failures;
  return true;
}

}  // namespace portable

using namespace portable;

PLATFORM_API int platctl_fault(const char* call, uint32_t after) {
  int i = call_of(call);
  if (i < 0) return 0;
  std::lock_guard<std::mutex> g(fault_lock());
  plans()[i].armed = true;
  plans()[i].after = after;
  return 1;
}

PLATFORM_API void platctl_fault_clear() {
  std::lock_guard<std::mutex> g(fault_lock());
  plans().fill(Plan{});
}

PLATFORM_API uint32_t platctl_fault_uses(const char* call) {
  int i = call_of(call);
  if (i < 0) return 0;
  std::lock_guard<std::mutex> g(fault_lock());
  return plans()[i].uses;
}

PLATFORM_API uint32_t platctl_fault_failures(const char* call) {
  int i = call_of(call);
  if (i < 0) return 0;
  std::lock_guard<std::mutex> g(fault_lock());
  return plans()[i].failures;
}

PLATFORM_API const char* platctl_fault_name(int index) {
  return index >= 0 && index < kFaultCalls ? kNames[index] : nullptr;
}
