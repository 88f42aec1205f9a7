#include "host/script/commands.h"

#include "host/script/describe.h"
#include "host/script/gps_commands.h"
#include "host/script/panel_command.h"
#include "host/script/snapshot.h"

namespace bench {

void register_bench_commands() {
  register_gps_commands();
  register_snapshot_command();
  register_contact_sheet_command();
  register_describe_commands();
  register_panel_command();
  register_soundtrack_command();
}

}  // namespace bench
