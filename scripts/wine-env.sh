# Sourced by the scripts that run Windows programs: one Wine prefix in the
# build tree, quiet, with no desktop, no Mono/Gecko prompts and a null sound
# card so that DirectSound opens on a machine without audio.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="$root/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
mkdir -p "$root/build/alsa"
cat > "$root/build/alsa/asoundrc" <<'ALSA'
pcm.!default { type null }
ctl.!default { type hw card 0 }
ALSA
# Replaces the system ALSA configuration: the null device is the only card.
export ALSA_CONFIG_PATH=$root/build/alsa/asoundrc

wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating prefix $WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    # No display here: Wine's null graphics driver still lets programs make
    # (invisible) windows, which the window-lookup tests need.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 || true
    wineserver -w
  fi
}
