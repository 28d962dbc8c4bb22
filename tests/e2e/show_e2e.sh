#!/usr/bin/env bash
# Plays a show in the real program on a private X server and drives it with
# xdotool: Enter on the list starts it full screen, Ctrl+T stops it while the
# first picture is still coming in (which must leave that picture whole on
# screen, not half of it over the backdrop), Page Down
# steps to the next picture, Ctrl+H opens the toolbar and Esc closes it
# again, a second Esc brings the main window back with that
# picture selected and previewed. The pictures are plain colours, so what is
# on screen can be told from a screenshot. Given a display scale (Qt's
# QT_SCALE_FACTOR: 1.5, 2), every picture must still stand whole in the
# middle of the screen, with nothing left of the one before.
#
# Usage: show_e2e.sh <program> <folder with the pictures> [scale]
set -u

program=$1
pictures=$2
if [ -n "${3:-}" ]; then
    export QT_SCALE_FACTOR=$3
fi

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool import convert
e2e_start_x 1024x768

# An application folder holding the program and the pictures: the program
# lists its own folder at start. A long standing time keeps the show still
# unless the test moves it; two-second transitions leave time to stop one
# half-way.
app="$work/app"
mkdir -p "$app"
cp "$program" "$app/vantora"
cp "$pictures"/*.jpg "$app/"
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=1\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=True\r\nDisableEffects=,\r\n' >"$app/config.cfg"

(cd "$app" && exec ./vantora) >"$work/app.log" 2>&1 &
app_pid=$!

shot() { import -window root "$work/shot.png" 2>/dev/null; }

# Name of the picture colour at a screen point, or nothing.
colour_at() {
    shot || return 1
    e2e_colour_at "$@"
}
count_of() { e2e_count_colour "$1"; }

# The visible windows titled Vantora. Both the main window and the show carry
# that title; the main window is the first to appear, the show is any other.
visible_windows() { xdotool search --onlyvisible --name '^Vantora$' 2>/dev/null; }
main_id=""
main_appeared() {
    main_id=$(visible_windows | head -n1)
    [ -n "$main_id" ]
}
show_id=""
show_shown() {
    local id
    for id in $(visible_windows); do
        [ "$id" = "$main_id" ] && return 1 # the main window hides during the show
        show_id=$id
    done
    [ -n "$show_id" ]
}
show_full_screen() {
    show_shown || return 1
    eval "$(xdotool getwindowgeometry --shell "$show_id")"
    # At a fractional scale Qt rounds the window to whole logical pixels:
    # 1024 / 1.5 is 682.67, so the window is 683 x 1.5 = 1025 wide.
    [ "$X" -eq 0 ] && [ "$Y" -eq 0 ] && [ "$WIDTH" -ge 1024 ] && [ "$WIDTH" -le 1025 ] &&
        [ "$HEIGHT" -ge 768 ] && [ "$HEIGHT" -le 769 ]
}
main_window_only() { [ "$(visible_windows | tr '\n' ' ')" = "$main_id " ]; }
picture_shown() { [ -n "$(colour_at 512 384)" ]; }

wait_for 20 main_appeared || fail "the main window did not appear"
# Wait until the list has filled and the first picture is previewed.
previewed() { shot && [ "$(count_of magenta)$(count_of yellow)$(count_of cyan)" != "000" ]; }
wait_for 20 previewed || fail "no picture was previewed in the main window"

# Enter on the picture list.
xdotool windowfocus --sync "$main_id" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$main_id")"
# The list fills the right of the window; a click in it gives it the focus.
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2)) click 1
sleep 0.3
xdotool key Return
wait_for 20 show_full_screen || fail "Enter on the list did not show the show full screen (${show_id:+$(xdotool getwindowgeometry "$show_id" | tr "\n" " ")})"
# The 320 x 240 picture, whole, in the middle of the screen, and no other.
whole_picture() {
    local c other box
    c=$(colour_at 512 384) && [ -n "$c" ] && [ "$(count_of "$c")" -ge 74000 ] || return 1
    for other in magenta yellow cyan; do
        [ "$other" = "$c" ] || [ "$(count_of "$other")" -lt 200 ] || return 1
    done
    # Its bounding box: "width height left top", centred on the screen.
    box=$(convert "$work/shot.png" -fuzz 15% -fill black +opaque "$(e2e_hex_of "$c")" \
        -fill white -opaque "$(e2e_hex_of "$c")" -trim -format '%w %h %X %Y' info: 2>/dev/null) || return 1
    read -r w h left top <<<"${box//+/}"
    local dx=$((2 * left + w - 1024)) dy=$((2 * top + h - 768))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]
}
# The first picture starts coming in: some of it shows.
coming_in() { shot && [ "$(count_of magenta)$(count_of yellow)$(count_of cyan)" != "000" ]; }
wait_for 20 coming_in || fail "the show shows no picture"
xdotool windowfocus --sync "$show_id" 2>/dev/null
xdotool mousemove 512 384
xdotool key ctrl+t
sleep 0.3
whole_picture || fail "Ctrl+T during the transition left part of the picture on screen"
first=$(colour_at 512 384)
sleep 0.5
whole_picture || fail "the stopped show did not hold the $first picture"

xdotool key Next
stepped() { local c; c=$(colour_at 512 384); [ -n "$c" ] && [ "$c" != "$first" ] && whole_picture; }
wait_for 20 stepped || fail "Page Down after Ctrl+T did not step from $first"
second=$(colour_at 512 384)
# The third picture too: a scale gone wrong shows from the second on.
xdotool key Next
stepped_again() {
    local c
    c=$(colour_at 512 384)
    [ -n "$c" ] && [ "$c" != "$first" ] && [ "$c" != "$second" ] && whole_picture
}
wait_for 20 stepped_again || fail "Page Down did not step from $second to a third picture, whole"
shown=$(colour_at 512 384)

# Ctrl+H opens the floating toolbar; Esc there closes only the toolbar.
toolbar_shown() { [ -n "$(xdotool search --onlyvisible --name '^Toolbar$' 2>/dev/null)" ]; }
xdotool key ctrl+h
wait_for 20 toolbar_shown || fail "Ctrl+H did not open the toolbar"
xdotool key Escape
toolbar_gone() { ! toolbar_shown; }
wait_for 20 toolbar_gone || fail "Esc on the toolbar did not close it"
sleep 0.3
show_shown || fail "Esc on the toolbar closed the show as well"

xdotool key Escape
wait_for 20 main_window_only || fail "Esc did not bring the main window back"
# The picture that was on screen is the one selected and previewed.
preview_of_shown() {
    shot || return 1
    local c n
    [ "$(count_of "$shown")" -gt 1000 ] || return 1
    for c in magenta yellow cyan; do
        [ "$c" = "$shown" ] && continue
        n=$(count_of "$c")
        [ "$n" -lt 200 ] || return 1
    done
}
wait_for 20 preview_of_shown || fail "the main window does not preview the $shown picture that was on screen"

echo "PASS${QT_SCALE_FACTOR:+ at scale $QT_SCALE_FACTOR}: started on $first, stepped to $second and $shown, returned with $shown previewed"
exit 0
