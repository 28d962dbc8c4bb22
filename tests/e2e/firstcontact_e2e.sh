#!/usr/bin/env bash
# What a new user meets first, in the real program on a private X server,
# read as a screen reader reads it (AT-SPI) and seen in screenshots:
#   - `vantora PICTURE` opens its folder with that picture selected and
#     previewed; the status panels, the preview and the list read their
#     contents, not only their names;
#   - `vantora BROKEN-PICTURE` shows no picture in the preview and says why;
#   - `vantora MISSING-PATH` says so and starts as usual.
#
# Usage: firstcontact_e2e.sh <program> <folder with the pictures>
set -u

program=$1
pictures=$2

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool import convert
e2e_start_x 1280x800
e2e_start_accessibility

# The application folder holds the program; the pictures lie in a folder of
# their own, with one that is empty (0 bytes) and so cannot be read.
app="$work/app"
photos="$work/photos"
mkdir -p "$app" "$photos"
cp "$program" "$app/vantora"
cp "$pictures"/*.jpg "$photos/"
: >"$photos/broken.jpg"

shot() { import -window root "$work/shot.png" 2>/dev/null; }
# Keeps the last screenshot as $1.png in $VANTORA_E2E_SHOTS, if set, to look at.
keep() { [ -z "${VANTORA_E2E_SHOTS:-}" ] || cp "$work/shot.png" "$VANTORA_E2E_SHOTS/$1.png"; }
screen_text() { e2e_read_screen vantora >"$work/screen.txt"; }
# True when some line of what is read matches the extended regex $1.
reads() { screen_text && grep -Eq -- "$1" "$work/screen.txt"; }

# Starts the program with the given arguments and waits for its main window.
start() {
    (cd "$app" && exec ./vantora "$@") >"$work/app.log" 2>&1 &
    app_pid=$!
    # Generous: on a loaded machine the accessibility bus answers slowly.
    wait_for 45 reads 'status bar' || fail "the main window was not read"
}
stop() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}

# How many pixels of the last screenshot show a picture's colour.
count_of() {
    convert "$work/shot.png" -fuzz 15% -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

# 1. A picture named on the command line: its folder listed, it selected.
start "$photos/yellow.jpg"
# A label reads its text as its name; the description says which panel it is.
wait_for 20 reads $'^ *label\tyellow.jpg\tPicture name' ||
    fail "the picture name panel does not read yellow.jpg"
wait_for 10 reads $'^ *label\tTotal: 4 files.*\tFolder totals' || fail "the totals panel does not read its text"
wait_for 10 reads $'^ *label\t1,188 bytes, .*, [0-9]+x[0-9]+\tPicture details' || fail "the details panel does not read its text"
wait_for 10 reads $'\tPreview\tyellow.jpg, [0-9]+x[0-9]+' || fail "the preview does not say which picture it shows"
for name in cyan.jpg magenta.jpg yellow.jpg broken.jpg; do
    grep -Eq "(table cell|cell [0-9]+ 0)"$'\t'"$name"$'\t' "$work/screen.txt" || fail "the list does not read $name"
done
previewed() { shot && [ "$(count_of "$1")" -gt 200 ]; }
wait_for 10 previewed '#FFFF00' || fail "yellow.jpg is not previewed"
keep named-picture
stop

# 2. A picture that cannot be read: no picture, and the reason in words.
start "$photos/broken.jpg"
wait_for 20 reads $'^ *label\tCannot show this picture: ' ||
    fail "the preview does not say that broken.jpg cannot be shown"
wait_for 10 reads $'\tPreview\tCannot show this picture: ' || fail "the preview's description does not give the failure"
wait_for 10 reads $'^ *label\tbroken.jpg\tPicture name' || fail "the picture name panel does not read broken.jpg"
shot
for colour in '#FFFF00' '#FF00FF' '#00FFFF'; do
    [ "$(count_of "$colour")" -lt 50 ] || fail "a picture ($colour) stands in the preview for broken.jpg"
done
keep broken-picture
stop

# 3. A path with nothing behind it: a clear message, then the usual start
# (the program's own folder, which holds no pictures).
start "$work/no-such-folder"
wait_for 20 reads 'Cannot open .*no-such-folder.*no such file or folder' || fail "no message for a missing path"
shot && keep missing-path
xdotool key Return
wait_for 20 reads $'^ *label\tTotal: 0 files.*\tFolder totals' || fail "the start did not go on after the message"
stop

echo "PASS: opened a named picture, read the panels, preview and list, told of a broken picture and a missing path"
exit 0
