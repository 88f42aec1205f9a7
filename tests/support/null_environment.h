// An environment that answers nothing: for suites that run scripts or apply
// panels with no module loaded, so nothing reaches a platform.
#pragma once

#include <string>
#include <vector>

#include "host/environment.h"

namespace bench_test {

class NullEnvironment : public bench::Environment {
 public:
  void set_process_path(const std::string&) override {}
  void add_window(const std::string&, const std::string&) override {}
  void clear_windows() override {}
  void set_sound_device_available(bool) override {}
  void set_tick_count(uint32_t) override {}
  void set_key_down(int, bool) override {}
  void prepare_module(void*) override {}
  std::vector<bench::SoundBufferState> sound_buffers() override { return {}; }
  int sound_devices_open() override { return 0; }
  std::vector<bench::MessageBoxRecord> message_boxes() override { return {}; }
};

}  // namespace bench_test
