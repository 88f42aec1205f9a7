// The random soak (docs/script-language.md, "Random soak"):
//   soak frames N seed S            host/script/soak.cpp
#pragma once

namespace bench {

void register_soak_command();

}  // namespace bench
