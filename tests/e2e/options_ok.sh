#!/usr/bin/env bash
# End to end: start Vantora on a private X display, open the Options dialog
# with its picture button, press OK (Alt+O), and check that config.cfg holds the
# eleven lines. Usage: options_ok.sh <path to the vantora program>
set -u

program="$1"
. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool

# A copy of the application folder, so that the settings land in it.
appdir="$work/app"
cp -r "$(dirname "$program")" "$appdir"
rm -f "$appdir/config.cfg"

e2e_start_x 1280x800

"$appdir/vantora" >"$work/app.log" 2>&1 &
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

# OK by its mnemonic, wherever the layout puts the button.
xdotool windowfocus --sync "$dialog" 2>/dev/null
xdotool key --clearmodifiers alt+o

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
