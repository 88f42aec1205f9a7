#include "host/script/panel_command.h"

#include <cstring>
#include <filesystem>
#include <vector>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/panel/panel_check.h"
#include "host/panel/panel_config.h"
#include "host/script/script.h"

namespace bench {
namespace {

constexpr const char* kCheckPrefix = "panel check: ";

// panel load FILE: the file's windows and gauges become the bench's. The log
// names the file without its folder, so the Linux and Wine logs agree.
void panel_load(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 3) throw UsageError();
  std::string path = c.path(w[2].text);
  PanelConfig config;
  if (!read_panel_config(path, config)) throw ScriptError("cannot read " + w[2].text);
  std::filesystem::path file(path);
  c.log.line("panel load " + file.filename().string() + ": " +
             std::to_string(config.windows.size()) + " windows");
  apply_panel_config(c.host, config, file.parent_path().string());
  // The same faults `gauge-bench check` reports, against the modules this
  // script loaded; the panel itself stays as the forgiving reader made it.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  PanelModules modules;
  modules.missing_word = "module not loaded:";
  for (const auto& m : c.host.modules()) {
    modules.modules.push_back(known_module(*m));
    modules.names.push_back(m->name());
  }
  for (const PanelIssue& issue : check_panel(text.str(), file.parent_path().string(), modules)) {
    std::string line = issue_text(file.filename().string(), issue);
    std::cerr << line << "\n";
    c.log.line(kCheckPrefix + line);
  }
}

// expect panel clean: the last `panel load` gave no warning.
void expect_panel_clean(CommandContext& c) {
  if (c.line.words.size() != 3) throw UsageError();
  const auto& lines = c.log.lines();
  size_t load = lines.size();
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i].rfind("panel load ", 0) == 0) {
      load = i;
      break;
    }
  if (load == lines.size()) throw ScriptError("expect panel clean before any panel load");
  std::string warnings;
  int count = 0;
  for (size_t i = load + 1; i < lines.size(); ++i)
    if (lines[i].rfind(kCheckPrefix, 0) == 0) {
      if (!count++) warnings = lines[i].substr(std::strlen(kCheckPrefix));
    }
  if (count)
    c.fail("a clean panel", std::to_string(count) + " warning" + (count == 1 ? "" : "s") +
                                ", the first " + warnings);
}

// view virtual cockpit | view panel: the virtual-cockpit surfaces open (their
// gauges get service 16, run and draw) or close; the panel windows keep
// their own state, as the pilot's open windows are theirs.
void view(CommandContext& c) {
  const auto& w = c.line.words;
  bool vc = w.size() == 3 && w[1].text == "virtual" && w[2].text == "cockpit";
  if (!vc && !(w.size() == 2 && w[1].text == "panel")) throw UsageError();
  std::vector<uint32_t> ids;
  for (const auto& [id, window] : c.host.windows())
    if (window.virtual_cockpit) ids.push_back(id);
  std::string list;
  for (uint32_t id : ids) list += " " + std::to_string(id);
  c.log.line(std::string(vc ? "view virtual cockpit:" : "view panel:") +
             (ids.empty() ? " no virtual-cockpit surfaces" : list));
  for (uint32_t id : ids) c.host.user_window(vc ? "open" : "close", id);
}

}  // namespace

void register_panel_command() {
  register_script_commands({
      {"panel load", "panel load FILE", panel_load},
      {"view", "view virtual cockpit\nview panel", view},
      {"expect panel clean", "expect panel clean", expect_panel_clean},
  });
}

}  // namespace bench
