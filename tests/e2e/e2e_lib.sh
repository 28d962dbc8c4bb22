# Shared by the end-to-end scripts: source it, then call e2e_require and
# e2e_start_x. Gives $work (removed at exit), fail, wait_for, and $app_pid,
# which the script sets when it starts the program (killed at exit).

work=$(mktemp -d)
# A preferences folder of the test's own: what the user's Vantora.conf
# remembers (last folder, window place) must not steer the test.
export XDG_CONFIG_HOME="$work/config"
# And a cache of its own: the dates taken the user's cache holds are not
# the test's, nor are the test's pictures the user's.
export XDG_CACHE_HOME="$work/cache"
x_pid=""
app_pid=""
wm_pid=""

e2e_cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap e2e_cleanup EXIT

# Skips the test (code 77) when a tool it needs is missing.
e2e_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

fail() {
    echo "FAIL: $*"
    [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/vantora-e2e-failure.png" &&
        echo "last screenshot: ${TMPDIR:-/tmp}/vantora-e2e-failure.png"
    [ -f "$work/app.log" ] && sed 's/^/program: /' "$work/app.log"
    [ -f "$work/screen.txt" ] && grep -v '^ *cell ' "$work/screen.txt" | sed 's/^/read: /'
    exit 1
}

# Polls a command until it succeeds, up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
}

# A private X server on a display nobody uses (Xvfb picks it and tells us).
# Usage: e2e_start_x WIDTHxHEIGHT [more Xvfb options]
e2e_start_x() {
    Xvfb -displayfd 5 -screen 0 "${1}x24" -nolisten tcp "${@:2}" 5>"$work/display" 2>/dev/null &
    x_pid=$!
    wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$work/display")"
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

# A window manager (openbox) on the private X server, as a desktop has: it
# places, frames and focuses windows. The caller requires openbox and xprop.
e2e_start_window_manager() {
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_for 10 wm_running || fail "openbox did not start"
}

# A private session bus with the accessibility bus switched on, so that the
# program talks to screen readers (AT-SPI) and atspi_read.py can read it.
# Skips the test when the packages for it are missing.
bus_pid=""
e2e_start_accessibility() {
    e2e_require dbus-daemon dbus-send
    if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        echo "SKIP: python3-gi with gir1.2-atspi-2.0 is not installed"
        exit 77
    fi
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/bus_pid" ||
        fail "no session bus"
    bus_pid=$(cat "$work/bus_pid")
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
        >/dev/null 2>&1 || fail "the accessibility bus (at-spi2-core) did not start"
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# What a screen reader reads of the program now (see atspi_read.py).
e2e_read_screen() {
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/atspi_read.py" "$1" 2>/dev/null
}

# The show's test pictures are plain magenta, yellow and cyan, so that a
# screenshot ($work/shot.png, the last one taken) tells which is where.
e2e_hex_of() {
    case $1 in
    magenta) echo '#FF00FF' ;;
    yellow) echo '#FFFF00' ;;
    cyan) echo '#00FFFF' ;;
    esac
}

# The test colour at a point of the last screenshot, or nothing.
e2e_colour_at() {
    local hex
    hex=$(convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null) || return 1
    local r=$((16#${hex:0:2})) g=$((16#${hex:2:2})) b=$((16#${hex:4:2}))
    near() { local d1=$(($1 - r)) d2=$(($2 - g)) d3=$(($3 - b)); [ ${d1#-} -lt 48 ] && [ ${d2#-} -lt 48 ] && [ ${d3#-} -lt 48 ]; }
    if near 255 0 255; then echo magenta
    elif near 255 255 0; then echo yellow
    elif near 0 255 255; then echo cyan
    fi
}

# How many pixels of the last screenshot show a test colour; with a box
# "WxH+X+Y", of that box only.
e2e_count_colour() {
    local c crop=()
    c=$(e2e_hex_of "$1")
    [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
    convert "$work/shot.png" -precision 12 "${crop[@]}" -fuzz 15% -fill black +opaque "$c" -fill white -opaque "$c" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}
