#include "host/panel/panel_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "host/loader/module.h"
#include "host/nearest_names.h"
#include "host/panel/panel_config.h"
#include "host/render/render.h"

namespace fs = std::filesystem;

namespace bench {
namespace {

// Uses the trimming function of the panel reader, so that both cut keys and names alike.
std::string trim(const std::string& s) { return trim_panel_text(s); }

// "gauge07" -> 7 for prefix "gauge"; digits only, as the reader takes them.
bool numbered(const std::string& key, const std::string& prefix, int& number) {
  // At least one digit must follow the prefix. The comparison heeds case, so callers pass keys
  // already in lower case.
  if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = key.substr(prefix.size());
  // Six digits at most keep the value well inside an int for atoi.
  if (digits.size() > 6) return false;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  number = std::atoi(digits.c_str());
  return true;
}

struct KeyLine {
  std::string key;  // lower case
  int line = 0;
};

struct SectionLines {
  std::string name;  // lower case
  std::string written;
  int line = 0;
  std::vector<KeyLine> keys;  // first occurrence of each key
  // Lines count from 1, so 0 can stand for a key that is not there.
  int key_line(const std::string& key) const {
    for (const KeyLine& k : keys)
      if (k.key == key) return k.line;
    return 0;
  }
};

// The sections and keys of the text with their lines, reporting on the way
// what the reader passes over: lines it cannot read, second keys, sections
// it does not know, gauge lines out of number order.
std::vector<SectionLines> scan(const std::string& text, std::vector<PanelIssue>& issues) {
  std::vector<SectionLines> sections;
  SectionLines* current = nullptr;
  // Holds the highest number so far, not the latest: after gauge05, both gauge03 and a following
  // gauge04 are reported as coming after gauge05.
  std::map<std::string, int> gauge_last;  // section -> last gauge number
  std::stringstream ss(text);
  std::string raw;
  int n = 0;
  while (std::getline(ss, raw)) {
    ++n;
    std::string line = raw;
    size_t comment = line.find("//");
    // A // cuts the line wherever it stands, even inside a value, while a semicolon marks a
    // comment only at the start of a line.
    if (comment != std::string::npos) line = line.substr(0, comment);
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string::npos) {
        issues.push_back({n, "malformed section header " + line + ": no closing ]"});
        current = nullptr;
        continue;
      }
      std::string written = trim(line.substr(1, close - 1));
      std::string name = lower_ascii(written);
      current = nullptr;
      // A repeated header leads back to the section already stored, so names in the vector stay
      // unique and at most one can match.
      for (auto& s : sections)
        if (s.name == name) {
          issues.push_back({n, "section [" + written + "] again (first at line " +
                                   std::to_string(s.line) + "): its keys join the first"});
          current = &s;
        }
      if (!current) {
        sections.push_back({name, written, n, {}});
        // push_back may move the whole vector, so the pointer is taken afresh after it. No section
        // is added while an older pointer is still in use.
        current = &sections.back();
      }
      continue;
    }
    size_t eq = line.find('=');
    // The line is trimmed, so an equals sign at position 0 means an empty key. An empty value
    // passes.
    if (eq == std::string::npos || eq == 0) {
      issues.push_back({n, "malformed line '" + line + "': not KEY=VALUE or [SECTION]"});
      continue;
    }
    std::string key = lower_ascii(trim(line.substr(0, eq)));
    if (!current) {
      issues.push_back({n, "'" + line + "' stands before any section"});
      continue;
    }
    if (int first = current->key_line(key)) {
      issues.push_back({n, key + " stands twice in [" + current->written + "] (first at line " +
                               std::to_string(first) + "): the first counts"});
      // A second key is not recorded and does not count for the number order either.
      continue;
    }
    current->keys.push_back({key, n});
    int number;
    if (numbered(key, "gauge", number)) {
      auto last = gauge_last.find(current->name);
      if (last != gauge_last.end() && number < last->second) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "gauge%02d", last->second);
        issues.push_back({n, key + " after " + buf + ": gauges are taken in number order"});
      }
      if (last == gauge_last.end() || number > last->second) gauge_last[current->name] = number;
    }
  }
  return sections;
}

bool known_section(const std::string& name) {
  int n;
  return name == "window titles" || name == "default view" || name == "color" ||
         numbered(name, "window", n) || numbered(name, "vcockpit", n);
}

// A file in `folder` by its name without case, as on the simulator's system.
bool file_in(const std::string& folder, const std::string& name) {
  // The error code keeps a missing folder from throwing: the directory walk is then empty and the
  // answer is false.
  std::error_code ec;
  fs::path p = fs::path(folder) / name;
  if (fs::is_regular_file(p, ec)) return true;
  fs::path dir = p.parent_path();
  // Only the last part of the path is compared without case; the folders before it must be found
  // as written.
  std::string want = lower_ascii(p.filename().string());
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (lower_ascii(entry.path().filename().string()) == want && entry.is_regular_file(ec))
      return true;
  return false;
}

const KnownModule* find_module(const PanelModules& modules, const std::string& name) {
  for (const KnownModule& m : modules.modules)
    if (lower_ascii(m.name) == lower_ascii(name)) return &m;
  return nullptr;
}

const KnownGauge* find_gauge(const KnownModule& m, const std::string& name) {
  for (const KnownGauge& g : m.gauges)
    if (lower_ascii(g.name) == lower_ascii(name)) return &g;
  return nullptr;
}

struct Placed {
  std::string name;
  int line = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
};

bool is_click_spot(const std::string& gauge) {
  // Invisible by design: a click spot lies over the instruments it opens.
  return lower_ascii(gauge).rfind("click_", 0) == 0;
}

}  // namespace

KnownModule known_module(ModuleFile& module) {
  KnownModule out;
  out.name = module.name();
  // Fetches bitmap bytes from the module's own resources. The lambda holds the module by
  // reference, which is enough because the cache ends with this function.
  render::BitmapCache cache([&module](uint32_t id) {
    render::BitmapCache::Bytes b;
    uint32_t size = 0;
    if (module.resource("BITMAP", id, &b.data, &size)) b.size = size;
    return b;
  });
  render::BitmapSource source = cache.source();
  for (gf::GaugeHeader* g : module.gauges()) {
    KnownGauge k;
    // The name comes from the module's memory, so at most 256 characters are read in case no
    // terminator follows.
    k.name = g->name ? std::string(g->name, strnlen(g->name, 256)) : "";
    const gf::Element* first = g->elements ? g->elements[0] : nullptr;
    // A failed measurement may leave one of the two numbers set. Both go back to 0, which
    // check_panel takes as no known size.
    if (first && !render::natural_size(first, source, k.width, k.height)) k.width = k.height = 0;
    out.gauges.push_back(k);
  }
  return out;
}

std::vector<PanelIssue> check_panel(const std::string& text, const std::string& folder,
                                    const PanelModules& modules) {
  std::vector<PanelIssue> issues;
  std::vector<SectionLines> sections = scan(text, issues);
  auto section = [&](const std::string& name) -> const SectionLines* {
    for (const auto& s : sections)
      if (s.name == name) return &s;
    return nullptr;
  };
  const SectionLines* titles = section("window titles");
  if (!titles) issues.push_back({0, "no [Window Titles] section: the panel has no windows"});
  // Candidates for the spelling hint: the fixed sections plus the windows that the title list
  // really names.
  std::vector<std::string> known_names = {"Window Titles", "Default View", "Color"};
  if (titles)
    for (const KeyLine& k : titles->keys) {
      int n;
      if (!numbered(k.key, "window", n)) continue;
      char buf[24];
      std::snprintf(buf, sizeof buf, "Window%02d", n);
      known_names.push_back(buf);
    }
  for (const SectionLines& s : sections) {
    int n;
    if (!known_section(s.name)) {
      issues.push_back(
          {s.line, "unknown section [" + s.written + "]" + did_you_mean(s.written, known_names)});
    } else if (numbered(s.name, "window", n) && titles) {
      char key[24];
      std::snprintf(key, sizeof key, "window%02d", n);
      bool listed = false;
      for (const KeyLine& k : titles->keys) {
        int t;
        if (numbered(k.key, "window", t) && t == n) listed = true;
      }
      if (!listed)
        issues.push_back({s.line, "[" + s.written + "] is not listed under [Window Titles] (" +
                                      std::string(key) + "=TITLE): it is not a window"});
    }
  }

  PanelConfig config = parse_panel_config(text);
  for (const PanelWindowConfig& w : config.windows) {
    char name[24];
    std::snprintf(name, sizeof name, "window%02d", w.number);
    const SectionLines* s = section(name);
    if (!s) continue;
    if (!w.file.empty() && !file_in(folder, w.file))
      issues.push_back(
          {s->key_line("file"), "background " + w.file + " not found beside the panel file"});
    // Complains only if the key is there. Without a usable size the window simply gets no bounds
    // check further down.
    if (s->key_line("size_mm") && (w.size_w <= 0 || w.size_h <= 0))
      issues.push_back({s->key_line("size_mm"), "size_mm cannot be read: write WIDTH,HEIGHT"});

    std::vector<int> read_numbers;
    std::vector<Placed> placed;
    for (const PanelGaugeLine& g : w.gauges) {
      // Noted before any check can skip the gauge, so that an unknown module is not reported a
      // second time as an unreadable line.
      read_numbers.push_back(g.number);
      char key[24];
      std::snprintf(key, sizeof key, "gauge%02d", g.number);
      int line = s->key_line(key);
      // The reader hands over only the number, and gauge 7 is first looked up as gauge07. If it
      // was written as gauge7, the search by number finds its line.
      if (!line)
        for (const KeyLine& k : s->keys) {
          int n;
          if (numbered(k.key, "gauge", n) && n == g.number) line = k.line;
        }
      if (g.module.empty()) {
        issues.push_back({line, "gauge line names no module: write module!" + g.gauge});
        continue;
      }
      const KnownModule* m = find_module(modules, g.module);
      if (!m) {
        issues.push_back(
            {line, modules.missing_word + " " + g.module + did_you_mean(g.module, modules.names)});
        continue;
      }
      const KnownGauge* k = find_gauge(*m, g.gauge);
      if (!k) {
        std::vector<std::string> names;
        for (const KnownGauge& kg : m->gauges) names.push_back(kg.name);
        issues.push_back(
            {line, m->name + " has no gauge " + g.gauge + did_you_mean(g.gauge, names)});
        continue;
      }
      Placed p{k->name, line, g.x, g.y, g.w, g.h};
      // Without a width the natural size counts for both sides. With a width alone the height
      // keeps the natural proportions: 150 wide for a 300x200 gauge gives 100.
      if (!p.w) {
        p.w = k->width;
        p.h = k->height;
      } else if (!p.h) {
        p.h = k->width > 0 ? int32_t(std::lround(double(p.w) * k->height / k->width)) : 0;
      }
      // Such a gauge is not added to `placed` either, so later gauges are not compared with it.
      if (p.w <= 0 || p.h <= 0) continue;  // no size to check against
      // The sums are made in 64 bits, as a large position plus a size could overflow 32. Touching
      // the edge is allowed: in a window 800 wide, a gauge 150 wide fits at 650 but not at 651.
      if (w.size_w > 0 && w.size_h > 0 &&
          (p.x < 0 || p.y < 0 || int64_t(p.x) + p.w > w.size_w || int64_t(p.y) + p.h > w.size_h))
        issues.push_back({line, p.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y) +
                                    " size " + std::to_string(p.w) + "x" + std::to_string(p.h) +
                                    " reaches outside its window (" + std::to_string(w.size_w) +
                                    "x" + std::to_string(w.size_h) + ")"});
      if (!is_click_spot(p.name))
        for (const Placed& o : placed) {
          if (is_click_spot(o.name)) continue;
          // Edges that only touch count as apart: a gauge at 0 with width 100 and another at 100
          // do not overlap. Each overlapped earlier gauge gives its own issue, on the line of the
          // current one.
          bool apart = int64_t(p.x) + p.w <= o.x || int64_t(o.x) + o.w <= p.x ||
                       int64_t(p.y) + p.h <= o.y || int64_t(o.y) + o.h <= p.y;
          if (!apart)
            issues.push_back(
                {line, p.name + " overlaps " + o.name + " (line " + std::to_string(o.line) + ")"});
        }
      placed.push_back(p);
    }
    // Gauge keys the reader could not take as gauge lines.
    for (const KeyLine& k : s->keys) {
      int n;
      if (!numbered(k.key, "gauge", n)) continue;
      bool read = false;
      for (int r : read_numbers) read = read || r == n;
      if (!read)
        issues.push_back({k.line, k.key + " cannot be read: write module!GAUGE, X, Y[, W[, H]]"});
    }
  }
  std::stable_sort(issues.begin(), issues.end(),
                   [](const PanelIssue& a, const PanelIssue& b) { return a.line < b.line; });
  return issues;
}

std::string issue_text(const std::string& file, const PanelIssue& issue) {
  if (!issue.line) return file + ": " + issue.text;
  return file + ":" + std::to_string(issue.line) + ": " + issue.text;
}

}  // namespace bench
