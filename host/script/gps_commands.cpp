// Script commands for the GPS navigator's outside world: the host's pause
// word, keys typed into the simulator's main window (which the keyboard
// library K409QR2 listens to while its hook is on), and the fields of a
// block a module published.
#include "host/script/gps_commands.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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
      {"backspace", 0x08}, {"tab", 0x09},      {"enter", 0x0D},
      {"pageup", 0x21},    {"pagedown", 0x22},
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
  if (w.size() != 2 || (w[1].text != "on" && w[1].text != "off"))
    throw ScriptError("pause on|off");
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
  if (w.size() != 2) throw ScriptError("type \"TEXT\" | type key NAME");
  int took = 0;
  for (char ch : w[1].text) took |= type_char(uint8_t(ch));
  c.log.line("typed " + quote(w[1].text) + (took ? "" : " (nobody listening)"));
}

std::string number_text(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

bool compare(double got, const std::string& op, double want, double within) {
  if (op == "==") return std::fabs(got - want) <= within;
  if (op == "!=") return std::fabs(got - want) > within;
  if (op == "<") return got < want;
  if (op == "<=") return got <= want;
  if (op == ">") return got > want;
  if (op == ">=") return got >= want;
  throw ScriptError("an operator is ==, !=, <, <=, > or >=: " + op);
}

double parse_number(const std::string& s) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(s, &used);
  } catch (...) {
    used = 0;
  }
  if (used != s.size()) throw ScriptError("not a number: " + s);
  return v;
}

// expect block "NAME" i32|u32|f64 OFFSET OP VALUE [within E]
// expect block "NAME" text OFFSET SIZE "TEXT"
void cmd_expect_block(CommandContext& c) {
  const auto& w = c.line.words;
  const char* usage =
      "expect block NAME i32|u32|f64 OFFSET OP VALUE [within E] | "
      "expect block NAME text OFFSET SIZE \"TEXT\"";
  if (w.size() < 6) throw ScriptError(usage);
  const std::string& name = w[2].text;
  const std::string& type = w[3].text;
  const double offset_v = parse_number(w[4].text);
  if (offset_v < 0 || offset_v > 4096 || offset_v != std::floor(offset_v))
    throw ScriptError("expect block: an offset is 0..4096");
  const size_t offset = size_t(offset_v);
  const std::string desc = "block " + quote(name) + " " + type + " at " + w[4].text;
  const auto* block = static_cast<const uint8_t*>(c.host.published_block(name));
  if (type == "text") {
    if (w.size() != 7) throw ScriptError(usage);
    const double size_v = parse_number(w[5].text);
    if (size_v < 1 || size_v > 256 || size_v != std::floor(size_v))
      throw ScriptError("expect block: a text size is 1..256");
    if (!block) return c.fail(desc + " " + quote(w[6].text), "no such block published");
    std::string got(reinterpret_cast<const char*>(block + offset),
                    strnlen(reinterpret_cast<const char*>(block + offset), size_t(size_v)));
    if (got != w[6].text) c.fail(desc + " " + quote(w[6].text), quote(got));
    return;
  }
  if (w.size() != 7 && !(w.size() == 9 && w[7].text == "within")) throw ScriptError(usage);
  const std::string& op = w[5].text;
  const double want = parse_number(w[6].text);
  const double within = w.size() == 9 ? parse_number(w[8].text) : 0.0;
  if (!block) return c.fail(desc + " " + op + " " + w[6].text, "no such block published");
  double got = 0;
  if (type == "i32") {
    int32_t v;
    std::memcpy(&v, block + offset, 4);
    got = v;
  } else if (type == "u32") {
    uint32_t v;
    std::memcpy(&v, block + offset, 4);
    got = v;
  } else if (type == "f64") {
    std::memcpy(&got, block + offset, 8);
  } else {
    throw ScriptError(usage);
  }
  if (!compare(got, op, want, within))
    c.fail(desc + " " + op + " " + w[6].text + (within ? " within " + w[8].text : ""),
           number_text(got));
}

// flightplan load FILE: the plan's waypoints from a file, one "IDENT LAT LON"
// a line (degrees, west and south negative; "#" starts a comment), and
// optionally "active N". The waypoints loaded replace those there were.
void cmd_flightplan_load(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 3) throw ScriptError("flightplan load FILE");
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
      const double index = parse_number(words[1].text);
      if (index < 0 || index != std::floor(index) || index > 1e6)
        throw ScriptError(where + "an active waypoint is a number from 0");
      plan.set_active(true);
      plan.set_active_index(int32_t(index));
      continue;
    }
    if (words.size() != 3) throw ScriptError(where + "IDENT LAT LON or active N");
    const double lat = parse_number(words[1].text), lon = parse_number(words[2].text);
    if (!(lat >= -90 && lat <= 90) || !(lon >= -180 && lon <= 180))
      throw ScriptError(where + "latitude -90..90 and longitude -180..180");
    plan.add_waypoint(words[0].text, lat, lon);
  }
  c.log.line("flight plan: " + std::to_string(plan.waypoints()) + " waypoints from " +
             fs::path(w[2].text).filename().string());
}

}  // namespace

void register_gps_commands() {
  register_script_command("flightplan load", cmd_flightplan_load);
  register_script_command("pause", cmd_pause);
  register_script_command("type", cmd_type);
  register_script_command("expect block", cmd_expect_block);
}

}  // namespace bench
