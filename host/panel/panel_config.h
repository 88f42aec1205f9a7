// The aircraft's panel configuration (panel.cfg): which gauges go on which
// panel window, where, and how large. docs/panel-config.md describes the file.
//
// Reading is forgiving, as the simulator's is: a line that cannot be read is
// skipped, a missing optional field takes its default, and nothing in the file
// can make the reader fail; the worst file gives an empty panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class Host;

struct PanelGaugeLine {
  int line = 0;        // in the file, from 1
  int number = 0;      // NN of gaugeNN
  std::string module;  // before '!'; empty when the line names no module
  std::string gauge;   // after '!'
  int32_t x = 0, y = 0;
  int32_t w = 0, h = 0;  // 0: not given (the gauge's own size, or the width's scale)
};

struct PanelWindowConfig {
  int line = 0;    // of its [WindowNN] or [VCockpitNN] header, else of its title; 0: none
  int number = 0;  // NN of WindowNN or VCockpitNN
  std::string title;
  std::string file;                // background bitmap as written, or empty
  int32_t size_w = 0, size_h = 0;  // size_mm: the window's design size; 0 when not given
  // size_mm gave the width alone: the height follows the background's aspect
  // when the panel is applied (and stays 0 without a readable background).
  bool width_only = false;
  int position = -1;  // position=N, or -1
  bool has_window_pos = false, has_window_size = false;
  double pos_x = 0, pos_y = 0;    // window_pos, fractions of the screen
  double size_x = 0, size_y = 0;  // window_size, fractions of the screen
  bool visible = true;
  bool has_ident = false;
  uint32_t ident = 0;  // the panel window id that gauges open and close (a name read as its number)
  std::string ident_text;              // as written, when it was neither a number nor a known name
  std::vector<PanelGaugeLine> gauges;  // in gauge-number order
  // A [VCockpitNN] section: a surface the simulator paints onto the model's
  // texture, shown while the virtual cockpit view is on.
  bool virtual_cockpit = false;
  int32_t pixel_w = 0, pixel_h = 0;  // pixel_size, the texture's pixels
  std::string texture;
  bool has_background_color = false;
  uint8_t background_color[3] = {0, 0, 0};  // R, G, B
};

// Something the reader passed over or read in its own way, with its line:
// what the simulator does quietly, for a designer to see.
struct PanelNote {
  int line = 0;
  std::string text;
};

// The named window idents the simulator knows (MAIN_PANEL 0 ... GPS_PANEL 225).
struct NamedIdent {
  const char* name;
  uint32_t ident;
};
const std::vector<NamedIdent>& named_window_idents();

// The simulator creates Window00 upward to the first gap, Window63 at most.
constexpr int kMaxPanelWindows = 64;
// The bench's window id of virtual-cockpit surface NN.
constexpr uint32_t kVirtualCockpitBase = 20000;

struct PanelConfig {
  // The windows listed under [Window Titles], in window-number order; each
  // with its [WindowNN] section (an empty one if the file has none).
  std::vector<PanelWindowConfig> windows;
  // The [VCockpitNN] sections, by number.
  std::vector<PanelWindowConfig> vcockpits;
  std::vector<PanelNote> notes;  // in line order
  const PanelWindowConfig* by_ident(uint32_t ident) const;
};

PanelConfig parse_panel_config(const std::string& text);
// A line or field without the blanks around it, as the simulator reads them.
std::string trim_panel_text(const std::string& s);
// False when the file cannot be read (the config is then empty).
bool read_panel_config(const std::string& path, PanelConfig& out);

// The window id the bench gives a window: its ident, or for a window without
// a readable ident 10000 + its window number; a virtual-cockpit surface is
// kVirtualCockpitBase + its number.
uint32_t panel_window_id(const PanelWindowConfig& window);

// What placing a configuration on a host did, for the log.
struct PanelApplyReport {
  std::vector<std::string> lines;
  int placed = 0;
  int skipped = 0;
};

// Creates every window of `config` on `host` with its size, title and
// background (a path relative to `folder`), places every gauge line whose
// gauge a loaded module has, then opens the visible windows. The first
// placement of a gauge is named after the gauge, later ones GAUGE@ID (and
// GAUGE@ID.2 ... when one window holds it more than once).
PanelApplyReport apply_panel_config(Host& host, const PanelConfig& config,
                                    const std::string& folder);

}  // namespace bench
