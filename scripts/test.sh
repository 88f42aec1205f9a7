#!/usr/bin/env bash
# Sets up what is missing, builds both targets and runs every test: the Linux
# suites and scenarios, the Windows build's suites under Wine, the scenarios
# against the real i686 DLLs under Wine compared with the Linux run, and the
# Linux suites again under the address and undefined-behaviour sanitizers.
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
# The Linux suites once more with AddressSanitizer and UndefinedBehaviorSanitizer:
# an overrun, a use after free or a leak fails the run.
cmake --preset linux-sanitize -G Ninja >/dev/null
cmake --build --preset linux-sanitize -j "$jobs"

wine_prefix_ready

status=0
ctest --preset linux -j "$jobs" || status=1
# Under heavy load Wine now and then loses a test process before its first
# test runs (a crash inside the emulator's start-up, not in the suite); such a
# test runs once more. A test that fails twice still fails the run.
ctest --preset windows -j "$jobs" --repeat until-pass:2 || status=1
ctest --preset linux-sanitize -j "$jobs" || status=1
exit $status
