#!/usr/bin/env bash
# Where the keys and the selection go in the real program under a window
# manager, read as a screen reader reads it (AT-SPI):
#   - `vantora FOLDER` gives the keys to its picture list: the first Down
#     arrow selects the second picture;
#   - the selected picture deleted on disk: the next one is selected;
#   - a show that ends by itself (no repeat, an unreadable file last) selects
#     the last picture it showed, and the keys are back in the list;
#   - F1 opens the help centred on the main window, Ctrl+Q ends the program;
#   - `vantora PICTURE.png` while only JPEG files are listed lists every type,
#     says so, and selects that picture.
#
# Usage: selection_e2e.sh <program> <folder with the pictures>
set -u

program=$1
pictures=$2

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool import convert openbox xprop
e2e_start_x 1280x800
e2e_start_accessibility
e2e_start_window_manager

# The program with a short standing time and no repeat, the list sorted by
# name, and the pictures in a folder of their own; zz-broken.jpg is empty.
app="$work/app"
photos="$work/photos"
mkdir -p "$app" "$photos" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
cp "$pictures"/*.jpg "$photos/"
: >"$photos/zz-broken.jpg"
convert -size 64x48 xc:'#00FF00' "$photos/green.png"
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=20\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=False\r\nDisableEffects=,\r\n' >"$app/config.cfg"
printf '[list]\nsortColumn=0\nsortAscending=true\n' >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

screen_text() { e2e_read_screen vantora >"$work/screen.txt"; }
reads() { screen_text && grep -Eq -- "$1" "$work/screen.txt"; }
selected() { reads $'^ *label\t'"$1"$'\tPicture name'; }
listed() { grep -Eq "(table cell|cell [0-9]+ 0)"$'\t'"$1"$'\t' "$work/screen.txt"; }
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

start() {
    (cd "$app" && exec ./vantora "$@") >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 45 reads 'status bar' || fail "the main window was not read"
}

# 1. A folder named: its first picture selected, the keys in its list.
start "$photos"
wait_for 20 selected cyan.jpg || fail "the first picture (cyan.jpg) is not selected"
main_id=$(visible_windows '^Vantora$' | head -n1)
[ -n "$main_id" ] || fail "no main window"
xdotool key Down
wait_for 10 selected magenta.jpg || fail "the first Down arrow did not select the second picture"

# 2. The selected picture goes from the disk: the next one is selected.
rm "$photos/magenta.jpg"
wait_for 20 selected yellow.jpg || fail "deleting magenta.jpg did not select the next picture, yellow.jpg"
unlisted() { screen_text && ! listed "$1"; }
wait_for 10 unlisted magenta.jpg || fail "magenta.jpg is still listed"

# 3. A show from yellow.jpg: it shows yellow, passes over zz-broken.jpg and
# ends by itself, with yellow.jpg selected and the keys in the list.
xdotool key Return
show_open() { [ "$(visible_windows '^Vantora$' | grep -vc "^$main_id\$")" -gt 0 ]; }
wait_for 20 show_open || fail "Enter did not start the show"
show_ended() { ! show_open && [ -n "$(visible_windows '^Vantora$')" ]; }
wait_for 30 show_ended || fail "the show did not end by itself"
wait_for 10 selected yellow.jpg || fail "the ended show did not select yellow.jpg, the last picture shown"
xdotool key Up
wait_for 10 selected cyan.jpg || fail "after the show the Up arrow did not go to the list"

# 4. F1: the help, centred on the main window; Ctrl+Q ends the program.
xdotool key F1
help_id=""
help_open() { help_id=$(visible_windows '^Vantora Help$' | head -n1) && [ -n "$help_id" ]; }
wait_for 20 help_open || fail "F1 did not open the help"
centre() { eval "$(xdotool getwindowgeometry --shell "$1")" && echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"; }
read -r main_x main_y < <(centre "$main_id")
read -r help_x help_y < <(centre "$help_id")
dx=$((help_x - main_x)) dy=$((help_y - main_y))
[ "${dx#-}" -le 40 ] && [ "${dy#-}" -le 40 ] ||
    fail "the help is centred at $help_x,$help_y, the main window at $main_x,$main_y"
xdotool windowclose "$help_id"
xdotool windowactivate --sync "$main_id" 2>/dev/null
xdotool key ctrl+q
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 20 ended || fail "Ctrl+Q did not end the program"
wait "$app_pid" 2>/dev/null
app_pid=""

# 5. A PNG named while only JPEG files are listed: every type is listed,
# the status bar says why, and the PNG is the picture selected.
start "$photos/green.png"
wait_for 20 selected green.png || fail "green.png, named on the command line, is not selected"
reads 'All picture types are listed now, to show green\.png' || fail "the status bar does not say why every type is listed"

echo "PASS: keys in the list, next picture after a deletion, last shown selected, help centred, Ctrl+Q, a PNG named"
exit 0
