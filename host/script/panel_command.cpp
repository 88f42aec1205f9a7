#include "host/script/panel_command.h"

#include <filesystem>
#include <vector>

#include "host/panel/panel_config.h"
#include "host/script/script.h"

namespace bench {
namespace {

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
  });
}

}  // namespace bench
