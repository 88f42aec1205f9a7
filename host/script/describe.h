// What a panel designer needs to know about a gauge, read from the module as
// the host sees it: its size, elements, mouse areas, and what it reads and
// sends when installed and when each area is clicked.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/panel/host.h"
#include "host/render/render.h"

namespace bench {

// What one step on the bench (an installed frame, a click) showed.
struct StepFacts {
  std::set<uint32_t> tokens;  // tokens read
  std::vector<KeyEventRecord> events;
  std::vector<WindowCall> windows;
  std::vector<std::string> sounds;  // sources that started playing
};

struct AreaFacts {
  int index = 0;  // entry index in the mouse list
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool zero_box = false;  // no place on the gauge: a second area
  bool whole_gauge = false;
  uint32_t mask = 0;
  int32_t cursor = gf::kNoCursor;
  uint32_t help_id = 0;
  uint32_t key_event = 0;  // the host sends it itself
  bool has_handler = false;
  std::string tooltip;
  std::map<std::string, StepFacts> clicks;  // by button: "left", "right"
};

struct ElementFacts {
  int index = 0;
  uint32_t kind = 0;
  uint32_t bitmap = gf::kNoBitmap;
  bool hidden = false;
  bool self_drawn = false;
};

struct GaugeFacts {
  std::string module;
  std::string name;
  uint32_t width_mm = 0;
  int picture_w = 0, picture_h = 0;  // 0: its first bitmap is not in the module
  std::vector<ElementFacts> elements;
  std::vector<AreaFacts> areas;
  bool mouse_list_malformed = false;
  StepFacts installed;    // installed and one frame
  render::Image picture;  // at rest: installed and updated once
};

// Describes the gauges of a loaded module on `host` (all of them, or the one
// named): each is placed on a window of its own, installed and run for one
// frame; once all are, each area of each is clicked once per button it
// takes, a frame after each click, so no click changes another's picture. Throws ScriptError for an
// unknown gauge, naming the nearest.
std::vector<GaugeFacts> describe_gauges(Host& host, ModuleFile& module, const std::string& only);

// The facts as plain text, one gauge a block.
std::string facts_text(const GaugeFacts& facts);

// The one-line notes of docs/gauges.md by module and gauge.
using GaugeNotes = std::map<std::string, std::map<std::string, std::string>>;
GaugeNotes read_gauge_notes(const std::string& path);

// A file name made from a module's own strings: letters, digits, '_' and '-'
// only, so no gauge name can steer where the catalogue writes.
std::string safe_file_name(const std::string& name);

// Writes DIR/index.html, DIR/index.md and DIR/pictures/ for the gauges; false
// with `error` when a file cannot be written.
bool write_catalogue(const std::string& dir, const std::vector<GaugeFacts>& gauges,
                     const GaugeNotes& notes, std::string* error);

// Adds `describe` and `catalogue` to the script language.
void register_describe_commands();

}  // namespace bench
