/*
 * Adds the script command `engine`, which tells the host's aircraft whether its engine runs; a
 * word other than on or off is a usage error.
 */
#include "host/script/engine_command.h"

#include "host/panel/host.h"
#include "host/script/script.h"

namespace bench {
namespace {

void engine_switch(CommandContext& c) {
  const auto& w = c.line.words;
  if (w.size() != 2 || (w[1].text != "on" && w[1].text != "off")) throw UsageError();
  c.host.aircraft().set_engine_runs(w[1].text == "on");
}

}  // namespace

void register_engine_command() {
  register_script_commands({{"engine", "engine on|off", engine_switch}});
}

}  // namespace bench
