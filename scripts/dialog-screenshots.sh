#!/usr/bin/env bash
# Takes the help's pictures of the dialogs: starts the built program on an X
# display of its own (Xvfb), opens each dialog and saves it to help/help/.
# Usage: scripts/dialog-screenshots.sh [display number, default 99]
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-99}"
out="$PWD/help/help"
work="$(mktemp -d)"
cp -r build/app "$work/app"
rm -f "$work/app/config.cfg"

if [ -e "/tmp/.X$n-lock" ]; then
    echo "Display :$n is in use; name a free one." >&2
    exit 1
fi
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=""
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$n"
export XDG_CONFIG_HOME="$work/config" # the boxes of Options as a new user sees them
# DejaVu Sans, as in every other picture of the help and the README,
# whatever other fonts the machine has (Ghostscript's bring Nimbus Sans).
mkdir -p "$work/fontcache"
cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$work/fontcache</cachedir>
</fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$work/app/vantora" >/dev/null 2>&1 &
app=$!
main="$(xdotool search --sync --onlyvisible --name '^Vantora$' | head -n1)"
sleep 1
# Where the main window stands is its own (or what it remembered): clicks
# count from its corner.
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

window() { xdotool search --sync --onlyvisible --name "$1" | head -n1; }
keys() { # keys typed into window $1, wherever its buttons lie
    local w="$1"
    shift
    xdotool windowfocus --sync "$w" 2>/dev/null
    xdotool key --clearmodifiers "$@"
    sleep 0.6
}

# Options, its three pages; then Cancel.
click 143 52
w="$(window '^Options$')"; sleep 0.6
import -window "$w" "$out/options-animation.png"
keys "$w" Right # the focus starts on the tabs
import -window "$w" "$out/options-background.png"
keys "$w" Right
import -window "$w" "$out/options-showlist.png"
keys "$w" alt+c

# Transition Effects, with an effect previewed half-way; then Cancel.
click 90 52
w="$(window '^Transition Effects$')"; sleep 1.5
keys "$w" Tab Home Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down
xdotool key Return
sleep 0.25
import -window "$w" "$out/effects.png"
keys "$w" alt+c

# About, from the Help menu; then Close.
click 157 11; sleep 0.4
click 177 62
w="$(window '^About Vantora$')"; sleep 0.6
import -window "$w" "$out/about.png"
keys "$w" alt+c

# The help window.
click 157 11; sleep 0.4
click 177 38
w="$(window '^Vantora Help$')"; sleep 0.8
import -window "$w" "$work/help.png"
echo "Saved the dialogs' pictures in $out"
