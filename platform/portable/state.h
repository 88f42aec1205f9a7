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

// What the bench reads of a buffer (control.h), and what only the backend keeps.
struct SoundBuffer : platctl_sound_buffer_state {
  explicit SoundBuffer(uint32_t bytes);
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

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
  // Sound handles are numbers handed out once in the process, never addresses:
  // a handle kept past its release or past a reset is told apart from a live
  // one without keeping anything of it. Both counts outlive platctl_reset.
  uintptr_t devices_issued = 0;
  uintptr_t buffers_before_session = 0;  // buffer numbers of earlier sessions
  std::set<uintptr_t> devices;           // the numbers of the open devices
  // This session's buffers, live and released (number buffers_before_session
  // + serial), until platctl_reset frees them.
  std::vector<std::unique_ptr<SoundBuffer>> buffers;  // index = serial - 1
  std::set<SoundBuffer*> live_buffers;
  // Calls that came with a buffer of this session after its release.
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
// Frees every buffer and closes every device; their handles stay refused.
void retire_sounds();

// The file-system path for a module's path (see platctl_host_path).
std::string host_path(const char* module_path);
// The file name without folder, for tagging.
std::string base_name(const char* module_path);

}  // namespace portable
