#!/usr/bin/env bash
# End to end: start Vantora on a private X display, open the Options dialog
# with its picture button, press OK, and check that config.cfg holds the
# eleven lines. Usage: options_ok.sh <path to the vantora program>
set -u

program="$1"
for tool in Xvfb xdotool xdpyinfo; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# A copy of the application folder, so that the settings land in it.
appdir="$work/app"
cp -r "$(dirname "$program")" "$appdir"
rm -f "$appdir/config.cfg"

# A display nobody uses.
display=""
for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb_pid=$!
        for _ in $(seq 50); do
            if xdpyinfo -display ":$n" >/dev/null 2>&1; then
                display=":$n"
                break
            fi
            kill -0 "$xvfb_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$display" ] && break
        kill "$xvfb_pid" 2>/dev/null
        xvfb_pid=""
    fi
done
[ -n "$display" ] || fail "no free X display"
export DISPLAY="$display"
unset QT_QPA_PLATFORM

"$appdir/vantora" >"$work/vantora.log" 2>&1 &
app_pid=$!

main="$(timeout 20 xdotool search --sync --onlyvisible --name '^Vantora$' | head -n1)"
[ -n "$main" ] || fail "the main window did not appear"
sleep 0.5

# The Options picture button: the third on the top strip, below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 143)) $((Y + 52)) click 1

dialog="$(timeout 10 xdotool search --sync --onlyvisible --name '^Options$' | head -n1)"
[ -n "$dialog" ] || fail "the Options dialog did not open"
sleep 0.3

# OK sits at 1402, 3900 twips (1095 x 360), at 96 dpi.
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove $((X + 93 + 36)) $((Y + 260 + 12)) click 1

for _ in $(seq 100); do
    [ -s "$appdir/config.cfg" ] && break
    sleep 0.1
done
[ -s "$appdir/config.cfg" ] || fail "config.cfg was not written"

expected="$work/expected.cfg"
printf '%s\r\n' "Background=1" "BackgroundStyle=3" "BackgroundColor=0" "BackgroundImage=" \
    "ShowDelay=25" "ShowStep=4" "Stretch=False" "Proportional=False" "ShowCenter=True" \
    "Repeat=True" "DisableEffects=" >"$expected"
cmp -s "$expected" "$appdir/config.cfg" || {
    od -c "$appdir/config.cfg" | head -20
    fail "config.cfg does not hold the eleven default lines"
}
lines="$(grep -c $'\r$' "$appdir/config.cfg")"
[ "$lines" -eq 11 ] || fail "config.cfg has $lines lines"

# The dialog closed after saving.
sleep 0.3
xdotool search --onlyvisible --name '^Options$' >/dev/null 2>&1 && fail "the dialog is still open"
echo "PASS"
