// `gauge-bench tokens [MODULE...]`: the bench's token table, and which gauges
// of the given modules read each token in one installed frame.
#pragma once

#include <string>
#include <vector>

#include "host/script/script.h"

namespace bench {

int list_tokens(const std::vector<std::string>& modules, const RunOptions& options);

}  // namespace bench
