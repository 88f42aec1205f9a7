#!/usr/bin/env bash
# compare-selftest.sh <linux gauge-bench> <linux modules dir> <windows build dir> <work dir>
# The comparison must fail when the two runs differ: a stand-in for the Linux
# bench runs the real one and then spoils its log or its exit status.
set -uo pipefail
bench=$(realpath -m "$1") modules=$2 windows_build=$3 work=$(realpath -m "$4")
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$windows_build/out/gauge-bench.exe" ]; then
  echo "SKIP: no Windows bench at $windows_build/out/gauge-bench.exe"
  exit 77
fi
mkdir -p "$work"
fake=$work/fake-bench
cat >"$fake" <<FAKE
#!/usr/bin/env bash
"$bench" "\$@"
rc=\$?
log=
while [ \$# -gt 0 ]; do [ "\$1" = --log ] && log=\$2; shift; done
case \$SPOIL in
  log) echo "one line more" >>"\$log" ;;
  status) exit 1 ;;
esac
exit \$rc
FAKE
chmod +x "$fake"

status=0
run() {  # spoil expected-status
  SPOIL=$1 bash "$here/compare-scenario.sh" "$fake" "$modules" "$windows_build" \
    "$here/smoke.bench" "$work/$1" >"$work/$1.out" 2>&1
  local rc=$?
  if [ "$rc" != "$2" ]; then
    echo "FAIL: with the Linux run's $1 spoilt the comparison gave $rc, expected $2"
    cat "$work/$1.out"
    status=1
  fi
}
run none 0
run log 1
run status 1
grep -q '^+one line more\|^-one line more' "$work/log.out" ||
  { echo "FAIL: the mismatch was not shown as a diff"; cat "$work/log.out"; status=1; }
[ $status -eq 0 ] && echo "comparison: passes alike runs, fails on a spoilt log or exit status"
exit $status
