/*
 * Reads the text of a panel file into a PanelConfig and, as a separate step, carries that config
 * onto a Host. The text is first cut into named sections of keys and values; the virtual-cockpit
 * surfaces are built from these, then the titled windows up to the first gap in their numbers.
 * Values that cannot be used leave the defaults standing, and many of them add a note with their
 * line. Applying looks gauges up among the modules the host already holds, so those must be loaded
 * first; it sets up the windows, places gauges, logs its report and opens the visible windows
 * last.
 */
#include "host/panel/panel_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "host/panel/host.h"

namespace bench {
namespace {

std::string trim(const std::string& s) { return trim_panel_text(s); }

// The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A "//" outside the value's text ends the line. Paths in this file use
// backslashes, so no value of its own has two slashes in a row. A ';' starts
// a comment at the line's start or after a space or tab, as files in the wild
// write them; one inside a word ("A;B") stays text.
std::string without_comment(const std::string& line) {
  size_t at = line.find("//");
  std::string out = at == std::string::npos ? line : line.substr(0, at);
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != ';') continue;
    // For a ';' at index 0 the first test is already true, so out[i - 1] is never read before the
    // start. "gauge00=A;B ; clock" is cut at the second ';' and keeps "A;B".
    if (out.find_first_not_of(" \t") == i || out[i - 1] == ' ' || out[i - 1] == '\t')
      return out.substr(0, i);
  }
  return out;
}

// Accepts the text only if the whole of it, blanks aside, is a decimal number that fits 32 bits:
// "12" reads, "12px" and "" do not. On failure `out` keeps its value, which callers rely on to
// keep defaults.
bool read_int(const std::string& text, int32_t& out) {
  std::string t = trim(text);
  if (t.empty()) return false;
  // strtoll sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (*end || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

bool read_double(const std::string& text, double& out) {
  std::string t = trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Besides trailing text this turns away "inf", "nan" and numbers too large for a double, so
  // later arithmetic sees finite values.
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::vector<std::string> split_commas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) out.push_back(trim(item));
  // getline yields no item after a final comma. Adding it here makes "640,480," three parts, so it
  // is refused as a pair instead of passing as two.
  if (!s.empty() && s.back() == ',') out.push_back("");
  return out;
}

// "W,H" of whole numbers; both must be there.
bool read_pair(const std::string& value, int32_t& a, int32_t& b) {
  auto parts = split_commas(value);
  // Read into locals first, so a pair whose second half is bad leaves both of the caller's values
  // as they were.
  int32_t x, y;
  if (parts.size() != 2 || !read_int(parts[0], x) || !read_int(parts[1], y)) return false;
  a = x;
  b = y;
  return true;
}

bool read_fraction_pair(const std::string& value, double& a, double& b) {
  auto parts = split_commas(value);
  double x, y;
  if (parts.size() != 2 || !read_double(parts[0], x) || !read_double(parts[1], y)) return false;
  a = x;
  b = y;
  return true;
}

// The number after a key's prefix: "window07" -> 7. Digits only, not too many.
bool numbered(const std::string& key, const std::string& prefix, int& number) {
  // A bare prefix such as "gauge" has no number and is refused. The comparison minds case, so
  // callers pass names already in lower case.
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = key.substr(prefix.size());
  // Six digits at most keep atoi within an int. Leading zeros do not count: "gauge7" and "gauge07"
  // both give 7.
  if (digits.size() > 6) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  number = std::atoi(digits.c_str());
  return true;
}

// "module!GAUGE, x, y[, w[, h]][, anything more]"
bool read_gauge_line(const std::string& value, PanelGaugeLine& g) {
  auto parts = split_commas(value);
  if (parts.size() < 3) return false;
  const std::string& name = parts[0];
  size_t bang = name.find('!');
  // Without a '!' the module stays empty; such a line still parses, but find_gauge finds nothing
  // for it and it is skipped when the panel is applied.
  if (bang == std::string::npos) {
    g.gauge = name;
  } else {
    g.module = trim(name.substr(0, bang));
    g.gauge = trim(name.substr(bang + 1));
  }
  if (g.gauge.empty()) return false;
  // A bad y can leave g.x already set, so a caller must drop `g` when this returns false.
  if (!read_int(parts[1], g.x) || !read_int(parts[2], g.y)) return false;
  // Sizes that are missing, empty, unreadable or not above zero fall back to
  // the gauge's own size.
  int32_t v;
  // Width and height are judged apart: "M!G, 0, 0, , 50" leaves w at 0 and sets h to 50.
  if (parts.size() > 3 && read_int(parts[3], v) && v > 0) g.w = v;
  if (parts.size() > 4 && read_int(parts[4], v) && v > 0) g.h = v;
  return true;
}

struct Entry {
  std::string key;  // lower case
  std::string value;
  int line = 0;
};

// The pointers that entry() and find() return point into `entries`, so they hold only while the
// section stays in place and unchanged.
struct Section {
  std::string name;  // lower case
  int line = 0;      // of its first header
  // Keys in lower case; the first occurrence wins, as with profile files.
  std::vector<Entry> entries;
  const Entry* entry(const std::string& key) const {
    for (const auto& e : entries)
      if (e.key == key) return &e;
    return nullptr;
  }
  const std::string* find(const std::string& key) const {
    const Entry* e = entry(key);
    return e ? &e->value : nullptr;
  }
};

// Splits the text into sections in order of first appearance. Text before the first header, lines
// without '=' and lines with nothing before it are dropped without a note.
std::vector<Section> sections_of(const std::string& text) {
  std::vector<Section> out;
  std::stringstream ss(text);
  std::string raw;
  Section* current = nullptr;
  int number = 0;
  while (std::getline(ss, raw)) {
    // Counted before blank and comment lines are skipped, so the number matches what an editor
    // shows.
    ++number;
    std::string line = trim(without_comment(raw));
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) {
        current = nullptr;  // a broken header: its lines belong to no section
        continue;
      }
      // For "[Window00]" the ']' is at 9, so 8 characters are taken from index 1. What follows the
      // bracket is ignored.
      std::string name = lower(trim(line.substr(1, close - 1)));
      current = nullptr;
      // A header seen before reopens its section: later keys join the earlier ones, and `line`
      // stays that of the first header.
      for (auto& s : out)
        if (s.name == name) current = &s;
      if (!current) {
        out.push_back({name, number, {}});
        // push_back may move the sections, so `current` must be taken anew from the vector after
        // it.
        current = &out.back();
      }
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos || eq == 0) continue;
    // The split is at the first '=', so a value may contain more of them.
    std::string key = lower(trim(line.substr(0, eq)));
    if (key.empty() || current->find(key)) continue;
    current->entries.push_back({key, trim(line.substr(eq + 1)), number});
  }
  return out;
}

// Spelled in capitals because the parser raises an ident to upper case before an exact comparison.
const NamedIdent kNamedIdents[] = {
    {"MAIN_PANEL", 0},           {"MAIN_PANEL_ALT1", 1},       {"MAIN_PANEL_ALT2", 2},
    {"MAIN_PANEL_ALT3", 3},      {"MAIN_PANEL_ALT4", 4},       {"MAIN_PANEL_ALT5", 5},
    {"MAIN_PANEL_ALT6", 6},      {"MAIN_PANEL_ALT7", 7},       {"MAIN_PANEL_ALT8", 8},
    {"MAIN_PANEL_ALT9", 9},      {"THROTTLE_PANEL", 10},       {"RADIO_STACK_PANEL", 50},
    {"COMPASS_PANEL", 75},       {"MINI_CONTROLS_PANEL", 100}, {"ANNUNCIATOR_PANEL", 125},
    {"ANNUNCIATOR2_PANEL", 150}, {"IFR_MAIN_PANEL", 175},      {"COLLECTIVE_PANEL", 200},
    {"GPS_PANEL", 225},
};

// "R,G,B", each 0..255.
bool read_color(const std::string& value, uint8_t rgb[3]) {
  auto parts = split_commas(value);
  if (parts.size() != 3) return false;
  int32_t v[3];
  for (int i = 0; i < 3; ++i)
    if (!read_int(parts[i], v[i]) || v[i] < 0 || v[i] > 255) return false;
  // Written only once all three parts have passed, so a bad colour leaves the default in place.
  for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(v[i]);
  return true;
}

// Width and height of a BMP file from its header, or false. Only the two
// header words are read, so a damaged picture costs nothing.
bool bmp_size(const std::filesystem::path& path, int32_t& w, int32_t& h) {
  std::ifstream in(path, std::ios::binary);
  // 26 bytes reach just past the height, which fills bytes 22 to 25. A shorter file fails the read
  // and gives no size.
  unsigned char head[26] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (head[0] != 'B' || head[1] != 'M') return false;
  // BMP numbers are little-endian; joining them byte by byte works whatever the byte order or
  // alignment of the machine.
  auto word = [&](int at) {
    return int32_t(uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
                   uint32_t(head[at + 3]) << 24);
  };
  w = word(18);
  h = word(22);
  // INT32_MIN has no positive counterpart, so it is left negative and fails the range check below.
  if (h < 0 && h != INT32_MIN) h = -h;  // a top-down picture
  return w > 0 && h > 0 && w <= 65536 && h <= 65536;
}

// Module and gauge names as the simulator matches them: without case.
gf::GaugeHeader* find_gauge(Host& host, const std::string& module, const std::string& gauge,
                            ModuleFile** found) {
  // Returns the first match in the host's module order and sets `*found` only then. If several
  // modules share the name, the search goes on through them.
  if (module.empty()) return nullptr;
  for (const auto& m : host.modules()) {
    if (lower(m->name()) != lower(module)) continue;
    for (gf::GaugeHeader* g : m->gauges()) {
      // The length is capped at 256 so that a name without a terminator is not read on without
      // end.
      if (!g->name || lower(std::string(g->name, strnlen(g->name, 256))) != lower(gauge)) continue;
      *found = m.get();
      return g;
    }
  }
  return nullptr;
}

}  // namespace

// Windows are searched before virtual cockpits, and the first match wins when two share an id. The
// pointer refers into this config and lasts no longer than its lists stay unchanged.
const PanelWindowConfig* PanelConfig::by_ident(uint32_t ident) const {
  for (const auto* list : {&windows, &vcockpits})
    for (const auto& w : *list)
      if (panel_window_id(w) == ident) return &w;
  return nullptr;
}

// Window05 without an ident becomes 10005, and VCockpit02 becomes 20002.
uint32_t panel_window_id(const PanelWindowConfig& window) {
  if (window.virtual_cockpit) return kVirtualCockpitBase + uint32_t(window.number);
  return window.has_ident ? window.ident : 10000u + uint32_t(window.number);
}

const std::vector<NamedIdent>& named_window_idents() {
  static const std::vector<NamedIdent> idents(std::begin(kNamedIdents), std::end(kNamedIdents));
  return idents;
}

namespace {

void note(PanelConfig& config, int line, std::string text) {
  config.notes.push_back({line, std::move(text)});
}

// At least two digits: 7 gives "07", while 100 stays "100".
std::string key_name(const char* prefix, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02d", prefix, n);
  return name;
}

// The keys a window or virtual-cockpit section shares: size, background and
// gauge lines.
void read_surface(PanelConfig& config, const Section& s, PanelWindowConfig& w) {
  w.line = s.line;
  if (auto v = s.find("file")) w.file = *v;
  if (const Entry* e = s.entry("size_mm")) {
    int32_t a, b;
    // Both numbers are tried first, then a lone width. "800,600" sets both, "800" sets the width
    // and width_only, and "800,x" or "0,600" fits neither and is noted.
    if (read_pair(e->value, a, b) && a > 0 && b > 0) {
      w.size_w = a;
      w.size_h = b;
    } else if (read_int(e->value, a) && a > 0) {
      w.size_w = a;
      w.width_only = true;
    } else {
      note(config, e->line,
           "size_mm=" + e->value + " is not W,H or W of positive numbers: ignored");
    }
  }
  std::vector<std::pair<int, PanelGaugeLine>> gauges;
  for (const auto& e : s.entries) {
    int g;
    if (!numbered(e.key, "gauge", g)) continue;
    PanelGaugeLine line;
    line.number = g;
    line.line = e.line;
    if (read_gauge_line(e.value, line))
      gauges.push_back({g, line});
    else
      note(config, e.line, e.key + "=" + e.value + " is not module!GAUGE, x, y[, w[, h]]: skipped");
  }
  // Lines may stand in the file in another order than their numbers. Stable, so "gauge7" and
  // "gauge07", two keys with one number, keep their file order.
  std::stable_sort(gauges.begin(), gauges.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [g, line] : gauges) w.gauges.push_back(line);
}

}  // namespace

PanelConfig parse_panel_config(const std::string& text) {
  PanelConfig config;
  // The Section and Entry pointers used below point into this vector, so it must not change from
  // here on.
  auto sections = sections_of(text);
  auto section = [&](const std::string& name) -> const Section* {
    for (const auto& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  };
  // Virtual-cockpit surfaces stand on their own, listed nowhere.
  for (const Section& s : sections) {
    int n;
    if (!numbered(s.name, "vcockpit", n)) continue;
    PanelWindowConfig w;
    w.number = n;
    w.virtual_cockpit = true;
    w.visible = false;
    w.title = key_name("VCockpit", n);
    read_surface(config, s, w);
    if (const Entry* e = s.entry("pixel_size")) {
      int32_t a, b;
      if (read_pair(e->value, a, b) && a > 0 && b > 0) {
        w.pixel_w = a;
        w.pixel_h = b;
      } else {
        note(config, e->line, "pixel_size=" + e->value + " is not W,H: ignored");
      }
    }
    // Gauge positions are in size_mm units; without it, in the texture's pixels.
    if (w.size_w == 0) {
      w.size_w = w.pixel_w;
      w.size_h = w.pixel_h;
      w.width_only = false;
    }
    if (auto v = s.find("texture")) w.texture = *v;
    if (const Entry* e = s.entry("background_color")) {
      w.has_background_color = read_color(e->value, w.background_color);
      if (!w.has_background_color)
        note(config, e->line, "background_color=" + e->value + " is not R,G,B of 0..255: ignored");
    }
    config.vcockpits.push_back(w);
  }
  std::sort(config.vcockpits.begin(), config.vcockpits.end(),
            [](const auto& a, const auto& b) { return a.number < b.number; });
  const Section* titles = section("window titles");
  if (!titles) {
    // Notes were gathered section by section, and size before gauges, so they are not yet in line
    // order.
    std::sort(config.notes.begin(), config.notes.end(),
              [](const PanelNote& a, const PanelNote& b) { return a.line < b.line; });
    return config;
  }
  std::map<int, const Entry*> listed;
  for (const auto& e : titles->entries) {
    int n;
    // "window0" and "window00" are the same number here; the first in the file gives the title.
    if (numbered(e.key, "window", n) && !listed.count(n)) listed[n] = &e;
  }
  // The simulator makes Window00, Window01, ... and stops at the first one
  // missing: a window listed past the gap is never created.
  int gap = 0;
  while (gap < kMaxPanelWindows && listed.count(gap)) ++gap;
  // With 00, 01 and 03 listed the gap is 2, so 03 is noted as after the gap at Window02. Window70
  // is noted as beyond Window63, even if there is a gap as well.
  for (const auto& [n, e] : listed) {
    if (n < gap) continue;
    std::string why = n >= kMaxPanelWindows
                          ? "beyond " + key_name("Window", kMaxPanelWindows - 1) + ", the last"
                          : "after the gap at " + key_name("Window", gap);
    note(config, e->line,
         key_name("Window", n) + "=" + e->value + " is listed " + why + ": no window is made");
  }
  for (int n = 0; n < gap; ++n) {
    PanelWindowConfig w;
    w.number = n;
    // Numbers below the gap are known to be in the map, so operator[] adds no null entry here.
    w.title = listed[n]->value;
    w.line = listed[n]->line;
    // The section is looked up by its two-digit name, "window07" for number 7.
    const Section* s = section(key_name("window", n));
    if (!s) {
      // A titled window without a section is still made, with default values and no gauges.
      config.windows.push_back(w);
      continue;
    }
    read_surface(config, *s, w);
    if (auto v = s->find("position")) {
      int32_t p;
      if (read_int(*v, p) && p >= 0 && p <= 8) w.position = p;
    }
    if (auto v = s->find("window_pos")) w.has_window_pos = read_fraction_pair(*v, w.pos_x, w.pos_y);
    if (auto v = s->find("window_size"))
      w.has_window_size = read_fraction_pair(*v, w.size_x, w.size_y);
    if (auto v = s->find("visible")) {
      int32_t b;
      if (read_int(*v, b)) w.visible = b != 0;
    }
    if (const Entry* e = s->entry("ident")) {
      int32_t id;
      std::string name = e->value;
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      // A negative number goes on to the name search, matches nothing there and ends as ident_text
      // with a note; the window then gets its id from its number.
      if (read_int(e->value, id) && id >= 0) {
        w.has_ident = true;
        w.ident = uint32_t(id);
      } else {
        for (const NamedIdent& named : kNamedIdents)
          if (name == named.name) {
            w.has_ident = true;
            w.ident = named.ident;
          }
      }
      if (!w.has_ident) {
        w.ident_text = e->value;
        note(config, e->line,
             "ident=" + e->value + " is neither a number nor a window name the simulator knows");
      }
    }
    config.windows.push_back(w);
  }
  std::stable_sort(config.notes.begin(), config.notes.end(),
                   [](const PanelNote& a, const PanelNote& b) { return a.line < b.line; });
  return config;
}

bool read_panel_config(const std::string& path, PanelConfig& out) {
  // Emptied before the file is opened, so a failed read cannot leave an earlier panel in `out`.
  out = PanelConfig{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A panel file is a few kilobytes; anything past a megabyte is not one.
  std::string text;
  text.resize(1 << 20);
  in.read(text.data(), std::streamsize(text.size()));
  // The read normally ends early at the end of the file; gcount tells how many bytes did arrive.
  // An empty file gives an empty config and still returns true.
  text.resize(size_t(in.gcount()));
  out = parse_panel_config(text);
  return true;
}

PanelApplyReport apply_panel_config(Host& host, const PanelConfig& config,
                                    const std::string& folder) {
  PanelApplyReport report;
  for (const PanelNote& n : config.notes)
    report.lines.push_back("panel line " + std::to_string(n.line) + ": " + n.text);
  std::vector<const PanelWindowConfig*> surfaces;
  for (const PanelWindowConfig& wc : config.windows) surfaces.push_back(&wc);
  for (const PanelWindowConfig& wc : config.vcockpits) surfaces.push_back(&wc);
  for (const PanelWindowConfig* surface : surfaces) {
    const PanelWindowConfig& wc = *surface;
    uint32_t id = panel_window_id(wc);
    // `win` is used again after the gauges are placed, so the reference must stay valid across
    // host.place.
    PanelWindow& win = host.window(id);
    win.title = wc.title;
    win.width = wc.size_w;
    win.height = wc.size_h;
    win.virtual_cockpit = wc.virtual_cockpit;
    win.has_background_color = wc.has_background_color;
    std::copy(std::begin(wc.background_color), std::end(wc.background_color), win.background_color);
    // Cleared first, so that applying a panel again does not keep an old picture when the new file
    // is missing.
    win.background.clear();
    if (!wc.file.empty()) {
      std::string file = wc.file;
      std::replace(file.begin(), file.end(), '\\', '/');
      std::filesystem::path p = std::filesystem::path(folder) / file;
      // With an error code the check does not throw; a path that cannot be examined just counts as
      // no background.
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) win.background = p.string();
    }
    // A width alone: the height keeps the background's proportions.
    if (wc.width_only) {
      int32_t bw = 0, bh = 0;
      win.height = 0;
      // size_mm=800 over a 1024 by 768 picture gives 800 * 768 / 1024 = 600. A very flat picture
      // can round to 0, which is then treated as having no height.
      if (!win.background.empty() && bmp_size(win.background, bw, bh))
        win.height = int32_t(std::lround(double(wc.size_w) * bh / bw));
      if (win.height <= 0) {
        win.width = 0;  // no size after all: drawn as large as its gauges need
        report.lines.push_back("panel window " + std::to_string(id) +
                               ": size_mm=" + std::to_string(wc.size_w) +
                               " gives the width only and no background picture gives the height");
      }
    }
    int placed = 0;
    for (const PanelGaugeLine& g : wc.gauges) {
      ModuleFile* module = nullptr;
      gf::GaugeHeader* gauge = find_gauge(host, g.module, g.gauge, &module);
      if (!gauge) {
        char num[16];
        std::snprintf(num, sizeof num, "gauge%02d", g.number);
        report.lines.push_back("panel window " + std::to_string(id) + " " + num + ": no gauge " +
                               (g.module.empty() ? g.gauge : g.module + "!" + g.gauge) +
                               " in the loaded modules, skipped");
        ++report.skipped;
        continue;
      }
      // Named as the module spells the gauge, however the file wrote it.
      std::string name(gauge->name, strnlen(gauge->name, 256));
      if (host.placement(name)) {
        std::string base = name + "@" + std::to_string(id);
        name = base;
        for (int n = 2; host.placement(name); ++n) name = base + "." + std::to_string(n);
      }
      Placement* p = host.place(name, module, gauge, id);
      p->x = g.x;
      p->y = g.y;
      p->w = g.w;
      p->h = g.h;
      ++placed;
      ++report.placed;
    }
    std::string size =
        win.width > 0 ? std::to_string(win.width) + "x" + std::to_string(win.height) : "no size";
    std::string shown = wc.virtual_cockpit ? ", virtual cockpit"
                        : wc.visible       ? ", shown"
                                           : ", hidden";
    report.lines.push_back("panel window " + std::to_string(id) + " " + quote(wc.title) + " " +
                           size + shown + ", " + std::to_string(placed) + " gauge" +
                           (placed == 1 ? "" : "s"));
  }
  for (const auto& line : report.lines) host.log().line(line);
  // Opened only after the windows and their gauges are in place. Virtual-cockpit surfaces are not
  // opened here.
  for (const PanelWindowConfig& wc : config.windows)
    if (wc.visible) host.user_window("open", panel_window_id(wc));
  return report;
}

std::string trim_panel_text(const std::string& s) {
  // '\r' counts as a blank because lines are split at '\n' alone, so files with Windows line ends
  // would otherwise keep it. For "  ab \r" a is 2 and b is 3, giving two characters.
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

}  // namespace bench
