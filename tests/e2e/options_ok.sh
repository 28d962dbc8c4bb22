#!/usr/bin/env bash
# End to end: start Vantora on a private X display, open the Options dialog
# with its picture button, press OK (Alt+O), and check that config.cfg holds the
# eleven lines. With "size-limit" the program runs under a file-size limit of
# zero: OK must then tell the user that the settings could not be saved, the
# program must live on, and the old config.cfg must stay as it was.
# Usage: options_ok.sh <path to the vantora program> [size-limit]
set -u

program="$1"
mode="${2:-}"
. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool

# A copy of the application folder, so that the settings land in it.
appdir="$work/app"
cp -r "$(dirname "$program")" "$appdir"
rm -f "$appdir/config.cfg"
old=$'ShowDelay=42\r\n'
printf '%s' "$old" >"$work/old.cfg"
[ "$mode" = size-limit ] && cp "$work/old.cfg" "$appdir/config.cfg"

e2e_start_x 1280x800

if [ "$mode" = size-limit ]; then
    (ulimit -f 0 && exec "$appdir/vantora") >"$work/app.log" 2>&1 &
else
    "$appdir/vantora" >"$work/app.log" 2>&1 &
fi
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

if [ "$mode" = size-limit ]; then
    # The message box is titled "Vantora", as the main window is.
    told() { [ "$(xdotool search --onlyvisible --name '^Vantora$' 2>/dev/null | wc -l)" -ge 2 ]; }
    wait_for 20 told || fail "no message said that the settings could not be saved"
    kill -0 "$app_pid" 2>/dev/null || fail "the program died on the file-size limit"
    cmp -s "$work/old.cfg" "$appdir/config.cfg" || fail "the old config.cfg was changed"
    echo "PASS"
    exit 0
fi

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
