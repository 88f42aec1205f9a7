// The random soak (docs/script-language.md, "Random soak"):
//   soak frames N seed S            host/script/soak.cpp
// and the injected faults of the portable platform:
//   fault CALL after N | report     host/script/fault_command.cpp
#pragma once

namespace bench {

void register_soak_command();
void register_fault_command();

}  // namespace bench
