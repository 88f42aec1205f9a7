// Script commands of the panel configuration and the main job's outputs
// (docs/script-language.md, "Panel configuration, sheets and sound"):
//   panel load FILE                 host/script/panel_command.cpp
//   soundtrack start | write FILE   host/script/soundtrack.cpp
//   contactsheet MODULE FILE        host/script/contact_sheet.cpp
#pragma once

namespace bench {

void register_panel_command();
void register_soundtrack_command();
void register_contact_sheet_command();

}  // namespace bench
