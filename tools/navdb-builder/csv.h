// RFC 4180 CSV text into rows of fields. Shared by the database builder and
// the bench, which reads the same navaid file for its radio world.
#pragma once

#include <string>
#include <vector>

namespace navdb_build {

// Quoted fields, doubled quotes and line breaks inside quotes; CR LF or LF.
std::vector<std::vector<std::string>> parse_csv(const std::string& text);

}  // namespace navdb_build
