# Sourced by the Wine test scripts: the same Wine set-up as scripts/wine-env.sh
# (whose settings win when it was sourced first), plus the prefix made once,
# under a lock, because CTest may start several Wine tests at the same time.
#   wine_setup <build dir>
#   windows_bench_of <windows build dir>   sets windows_bench, or skips the test

wine_setup() {
  local build
  build=$(realpath -m "$1")
  if ! command -v wine >/dev/null 2>&1; then
    echo "SKIP: wine is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
  export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko install prompt while the prefix is made.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  export WINEARCH=${WINEARCH:-win32}
  if [ -z "${ALSA_CONFIG_PATH:-}" ]; then
    # The null PCM as the only sound card: DirectSound opens a real device on
    # a machine without audio hardware.
    mkdir -p "$build/alsa"
    local conf=$build/alsa/asoundrc
    if [ ! -f "$conf" ]; then
      printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$conf.$$"
      mv -f "$conf.$$" "$conf"
    fi
    export ALSA_CONFIG_PATH=$conf
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      local start=$SECONDS
      wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 || true
      # Wine's null graphics driver: invisible windows work without a display.
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        >>"$WINEPREFIX.wineboot.log" 2>&1 || true
      wineserver -w || true
      echo "wine: made prefix $WINEPREFIX in $((SECONDS - start)) s"
    fi
  ) 9>"$WINEPREFIX.lock"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: could not make the prefix $WINEPREFIX (see $WINEPREFIX.wineboot.log)"
    exit 1
  fi
}

# A Unix path as the Windows program sees it: Wine maps / to drive Z:.
to_windows_path() {
  local p
  p=$(realpath -m "$1")
  printf 'Z:%s' "${p//\//\\}"
}

# The Windows bench of a build tree; a test without one is skipped, saying how
# to give it one.
windows_bench_of() {
  windows_bench=$1/out/gauge-bench.exe
  if [ ! -f "$windows_bench" ]; then
    echo "SKIP: no Windows bench at $windows_bench"
    echo "      build the windows preset, or configure this tree with"
    echo "      -DGAUGES_WINDOWS_BUILD_DIR=<windows build tree>"
    exit 77
  fi
}
