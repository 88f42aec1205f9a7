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

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A "//" outside the value's text ends the line. Paths in this file use
// backslashes, so no value of its own has two slashes in a row.
std::string without_comment(const std::string& line) {
  size_t at = line.find("//");
  return at == std::string::npos ? line : line.substr(0, at);
}

bool read_int(const std::string& text, int32_t& out) {
  std::string t = trim(text);
  if (t.empty()) return false;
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
  if (*end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::vector<std::string> split_commas(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ',')) out.push_back(trim(item));
  if (!s.empty() && s.back() == ',') out.push_back("");
  return out;
}

// "W,H" of whole numbers; both must be there.
bool read_pair(const std::string& value, int32_t& a, int32_t& b) {
  auto parts = split_commas(value);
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
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = key.substr(prefix.size());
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
  if (bang == std::string::npos) {
    g.gauge = name;
  } else {
    g.module = trim(name.substr(0, bang));
    g.gauge = trim(name.substr(bang + 1));
  }
  if (g.gauge.empty()) return false;
  if (!read_int(parts[1], g.x) || !read_int(parts[2], g.y)) return false;
  // Sizes that are missing, empty, unreadable or not above zero fall back to
  // the gauge's own size.
  int32_t v;
  if (parts.size() > 3 && read_int(parts[3], v) && v > 0) g.w = v;
  if (parts.size() > 4 && read_int(parts[4], v) && v > 0) g.h = v;
  return true;
}

struct Section {
  std::string name;  // lower case
  // Keys in lower case; the first occurrence wins, as with profile files.
  std::vector<std::pair<std::string, std::string>> entries;
  const std::string* find(const std::string& key) const {
    for (const auto& [k, v] : entries)
      if (k == key) return &v;
    return nullptr;
  }
};

std::vector<Section> sections_of(const std::string& text) {
  std::vector<Section> out;
  std::stringstream ss(text);
  std::string raw;
  Section* current = nullptr;
  while (std::getline(ss, raw)) {
    std::string line = trim(without_comment(raw));
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) {
        current = nullptr;  // a broken header: its lines belong to no section
        continue;
      }
      std::string name = lower(trim(line.substr(1, close - 1)));
      current = nullptr;
      for (auto& s : out)
        if (s.name == name) current = &s;
      if (!current) {
        out.push_back({name, {}});
        current = &out.back();
      }
      continue;
    }
    size_t eq = line.find('=');
    if (!current || eq == std::string::npos || eq == 0) continue;
    std::string key = lower(trim(line.substr(0, eq)));
    if (key.empty() || current->find(key)) continue;
    current->entries.push_back({key, trim(line.substr(eq + 1))});
  }
  return out;
}

// Module and gauge names as the simulator matches them: without case.
gf::GaugeHeader* find_gauge(Host& host, const std::string& module, const std::string& gauge,
                            ModuleFile** found) {
  if (module.empty()) return nullptr;
  for (const auto& m : host.modules()) {
    if (lower(m->name()) != lower(module)) continue;
    for (gf::GaugeHeader* g : m->gauges()) {
      if (!g->name || lower(std::string(g->name, strnlen(g->name, 256))) != lower(gauge)) continue;
      *found = m.get();
      return g;
    }
  }
  return nullptr;
}

}  // namespace

const PanelWindowConfig* PanelConfig::by_ident(uint32_t ident) const {
  for (const auto& w : windows)
    if (panel_window_id(w) == ident) return &w;
  return nullptr;
}

uint32_t panel_window_id(const PanelWindowConfig& window) {
  return window.has_ident ? window.ident : 10000u + uint32_t(window.number);
}

PanelConfig parse_panel_config(const std::string& text) {
  PanelConfig config;
  auto sections = sections_of(text);
  auto section = [&](const std::string& name) -> const Section* {
    for (const auto& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  };
  const Section* titles = section("window titles");
  if (!titles) return config;
  std::map<int, std::string> listed;
  for (const auto& [key, value] : titles->entries) {
    int n;
    if (numbered(key, "window", n) && !listed.count(n)) listed[n] = value;
  }
  for (const auto& [n, title] : listed) {
    PanelWindowConfig w;
    w.number = n;
    w.title = title;
    char name[24];
    std::snprintf(name, sizeof name, "window%02d", n);
    const Section* s = section(name);
    if (!s) {
      config.windows.push_back(w);
      continue;
    }
    if (auto v = s->find("file")) w.file = *v;
    if (auto v = s->find("size_mm")) {
      int32_t a, b;
      if (read_pair(*v, a, b) && a > 0 && b > 0) {
        w.size_w = a;
        w.size_h = b;
      }
    }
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
    if (auto v = s->find("ident")) {
      int32_t id;
      if (read_int(*v, id) && id >= 0) {
        w.has_ident = true;
        w.ident = uint32_t(id);
      }
    }
    std::vector<std::pair<int, PanelGaugeLine>> gauges;
    for (const auto& [key, value] : s->entries) {
      int g;
      if (!numbered(key, "gauge", g)) continue;
      PanelGaugeLine line;
      line.number = g;
      if (read_gauge_line(value, line)) gauges.push_back({g, line});
    }
    std::stable_sort(gauges.begin(), gauges.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [g, line] : gauges) w.gauges.push_back(line);
    config.windows.push_back(w);
  }
  return config;
}

bool read_panel_config(const std::string& path, PanelConfig& out) {
  out = PanelConfig{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // A panel file is a few kilobytes; anything past a megabyte is not one.
  std::string text;
  text.resize(1 << 20);
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  out = parse_panel_config(text);
  return true;
}

PanelApplyReport apply_panel_config(Host& host, const PanelConfig& config,
                                    const std::string& folder) {
  PanelApplyReport report;
  for (const PanelWindowConfig& wc : config.windows) {
    uint32_t id = panel_window_id(wc);
    PanelWindow& win = host.window(id);
    win.title = wc.title;
    win.width = wc.size_w;
    win.height = wc.size_h;
    win.background.clear();
    if (!wc.file.empty()) {
      std::string file = wc.file;
      std::replace(file.begin(), file.end(), '\\', '/');
      std::filesystem::path p = std::filesystem::path(folder) / file;
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) win.background = p.string();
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
        wc.size_w > 0 ? std::to_string(wc.size_w) + "x" + std::to_string(wc.size_h) : "no size";
    report.lines.push_back("panel window " + std::to_string(id) + " " + quote(wc.title) + " " +
                           size + (wc.visible ? ", shown" : ", hidden") + ", " +
                           std::to_string(placed) + " gauge" + (placed == 1 ? "" : "s"));
  }
  for (const auto& line : report.lines) host.log().line(line);
  for (const PanelWindowConfig& wc : config.windows)
    if (wc.visible) host.user_window("open", panel_window_id(wc));
  return report;
}

}  // namespace bench
