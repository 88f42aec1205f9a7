// State of the portable backend shared by its parts and the control API.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/control.h"
#include "platform/resource_table.h"

namespace portable {

struct Window {
  std::string class_name;
  std::string title;
  void* handle = nullptr;
  void* parent = nullptr;
};

struct MessageBox {
  std::string text;
  std::string caption;
  uint32_t flags = 0;
  bool owned = false;
};

struct SoundDevice {
  bool open = true;
};

// What the bench reads of a buffer (control.h), and what only the backend keeps.
struct SoundBuffer : platctl_sound_buffer_state {
  uint64_t block_fraction = 0;  // thousandths of a block not yet played
  std::vector<uint8_t> data;
};

struct State {
  std::string process_path;  // empty: the real executable
  std::vector<Window> windows;
  uintptr_t windows_made = 0;
  std::vector<MessageBox> message_boxes;
  int message_box_result = 1;
  uint32_t ticks = 0;
  std::array<bool, 256> keys{};

  bool sound_available = true;
  int devices_open = 0;
  std::set<SoundDevice*> devices;
  std::vector<std::unique_ptr<SoundBuffer>> buffers;  // index = serial - 1
  std::set<SoundBuffer*> live_buffers;
  // Buffers a module released, and the calls that still came with them.
  std::set<SoundBuffer*> released_buffers;
  int stale_sound_calls = 0;

  // What was opened for reading last, for tagging the next buffer.
  std::string pending_source;
  bool pending_is_resource = false;
  uint32_t pending_resource = 0;
  std::map<uint32_t, int> buffers_from_resource;
  std::map<const void*, uint32_t> resource_ids;  // data pointer -> resource id

  std::map<uint32_t, const gauge_resource*> registered_tables;
};

// The one state and its lock. Everything that touches State holds the lock.
std::recursive_mutex& lock();
State& state();

// Advances every playing buffer by `ms` of play time (lock held).
void advance_sounds(uint32_t ms);
// Objects handed out before a reset stay allocated, so a module that still holds
// one gets a failure instead of freed memory.
void retire_sounds();

// The file-system path for a module's path (see platctl_host_path).
std::string host_path(const char* module_path);
// The file name without folder, for tagging.
std::string base_name(const char* module_path);

}  // namespace portable
