#!/usr/bin/env bash
# check-imports.sh <objdump> <dll>...
# Every DLL must import only the system's own DLLs (or a private DLL that
# ships next to it): no runtime DLL of the compiler, which a panel designer's
# machine would not have.
set -uo pipefail
objdump=$1
shift
system='^(kernel32|user32|gdi32|dsound|winmm|msacm32|msvcrt|advapi32|ole32|oleaut32|shell32|comctl32|comdlg32|version|shlwapi|ntdll)\.dll$'
compiler_runtime='^(libgcc|libstdc\+\+|libwinpthread|libssp|libgomp|libatomic|libquadmath)'
status=0
for dll in "$@"; do
  if [ ! -f "$dll" ]; then
    echo "FAIL $dll: not built"
    status=1
    continue
  fi
  names=$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "$(basename "$dll") imports: $(echo $names)"
  dir=$(dirname "$dll")
  for name in $names; do
    lower=$(echo "$name" | tr 'A-Z' 'a-z')
    if [[ $lower =~ $compiler_runtime ]]; then
      echo "FAIL $(basename "$dll"): imports the compiler runtime $name"
      status=1
    elif [[ $lower =~ $system ]]; then
      :
    elif [ -n "$(find "$dir" -maxdepth 1 -iname "$name" -print -quit)" ]; then
      echo "  $name is a private DLL shipped next to it"
    else
      echo "FAIL $(basename "$dll"): imports $name, which is not a system DLL"
      status=1
    fi
  done
done
exit $status
