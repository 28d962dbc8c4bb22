#!/usr/bin/env bash
# The main window under a real window manager (openbox): it starts
# maximised; un-maximised it is a sensible size with its whole frame, title
# bar included, inside the screen.
#
# Usage: window_e2e.sh <program>
set -u

program=$1

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool xprop openbox
e2e_start_x 1280x800

e2e_start_window_manager

app="$work/app"
mkdir -p "$app"
cp "$program" "$app/vantora"
(cd "$app" && exec ./vantora) >"$work/app.log" 2>&1 &
app_pid=$!

main_id=""
main_appeared() {
    main_id=$(xdotool search --onlyvisible --name '^Vantora$' 2>/dev/null | head -n1)
    [ -n "$main_id" ]
}
wait_for 20 main_appeared || fail "the main window did not appear"

maximised() { xprop -id "$main_id" _NET_WM_STATE 2>/dev/null | grep -q MAXIMIZED_VERT; }
wait_for 10 maximised || fail "the main window did not start maximised"

# Un-maximise as a user does: a double click on the title bar.
xdotool mousemove 640 8 click --repeat 2 --delay 80 1
restored() { ! maximised; }
wait_for 10 restored || fail "a double click on the title bar did not restore the window"
sleep 0.5

# The frame: the client area's geometry widened by the frame's extents.
eval "$(xdotool getwindowgeometry --shell "$main_id")"
read -r left right top bottom < <(xprop -id "$main_id" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
[ -n "${bottom:-}" ] || fail "no frame extents from the window manager"
frame_x=$((X - left)) frame_y=$((Y - top))
frame_w=$((WIDTH + left + right)) frame_h=$((HEIGHT + top + bottom))
echo "restored frame: ${frame_w}x${frame_h} at ${frame_x},${frame_y}"
[ "$frame_x" -ge 0 ] && [ "$frame_y" -ge 0 ] || fail "the restored frame starts off the screen"
[ $((frame_x + frame_w)) -le 1280 ] && [ $((frame_y + frame_h)) -le 800 ] ||
    fail "the restored frame ends off the screen"
[ "$WIDTH" -ge 640 ] && [ "$WIDTH" -le 1200 ] && [ "$HEIGHT" -ge 400 ] && [ "$HEIGHT" -le 760 ] ||
    fail "the restored window is ${WIDTH}x${HEIGHT}, not a sensible size"

echo "PASS: maximised at start, restored to ${WIDTH}x${HEIGHT} wholly on the screen"
exit 0
