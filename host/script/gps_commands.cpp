// Script commands for the GPS navigator's outside world: the host's pause
// word, keys typed into the simulator's main window (which the keyboard
// library K409QR2 listens to while its hook is on), and flight plans read
// from files.
#include "host/script/gps_commands.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/script/script.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/win32_env/window_procs.h"
#else
#include "platform/portable/host_link_control.h"
#endif

namespace bench {

namespace {

namespace fs = std::filesystem;

// Where the simulator keeps its pause flag.
constexpr uint32_t kPauseWordAddress = 0x20943268u;

void set_pause_word(bool paused) {
#if defined(_WIN32)
  // The word lives in the bench's own process, as it does in the
  // simulator's: the page is made once and stays.
  static void* page = nullptr;
  if (!page) {
    page = VirtualAlloc(reinterpret_cast<void*>(uintptr_t(kPauseWordAddress & ~0xFFFFu)), 0x10000,
                        MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!page) throw ScriptError("pause: the host word's page cannot be made here");
  }
  *reinterpret_cast<volatile uint32_t*>(uintptr_t(kPauseWordAddress)) = paused ? 1 : 0;
#else
  platctl_set_host_word(kPauseWordAddress, paused ? 1 : 0, 1);
#endif
}

// A key of `type key`: a name or a virtual-key number.
int32_t key_code(const std::string& word) {
  static const std::map<std::string, int32_t> names = {
      {"backspace", 0x08}, {"tab", 0x09}, {"enter", 0x0D}, {"pageup", 0x21}, {"pagedown", 0x22},
  };
  if (auto it = names.find(word); it != names.end()) return it->second;
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(word, &used, 0);
  } catch (...) {
    used = 0;
  }
  if (used != word.size() || v <= 0 || v > 255)
    throw ScriptError("type key: a key is backspace, tab, enter, pageup, pagedown or 1..255: " +
                      word);
  return int32_t(v);
}

int type_char(int32_t c) {
#if defined(_WIN32)
  return win32::deliver_typed_char(c);
#else
  return platctl_type_char(c);
#endif
}

int press_key(int32_t vk) {
#if defined(_WIN32)
  return win32::deliver_key_press(vk);
#else
  return platctl_press_key(vk);
#endif
}

// pause on|off
void cmd_pause(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 2 || (w[1].text != "on" && w[1].text != "off")) throw UsageError();
  set_pause_word(w[1].text == "on");
}

// type "TEXT" | type key NAME
void cmd_type(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() == 3 && w[1].text == "key" && !w[1].quoted) {
    int took = press_key(key_code(w[2].text));
    c.log.line("typed key " + w[2].text + (took ? "" : " (nobody listening)"));
    return;
  }
  if (w.size() != 2) throw UsageError();
  int took = 0;
  for (char ch : w[1].text) took |= type_char(uint8_t(ch));
  c.log.line("typed " + quote(w[1].text) + (took ? "" : " (nobody listening)"));
}

// flightplan load FILE: the plan's waypoints from a file, one "IDENT LAT LON"
// a line (degrees, west and south negative; "#" starts a comment), and
// optionally "active N". The waypoints loaded replace those there were.
void cmd_flightplan_load(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 3) throw UsageError();
  const std::string path = c.path(w[2].text);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("flightplan load: cannot read " + w[2].text);
  FlightPlan& plan = c.host.flight_plan();
  plan.clear();
  plan.set_active(false);
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::vector<Word> words = split_words(text);
    if (words.empty()) continue;
    const std::string where = w[2].text + ":" + std::to_string(n) + ": ";
    if (words[0].text == "active" && words.size() == 2) {
      const double index = parse_script_number(words[1].text);
      if (index < 0 || index != std::floor(index) || index > 1e6)
        throw ScriptError(where + "an active waypoint is a number from 0");
      plan.set_active(true);
      plan.set_active_index(int32_t(index));
      continue;
    }
    if (words.size() != 3) throw ScriptError(where + "IDENT LAT LON or active N");
    const double lat = parse_script_number(words[1].text);
    const double lon = parse_script_number(words[2].text);
    if (!(lat >= -90 && lat <= 90) || !(lon >= -180 && lon <= 180))
      throw ScriptError(where + "latitude -90..90 and longitude -180..180");
    plan.add_waypoint(words[0].text, lat, lon);
  }
  c.log.line("flight plan: " + std::to_string(plan.waypoints()) + " waypoints from " +
             fs::path(w[2].text).filename().string());
}

}  // namespace

void register_gps_commands() {
  register_script_commands({
      {"flightplan load", "flightplan load FILE", cmd_flightplan_load},
      {"pause", "pause on\npause off", cmd_pause},
      {"type", "type \"TEXT\"\ntype key NAME", cmd_type},
  });
}

}  // namespace bench
