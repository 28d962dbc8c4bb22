#!/usr/bin/env bash
# The installed package as a user meets it: installs the .deb (root only),
# starts /usr/bin/vantora as a new ordinary user on a private X display and
# checks that it opens the user's Pictures folder, that Options > OK saves
# ~/.config/Vantora/config.cfg, that the next start reads it, and that
# LANG=de_DE.UTF-8 gives German dialogs. Removes the package and the user
# again. Not run by ctest: it changes the machine.
# Usage: sudo tests/e2e/package_e2e.sh build/vantora_<version>_<arch>.deb
set -u
deb=$(realpath "$1")
. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool dpkg useradd
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to install the package"; exit 77; }
dpkg -s vantora >/dev/null 2>&1 && { echo "SKIP: vantora is installed already"; exit 77; }

user="vantora-e2e-$$"
home="/home/$user"
cleanup_package() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    app_pid=""
    dpkg -r vantora >/dev/null 2>&1
    userdel -r "$user" >/dev/null 2>&1
    e2e_cleanup
}
trap cleanup_package EXIT
dpkg -i "$deb" >/dev/null || fail "dpkg -i failed"
useradd -m "$user" || fail "useradd failed"
mkdir -p "$home/Pictures/album"
cp /usr/lib/vantora/preview/demo1.jpg "$home/Pictures/sea.jpg"
chown -R "$user:" "$home/Pictures"
chmod 755 "$work"

e2e_start_x 1280x800
xhost "+si:localuser:$user" >/dev/null 2>&1 || true
# The X server's cookie-less access for the user: Xvfb was started without -auth.

as_user() {
    runuser -u "$user" -- env -i HOME="$home" USER="$user" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin \
        LANG="${lang:-C.UTF-8}" "$@"
}
start() {
    as_user vantora >"$work/app.log" 2>&1 &
    app_pid=$!
    main="$(timeout 20 xdotool search --sync --onlyvisible --name '^Vantora$' | head -n1)"
    [ -n "$main" ] || fail "the main window did not appear"
    sleep 0.5
}
options_ok() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 143)) $((Y + 52)) click 1
    dialog="$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)"
    [ -n "$dialog" ] || fail "the dialog \"$1\" did not open"
    sleep 0.3
    [ -n "${E2E_SHOT:-}" ] && import -window root "$E2E_SHOT-$1.png"
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key --clearmodifiers "$2"
}
stop() {
    # The Exit picture button, the fourth on the strip: the window remembers
    # its folder as it closes.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool mousemove $((X + 195)) $((Y + 52)) click 1
    wait_for 10 bash -c "! kill -0 $app_pid 2>/dev/null" || kill "$app_pid"
    app_pid=""
}
config="$home/.config/Vantora"

start
[ -n "${E2E_SHOT:-}" ] && import -window root "$E2E_SHOT-first.png"
options_ok Options alt+o
wait_for 10 test -s "$config/config.cfg" || fail "Options > OK did not save $config/config.cfg"
stop
grep -q "lastFolder=$home/Pictures" "$config/Vantora.conf" ||
    fail "the first folder was not the Pictures folder: $(grep lastFolder "$config/Vantora.conf")"
[ "$(stat -c %U "$config/config.cfg")" = "$user" ] || fail "config.cfg is not the user's"

# The next start reads the user's file: a changed delay survives another OK.
sed -i 's/^ShowDelay=25\r$/ShowDelay=42\r/' "$config/config.cfg"
start
options_ok Options alt+o
wait_for 10 grep -q $'^ShowDelay=42\r$' "$config/config.cfg" || fail "the next start did not read config.cfg"
stop

lang=de_DE.UTF-8
start
options_ok Optionen Escape
[ -n "${E2E_SHOT:-}" ] && import -window root "$E2E_SHOT-german.png"
stop
echo "PASS"
