/*
 * Gathers the bench's script commands by calling one registration function per command family,
 * each of which hands its own rows to the script language.
 */
#include "host/script/commands.h"

#include "host/script/describe.h"
#include "host/script/engine_command.h"
#include "host/script/gps_commands.h"
#include "host/script/panel_command.h"
#include "host/script/record_command.h"
#include "host/script/snapshot.h"
#include "host/script/soak.h"
#include "host/script/terrain_commands.h"
#include "host/script/window_mouse.h"
#include "host/script/world_commands.h"

namespace bench {

void register_bench_commands() {
  register_gps_commands();
  register_snapshot_command();
  // The handler has internal linkage in its own source, so this call is what makes contactsheet
  // reachable; drawing waits until a script runs the line.
  register_contact_sheet_command();
  register_describe_commands();
  register_panel_command();
  register_soundtrack_command();
  register_world_commands();
  register_terrain_commands();
  register_engine_command();
  register_window_mouse_commands();
  register_record_commands();
  register_soak_command();
  register_fault_command();
}

}  // namespace bench
