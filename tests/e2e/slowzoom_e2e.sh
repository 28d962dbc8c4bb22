#!/usr/bin/env bash
# The slow zoom in the real program on a private X server: with
# show/slowZoom on, a standing picture moves (two screenshots a second apart
# differ where it stands) and the backdrop around it stays as at rest (the
# corners and the bars beside it keep the background colour). Then 1 looks
# at it pixel for pixel, filling the screen, and 0 fits it again.
#
# Usage: slowzoom_e2e.sh <program>
set -u

program=$1

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool import convert
e2e_start_x 1024x768

app="$work/app"
mkdir -p "$app" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
# 600 x 400 with detail everywhere, standing in the middle of 1024 x 768.
convert -size 600x400 gradient:orange-navy -fill white -draw "circle 300,200 300,120" "$app/detail.jpg" ||
    fail "could not make the picture"
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=True\r\nDisableEffects=,\r\n' >"$app/config.cfg"
printf '[show]\nslowZoom=true\nslowZoomAmount=130\n' >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

(cd "$app" && exec ./vantora) >"$work/app.log" 2>&1 &
app_pid=$!

shot() { import -window root "$work/${1:-shot}.png" 2>/dev/null; }
hex_at() { convert "$work/${3:-shot}.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null; }
# How many pixels of two screenshots differ inside a box "WxH+X+Y".
differ_in() {
    convert "$work/$1.png" "$work/$2.png" -crop "$3" +repage -metric AE -compare -format '%[distortion]' info: 2>/dev/null
}

main_id=""
main_appeared() {
    main_id=$(xdotool search --onlyvisible --name '^Vantora$' 2>/dev/null | head -n1)
    [ -n "$main_id" ]
}
wait_for 20 main_appeared || fail "the main window did not appear"
sleep 1
xdotool windowfocus --sync "$main_id" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$main_id")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 4)) click 1
sleep 0.3
xdotool key Return
picture_up() { shot && [ "$(hex_at 512 300)" != "000000" ] && [ "$(hex_at 5 5)" = "000000" ]; }
wait_for 20 picture_up || fail "the show did not show the picture"
xdotool mousemove 1020 760
sleep 1
shot a
sleep 1
shot b
moved=$(differ_in a b 600x400+212+184)
[ "${moved:-0}" -gt 1000 ] || fail "the standing picture did not move ($moved pixels changed)"
for f in a b; do
    for point in "100 384" "920 384" "512 100" "512 660" "5 5" "1018 762"; do
        # shellcheck disable=SC2086
        [ "$(hex_at $point $f)" = "000000" ] || fail "background at $point changed to $(hex_at $point $f) in $f"
    done
done

# 1: pixel for pixel; the 600 x 400 picture shows as it is, the backdrop
# around it as well; 0 fits it again, and it moves on.
xdotool key 1
sleep 1
shot c
[ "$(hex_at 100 384 c)" = "000000" ] || fail "1 on a picture smaller than the screen filled the backdrop"
xdotool key 0
sleep 1
shot d
sleep 1
shot e
moved=$(differ_in d e 600x400+212+184)
[ "${moved:-0}" -gt 1000 ] || fail "after 0 the show did not play on ($moved pixels changed)"
echo "PASS"
