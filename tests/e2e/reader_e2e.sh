#!/usr/bin/env bash
# What a screen reader (AT-SPI) finds in the real program under a window
# manager, and what the keyboard reaches:
#   - the four picture buttons are push buttons with their names, and Tab
#     from the list reaches them;
#   - the folder tree exposes its one column only;
#   - the show exposes the picture's name and place ("cyan.jpg, 1 of 3"),
#     and both change as the show steps;
#   - in Options the labels read their own texts; Enter in a number field
#     presses OK; Options opens again on the tab used last.
#
# Usage: reader_e2e.sh <program> <folder with the pictures>
set -u

program=$1
pictures=$2

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool openbox xprop
e2e_start_x 1280x800
e2e_start_accessibility
e2e_start_window_manager

# The show stands still unless stepped; the list is sorted by name.
app="$work/app"
photos="$work/photos"
mkdir -p "$app" "$photos" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
cp "$pictures"/*.jpg "$photos/"
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=True\r\nDisableEffects=,\r\n' >"$app/config.cfg"
printf '[list]\nsortColumn=0\nsortAscending=true\n' >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

screen_text() { e2e_read_screen vantora >"$work/screen.txt"; }
reads() { screen_text && grep -Eq -- "$1" "$work/screen.txt"; }
focused() { reads "^ *$1"$'\t'"$2"$'\t.*\\[focused\\]$'; }

(cd "$app" && exec ./vantora "$photos") >"$work/app.log" 2>&1 &
app_pid=$!
wait_for 45 reads 'status bar' || fail "the main window was not read"
wait_for 20 reads $'^ *label\tcyan.jpg\tPicture name' || fail "cyan.jpg is not selected"

# 1. The picture buttons, by role and name.
for name in 'Start slide show' 'Transition effects' 'Options' 'Exit'; do
    grep -Eq "^ *push button"$'\t'"$name"$'\t' "$work/screen.txt" || fail "no push button named $name"
done
# Tab from the list reaches the first of them.
reached=""
for _ in 1 2 3 4 5 6 7 8; do
    xdotool key Tab
    if wait_for 2 focused 'push button' 'Start slide show'; then
        reached=yes
        break
    fi
done
[ -n "$reached" ] || fail "Tab never reached the Start slide show button"

# 2. The folder tree: one column, no headers of hidden ones. Qt's trees
# expose the header of their one column even while it is hidden on screen.
folder_tree_columns() {
    awk -F'\t' '
        /^ *tree\tFolder tree/ { inside = 1; depth = match($0, /[^ ]/); next }
        inside && match($0, /[^ ]/) <= depth { inside = 0 }
        inside && /table column header/ && $2 != "Name" { print "header " $2 }
        inside && /cell [0-9]+ [1-9][0-9]*\t/ { print "cell" }
    ' "$work/screen.txt"
}
[ -z "$(folder_tree_columns)" ] || fail "the folder tree exposes more than its name column"

# 3. The show, started from the focused button with the space bar: the
# picture's name and place, as it steps.
xdotool key space
wait_for 20 reads $'\tSlide\tcyan\\.jpg, 1 of 3' || fail "the show does not read cyan.jpg, 1 of 3"
xdotool key Right # Page Down only steps a stopped show
wait_for 20 reads $'\tSlide\tmagenta\\.jpg, 2 of 3' || fail "the show does not read magenta.jpg, 2 of 3 after a step"
xdotool key Escape
wait_for 20 reads $'^ *label\tmagenta.jpg\tPicture name' || fail "the show did not come back to magenta.jpg"

# 4. Options: labels read as themselves, the tab used last, Enter is OK.
open_options() {
    xdotool key alt+o
    sleep 0.5
    xdotool key o
    wait_for 20 reads $'^ *dialog\tOptions' || fail "Options did not open"
}
open_options
for label in 'Delay \(0-1000\)' 'Step \(1-100\)'; do
    grep -Eq "^ *label"$'\t'"$label"$'\t' "$work/screen.txt" || fail "the label $label does not read its text"
done
grep -Eq $'^ *label\t[^\t]* label\t' "$work/screen.txt" && fail "a label reads as its object name"
xdotool key Right # the tab bar has the keys when Options opens
wait_for 10 focused 'page tab' 'Background' || fail "Right did not turn to the Background tab"
xdotool key Escape
wait_for 20 eval '! reads $'"'"'^ *dialog\tOptions'"'"'' || fail "Esc did not close Options"
open_options
focused 'page tab' 'Background' || fail "Options did not open again on the Background tab"
xdotool key Left
wait_for 10 focused 'page tab' 'Animation options' || fail "Left did not turn back to the first tab"
# Into the Delay field, a new value, Enter: OK takes it.
xdotool key Tab
wait_for 10 focused 'text' 'Delay \(0-1000\)' || fail "Tab did not reach the Delay field"
xdotool key ctrl+a type 40
xdotool key Return
wait_for 20 eval '! reads $'"'"'^ *dialog\tOptions'"'"'' || fail "Enter in the Delay field did not close Options"
wait_for 10 grep -q $'^ShowDelay=40\r$' "$app/config.cfg" || fail "Enter did not save Delay 40"

echo "PASS: buttons read and reached, one folder column, the show reads its picture and place, Options read and answers Enter"
exit 0
