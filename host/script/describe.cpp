/*
 * Turns the gauges of loaded modules into facts, then into text or a catalogue of Markdown, HTML
 * and PNG files. describe_gauges works in two passes over one module: install_one places and draws
 * each gauge, and click_areas then reuses those placements to click their mouse areas. Both run
 * host steps through record, which compares the host's logs before and after a step. The resulting
 * GaugeFacts no longer need the host, so facts_text and write_catalogue only format them. The
 * script commands at the end of the unnamed namespace join these halves, and the catalogue may add
 * notes read from a file.
 */
#include "host/script/describe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/element_chain.h"
#include "host/nearest_names.h"
#include "host/script/last_frame.h"
#include "host/script/script.h"
#include "host/sim/tokens.h"

namespace fs = std::filesystem;

namespace bench {
namespace {

// Windows of their own, far above any window a module or a panel numbers, so
// a gauge's window calls never land on the window it is described on.
constexpr uint32_t kDescribeWindowBase = 0x7D000000u;
constexpr uint32_t kSelfDrawnFlag = 0x20;  // static image painted by its gauge

// Copies a module's C string, taking null as empty. The read stops after 256 bytes, so a string
// with no terminator in that range is cut there: 300 characters come back as 256.
std::string module_text(const char* s) { return s ? std::string(s, strnlen(s, 256)) : ""; }

const char* kind_name(uint32_t kind) {
  switch (kind) {
    case gf::kStaticImage:
      return "static image";
    case gf::kNeedle:
      return "needle";
    case gf::kString:
      return "string";
    case gf::kSlider:
      return "slider";
    case gf::kIcon:
      return "icon";
    case gf::kMovingImage:
      return "moving image";
    case gf::kSprite:
      return "sprite";
  }
  return "unknown kind";
}

// A cursor number outside the named ones is shown as the number itself, so the value isn't lost.
std::string cursor_name(int32_t cursor) {
  switch (cursor) {
    case gf::kNoCursor:
      return "none";
    case gf::kStepCursor:
      return "step";
    case gf::kSecondCursor:
      return "second";
    case gf::kHandCursor:
      return "hand";
  }
  return std::to_string(cursor);
}

// Sound buffers that played since `before` (by serial and play count).
std::vector<std::string> started_sounds(const std::vector<SoundBufferState>& before,
                                        const std::vector<SoundBufferState>& after) {
  // A buffer with serial 7 that went from 2 plays to 3 is listed, and one still at 2 is not. A
  // serial absent from `before` counts from 0, so a buffer created and played within the step is
  // found. Each buffer is listed once however often it played.
  std::vector<std::string> out;
  for (const auto& a : after) {
    int plays_before = 0;
    for (const auto& b : before)
      if (b.serial == a.serial) plays_before = b.plays;
    if (a.plays > plays_before) out.push_back(std::string(a.source, strnlen(a.source, 64)));
  }
  return out;
}

// Runs `step` and records what the gauges read, sent and played meanwhile.
template <typename Step>
StepFacts record(Host& host, Step&& step) {
  // The token set is emptied first, while events and window calls are only appended to, so their
  // old sizes mark where this step begins. With 5 events before and 7 after, the last two are
  // copied. The host's own logs keep their entries.
  StepFacts f;
  host.tokens_read().clear();
  size_t events = host.events().size(), calls = host.calls().size();
  auto sounds = host.env().sound_buffers();
  step();
  f.tokens = host.tokens_read();
  f.events.assign(host.events().begin() + long(events), host.events().end());
  f.windows.assign(host.calls().begin() + long(calls), host.calls().end());
  f.sounds = started_sounds(sounds, host.env().sound_buffers());
  // Comes after all facts are copied, so nothing it does can show up in them.
  host.observe_environment();
  return f;
}

// Joins the parts of a step with "; ", for example "sends 12 1, 13 0; open window 4; reads 7".
// Shared by the plain text and both catalogue formats, which escape it for themselves.
std::string step_text(const StepFacts& s) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
  if (!s.events.empty()) {
    std::string e = "sends";
    for (size_t i = 0; i < s.events.size(); ++i)
      e += (i ? ", " : " ") + std::to_string(s.events[i].id) + " " +
           std::to_string(s.events[i].argument);
    add(e);
  }
  for (const WindowCall& c : s.windows) add(c.op + " window " + std::to_string(c.id));
  if (!s.sounds.empty()) {
    std::string p = "plays";
    for (size_t i = 0; i < s.sounds.size(); ++i) p += (i ? ", " : " ") + s.sounds[i];
    add(p);
  }
  // Tested before the tokens are added, so a step that only read gives "sends nothing; reads 7".
  // Window calls or sounds alone are enough to suppress the phrase.
  if (out.empty()) out = "sends nothing";
  if (!s.tokens.empty()) {
    std::string t = "reads";
    size_t i = 0;
    // By number and, where the bench's token table knows it, by the name a
    // script may use (`set BATTERY_MASTER = 1`).
    for (uint32_t id : s.tokens) {
      t += (i++ ? ", " : " ") + std::to_string(id);
      if (const TokenRow* row = token_by_number(id)) t += std::string(" ") + row->name;
    }
    add(t);
  }
  return out;
}

// First pass: placed on its own window, installed and run for one frame;
// its picture and facts at rest, before any gauge of the module is clicked
// (a click on one altimeter's cover would cover the next one's face).
GaugeFacts install_one(Host& host, ModuleFile& module, gf::GaugeHeader* g, uint32_t window,
                       const render::BitmapSource& bitmaps, Placement** placed) {
  // Facts that come straight from the header and element chain are taken before the gauge is
  // placed, so they show the module's state before this install. The picture is drawn after the
  // frame.
  GaugeFacts f;
  f.module = module.name();
  f.name = module_text(g->name);
  f.width_mm = g->width_mm;
  // A gauge without an element list, or with an empty one, has no first element. Its picture size
  // then stays 0 and its picture stays empty.
  const gf::Element* first = g->elements ? g->elements[0] : nullptr;
  if (first) render::natural_size(first, bitmaps, f.picture_w, f.picture_h);
  // The walk is capped at kMaxChainElements, which bounds the list taken from the module.
  walk_chain(g->elements, kMaxChainElements, [&](int i, gf::Element* e) {
    ElementFacts ef;
    ef.index = i;
    ef.kind = e->kind;
    ef.bitmap = e->bitmap;
    ef.hidden = (e->image_flags & gf::kHiddenFlag) != 0;
    // The flag counts as self-drawn only on a static image; on other kinds it is ignored.
    ef.self_drawn = e->kind == gf::kStaticImage && (e->image_flags & kSelfDrawnFlag);
    f.elements.push_back(ef);
  });

  // Placement names must be unique on the host, so a name in use gets apostrophes until it is
  // free: "ALT", then "ALT'", then "ALT''". Only the placement carries the suffix; f.name keeps
  // the module's own name for output and note lookup.
  std::string name = f.name;
  while (host.placement(name)) name += "'";
  Placement* p = host.place(name, &module, g, window);
  // The window is open only around this one frame and closed again afterwards, so gauges described
  // earlier have their windows shut while this one runs. The open and close calls stay outside
  // record.
  host.user_window("open", window);
  f.installed = record(host, [&] {
    host.install_pending();
    host.run_frame();
  });
  // Drawn from what the gauge's last frame left behind, so it must follow run_frame and come
  // before the second pass clicks anything.
  render::Frame frame = last_frame(*p);
  if (first) f.picture = render::render_gauge(first, bitmaps, frame);
  host.user_window("close", window);
  *placed = p;
  return f;
}

// Second pass: each area clicked once per button it takes, a frame after each.
void click_areas(Host& host, Placement& p, GaugeFacts& f) {
  // Reopens the window that install_one closed; the placement itself was kept. Facts already in
  // `f`, such as the picture size, are used below, so install_one must have filled it.
  host.user_window("open", p.window);
  MouseMap mouse(p.gauge->mouse);
  f.mouse_list_malformed = mouse.malformed();
  for (const MouseArea& a : mouse.areas()) {
    AreaFacts af;
    af.index = a.index;
    af.x = a.box.x;
    af.y = a.box.y;
    af.w = a.box.w;
    af.h = a.box.h;
    af.zero_box = a.zero_box;
    af.whole_gauge = a.box.unbounded;
    // An unbounded box has no usable size of its own, so the reported box is the whole picture. It
    // is 0 by 0 when the picture is missing.
    if (af.whole_gauge) {
      af.x = af.y = 0;
      af.w = f.picture_w;
      af.h = f.picture_h;
    }
    af.mask = a.rect->event_mask;
    af.cursor = a.rect->cursor;
    af.key_event = a.rect->key_event;
    // A key event takes precedence: an area that has one is not counted as having a handler, even
    // when its rect holds one too.
    af.has_handler = !a.rect->key_event && a.rect->handler;
    const MouseParent& parent = mouse.parents()[size_t(a.parent)];
    // Middle of the box in gauge coordinates, used only to look up texts: x 10 and width 20 give
    // 20. The max keeps an empty or negative width from moving the point off the corner, since 1 /
    // 2 is 0.
    int32_t cx = af.x + std::max(af.w, 1) / 2, cy = af.y + std::max(af.h, 1) / 2;
    // A zero box has no point to look up, so it takes its parent's tooltip directly; the others
    // ask the mouse map what applies at their middle.
    const char* tip = a.zero_box ? parent.tooltip : mouse.tooltip_at(cx, cy);
    af.tooltip = module_text(tip);
    // The area's own help id wins when it is not 0. Otherwise the parent or the mouse map supplies
    // it, as for the tooltip.
    af.help_id = a.rect->help_id ? a.rect->help_id
                 : a.zero_box    ? parent.rect->help_id
                                 : mouse.help_at(cx, cy);
    for (auto [button, flag] :
         {std::pair<const char*, uint32_t>{"left", gf::kLeftClick}, {"right", gf::kRightClick}}) {
      // Buttons the area doesn't take get no entry in `clicks`, so an area with neither stays
      // empty there and is reported with its mask.
      if (!(af.mask & flag)) continue;
      // Mid-box, as a pilot aims; a second area has no place and gets (0,0).
      MouseHit hit{&a, a.zero_box ? 0 : std::max(a.box.w, 1) / 2,
                   a.zero_box ? 0 : std::max(a.box.h, 1) / 2};
      // Hit positions count from the box's corner, unlike cx and cy: a 40x20 box is hit at (20,10)
      // wherever it lies. An unbounded box is hit at (0,0).
      if (a.box.unbounded) hit.x = hit.y = 0;
      // What the click itself read; the frame after it reads what any frame reads.
      std::set<uint32_t> read_by_click;
      // The click and its frame form one step, so events, window calls and sounds that the gauge
      // only produces in the following frame are still credited to the click.
      af.clicks[button] = record(host, [&] {
        host.mouse_event(p, hit, flag);
        read_by_click = host.tokens_read();
        host.run_frame();
      });
      // Replaces the tokens record collected, which include those of the frame, with the set saved
      // right after the click. The other facts keep covering both.
      af.clicks[button].tokens = read_by_click;
    }
    f.areas.push_back(af);
  }
  host.user_window("close", p.window);
}

// Makes text fit for HTML content and double-quoted attributes. Each source character is handled
// once, so the '&' of an entity just written isn't escaped again.
std::string escape_html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Markdown table cells: a '|' or a line break in a module's text would end the cell.
std::string escape_cell(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '|')
      out += "\\|";
    else if (c == '\n' || c == '\r')
      out += ' ';
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

// Gives position and size, so "10,20 40x30" spans x 10 to 49 and y 20 to 49. A zero box has no
// coordinates to show.
std::string area_box_text(const AreaFacts& a) {
  if (a.zero_box) return "second area";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d,%d %dx%d", a.x, a.y, a.w, a.h);
  return buf;
}

// The map sorts by button name, so left comes before right: "left: sends 12 1 / right: sends
// nothing".
std::string area_action_text(const AreaFacts& a) {
  std::string out;
  for (const auto& [button, step] : a.clicks)
    out += (out.empty() ? "" : " / ") + button + ": " + step_text(step);
  if (out.empty()) out = "not clicked (mask " + hex(a.mask) + ")";
  return out;
}

// The areas take these in turn; the fifth outlined area has the first colour again.
constexpr render::Rgba kAreaColours[] = {
    {255, 210, 0, 255}, {0, 220, 255, 255}, {255, 80, 200, 255}, {120, 255, 90, 255}};

render::Image areas_picture(const GaugeFacts& g) {
  // Works on a copy, because the catalogue also writes the plain picture. Only fully transparent
  // pixels get the grey backing, the same shade that the HTML page puts behind its pictures.
  render::Image img = g.picture;
  if (img.empty()) return img;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (!img.at(x, y).a) img.at(x, y) = {70, 74, 80, 255};
  int n = 0;
  for (const AreaFacts& a : g.areas) {
    // Skipped before the colour counter moves, so areas without a place use up no colour.
    if (a.zero_box) continue;
    render::Rgba c = kAreaColours[n++ % 4];
    // Clips pixel by pixel, since a module's box may reach outside its picture. An outline partly
    // outside still shows its inner part.
    auto dot = [&](int x, int y) {
      if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.at(x, y) = c;
    };
    // The last row and column are at y + h - 1 and x + w - 1: a box at x 10 with width 5 has its
    // sides at 10 and 14.
    for (int x = a.x; x < a.x + a.w; ++x) {
      dot(x, a.y);
      dot(x, a.y + a.h - 1);
    }
    for (int y = a.y; y < a.y + a.h; ++y) {
      dot(a.x, y);
      dot(a.x + a.w - 1, y);
    }
  }
  return img;
}

// Uses find, so looking up an unknown module or gauge adds nothing. No note and an empty note look
// the same to the caller, which prints neither.
std::string notes_for(const GaugeNotes& notes, const GaugeFacts& g) {
  auto m = notes.find(g.module);
  if (m == notes.end()) return "";
  auto n = m->second.find(g.name);
  return n == m->second.end() ? "" : n->second;
}

void cmd_describe(CommandContext& c) {
  const auto& w = c.line.words;
  // Word 0 is the command itself, so the module is word 1 and the optional gauge word 2. Without
  // the gauge an empty name is passed on, which selects them all.
  if (w.size() != 2 && w.size() != 3) throw UsageError();
  ModuleFile* module = nullptr;
  for (const auto& m : c.host.modules())
    if (m->name() == w[1].text) module = m.get();
  if (!module) throw ScriptError("no loaded module " + w[1].text);
  for (const GaugeFacts& g : describe_gauges(c.host, *module, w.size() == 3 ? w[2].text : ""))
    std::cout << facts_text(g) << "\n";
}

void cmd_catalogue(CommandContext& c) {
  // catalogue DIR [notes FILE]
  const auto& w = c.line.words;
  if (w.size() != 2 && !(w.size() == 4 && w[2].text == "notes")) throw UsageError();
  GaugeNotes notes;
  // Notes are read before any gauge is run, so a wrong file name stops the command before the host
  // is touched.
  if (w.size() == 4) {
    std::string path = c.path(w[3].text);
    if (!fs::is_regular_file(path)) throw ScriptError("no notes file " + w[3].text);
    notes = read_gauge_notes(path);
  }
  // Modules are handled one after another, which keeps each module's gauges adjacent in `all`;
  // write_catalogue relies on that for its headings.
  std::vector<GaugeFacts> all;
  for (const auto& m : c.host.modules())
    for (GaugeFacts& g : describe_gauges(c.host, *m, "")) all.push_back(std::move(g));
  std::string error;
  if (!write_catalogue(c.path(w[1].text), all, notes, &error)) throw ScriptError(error);
}

}  // namespace

std::vector<GaugeFacts> describe_gauges(Host& host, ModuleFile& module, const std::string& only) {
  std::vector<gf::GaugeHeader*> gauges = module.gauges();
  // An empty name means all gauges. Otherwise the match is exact, and the names gathered on the
  // way feed the suggestion in the error.
  if (!only.empty()) {
    std::vector<std::string> names;
    gf::GaugeHeader* found = nullptr;
    for (gf::GaugeHeader* g : gauges) {
      names.push_back(module_text(g->name));
      if (names.back() == only) found = g;
    }
    if (!found)
      throw ScriptError(module.name() + " has no gauge " + only + did_you_mean(only, names));
    gauges = {found};
  }
  render::BitmapSource bitmaps = module.bitmaps().source();
  std::vector<GaugeFacts> out;
  std::vector<Placement*> placed;
  // Keeps counting across calls, so describing a module again never reuses an earlier window: the
  // first gauge gets 0x7D000000, the next 0x7D000001, also when it belongs to a later call.
  static uint32_t serial = 0;
  for (gf::GaugeHeader* g : gauges) {
    Placement* p = nullptr;
    out.push_back(install_one(host, module, g, kDescribeWindowBase + serial++, bitmaps, &p));
    placed.push_back(p);
  }
  // Starts only when the loop above has installed and drawn all chosen gauges. `placed` and `out`
  // share their order, so index i is the same gauge in both.
  for (size_t i = 0; i < out.size(); ++i) click_areas(host, *placed[i], out[i]);
  return out;
}

std::string facts_text(const GaugeFacts& g) {
  std::ostringstream s;
  s << g.module << " " << g.name << "\n";
  s << "  size: " << g.width_mm << " mm wide";
  // A width of 0 stands for a picture size that could not be found.
  if (g.picture_w)
    s << ", picture " << g.picture_w << "x" << g.picture_h << "\n";
  else
    s << ", its first bitmap is not in the module\n";
  s << "  elements:\n";
  for (const ElementFacts& e : g.elements) {
    s << "    " << e.index << " " << kind_name(e.kind);
    if (e.bitmap != gf::kNoBitmap) s << ", bitmap " << e.bitmap;
    if (e.self_drawn) s << ", drawn by the gauge";
    if (e.hidden) s << ", hidden";
    s << "\n";
  }
  s << "  mouse areas:" << (g.areas.empty() ? " none" : "") << "\n";
  for (const AreaFacts& a : g.areas) {
    s << "    " << a.index << " " << area_box_text(a) << ", cursor " << cursor_name(a.cursor);
    if (a.help_id) s << ", help " << hex(a.help_id);
    if (!a.tooltip.empty()) s << ", tooltip " << quote(a.tooltip);
    if (a.key_event) s << ", area event " << a.key_event;
    s << "\n      " << area_action_text(a) << "\n";
  }
  if (g.mouse_list_malformed) s << "  its mouse list is malformed: read up to the fault\n";
  s << "  installed, one frame: " << step_text(g.installed) << "\n";
  return s.str();
}

// Takes "## " headings as modules and "- `" items as gauges, skipping other lines. After "##
// `ALT`", the line "- `Alt1`: shows height" stores "shows height" under ALT and Alt1. Items before
// the first heading are dropped, a repeated gauge replaces the earlier note, and a file that can't
// be opened gives an empty result.
GaugeNotes read_gauge_notes(const std::string& path) {
  GaugeNotes notes;
  std::ifstream in(path);
  std::string line, module;
  while (std::getline(in, line)) {
    // getline leaves the '\r' of a CRLF file on the line, where it would end up in names and
    // notes.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("## ", 0) == 0) {
      module = line.substr(3);
      while (!module.empty() && module.back() == ' ') module.pop_back();
      // Backquotes come off only as a pair with something between them. Trailing spaces are
      // already gone, so they can't hide the closing one.
      if (module.size() > 2 && module.front() == '`' && module.back() == '`')
        module = module.substr(1, module.size() - 2);
      continue;
    }
    if (line.rfind("- `", 0) != 0 || module.empty()) continue;
    // Starts at 3, just past the opening backquote, so it finds the closing one. An item without
    // it is skipped.
    size_t end = line.find('`', 3);
    if (end == std::string::npos) continue;
    std::string gauge = line.substr(3, end - 3);
    std::string text = line.substr(end + 1);
    // The argument is a set of single bytes, so any run of these separators is dropped before the
    // note. If nothing else follows, the note is empty.
    size_t start = text.find_first_not_of(" :-\xE2\x80\x94");
    notes[module][gauge] = start == std::string::npos ? "" : text.substr(start);
  }
  return notes;
}

// Works byte by byte: "Alt/1" gives "Alt_1", and a two-byte UTF-8 letter usually gives two
// underscores. Dots are replaced too, so ".." becomes "__". The cast is needed because isalnum is
// undefined for negative values. An empty name becomes "_", so a path part never vanishes.
std::string safe_file_name(const std::string& name) {
  std::string out;
  for (char c : name)
    out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
  return out.empty() ? "_" : out;
}

bool write_catalogue(const std::string& dir, const std::vector<GaugeFacts>& gauges,
                     const GaugeNotes& notes, std::string* error) {
  // The error_code overload reports a failure through `ec` instead of throwing, which lets it be
  // returned through `error`.
  std::error_code ec;
  fs::create_directories(fs::path(dir) / "pictures", ec);
  if (ec) {
    *error = "cannot make " + dir + ": " + ec.message();
    return false;
  }
  // Both pages grow in memory side by side and are written only after the last gauge. A picture
  // that fails to write therefore ends the call with the index files untouched, though earlier
  // pictures stay on disk.
  std::ostringstream md, html;
  md << "# Gauge catalogue\n\nEvery gauge of the modules, as the bench reads it from the built "
        "module: its picture at rest (installed and updated once) with its mouse areas drawn "
        "over it, its size, elements and areas, and what it read and sent when installed and "
        "when each area was clicked once.\n\n";
  html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gauge catalogue</title>\n"
          "<style>body{font-family:sans-serif;background:#202224;color:#e8e8e0;margin:2em}"
          "a{color:#9cf}.pic{position:relative;display:inline-block;background:#464a50}"
          ".pic img{display:block}.area{position:absolute;border:1px solid #ffd200;"
          "box-sizing:border-box}table{border-collapse:collapse}td,th{border:1px solid #555;"
          "padding:2px 6px;vertical-align:top;text-align:left}section{margin-bottom:2.5em}"
          "</style></head><body>\n<h1>Gauge catalogue</h1>\n";
  std::string module;
  for (const GaugeFacts& g : gauges) {
    // A heading is written whenever the module name changes, so gauges of one module must be
    // adjacent or its heading would repeat.
    if (g.module != module) {
      module = g.module;
      md << "## " << module << "\n\n";
      html << "<h2>" << escape_html(module) << "</h2>\n";
    }
    std::string base = safe_file_name(g.module) + "/" + safe_file_name(g.name);
    fs::create_directories(fs::path(dir) / "pictures" / safe_file_name(g.module), ec);
    // Kept relative to `dir` with forward slashes, because the same string serves as the link in
    // the pages and, joined to `dir`, as the file to write.
    std::string picture = "pictures/" + base + ".png";
    std::string with_areas = "pictures/" + base + "-areas.png";
    bool has_picture = !g.picture.empty();
    if (has_picture &&
        (!render::write_png(g.picture, (fs::path(dir) / picture).string()) ||
         !render::write_png(areas_picture(g), (fs::path(dir) / with_areas).string()))) {
      *error = "cannot write " + (fs::path(dir) / picture).string();
      return false;
    }
    std::string note = notes_for(notes, g);
    std::string anchor = safe_file_name(g.module) + "-" + safe_file_name(g.name);
    md << "### " << g.name << "\n\n";
    if (!note.empty()) md << note << "\n\n";
    // Markdown can't lay boxes over an image, so it links the picture with the outlines painted
    // in. The HTML page uses the plain one.
    if (has_picture)
      md << "![" << g.name << " with its mouse areas](" << with_areas << ")\n\n";
    else
      md << "(no picture: its first bitmap is not in the module)\n\n";
    md << "Size: " << g.width_mm << " mm wide";
    if (g.picture_w) md << ", picture " << g.picture_w << "x" << g.picture_h << " pixels";
    md << ".\n\nInstalled, one frame: " << escape_cell(step_text(g.installed)) << ".\n\n";
    md << "| element | kind | bitmap |\n|---|---|---|\n";
    for (const ElementFacts& e : g.elements)
      md << "| " << e.index << " | " << kind_name(e.kind) << (e.hidden ? ", hidden" : "")
         << (e.self_drawn ? ", drawn by the gauge" : "") << " | "
         << (e.bitmap == gf::kNoBitmap ? "-" : std::to_string(e.bitmap)) << " |\n";
    md << "\n";
    if (g.areas.empty()) {
      md << "Mouse areas: none.\n\n";
    } else {
      md << "| area | box | cursor | tooltip | help | a click |\n|---|---|---|---|---|---|\n";
      for (const AreaFacts& a : g.areas)
        md << "| " << a.index << " | " << area_box_text(a) << " | " << cursor_name(a.cursor)
           << " | " << escape_cell(a.tooltip) << " | " << (a.help_id ? hex(a.help_id) : "") << " | "
           << escape_cell(area_action_text(a)) << " |\n";
      md << "\n";
    }

    html << "<section id=\"" << anchor << "\"><h3>" << escape_html(g.name) << "</h3>\n";
    if (!note.empty()) html << "<p>" << escape_html(note) << "</p>\n";
    if (has_picture) {
      html << "<div class=\"pic\"><img src=\"" << picture << "\" width=\"" << g.picture.width()
           << "\" height=\"" << g.picture.height() << "\" alt=\"" << escape_html(g.name) << "\">";
      // Each box is a positioned element over the image. The image is shown at its own pixel size,
      // so area coordinates serve directly as CSS pixels, and the title gives the area's number
      // and tooltip on hover.
      for (const AreaFacts& a : g.areas) {
        if (a.zero_box) continue;
        html << "<div class=\"area\" style=\"left:" << a.x << "px;top:" << a.y << "px;width:" << a.w
             << "px;height:" << a.h << "px\" title=\"area " << a.index
             << (a.tooltip.empty() ? "" : ": " + escape_html(a.tooltip)) << "\"></div>";
      }
      html << "</div>\n";
    } else {
      html << "<p>(no picture: its first bitmap is not in the module)</p>\n";
    }
    html << "<p>Size: " << g.width_mm << " mm wide";
    if (g.picture_w) html << ", picture " << g.picture_w << "x" << g.picture_h << " pixels";
    html << ". Installed, one frame: " << escape_html(step_text(g.installed)) << ".</p>\n";
    html << "<table><tr><th>element</th><th>kind</th><th>bitmap</th></tr>\n";
    for (const ElementFacts& e : g.elements)
      html << "<tr><td>" << e.index << "</td><td>" << kind_name(e.kind)
           << (e.hidden ? ", hidden" : "") << (e.self_drawn ? ", drawn by the gauge" : "")
           << "</td><td>" << (e.bitmap == gf::kNoBitmap ? "-" : std::to_string(e.bitmap))
           << "</td></tr>\n";
    html << "</table>\n";
    if (g.areas.empty()) {
      html << "<p>Mouse areas: none.</p>\n";
    } else {
      html << "<table><tr><th>area</th><th>box</th><th>cursor</th><th>tooltip</th><th>help</th>"
              "<th>a click</th></tr>\n";
      for (const AreaFacts& a : g.areas)
        html << "<tr><td>" << a.index << "</td><td>" << area_box_text(a) << "</td><td>"
             << cursor_name(a.cursor) << "</td><td>" << escape_html(a.tooltip) << "</td><td>"
             << (a.help_id ? hex(a.help_id) : "") << "</td><td>" << escape_html(area_action_text(a))
             << "</td></tr>\n";
      html << "</table>\n";
    }
    html << "</section>\n";
  }
  html << "</body></html>\n";
  // Binary mode keeps '\n' as it is on Windows too. The stream is tested after the write, which
  // also catches a failed open. index.md goes first, so it may already be written when index.html
  // fails.
  for (auto [name, text] :
       {std::pair<const char*, std::string>{"index.md", md.str()}, {"index.html", html.str()}}) {
    std::ofstream out(fs::path(dir) / name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      *error = "cannot write " + (fs::path(dir) / name).string();
      return false;
    }
  }
  return true;
}

void register_describe_commands() {
  register_script_commands({{"describe", "describe MODULE [GAUGE]", cmd_describe},
                            {"catalogue", "catalogue DIR [notes FILE]", cmd_catalogue}});
}

}  // namespace bench
