/*
 * Runs gauge modules the way a panel does: it loads them, hands them a table of services, takes
 * each placed gauge through install, frames and removal, and logs what happens. Module code calls
 * back through plain functions that reach the one active Host, and caller_ names whoever is
 * running so that log lines and token reads are credited to it. Window notices, and key events
 * unless they apply at once, wait in queues until settle() delivers them after the module call has
 * returned. Load modules first, then place their gauges; run_frame installs and drives them, and
 * unload_all takes them down in reverse.
 */
#include "host/panel/host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/element_chain.h"

namespace bench {

// Static because the service functions get no host argument from the module.
Host* Host::active_ = nullptr;

std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// Keeps any string on one log line and readable: a tab becomes \t and byte 0x07 becomes \x07.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        // The cast matters where char is signed: without it, bytes from 0x80 up would be negative
        // and land here. They pass through unchanged.
        if (uint8_t(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", uint8_t(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// While quiet, a line is neither kept nor sent to the sink.
void EventLog::line(const std::string& text) {
  if (quiet_) return;
  lines_.push_back(text);
  if (sink_) sink_(text);
}

namespace {

// A static image with this image flag is painted by its gauge on a surface the
// host gives it.
constexpr uint32_t kSelfDrawnFlag = 0x20;

// Host value types written into a record's host-owned word 0x08.
constexpr uint32_t kHostFloat = 1, kHostInt = 2, kHostNamed = 3;
constexpr size_t kTextGuard = 16;
constexpr char kTextGuardByte = char(0xA5);

// The services table's entries. Each reaches the host that is running now:
// the bench runs one host at a time, on one thread, like the panel system.
#define HOST_OR(ret)        \
  Host* h = Host::active(); \
  if (!h) return ret

// HOST_OR() with no argument expands to a bare return, so the void services do nothing when no
// host is active; those with a result return 0.
void GAUGE_CALL t_query(gf::Element* e) {
  HOST_OR();
  h->svc_element_list("query_elements", e, nullptr);
}
void GAUGE_CALL t_install(gf::Element* e, uint32_t a) {
  HOST_OR();
  h->svc_element_list("install_elements", e, &a);
}
void GAUGE_CALL t_init(gf::Element* e) {
  HOST_OR();
  h->svc_element_list("init_elements", e, nullptr);
}
void GAUGE_CALL t_update(gf::Element* e) {
  HOST_OR();
  h->svc_element_list("update_elements", e, nullptr);
}
void GAUGE_CALL t_generate(gf::Element* e, uint32_t a) {
  HOST_OR();
  h->svc_element_list("generate_elements", e, &a);
}
void GAUGE_CALL t_draw(gf::Element* e) {
  HOST_OR();
  h->svc_element_list("draw_elements", e, nullptr);
}
void GAUGE_CALL t_kill(gf::Element* e) {
  HOST_OR();
  h->svc_element_list("kill_elements", e, nullptr);
}
uint32_t GAUGE_CALL t_toggle(uint32_t id) {
  HOST_OR(0);
  return h->svc_window("toggle", id);
}
uint32_t GAUGE_CALL t_open(uint32_t id) {
  HOST_OR(0);
  return h->svc_window("open", id);
}
uint32_t GAUGE_CALL t_close(uint32_t id) {
  HOST_OR(0);
  return h->svc_window("close", id);
}
uint32_t GAUGE_CALL t_key(uint32_t id, uint32_t v) {
  HOST_OR(0);
  return h->svc_send_key_event(id, v);
}
uint32_t GAUGE_CALL t_publish(void* b, uint32_t t, const char* n) {
  HOST_OR(0);
  return h->svc_publish(b, t, n);
}
uint32_t GAUGE_CALL t_withdraw(const char* n) {
  HOST_OR(0);
  return h->svc_withdraw(n);
}
void GAUGE_CALL t_init_token(gf::TokenVar* v) {
  HOST_OR();
  h->svc_init_token(v);
}
void GAUGE_CALL t_bind(gf::TokenVar* v, const char* n) {
  HOST_OR();
  h->svc_bind_named(v, n);
}
// A read leaves no log line; refresh notes it in the token read sets instead.
void GAUGE_CALL t_read(gf::TokenVar* v) {
  HOST_OR();
  if (v) h->refresh(v);
}
#undef HOST_OR

// Bounded copy of a module string: a name without its terminator within
// reach is cut, not overrun.
std::string module_string(const char* s, size_t limit = 256) {
  // A null pointer becomes the text "(null)", which callers then use like any other name, for
  // example as the key of a published block.
  if (!s) return "(null)";
  size_t n = 0;
  while (n < limit && s[n]) ++n;
  return std::string(s, n);
}

std::string gauge_name(const gf::GaugeHeader* g) { return g ? module_string(g->name) : "?"; }

}  // namespace

// Fills the services table before a module can be loaded and makes this the active host; a Host
// constructed later takes that role over.
Host::Host(Environment& env, EventLog& log) : env_(env), log_(log) {
  table_.query_elements = t_query;
  table_.install_elements = t_install;
  table_.init_elements = t_init;
  table_.update_elements = t_update;
  table_.generate_elements = t_generate;
  table_.draw_elements = t_draw;
  table_.kill_elements = t_kill;
  table_.toggle_panel_window = t_toggle;
  table_.send_key_event = t_key;
  table_.publish_named_block = t_publish;
  table_.init_token_var = t_init_token;
  table_.bind_named_var = t_bind;
  table_.read_token_var = t_read;
  table_.withdraw_named_block = t_withdraw;
  table_.close_panel_window = t_close;
  table_.open_panel_window = t_open;
  host_blocks_[kFlightPlanBlockName] = flight_plan_.block();
  active_ = this;
}

Host::~Host() {
  // Unloading still runs gauge and module code that calls services, so active_ must stay set until
  // it is done.
  unload_all();
  if (active_ == this) active_ = nullptr;
}

// ---- modules -------------------------------------------------------------

ModuleFile* Host::load_module(const std::string& path, std::string* error) {
  auto m = ModuleFile::open(path, error);
  if (!m) return nullptr;
  env_.prepare_module(m->handle());
  // The table goes in before any routine of the module runs.
  m->import_table()->services = &table_;
  auto gauges = m->gauges();
  log_.line("load " + m->name() + ": " + std::to_string(gauges.size()) + " gauges, version " +
            hex(m->linkage()->version));
  ModuleFile* raw = m.get();
  // The module joins the list before its init runs, so a service called from init already finds
  // its resource handle there. raw stays valid, since moving the unique_ptr leaves the object
  // where it is.
  modules_.push_back(std::move(m));
  if (raw->linkage()->init) {
    caller_ = raw->name();
    log_.line(raw->name() + ": init");
    raw->linkage()->init();
    caller_.clear();
    settle();
  }
  return raw;
}

// Takes "module:gauge" or a bare gauge name, with letter case significant. "core:TACH" searches
// only the module core, while "TACH" gives the first match in load order. *module is left
// untouched when nothing matches.
gf::GaugeHeader* Host::find_gauge(const std::string& ref, ModuleFile** module) const {
  std::string mod, name = ref;
  if (auto colon = ref.find(':'); colon != std::string::npos) {
    mod = ref.substr(0, colon);
    name = ref.substr(colon + 1);
  }
  for (const auto& m : modules_) {
    if (!mod.empty() && m->name() != mod) continue;
    for (gf::GaugeHeader* g : m->gauges()) {
      if (gauge_name(g) == name) {
        if (module) *module = m.get();
        return g;
      }
    }
  }
  return nullptr;
}

void Host::unload_all() {
  // Whatever watches the frames ends before the gauges go.
  auto unloading = std::move(unload_observers_);
  // The list is emptied before the observers run, so a second unload_all, such as the
  // destructor's, does not call them again.
  unload_observers_.clear();
  for (auto& observer : unloading) observer();
  for (auto it = placements_.rbegin(); it != placements_.rend(); ++it)
    if ((*it)->installed && !(*it)->removed) remove(**it);
  // Logs what the removals changed in sounds and message boxes before the modules' deinit routines
  // add their own changes.
  observe_environment();
  for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) {
    ModuleFile& m = **it;
    if (m.linkage()->deinit) {
      caller_ = m.name();
      log_.line(m.name() + ": deinit");
      m.linkage()->deinit();
      caller_.clear();
      settle();
      observe_environment();
    }
    log_.line("unload " + m.name());
  }
  // After deinit (a module may still hold objects selected into a surface),
  // before the module's elements that point at them go away.
  for (auto& [element, surface] : surfaces_)
    if (surface.context) env_.release_surface(surface.context);
  surfaces_.clear();
  // Placements point at gauges, and the text buffers are handed to elements, both inside the
  // modules, so the modules go last.
  placements_.clear();
  text_buffers_.clear();
  modules_.clear();
}

// ---- windows -------------------------------------------------------------

PanelWindow& Host::window(uint32_t id) {
  // Asking for an id creates its record, so callers have no unknown window to handle.
  PanelWindow& w = windows_[id];
  w.id = id;
  return w;
}

// A request for the state the window already has leaves no log line and no notice. A real change
// takes effect in the record at once, but gauges hear of it only when settle takes the notice from
// the queue.
void Host::set_window_state(uint32_t id, bool open) {
  PanelWindow& w = window(id);
  if (w.open == open) return;
  w.open = open;
  log_.line("window " + std::to_string(id) + (open ? " open" : " closed"));
  pending_notices_.push_back({id, open});
}

// Any op other than "open" and "close" toggles. This call comes from outside module code, so it
// settles at once, where svc_window leaves that to the end of the module's call.
void Host::user_window(const std::string& op, uint32_t id) {
  bool open = op == "open" ? true : op == "close" ? false : !window(id).open;
  set_window_state(id, open);
  settle();
}

// ---- placements ------------------------------------------------------------

Placement* Host::place(const std::string& name, ModuleFile* module, gf::GaugeHeader* gauge,
                       uint32_t win) {
  // Placing only records the gauge and makes sure its window exists; install_pending starts its
  // life cycle at the next frame. The returned pointer survives later placements, because each
  // Placement has its own heap object, and ends with unload_all.
  auto p = std::make_unique<Placement>();
  p->name = name;
  p->module = module;
  p->gauge = gauge;
  p->window = win;
  window(win);
  placements_.push_back(std::move(p));
  return placements_.back().get();
}

// Names are not checked for duplicates when placing; the earliest placement of a name answers.
Placement* Host::placement(const std::string& name) {
  for (auto& p : placements_)
    if (p->name == name) return p.get();
  return nullptr;
}

void Host::call_gauge(Placement& p, int32_t service, uint32_t extra) {
  // Recorded for every service, even for a gauge without a callback; the log leaves out the two
  // that come each frame.
  p.services.push_back(service);
  if (service != gf::kServicePreUpdate && service != gf::kServicePreDraw)
    log_.line(p.name + ": service " + std::to_string(service) + describe_extra(p, extra));
  if (!p.gauge->callback) return;
  // Restored rather than cleared because calls nest: run_elements settles between elements, and a
  // window notice delivered there calls other gauges before the next element's callback runs under
  // the first name.
  std::string saved = caller_;
  caller_ = p.name;
  p.gauge->callback(p.gauge, service, extra);
  caller_ = saved;
  settle();
}

// The resource handle is an address that differs between runs and systems; the
// log names it instead so that the Linux and Windows logs match.
std::string Host::describe_extra(const Placement& p, uint32_t extra) const {
  if (!extra) return "";
  if (p.module && extra == p.module->resource_handle()) return " extra resource handle";
  return " extra " + hex(extra);
}

// A null routine is skipped, so a gauge fills in only those it has. Nothing is logged here; the
// log shows the services that the routine calls.
void Host::call_routine(Placement& p, gf::PlainRoutine routine, const char*) {
  if (!routine) return;
  std::string saved = caller_;
  caller_ = p.name;
  routine();
  caller_ = saved;
  settle();
}

void Host::call_routine(Placement& p, gf::ArgRoutine routine, uint32_t arg, const char*) {
  if (!routine) return;
  std::string saved = caller_;
  caller_ = p.name;
  routine(arg);
  caller_ = saved;
  settle();
}

void Host::install_pending() {
  for (auto& pp : placements_) {
    Placement& p = *pp;
    if (p.installed) continue;
    // Marked before any gauge code runs, so that window notices settled during the install
    // sequence already reach this placement.
    p.installed = true;
    gf::GaugeHeader* g = p.gauge;
    // Surfaces come before the first routine, so query and install already find the size and
    // drawing context in the image elements.
    attach_surfaces(p);
    call_routine(p, g->query, "query");
    call_routine(p, g->install, p.module->resource_handle(), "install");
    call_gauge(p, gf::kServiceInstall, p.module->resource_handle());
    // The module's handle again: a gauge may take its file's folder from it.
    call_gauge(p, gf::kServiceInstalled, p.module->resource_handle());
    call_routine(p, g->initialize, "initialize");
    call_gauge(p, gf::kServiceInitialized);
    call_gauge(p, gf::kServiceAttach);
    // Notices arise only when a window changes, and settle passes over placements not yet
    // installed, so a window opened earlier has to be announced here.
    if (window(p.window).open) call_gauge(p, gf::kServiceWindowOpen);
  }
}

void Host::remove(Placement& p) {
  // Lets unload_all follow an earlier removal without a second round of calls, and spares a gauge
  // that was not installed.
  if (!p.installed || p.removed) return;
  call_gauge(p, gf::kServiceDetach);
  call_gauge(p, gf::kServiceRemove);
  call_routine(p, p.gauge->kill, "kill");
  // Set last, so notices raised by the detach, remove and kill calls are still delivered to this
  // placement.
  p.removed = true;
}

// ---- frames ----------------------------------------------------------------

void Host::refresh(gf::TokenVar* var) {
  // Id 0 marks a record that holds no token.
  if (!var || var->id == 0) return;
  if (var->host_type == kHostNamed) return;  // read through its block pointer
  // With no caller set, the read counts only in the overall set.
  if (!caller_.empty()) token_reads_[var->id].insert(caller_);
  tokens_read_.insert(var->id);
  // Saved before the new value is written, so after each refresh the record holds the last two
  // readings.
  var->previous = var->value;
  double v = aircraft_.get(var->id);
  if (aircraft_.type(var->id) == TokenType::kInt) {
    // The value is wiped first so that no bytes of an earlier double remain beside the integer.
    // The conversion cuts the fraction: 29.92 is stored as 29.
    var->value.u = 0;
    std::memset(var->value.bytes, 0, sizeof var->value.bytes);
    var->value.i = int32_t(v);
    var->host_type = kHostInt;
  } else {
    var->value.f = v;
    var->host_type = kHostFloat;
  }
}

void Host::run_elements(Placement& p) {
  if (!p.gauge->elements) return;
  std::string saved = caller_;
  caller_ = p.name;
  // i is the element's place in the walk. attach_surfaces walks the same chain with the same
  // limit, so its stored index leads to the same entry of p.values.
  walk_chain(p.gauge->elements, kMaxElements, [&](int i, gf::Element* e) {
    ElementValue& v = p.values[i];
    v.kind = e->kind;
    auto token_value = [&](gf::TokenVar& t) {
      return aircraft_.type(t.id) == TokenType::kInt ? double(t.value.i) : t.value.f;
    };
    // One axis of an element: its callback's result, or else its token's
    // value; an axis with neither has no value.
    auto axis = [&](bool& has, double& out, gf::ElementCallback callback, gf::TokenVar& token) {
      if (!callback && !token.id) return;
      has = true;
      out = callback ? callback(e) : token_value(token);
    };
    switch (e->kind) {
      case gf::kNeedle: {
        auto* n = reinterpret_cast<gf::NeedleElement*>(e);
        // Tokens are refreshed before the callback, which gets only the element and may read them
        // from it.
        refresh(&n->token);
        // A needle reports a value even with neither callback nor token, unlike the elements that
        // go through axis.
        v.has_main = true;
        v.main = n->callback ? n->callback(e) : token_value(n->token);
        break;
      }
      case gf::kString: {
        auto* s = reinterpret_cast<gf::StringElement*>(e);
        for (auto& t : s->token) refresh(&t);
        // The bench owns the buffer; a negative or absurd length gets a small
        // one rather than a wild allocation.
        int32_t max = s->max_length;
        if (max < 0 || max > 65535) max = 0;
        // A guard after the text's room shows a callback that writes past it
        // (the simulator's buffer would hold other data there).
        auto& buf = text_buffers_[e];
        // A max_length of 20 gives 21 bytes of room, terminator included, and a buffer of 21 + 16
        // = 37 bytes.
        const size_t room = size_t(max) + 1;
        // Only a changed length clears the buffer; otherwise the last frame's text stays for a
        // callback that does not rewrite it.
        if (buf.size() != room + kTextGuard) buf.assign(room + kTextGuard, '\0');
        // Renewed before every callback, so an overrun is counted in each frame where it happens
        // and not carried into the next.
        std::memset(buf.data() + room, kTextGuardByte, kTextGuard);
        s->text = buf.data();
        v.has_main = true;
        v.main = s->callback ? s->callback(e) : token_value(s->token[0]);
        bool overrun = false;
        for (size_t g = room; g < buf.size(); ++g) overrun |= buf[g] != kTextGuardByte;
        if (overrun) {
          ++text_overruns_;
          log_.line(p.name + ": element " + std::to_string(i) + " wrote past its " +
                    std::to_string(room) + "-byte text");
        }
        // A callback that filled the whole room may have left no terminator; the text is cut at
        // room - 1 characters.
        buf[room - 1] = '\0';
        v.has_text = true;
        v.text = std::string(buf.data(), strnlen(buf.data(), room));
        break;
      }
      case gf::kSlider: {
        auto* s = reinterpret_cast<gf::SliderElement*>(e);
        refresh(&s->x_token);
        refresh(&s->y_token);
        axis(v.has_x, v.x, s->x_callback, s->x_token);
        axis(v.has_y, v.y, s->y_callback, s->y_token);
        break;
      }
      case gf::kIcon: {
        auto* ic = reinterpret_cast<gf::IconElement700*>(e);
        refresh(&ic->token);
        axis(v.has_main, v.main, ic->callback, ic->token);
        break;
      }
      case gf::kMovingImage: {
        auto* m = reinterpret_cast<gf::MovingImageElement*>(e);
        refresh(&m->x_token);
        refresh(&m->y_token);
        axis(v.has_x, v.x, m->x_callback, m->x_token);
        axis(v.has_y, v.y, m->y_callback, m->y_token);
        break;
      }
      case gf::kSprite: {
        auto* s = reinterpret_cast<gf::SpriteElement*>(e);
        refresh(&s->x_token);
        refresh(&s->y_token);
        refresh(&s->rotation_token);
        axis(v.has_x, v.x, s->x_callback, s->x_token);
        axis(v.has_y, v.y, s->y_callback, s->y_token);
        axis(v.has_rotation, v.rotation, s->rotation_callback, s->rotation_token);
        break;
      }
      default:
        break;
    }
    // Events sent by this element's callback are applied before the next element reads its tokens.
    settle();
  });
  caller_ = saved;
}

void Host::run_frame() {
  // Installing does not depend on the window being open; only the frame work below does.
  install_pending();
  for (size_t i = 0; i < placements_.size(); ++i) {
    Placement& p = *placements_[i];
    if (!p.installed || p.removed || !window(p.window).open) continue;
    // Texts gathered before this placement's turn are taken and dropped, so the call after the
    // draw keeps only this turn's.
    collect_drawn_texts(p, false);
    call_gauge(p, gf::kServicePreUpdate);
    call_routine(p, p.gauge->update, "update");
    run_elements(p);
    call_gauge(p, gf::kServicePreDraw);
    call_routine(p, p.gauge->draw, "draw");
    collect_drawn_texts(p, true);
    ++p.frames;
  }
  // Observers run once a frame, after the last placement, even when no window is open.
  for (auto& observer : frame_observers_) observer();
}

// ---- drawing surfaces ---------------------------------------------------------

namespace {

// Width and height of a bitmap resource (an info header or an old core header).
bool bitmap_size(const ModuleFile& m, uint32_t id, int32_t& w, int32_t& h) {
  const void* data = nullptr;
  uint32_t size = 0;
  if (!m.resource("BITMAP", id, &data, &size) || size < 12) return false;
  auto* b = static_cast<const uint8_t*>(data);
  uint32_t header;
  std::memcpy(&header, b, 4);
  // The 12-byte core header holds 16-bit sizes at offsets 4 and 6; the others are read as 32-bit
  // sizes at 4 and 8.
  if (header == 12) {
    uint16_t cw, ch;
    std::memcpy(&cw, b + 4, 2);
    std::memcpy(&ch, b + 6, 2);
    w = cw;
    h = ch;
  } else {
    if (header < 16 || size < 12) return false;
    std::memcpy(&w, b + 4, 4);
    std::memcpy(&h, b + 8, 4);
    if (h < 0) h = -h;  // top-down rows
  }
  // Sides from 1 to 8192 pixels pass. The outputs may be written even on failure, so they count
  // only when the result is true.
  return w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

// A placement drawn at another size than the gauge's own (its first element's
// bitmap) gets its surfaces at that scale in each axis, as the simulator's
// panel gives them: a self-drawing gauge learns its real pixels only from the
// image record. A width without a height keeps the proportions.
void scale_to_placement(const Placement& p, int32_t& w, int32_t& h) {
  // Without a placement width, or a first element to measure against, the surface keeps its
  // bitmap's size.
  if (p.w <= 0 || !p.gauge->elements || !p.gauge->elements[0]) return;
  int32_t own_w = 0, own_h = 0;
  if (!bitmap_size(*p.module, p.gauge->elements[0]->bitmap, own_w, own_h)) return;
  // With an own size of 200x100 and a placement width of 300 but no height, both factors are 1.5
  // and a 50x40 image gets a 75x60 surface. A placement height of 50 makes ky 0.5 and the surface
  // 75x20.
  const double kx = double(p.w) / own_w;
  const double ky = p.h > 0 ? double(p.h) / own_h : kx;
  // Kept to the sizes a bitmap may have, whatever the panel file says.
  w = int32_t(std::lround(std::clamp(w * kx, 1.0, 8192.0)));
  h = int32_t(std::lround(std::clamp(h * ky, 1.0, 8192.0)));
}

}  // namespace

void Host::attach_surfaces(Placement& p) {
  walk_chain(p.gauge->elements, kMaxElements, [&](int i, gf::Element* e) {
    if (e->kind != gf::kStaticImage || !(e->image_flags & kSelfDrawnFlag)) return;
    if (surfaces_.count(e)) return;  // shared by every placement of the gauge
    // The entry is made before the bitmap is measured, so an element that fails keeps one without
    // a context: it is not tried again for the next placement, and the other users of surfaces_
    // skip it.
    Surface& s = surfaces_[e];
    s.gauge = p.gauge;
    s.index = i;
    int32_t w = 0, h = 0;
    if (!bitmap_size(*p.module, e->bitmap, w, h)) {
      log_.line(p.name + ": no surface for element " + std::to_string(i) + " (bitmap " +
                std::to_string(e->bitmap) + " missing)");
      return;
    }
    // Since the surface is shared, the first placement installed decides its scale.
    scale_to_placement(p, w, h);
    s.context = env_.create_surface(w, h);
    if (!s.context) {
      log_.line(p.name + ": no surface for element " + std::to_string(i) + " (none offered)");
      return;
    }
    // The element's host words: the image record at 0x3C, whose words 1 and 2
    // are the size, and the drawing context at 0x50.
    s.descriptor.assign(8, 0);
    s.descriptor[1] = uint32_t(w);
    s.descriptor[2] = uint32_t(h);
    auto* image = reinterpret_cast<gf::StaticImageElement*>(e);
    // The element keeps the raw address of the descriptor's words, so s.descriptor must not grow
    // or be reassigned after this. host[0] is the word at 0x3C, which puts host[5] 20 bytes on, at
    // 0x50.
    image->host[0] = uint32_t(reinterpret_cast<uintptr_t>(s.descriptor.data()));
    image->host[5] = uint32_t(reinterpret_cast<uintptr_t>(s.context));
    log_.line(p.name + ": surface " + std::to_string(w) + "x" + std::to_string(h) +
              " for element " + std::to_string(i));
  });
}

void* Host::surface_of(const gf::Element* element) const {
  // The cast only matches the map's key type; the element is not changed. Null means either no
  // surface or one that could not be created.
  auto it = surfaces_.find(const_cast<gf::Element*>(element));
  return it == surfaces_.end() ? nullptr : it->second.context;
}

void Host::collect_drawn_texts(Placement& p, bool keep) {
  for (auto& [element, s] : surfaces_) {
    // Surfaces belong to the gauge, so two placements of it read the same ones; dropping old texts
    // before each turn keeps their results apart.
    if (!s.context || s.gauge != p.gauge) continue;
    auto texts = env_.take_surface_texts(s.context);
    if (!keep) continue;
    ElementValue& v = p.values[s.index];
    v.has_surface = true;
    v.drawn = std::move(texts);
  }
}

// ---- mouse -----------------------------------------------------------------

void Host::mouse_event(Placement& p, const MouseHit& hit, uint32_t flags) {
  const gf::MouseRect* r = hit.area->rect;
  log_.line(p.name + ": mouse area " + std::to_string(hit.area->index) + " flags " + hex(flags) +
            " at " + std::to_string(hit.x) + "," + std::to_string(hit.y));
  std::string saved = caller_;
  caller_ = p.name;
  if (r->key_event) {
    // The host sends an area's own key event; the area has no handler.
    events_.push_back({r->key_event, 0});
    log_.line(p.name + ": area event " + std::to_string(r->key_event) + " 0");
    // Queued even when events_at_once_ is set, then applied by the settle below.
    pending_events_.push_back({r->key_event, 0});
  } else if (r->handler) {
    gf::MousePosition pos{hit.x, hit.y};
    // pos lives on this stack frame, so the handler may use the pointer only during the call.
    r->handler(&pos, flags);
  }
  caller_ = saved;
  settle();
}

// ---- services --------------------------------------------------------------

std::string Host::module_of(gf::Element* element) const {
  // Gives the name of the gauge that owns the element, with "null" for no element and "?" for an
  // element without a gauge.
  if (!element) return "null";
  return gauge_name(element->gauge);
}

// These services only leave a log line. The element values come from run_elements, which walks the
// chain itself.
void Host::svc_element_list(const char* service, gf::Element* element, const uint32_t* arg) {
  // The per-frame pair would drown the log; the rest of the life cycle shows.
  if (!std::strcmp(service, "update_elements") || !std::strcmp(service, "draw_elements")) return;
  std::string extra;
  if (arg) {
    extra = " " + hex(*arg);
    for (const auto& m : modules_)
      if (*arg == m->resource_handle()) extra = " resource handle";
  }
  log_.line(caller_ + ": " + service + " " + module_of(element) + extra);
}

uint32_t Host::svc_window(const std::string& op, uint32_t id) {
  // Recorded even when the window does not change. There is no settle here because module code is
  // still running; the notice waits until that call returns.
  calls_.push_back({op, id});
  log_.line(caller_ + ": " + op + "_panel_window " + std::to_string(id));
  bool open = op == "open" ? true : op == "close" ? false : !window(id).open;
  set_window_state(id, open);
  return 1;
}

uint32_t Host::svc_send_key_event(uint32_t id, uint32_t value) {
  events_.push_back({id, value});
  log_.line(caller_ + ": event " + std::to_string(id) + " " + std::to_string(value));
  // Applied at once, the event shows in the gauge's very next token read; queued, it takes effect
  // only when settle runs.
  if (events_at_once_)
    aircraft_.apply_event(id, value);
  else
    pending_events_.push_back({id, value});
  return 1;
}

uint32_t Host::svc_publish(void* block, uint32_t type, const char* name) {
  std::string n = module_string(name);
  // A second publish under the same name replaces the first. Only the pointer is kept, so the
  // module must leave the block in place while it is published.
  blocks_[n] = block;
  log_.line(caller_ + ": publish " + quote(n) + " type " + std::to_string(type));
  return 1;
}

// Only the name is dropped: records bound earlier keep the address in host_ptr. The result is 0
// when the name was not there.
uint32_t Host::svc_withdraw(const char* name) {
  std::string n = module_string(name);
  bool had = blocks_.erase(n) != 0;
  log_.line(caller_ + ": withdraw " + quote(n) + (had ? "" : " (not published)"));
  return had ? 1 : 0;
}

void Host::svc_init_token(gf::TokenVar* var) {
  if (!var) return;
  log_.line(caller_ + ": init_token_var " + std::to_string(var->id));
  // A record bound to a named block before is a plain token again.
  var->host_ptr = nullptr;
  // Must come before refresh, which returns early for a record still marked as named.
  var->host_type = 0;
  refresh(var);
}

void Host::svc_bind_named(gf::TokenVar* var, const char* name) {
  if (!var) return;
  std::string n = module_string(name);
  void* block = nullptr;
  const char* from = "none";
  // A published block hides a host block of the same name. The lookup happens only now, so a block
  // published later needs a new bind; until then an unknown name leaves a null pointer.
  if (auto it = blocks_.find(n); it != blocks_.end()) {
    block = it->second;
    from = "published";
  } else if (auto hb = host_blocks_.find(n); hb != host_blocks_.end()) {
    block = hb->second;
    from = "host";
  }
  var->host_ptr = block;
  var->host_type = kHostNamed;
  log_.line(caller_ + ": bind_named_var " + quote(n) + " -> " + from);
}

void Host::add_host_block(const std::string& name, void* block) { host_blocks_[name] = block; }

void Host::settle() {
  // Gauge calls made below end in settle themselves. The flag turns those inner calls back, and
  // whatever they queued is picked up by the loop already running.
  if (settling_) return;
  settling_ = true;
  // A chain of windows opening each other could go on for ever; a real panel
  // settles in a handful of rounds.
  for (int round = 0; round < 10000 && (!pending_events_.empty() || !pending_notices_.empty());
       ++round) {
    // Events drain before each single notice, so a gauge told of a window change reads aircraft
    // values that include the events sent so far.
    while (!pending_events_.empty()) {
      auto [id, value] = pending_events_.front();
      pending_events_.pop_front();
      aircraft_.apply_event(id, value);
    }
    if (!pending_notices_.empty()) {
      auto [id, opened] = pending_notices_.front();
      // Taken off the queue before the calls below, which may add notices of their own.
      pending_notices_.pop_front();
      for (size_t i = 0; i < placements_.size(); ++i) {
        Placement& p = *placements_[i];
        if (p.installed && !p.removed && p.window == id)
          call_gauge(p, opened ? gf::kServiceWindowOpen : gf::kServiceWindowClose);
      }
    }
  }
  settling_ = false;
}

// ---- environment observation ------------------------------------------------

void Host::observe_environment() {
  // Compares the present state with that of the last call and logs the differences, so changes
  // that cancel out in between do not show.
  auto buffers = env_.sound_buffers();
  for (const SoundBufferState& b : buffers) {
    const SoundBufferState* old = nullptr;
    for (const auto& s : seen_sounds_)
      if (s.serial == b.serial) old = &s;
    std::string tag = "sound #" + std::to_string(b.serial) + " " + b.source + ":";
    if (!old) {
      log_.line(tag + " created, " + std::to_string(b.length) + " bytes, " +
                std::to_string(b.format.channels) + " ch " +
                std::to_string(b.format.samples_per_sec) + " Hz " +
                std::to_string(b.format.bits_per_sample) + " bit, flags " + hex(b.flags));
    }
    // A new buffer is compared with a default state, so what was already done to it is logged
    // right after its creation.
    SoundBufferState before = old ? *old : SoundBufferState{};
    // plays is a running total: 2 at the last call and 5 now logs "play x3".
    if (b.plays != before.plays)
      log_.line(tag + " play x" + std::to_string(b.plays - before.plays));
    if (b.playing != before.playing || b.looping != before.looping)
      log_.line(tag + (b.playing ? (b.looping ? " looping" : " playing") : " stopped"));
    if (b.volume != before.volume) log_.line(tag + " volume " + std::to_string(b.volume));
    if (b.released && !before.released) log_.line(tag + " released");
  }
  // Replaced only after the loop, since old points into this list.
  seen_sounds_ = buffers;
  int devices = env_.sound_devices_open();
  if (devices != seen_devices_) {
    log_.line("sound devices open: " + std::to_string(devices));
    seen_devices_ = devices;
  }
  auto boxes = env_.message_boxes();
  // Starts after the boxes already logged: with 2 seen and 3 listed, only index 2 is new.
  for (size_t i = seen_boxes_; i < boxes.size(); ++i) {
    const auto& b = boxes[i];
    log_.line("messagebox " + quote(b.caption) + " " + quote(b.text) + " flags " + hex(b.flags) +
              (b.owned ? " owned" : " unowned"));
  }
  seen_boxes_ = boxes.size();
}

}  // namespace bench
