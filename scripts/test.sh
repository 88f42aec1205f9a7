#!/usr/bin/env bash
# Sets up what is missing, builds both targets and runs every test: the Linux
# suites and scenarios, the Windows build's suites under Wine, and the
# scenarios against the real i686 DLLs under Wine compared with the Linux run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh

jobs=$(nproc)
source scripts/wine-env.sh

cmake --preset linux -G Ninja -DGAUGES_WINDOWS_BUILD_DIR="$root/build/windows" >/dev/null
cmake --build --preset linux -j "$jobs"
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$jobs"

wine_prefix_ready

status=0
ctest --preset linux -j "$jobs" || status=1
ctest --preset windows -j "$jobs" || status=1
exit $status
