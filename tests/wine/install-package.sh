#!/usr/bin/env bash
# install-package.sh <linux gauge-bench> <linux modules dir> <windows build dir>
#                    <scenarios dir> <work dir>
# Installs the Windows build's release package as its own install page says
# (the table of install.md) into an empty simulator folder, puts the Windows
# bench where the simulator's program would be, and runs every scenario from
# there under Wine: each must write the same log as the Linux bench. Then the
# keyboard library is put beside the navigator instead, where Windows does not
# look, and the navigator must fail to load with the missing DLL named.
# Skips (77) when the Windows build is absent.
set -uo pipefail
linux_bench=$(realpath -m "$1")
linux_modules=$(realpath -m "$2")
windows_build=$(realpath -m "$3")
scenarios=$(realpath -m "$4")
work=$(realpath -m "$5")
here=$(dirname "$0")
source "$here/wine-common.sh"

dist=$windows_build/dist
windows_bench=$windows_build/out/gauge-bench.exe
for need in "$windows_bench" "$dist/install.md"; do
  if [ ! -f "$need" ]; then
    echo "SKIP: no $need (build the windows preset, or configure this tree with"
    echo "      -DGAUGES_WINDOWS_BUILD_DIR=<windows build tree>)"
    exit 77
  fi
done
wine_setup "$windows_build"

rm -rf "$work"
sim=$work/sim
mkdir -p "$sim"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# ---- the package, by its page ----------------------------------------------------
# Rows "| `file in the package` | `where, below the simulator's folder` | ... |".
rows=$(sed -n '/^<!-- package files/,/^<!-- end of package files/p' "$dist/install.md" |
       sed -n 's/^| `\([^`]*\)` | `\([^`]*\)` |.*$/\1|\2/p')
if [ -z "$rows" ]; then
  fail "$dist/install.md has no table of package files"
  exit 1
fi
listed=$(mktemp)
while IFS='|' read -r file dest; do
  echo "$file" >>"$listed"
  dest=${dest//\\//}
  if [ ! -f "$dist/$file" ]; then
    fail "install.md lists $file, which is not in the package"
    continue
  fi
  mkdir -p "$(dirname "$sim/$dest")"
  cp "$dist/$file" "$sim/$dest"
done <<<"$rows"
echo "$(wc -l <"$listed") files installed by install.md"
# Every file of the package is on the page (the page itself is what is read).
while IFS= read -r file; do
  [ "$file" = "install.md" ] && continue
  grep -qxF "$file" "$listed" || fail "$file is in the package but not on its install page"
done < <(cd "$dist" && find . -type f | sed 's#^\./##' | sort)
rm -f "$listed"
[ $status -eq 0 ] || exit 1

# The bench plays the simulator's program: the folder it lies in is the
# program's folder that Windows searches for a module's imports.
cp "$windows_bench" "$sim/gauge-bench.exe"

# ---- the scenarios, from the installed folder --------------------------------------
# The scenarios take their simulator folder from the bench's modules folder;
# here it is the installed one, so the copies name it through ${SIM}.
scripts=$work/scripts
cp -r "$scenarios" "$scripts"
find "$scripts" -type f \( -name '*.bench' -o -name '*.inc' \) \
  -exec sed -i 's#\${MODULES}/sim#${SIM}#g' {} +

# Scenarios that give the simulator a folder of their own and then change
# files in it model a simulator whose program lies elsewhere; from the
# installed folder the program's folder is the installed one, and Windows
# opens a relative file name there before the working folder (mmioOpen's
# search), so those would read the installed files, not theirs.
#   scenario | why it is not run here
not_here=(
  "turboprop/callouts_damaged|spoils callout files in a simulator folder of its own"
)

ran=0
while IFS= read -r script; do
  name=${script#"$scripts"/}
  name=${name%.bench}
  skip=
  for entry in "${not_here[@]}"; do
    if [ "${entry%%|*}" = "$name" ]; then
      echo "not run from the installed package: $name (${entry#*|})"
      skip=1
    fi
  done
  [ -n "$skip" ] && continue
  run=$work/runs/${name//\//.}
  mkdir -p "$run/linux" "$run/windows"
  (cd "$run/linux" && timeout 300 "$linux_bench" run "$script" --modules "$linux_modules" \
     --define "SIM=$linux_modules/sim" --log "$run/linux.log") >"$run/linux.out" 2>&1
  linux_rc=$?
  (cd "$run/windows" && timeout 300 wine "$(to_windows_path "$sim/gauge-bench.exe")" run \
     "$(to_windows_path "$script")" --modules "$(to_windows_path "$sim/Gauges")" \
     --define "SIM=$(to_windows_path "$sim")" --log "$(to_windows_path "$run/windows.log")") \
     >"$run/windows.out" 2>&1
  windows_rc=$?
  ran=$((ran + 1))
  if [ "$linux_rc" != "$windows_rc" ] || [ ! -f "$run/linux.log" ] || [ ! -f "$run/windows.log" ]; then
    fail "$name: exit status $linux_rc on Linux, $windows_rc from the installed package"
    tail -n 20 "$run/windows.out"
    continue
  fi
  tr -d '\r' <"$run/windows.log" >"$run/windows.unix.log"
  if ! diff -u --label linux.log --label installed.log "$run/linux.log" "$run/windows.unix.log" \
       >"$run/diff.txt"; then
    fail "$name: the installed package's log differs from the Linux bench's"
    head -n 40 "$run/diff.txt"
  fi
done < <(find "$scripts" -name '*.bench' | sort)
echo "$ran scenarios run from the installed package"

# ---- the keyboard library where Windows does not look -----------------------------
misplaced=$work/misplaced
cp -r "$sim" "$misplaced"
mv "$misplaced/K409QR2.dll" "$misplaced/Gauges/K409QR2.dll"
printf 'module mh409qr1\n' >"$work/navigator.bench"
mkdir -p "$work/runs/misplaced"
(cd "$work/runs/misplaced" && timeout 300 wine "$(to_windows_path "$misplaced/gauge-bench.exe")" \
   run "$(to_windows_path "$work/navigator.bench")" \
   --modules "$(to_windows_path "$misplaced/Gauges")") >"$work/misplaced.out" 2>&1
misplaced_rc=$?
tr -d '\r' <"$work/misplaced.out" >"$work/misplaced.unix.out"
if [ $misplaced_rc -eq 0 ]; then
  fail "the navigator loaded with K409QR2.dll beside it in Gauges, where Windows does not look"
elif ! grep -q 'mh409qr1 does not load: .*(error 126): it imports K409QR2.dll, not found' \
       "$work/misplaced.unix.out"; then
  fail "the bench did not name the missing K409QR2.dll:"
  cat "$work/misplaced.unix.out"
else
  echo "K409QR2.dll in Gauges: $(grep -o 'mh409qr1 does not load.*' "$work/misplaced.unix.out")"
fi

[ $status -eq 0 ] && echo "the package installs by its page and runs every scenario"
exit $status
