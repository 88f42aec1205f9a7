// The bench's hold on the operating system that the modules see.
//
// On Linux the modules link our portable platform backend, and this interface
// reads and sets its state. On Windows the modules call the real API; the bench
// patches the import tables of each module it loads so that the same calls
// (process path, window lookup, message boxes, the clock, the keyboard, the
// sound device) come to it first. Either way a scenario sees the same things,
// so the Linux run and the Wine run give the same log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/portable/control.h"

namespace bench {

// A sound buffer's state: the portable backend's record, which the Windows
// bench's environment fills the same way.
using SoundBufferState = platctl_sound_buffer_state;

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  uint32_t flags = 0;
  bool owned = false;  // a non-null owner window was given
};

// A text that a gauge drew on a drawing surface.
struct DrawnText {
  std::string text;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // the layout rectangle or text cell
  uint32_t flags = 0;   // DrawText layout bits, 0 for a text drawn at a point
  uint32_t colour = 0;  // 0x00BBGGRR
  std::string face;
  int32_t font_height = 0;
  int32_t font_weight = 0;
};

class Environment {
 public:
  virtual ~Environment() = default;

  // Full path of the simulator's executable, e.g. "/tmp/sim/FS2002.exe" on
  // Linux or "Z:\\tmp\\sim\\FS2002.exe" under Wine; its folder is where the
  // modules look for "\Sound\..." and "\Gauges\...".
  virtual void set_process_path(const std::string& path) = 0;
  // Top-level windows that exist, by class and title.
  virtual void add_window(const std::string& class_name, const std::string& title) = 0;
  virtual void clear_windows() = 0;
  // Makes the next sound device creation fail (a machine without sound).
  virtual void set_sound_device_available(bool available) = 0;

  virtual void set_tick_count(uint32_t ms) = 0;
  virtual void set_key_down(int virtual_key, bool down) = 0;

  // Called once for every module the bench loads, right after loading and
  // before Linkage is read (Windows: import patching; Linux: nothing).
  virtual void prepare_module(void* module_handle) = 0;

  virtual std::vector<SoundBufferState> sound_buffers() = 0;
  virtual int sound_devices_open() = 0;
  virtual std::vector<MessageBoxRecord> message_boxes() = 0;
  // Calls a module made with a sound buffer after releasing it; -1 when this
  // environment cannot see them.
  virtual int stale_sound_calls() { return -1; }
  // Pens, brushes, fonts and regions the modules made and have not deleted;
  // -1 when this environment cannot count them.
  virtual int draw_objects() { return -1; }

  // ---- drawing surfaces, for gauges that paint their own picture (a static
  // image with image flag 0x20).
  //
  // A surface of width x height pixels; returns the drawing context the gauge
  // is handed (Linux: the portable backend's surface, Windows: a device
  // context), or null when there is none. The defaults (host/panel/surfaces.cpp)
  // are a memory device context on Windows and none elsewhere.
  virtual void* create_surface(int32_t width, int32_t height);
  virtual void release_surface(void* context);
  // Its pixels, 4 bytes each (red, green, blue, alpha), rows top to bottom.
  virtual bool surface_pixels(void* context, std::vector<uint8_t>& rgba);
  // The texts drawn on it since the last call, in drawing order; forgets them.
  // The Windows default cannot see them and gives none.
  virtual std::vector<DrawnText> take_surface_texts(void* context);
};

std::unique_ptr<Environment> make_environment();

}  // namespace bench
