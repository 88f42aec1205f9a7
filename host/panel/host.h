// The bench panel host: loaded modules, panel windows and placements, the
// services table the modules call, and the life cycle it drives.
//
// Everything a module does through the host is observable here and in the log:
// key events, panel window calls, named blocks, gauge services.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gauge_frame/abi.h"
#include "host/element_chain.h"
#include "host/environment.h"
#include "host/loader/module.h"
#include "host/panel/mouse.h"
#include "host/sim/aircraft.h"
#include "host/sim/flight_plan.h"

namespace bench {

// The most elements the bench walks in one gauge (host/element_chain.h).
constexpr int kMaxElements = kMaxChainElements;

class EventLog {
 public:
  void line(const std::string& text);
  const std::vector<std::string>& lines() const { return lines_; }
  // Also copies each line to this sink as it is written (e.g. a log file).
  void set_sink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  // While quiet, lines are dropped: a long random run would otherwise keep
  // every call of millions of frames in memory.
  void set_quiet(bool quiet) { quiet_ = quiet; }
  bool quiet() const { return quiet_; }

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> sink_;
  bool quiet_ = false;
};

struct KeyEventRecord {
  uint32_t id;
  uint32_t argument;
};

struct WindowCall {
  std::string op;  // "open", "close", "toggle"
  uint32_t id;
  bool operator==(const WindowCall&) const = default;
};

// What the last frame left in one element of a placement.
struct ElementValue {
  uint32_t kind = 0;
  bool has_main = false, has_x = false, has_y = false, has_rotation = false, has_text = false;
  double main = 0, x = 0, y = 0, rotation = 0;
  std::string text;
  bool has_surface = false;
  std::vector<DrawnText> drawn;  // texts drawn on its surface during the last frame
};

struct Placement {
  std::string name;
  ModuleFile* module = nullptr;
  gf::GaugeHeader* gauge = nullptr;
  uint32_t window = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool installed = false;
  bool removed = false;
  std::vector<int32_t> services;  // since the last check
  std::map<int, ElementValue> values;
  int frames = 0;  // frames this placement ran
};

struct PanelWindow {
  uint32_t id = 0;
  bool open = false;
  // From the panel configuration (host/panel/panel_config.h); 0 and empty
  // when the window was only named by a script.
  int32_t width = 0, height = 0;  // its design size in panel pixels
  std::string title;
  std::string background;             // a bitmap file drawn under the gauges, or empty
  bool has_background_color = false;  // filled under the gauges when no bitmap is drawn
  uint8_t background_color[3] = {0, 0, 0};
  // A virtual-cockpit surface: open while the virtual cockpit view is on.
  bool virtual_cockpit = false;
};

class Host {
 public:
  Host(Environment& env, EventLog& log);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Environment& env() { return env_; }
  Aircraft& aircraft() { return aircraft_; }
  FlightPlan& flight_plan() { return flight_plan_; }
  EventLog& log() { return log_; }

  // ---- modules
  // Loads a module file: prepares it, writes the services table, calls init.
  ModuleFile* load_module(const std::string& path, std::string* error);
  const std::vector<std::unique_ptr<ModuleFile>>& modules() const { return modules_; }
  // "KEY" (first loaded module that has it) or "mh409core:KEY".
  gf::GaugeHeader* find_gauge(const std::string& ref, ModuleFile** module) const;
  // Removes every installed placement, calls deinit and unloads every module.
  void unload_all();

  // ---- windows
  PanelWindow& window(uint32_t id);
  bool window_known(uint32_t id) const { return windows_.count(id) != 0; }
  const std::map<uint32_t, PanelWindow>& windows() const { return windows_; }
  // The user opens, closes or toggles a window (not a service call).
  void user_window(const std::string& op, uint32_t id);

  // ---- placements
  Placement* place(const std::string& name, ModuleFile* module, gf::GaugeHeader* gauge,
                   uint32_t window);
  Placement* placement(const std::string& name);
  const std::vector<std::unique_ptr<Placement>>& placements() const { return placements_; }
  void install_pending();
  void remove(Placement& p);

  // ---- running
  void run_frame();
  // A mouse event on an area: the handler, or the area's own key event.
  void mouse_event(Placement& p, const MouseHit& hit, uint32_t flags);

  // ---- observables
  std::vector<KeyEventRecord>& events() { return events_; }
  std::vector<WindowCall>& calls() { return calls_; }
  bool block_published(const std::string& name) const { return blocks_.count(name) != 0; }
  // The address a module published under `name`, or null.
  void* published_block(const std::string& name) const {
    auto it = blocks_.find(name);
    return it == blocks_.end() ? nullptr : it->second;
  }
  // A block the host itself offers to bind_named_var (e.g. flight-plan data).
  void add_host_block(const std::string& name, void* block);
  void remove_host_block(const std::string& name) { host_blocks_.erase(name); }

  // Key events take effect when the module call that sent them returns (the
  // simulator works its queue between gauge calls); `at_once` applies them
  // inside send_key_event instead.
  void set_events_at_once(bool at_once) { events_at_once_ = at_once; }

  // Sound and message box changes since the last call, written to the log.
  void observe_environment();
  // Called after every script step, once the step's changes are logged (e.g.
  // a recorder of what the cockpit played). They live as long as the host.
  void add_step_observer(std::function<void()> observer) {
    step_observers_.push_back(std::move(observer));
  }
  // Called after every frame (e.g. a video recorder), and once as the run
  // unloads; they live as long as the host.
  void add_frame_observer(std::function<void()> observer) {
    frame_observers_.push_back(std::move(observer));
  }
  void add_unload_observer(std::function<void()> observer) {
    unload_observers_.push_back(std::move(observer));
  }
  void notify_step_observers() {
    for (auto& observer : step_observers_) observer();
  }

  // The drawing context of a self-drawing element, or null.
  void* surface_of(const gf::Element* element) const;

  // Refreshes a token-variable record from the aircraft.
  void refresh(gf::TokenVar* var);
  // Which placements read each token (by refresh), since the host began:
  // what `gauge-bench tokens` and a designer's catalogue report.
  const std::map<uint32_t, std::set<std::string>>& token_reads() const { return token_reads_; }
  // Every token refreshed since the set was last cleared: what the gauges read.
  std::set<uint32_t>& tokens_read() { return tokens_read_; }
  const std::set<uint32_t>& tokens_read() const { return tokens_read_; }
  // Text callbacks that wrote past the end of the buffer the bench gave them.
  int text_overruns() const { return text_overruns_; }

  // ---- services (called through the table; public for the table's thunks)
  void svc_element_list(const char* service, gf::Element* element, const uint32_t* arg);
  uint32_t svc_window(const std::string& op, uint32_t id);
  uint32_t svc_send_key_event(uint32_t id, uint32_t value);
  uint32_t svc_publish(void* block, uint32_t type, const char* name);
  uint32_t svc_withdraw(const char* name);
  void svc_init_token(gf::TokenVar* var);
  void svc_bind_named(gf::TokenVar* var, const char* name);

  static Host* active() { return active_; }

 private:
  void call_gauge(Placement& p, int32_t service, uint32_t extra = 0);
  std::string describe_extra(const Placement& p, uint32_t extra) const;
  void call_routine(Placement& p, gf::PlainRoutine routine, const char* what);
  void call_routine(Placement& p, gf::ArgRoutine routine, uint32_t arg, const char* what);
  void run_elements(Placement& p);
  // Gives each self-drawing static image of the placement's gauge its surface.
  void attach_surfaces(Placement& p);
  void collect_drawn_texts(Placement& p, bool keep);
  void set_window_state(uint32_t id, bool open);
  // Applies queued key events and delivers window notifications.
  void settle();
  std::string module_of(gf::Element* element) const;

  Environment& env_;
  EventLog& log_;
  Aircraft aircraft_;
  FlightPlan flight_plan_;
  gf::ServicesTable table_{};
  std::vector<std::unique_ptr<ModuleFile>> modules_;
  std::map<uint32_t, PanelWindow> windows_;
  std::vector<std::unique_ptr<Placement>> placements_;
  std::map<std::string, void*> blocks_;
  std::map<std::string, void*> host_blocks_;
  std::map<gf::Element*, std::vector<char>> text_buffers_;
  std::set<uint32_t> tokens_read_;
  int text_overruns_ = 0;
  struct Surface {
    gf::GaugeHeader* gauge = nullptr;
    int index = 0;  // chain index of its element
    void* context = nullptr;
    std::vector<uint32_t> descriptor;  // the image record the element points at
  };
  std::map<gf::Element*, Surface> surfaces_;
  std::vector<KeyEventRecord> events_;
  std::vector<WindowCall> calls_;
  std::deque<std::pair<uint32_t, uint32_t>> pending_events_;
  std::deque<std::pair<uint32_t, bool>> pending_notices_;  // window id, opened
  bool events_at_once_ = false;
  bool settling_ = false;
  std::string caller_;  // who the host is calling into, for the log
  std::vector<std::function<void()>> step_observers_;
  std::map<uint32_t, std::set<std::string>> token_reads_;
  std::vector<std::function<void()>> frame_observers_;
  std::vector<std::function<void()>> unload_observers_;
  std::vector<SoundBufferState> seen_sounds_;
  int seen_devices_ = 0;
  size_t seen_boxes_ = 0;
  static Host* active_;
};

std::string hex(uint32_t v);
std::string quote(const std::string& text);

}  // namespace bench
