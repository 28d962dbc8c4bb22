#!/usr/bin/env bash
# The show on two screens in the real program: one wide private X server
# split by RandR into two monitors of different sizes, LEFT (1920 x 1080,
# where the main window opens) and RIGHT (1280 x 1024 beside it), which Qt
# lists as two screens. The pictures are plain colours, stretched over the
# screen, so a screenshot tells which screen shows what, at which size.
#
#   all:   show/screen=all. A show window covers each screen, each filled by
#          the same picture at its own size; Right pressed on the right
#          screen's window moves both on; RIGHT unplugged closes its window
#          while the left one plays on; Esc there brings the main window back.
#   all-left: the same, but LEFT, the main window's screen, whose window
#          leads the show, is unplugged: the right one plays on.
#   named: show/screen=RIGHT. The show covers the right screen only.
#   gone:  show/screen names a screen not connected: the show covers the
#          main window's screen.
#
# Usage: screens_e2e.sh <program> <folder with the pictures> all|all-left|named|gone
set -u

program=$1
pictures=$2
mode=$3

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xrandr xdotool import convert
# Without -noreset the server forgets the monitors when xrandr disconnects.
e2e_start_x 3200x1080 -noreset
xrandr --setmonitor LEFT 1920/508x1080/286+0+0 screen >/dev/null || fail "xrandr could not make LEFT"
xrandr --setmonitor RIGHT 1280/338x1024/270+1920+0 none >/dev/null || fail "xrandr could not make RIGHT"
[ "$(xrandr --listmonitors | head -n1)" = "Monitors: 2" ] || fail "no two monitors: $(xrandr --listmonitors)"

case $mode in
all | all-left) screen=all ;;
named) screen=RIGHT ;;
gone) screen=HDMI-9 ;;
*) fail "unknown mode $mode" ;;
esac

app="$work/app"
mkdir -p "$app" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
cp "$pictures"/*.jpg "$app/"
# Long standing, quick transitions, every picture stretched over its screen.
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=1\r\nStretch=True\r\nProportional=False\r\nShowCenter=True\r\nRepeat=True\r\nDisableEffects=,\r\n' >"$app/config.cfg"
printf '[list]\nsortColumn=0\nsortAscending=true\n[show]\nscreen=%s\n' "$screen" >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

(cd "$app" && exec ./vantora) >"$work/app.log" 2>&1 &
app_pid=$!

shot() { import -window root "$work/shot.png" 2>/dev/null; }

colour_at() { e2e_colour_at "$@"; }
# How many pixels of a box "WxH+X+Y" of the last screenshot show a colour.
count_in() { e2e_count_colour "$2" "$1"; }

left_box=1920x1080+0+0
right_box=1280x1024+1920+0
below_right=1280x56+1920+1024 # under the smaller screen: neither covers it
# The box shows one picture colour, whole: prints it.
filled_with() {
    local c area=$(($(echo "${1%%+*}" | tr x '*')))
    c=$(colour_at $(echo "$1" | awk -F'[x+]' '{ print $3 + $1 / 2, $4 + $2 / 2 }')) && [ -n "$c" ] || return 1
    [ "$(count_in "$1" "$c")" -ge $((area * 99 / 100)) ] || return 1
    echo "$c"
}

visible_windows() { xdotool search --onlyvisible --name '^Vantora$' 2>/dev/null; }
main_id=""
main_appeared() {
    main_id=$(visible_windows | head -n1)
    [ -n "$main_id" ]
}
# The show's windows (the main window hides during the show), each as
# "X Y WIDTH HEIGHT id", sorted from the left.
show_windows() {
    local id
    for id in $(visible_windows); do
        [ "$id" = "$main_id" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "$X $Y $WIDTH $HEIGHT $id"
    done | sort -n
}
shown_on() { [ "$(show_windows | cut -d' ' -f1-4 | tr '\n' ';')" = "$1" ]; }

wait_for 20 main_appeared || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$main_id")"
main_x=$X
[ "$main_x" -lt 1920 ] || fail "the main window opened on the right screen ($main_x)"
# Enter on the list once it holds the pictures and the first is previewed.
previewed() { shot && [ "$(count_in 1920x1080+0+0 magenta)$(count_in 1920x1080+0+0 yellow)$(count_in 1920x1080+0+0 cyan)" != "000" ]; }
wait_for 20 previewed || fail "no picture was previewed in the main window"
xdotool windowfocus --sync "$main_id" 2>/dev/null
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key Return

case $mode in
named)
    wait_for 20 shown_on "1920 0 1280 1024;" ||
        fail "the show did not cover the right screen alone: $(show_windows | tr '\n' ';')"
    wait_for 20 eval 'shot && filled_with $right_box >/dev/null' || fail "the right screen shows no picture"
    c=$(filled_with $right_box)
    [ "$(count_in $left_box "$c")" -lt 20000 ] || fail "the left screen shows the picture too"
    echo "PASS: the show covers the screen named RIGHT"
    ;;
gone)
    wait_for 20 shown_on "0 0 1920 1080;" ||
        fail "the show did not cover the main window's screen: $(show_windows | tr '\n' ';')"
    wait_for 20 eval 'shot && filled_with $left_box >/dev/null' || fail "the left screen shows no picture"
    echo "PASS: a screen not connected gives the main window's"
    ;;
all | all-left)
    wait_for 20 shown_on "0 0 1920 1080;1920 0 1280 1024;" ||
        fail "the show did not cover both screens: $(show_windows | tr '\n' ';')"
    both_show() {
        shot || return 1
        left=$(filled_with $left_box) && right=$(filled_with $right_box) && [ "$left" = "$right" ] &&
            [ "$(count_in $below_right "$left")" -lt 100 ]
    }
    wait_for 20 both_show || fail "the two screens do not show one picture each at its size (left ${left:-}, right ${right:-})"
    first=$left

    # The keys of the screen with the focus drive the one show.
    right_id=$(show_windows | awk '$1 == 1920 { print $5 }')
    xdotool windowfocus --sync "$right_id" 2>/dev/null
    sleep 0.3
    xdotool key Right
    moved_on() { both_show && [ "$left" != "$first" ]; }
    wait_for 20 moved_on || fail "Right on the right screen did not move both screens on (left ${left:-}, right ${right:-})"
    second=$left

    # One screen unplugged: its window goes, the other plays on.
    if [ "$mode" = all ]; then
        gone=RIGHT stays=$left_box stays_on="0 0 1920 1080;"
    else
        gone=LEFT stays=$right_box stays_on="1920 0 1280 1024;"
    fi
    xrandr --delmonitor $gone >/dev/null || fail "xrandr could not take $gone away"
    wait_for 20 shown_on "$stays_on" || fail "the other show window did not stay alone: $(show_windows | tr '\n' ';')"
    stays_id=$(show_windows | awk '{ print $5 }')
    xdotool windowfocus --sync "$stays_id" 2>/dev/null
    sleep 0.3
    xdotool key Right
    plays_on() { shot && now=$(filled_with $stays) && [ "$now" != "$second" ]; }
    wait_for 20 plays_on || fail "the show on the screen left did not play on"

    # Esc ends the show; the main window comes back.
    xdotool key Escape
    main_back() { [ -z "$(show_windows)" ] && [ -n "$(visible_windows)" ]; }
    wait_for 20 main_back || fail "Esc did not bring the main window back"
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
    echo "PASS: the show on every screen, each at its size, one show, $gone unplugged"
    ;;
esac
exit 0
