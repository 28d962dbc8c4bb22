#!/usr/bin/env bash
# Colour management in the real program, sampled from the screen:
#   - a Display P3 photo previews in the colours of its sRGB conversion;
#   - an Adobe RGB profile set on the root window (_ICC_PROFILE) changes
#     what is drawn, to the photo's Adobe RGB conversion;
#   - the show plays it in the same colours, and takes the Adobe RGB ones
#     where it stands;
#   - Colour management switched off in Options draws the raw numbers.
# The expected colours come from the profiles' own matrices and curves
# (colour_tool.py), not from the program or Little CMS.
#
# Usage: colour_e2e.sh <program>
set -u

program=$1
here=$(dirname "$0")

. "$here/e2e_lib.sh"
e2e_require Xvfb xdotool import convert openbox xprop
e2e_start_x 1280x800
e2e_start_accessibility
e2e_start_window_manager

app="$work/app"
photos="$work/photos"
mkdir -p "$app" "$photos" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
tool() { /usr/bin/python3 "$here/colour_tool.py" "$@"; }
# A show whose picture stands 100 s: new colours must reach it where it stands.
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=True\r\nDisableEffects=,\r\n' >"$app/config.cfg"

# One solid patch in Display P3's numbers, stored without loss of colour.
raw="220 60 140"
convert -size 1200x900 "xc:rgb(${raw// /,})" -quality 100 -sampling-factor 1x1 "$work/plain.jpg"
tool profile p3 "$work/p3.icc"
tool profile adobe "$work/adobe.icc"
tool tag "$work/plain.jpg" "$work/p3.icc" "$photos/p3.jpg"
on_srgb=$(tool expect p3 srgb $raw)
on_adobe=$(tool expect p3 adobe $raw)

# The most common colour on screen that is not a grey: the previewed patch.
drawn() {
    import -window root "$work/shot.png" 2>/dev/null || return 1
    convert "$work/shot.png" -depth 8 -format %c histogram:info:- |
        sed -nE 's/^ *([0-9]+): *\( *([0-9]+), *([0-9]+), *([0-9]+).*/\1 \2 \3 \4/p' |
        awk '{ d = $2 - $3; e = $2 - $4; f = $3 - $4
               if (d*d > 400 || e*e > 400 || f*f > 400) print }' |
        sort -nr | head -n1 | cut -d' ' -f2-
}
# True when the patch is drawn within 3 of "R G B" in every channel.
drawn_as() {
    last_drawn=$(drawn)
    local want=($1) have=($last_drawn) i d
    [ ${#have[@]} -eq 3 ] || return 1
    for i in 0 1 2; do
        d=$((want[i] - have[i]))
        [ "${d#-}" -le 3 ] || return 1
    done
}
last_drawn=""

(cd "$app" && exec ./vantora "$photos") >"$work/app.log" 2>&1 &
app_pid=$!

# 1. On an sRGB screen (no profile on the root window).
wait_for 45 drawn_as "$on_srgb" || fail "the P3 photo is drawn as $last_drawn, not its sRGB conversion $on_srgb"

# 2. The show plays it in the same colours; an Adobe RGB screen profile set
# on the root window while it runs reaches the picture on screen.
xdotool key Return
wait_for 20 drawn_as "$on_srgb" || fail "the show draws the P3 photo as $last_drawn, not $on_srgb"
tool set-root "$work/adobe.icc" || fail "the root window's profile could not be set"
wait_for 20 drawn_as "$on_adobe" || fail "on an Adobe RGB screen the show draws the photo as $last_drawn, not $on_adobe"

# 3. Back from the show, the preview follows the Adobe RGB screen too.
xdotool key Escape
wait_for 20 drawn_as "$on_adobe" || fail "with an Adobe RGB screen the photo is drawn as $last_drawn, not $on_adobe"

# 4. Colour management off in Options (Show and list): the raw numbers.
screen_text() { e2e_read_screen vantora >"$work/screen.txt"; }
reads() { screen_text && grep -Eq -- "$1" "$work/screen.txt"; }
focused() { reads "^ *$1"$'\t'"$2"$'\t.*\\[focused\\]$'; }
xdotool key alt+o
sleep 0.5
xdotool key o
wait_for 20 reads $'^ *dialog\tOptions' || fail "Options did not open"
for _ in 1 2 3; do
    focused 'page tab' 'Show and list' && break
    xdotool key Right # the tab bar has the keys when Options opens
    sleep 0.5
done
focused 'page tab' 'Show and list' || fail "Options did not turn to Show and list"
xdotool key alt+m
sleep 0.5
xdotool key Return
wait_for 10 grep -q '^colourManaged=false' "$XDG_CONFIG_HOME/Vantora/Vantora.conf" ||
    fail "Options did not switch colour management off"
wait_for 20 drawn_as "$raw" || fail "unmanaged, the photo is drawn as $last_drawn, not its numbers $raw"

echo "PASS: a P3 photo previewed and played as its sRGB conversion, as its Adobe RGB one on an Adobe RGB screen (the show too, in place), raw when unmanaged"
exit 0
