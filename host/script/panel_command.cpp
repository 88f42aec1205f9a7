#include "host/script/panel_command.h"

#include <filesystem>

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

}  // namespace

void register_panel_command() {
  register_script_commands({{"panel load", "panel load FILE", panel_load}});
}

}  // namespace bench
