// What the Windows bench simulates for the modules, shared by the import hooks
// and the sound proxies. Proxies keep it alive with a shared_ptr so that a
// module that still holds a buffer after the environment is gone cannot reach
// freed memory.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/environment.h"
#include "host/win32_env/win32_environment.h"

namespace bench::win32 {

struct SimWindow {
  std::string class_name;
  std::string title;
  HWND handle = nullptr;
};

class BufferProxy;

struct World {
  std::string process_path;
  std::vector<SimWindow> windows;
  uint32_t windows_made = 0;  // handle numbering never reuses a value
  bool sound_device_available = true;
  SoundBackend backend = SoundBackend::automatic;
  const char* backend_used = nullptr;  // "device" or "recording", once decided
  uint32_t ticks = 0;
  std::array<bool, 256> keys{};

  // What the module opened for reading last, tagged onto the next buffer it
  // creates: a file by its name, a memory file by the resource it lies in.
  std::string pending_source;
  bool pending_is_resource = false;
  uint32_t pending_resource = 0;
  std::map<uint32_t, int> buffers_from_resource;
  std::map<const void*, uint32_t> resource_ids;  // resource data -> its id

  std::vector<SoundBufferState> buffers;  // index = serial - 1
  std::vector<uint32_t> block_fractions;  // per buffer: thousandths of a block played
  std::set<BufferProxy*> live_buffers;
  int devices_open = 0;
  std::vector<MessageBoxRecord> message_boxes;

  // The texts drawn on each drawing surface the bench handed out, until the
  // host takes them. Other device contexts a module draws on are not watched.
  std::map<HDC, std::deque<DrawnText>> surface_texts;

  std::string take_source() {
    if (!pending_is_resource) return pending_source;
    int k = ++buffers_from_resource[pending_resource];
    return k == 1 ? pending_source : pending_source + "#" + std::to_string(k);
  }
  void advance_sounds(uint32_t ms);
  bool is_sim_window(HWND h) const {
    for (const auto& w : windows)
      if (w.handle == h) return true;
    return false;
  }
};

}  // namespace bench::win32
