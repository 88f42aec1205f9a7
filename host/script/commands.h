// Every command the bench adds to the built-in script language, registered
// once at start-up by the programs that run scripts (gauge-bench, and the test
// that holds docs/script-language.md to the rows).
#pragma once

namespace bench {

void register_bench_commands();

}  // namespace bench
