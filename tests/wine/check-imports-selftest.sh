#!/usr/bin/env bash
# The import check itself: a table of import lists (as objdump -p prints them)
# and whether check-imports.sh must accept them.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
touch "$tmp/gauge.dll" "$tmp/K409QR2.dll"
cat >"$tmp/objdump" <<'FAKE'
#!/usr/bin/env bash
for n in $IMPORTS; do printf '\tDLL Name: %s\n' "$n"; done
FAKE
chmod +x "$tmp/objdump"

status=0
check() {  # expected(pass|fail) imports...
  local expected=$1
  shift
  if IMPORTS="$*" bash "$here/check-imports.sh" "$tmp/objdump" "$tmp/gauge.dll" >"$tmp/out" 2>&1
  then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "FAIL: imports '$*' gave $got, expected $expected"
    cat "$tmp/out"
    status=1
  fi
}
check pass KERNEL32.dll USER32.dll GDI32.dll DSOUND.dll WINMM.dll MSACM32.dll msvcrt.dll
check pass KERNEL32.dll k409qr2.dll        # a private DLL next to it, any case
check fail KERNEL32.dll libgcc_s_dw2-1.dll
check fail KERNEL32.dll libstdc++-6.dll
check fail KERNEL32.dll libwinpthread-1.dll
check fail KERNEL32.dll OTHER.dll          # neither the system's nor shipped with it
touch "$tmp/libstdc++-6.dll"
check fail KERNEL32.dll libstdc++-6.dll    # even when someone copied it alongside
bash "$here/check-imports.sh" "$tmp/objdump" "$tmp/missing.dll" >/dev/null 2>&1 \
  && { echo "FAIL: a DLL that was not built passed"; status=1; }
[ $status -eq 0 ] && echo "import check: all cases as expected"
exit $status
