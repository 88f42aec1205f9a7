// soundtrack start | soundtrack write FILE.wav: what the cockpit played, mixed
// (host/script/sound_mix.h) from the buffers of the portable platform backend.
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "host/script/panel_command.h"
#include "host/script/script.h"
#include "host/script/sound_mix.h"
#if !defined(_WIN32)
#include "platform/portable/control.h"
#endif

namespace bench {
namespace {

#if !defined(_WIN32)
std::vector<uint8_t> buffer_bytes(int serial) {
  uint32_t length = 0;
  const void* data = platctl_sound_buffer_data(serial, &length);
  if (!data || !length) return {};
  auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + length);
}

// The mix of each host, held by the host's step observer.
std::map<const Host*, std::weak_ptr<SoundMix>>& mixes() {
  static std::map<const Host*, std::weak_ptr<SoundMix>> map;
  return map;
}
#endif

void soundtrack(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() == 2 && w[1].text == "start") {
#if defined(_WIN32)
    // The Windows bench does not hold the buffers' bytes; the script runs
    // on, and logs, the same way there.
    std::cerr << "soundtrack skipped: this build cannot read the sound buffers\n";
#else
    auto mix = std::make_shared<SoundMix>(c.host.aircraft().tick_count(), buffer_bytes);
    Host* host = &c.host;
    Environment* env = &c.env;
    c.host.add_step_observer(
        [mix, host, env] { mix->sample(host->aircraft().tick_count(), env->sound_buffers()); });
    mix->sample(c.host.aircraft().tick_count(), c.env.sound_buffers());
    mixes()[&c.host] = mix;
#endif
    return;
  }
  if (w.size() == 3 && w[1].text == "write") {
#if !defined(_WIN32)
    auto it = mixes().find(&c.host);
    std::shared_ptr<SoundMix> mix = it == mixes().end() ? nullptr : it->second.lock();
    if (!mix) throw ScriptError("soundtrack write comes after soundtrack start");
    mix->sample(c.host.aircraft().tick_count(), c.env.sound_buffers());
    if (!mix->write_wav(c.path(w[2].text))) throw ScriptError("cannot write " + w[2].text);
#endif
    return;
  }
  throw UsageError();
}

}  // namespace

void register_soundtrack_command() {
  register_script_commands(
      {{"soundtrack", "soundtrack start\nsoundtrack write FILE.wav", soundtrack}});
}

}  // namespace bench
