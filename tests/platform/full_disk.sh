#!/bin/sh
# Runs the full-disk profile test on a tiny file system of its own. Mounting
# needs privileges: without them there is nothing to fill, so it skips (77).
# usage: full_disk.sh [EMULATOR] PLATFORM_TESTS
set -u
emulator=
if [ $# -gt 1 ]; then emulator=$1; shift; fi
tests=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/full_disk.XXXXXX") || exit 1
if ! mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null; then
  rmdir "$dir"
  echo "skipped: cannot mount a small tmpfs here (needs root or CAP_SYS_ADMIN)"
  exit 77
fi
folder=$dir
# Wine maps the Linux root to drive Z:.
if [ -n "$emulator" ]; then folder="Z:$dir"; fi
log=$(mktemp)
GAUGES_FULL_DISK_DIR=$folder $emulator "$tests" --gtest_filter='ProfileFullDisk.*' >"$log" 2>&1
rc=$?
cat "$log"
# A renamed test or a skip inside would otherwise pass with nothing checked.
if [ $rc -eq 0 ] && ! grep -q '^\[  PASSED  \] 1 test' "$log"; then
  echo "full_disk.sh: the full-disk test did not run"
  rc=1
fi
rm -f "$log"
umount "$dir" && rmdir "$dir"
exit $rc
