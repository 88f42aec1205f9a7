#!/usr/bin/env bash
# Runs one Windows test program under Wine: wine-run.sh <program.exe> [args...]
# GAUGES_BUILD_DIR names the build tree that holds the Wine prefix.
set -euo pipefail
source "$(dirname "$0")/wine-common.sh"
wine_setup "${GAUGES_BUILD_DIR:?GAUGES_BUILD_DIR names the build tree}"
exec timeout 600 wine "$@"
