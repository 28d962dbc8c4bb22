#!/usr/bin/env bash
# Photos of two cameras and a phone, their EXIF dates disagreeing with
# their names and file dates, one without EXIF, one with a malformed date,
# in the real program, read as a screen reader reads it:
#   - the list sorted by Taken lists them by the moment they were taken,
#     and the two standing in with their file's date say so;
#   - a second start reads the dates from the cache, and the list is the
#     same with the cache damaged (set aside, built again) and with it
#     locked by another process;
#   - the show over a folder of the three devices' subfolders plays their
#     pictures interleaved by date taken.
#
# Usage: taken_e2e.sh <program> <folder with the pictures>
set -u

program=$1
pictures=$2
here=$(dirname "$0")

. "$here/e2e_lib.sh"
e2e_require Xvfb xdotool openbox xprop
e2e_start_x 1280x800
e2e_start_accessibility
e2e_start_window_manager
/usr/bin/python3 -c 'import sqlite3' 2>/dev/null || { echo "SKIP: python3's sqlite3 is missing"; exit 77; }

app="$work/app"
flat="$work/flat"
trip="$work/trip"
cache="$XDG_CACHE_HOME/Vantora/metadata.sqlite"
mkdir -p "$app" "$flat" "$trip/cam1" "$trip/cam2" "$trip/phone" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
# The show stands still unless stepped.
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=1000\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=False\r\nDisableEffects=,\r\n' >"$app/config.cfg"
# Sorted by Taken (the fourth column), earliest first; shows take subfolders.
printf '[list]\nsortColumn=3\nsortAscending=true\n[show]\nincludeSubfolders=true\n' \
    >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

# device/name, source picture, EXIF date ("-": none), file date.
photos=(
    "cam1/DSC_0001.jpg cyan.jpg 2024:05:01_11:00:00 2025-01-07T00:00:00Z"
    "cam1/DSC_0002.jpg magenta.jpg 2024:05:01_13:00:00 2025-01-06T00:00:00Z"
    "cam2/IMG_8999.jpg yellow.jpg 2024:05:01_12:00:00 2025-01-05T00:00:00Z"
    "cam2/IMG_9000.jpg cyan.jpg 2024:05:01_10:30:00 2025-01-04T00:00:00Z"
    "phone/PXL_1.jpg magenta.jpg 2024:05:01_11:30:00 2025-01-03T00:00:00Z"
    "phone/PXL_2.jpg yellow.jpg 2024:13:45_99:00:00 2024-05-01T09:00:00Z"
    "phone/scan.jpg cyan.jpg - 2024-05-02T09:00:00Z"
)
for line in "${photos[@]}"; do
    read -r path source when stamp <<<"$line"
    if [ "$when" = - ]; then
        cp "$pictures/$source" "$trip/$path"
    else
        /usr/bin/python3 "$here/dated_jpeg.py" "$pictures/$source" "$trip/$path" "${when/_/ }" || fail "no $path"
    fi
    touch -d "$stamp" "$trip/$path"
    # The same photos in one folder, named by device: names sort otherwise.
    cp -p "$trip/$path" "$flat/${path/\//_}"
done
# One picture of the trip's own, at 10:00.
/usr/bin/python3 "$here/dated_jpeg.py" "$pictures/yellow.jpg" "$trip/arrival.jpg" "2024:05:01 10:00:00"

screen_text() { e2e_read_screen vantora >"$work/screen.txt"; }
reads() { screen_text && grep -Eq -- "$1" "$work/screen.txt"; }
# The list's picture names, in the order a screen reader meets its rows.
listed_names() { grep -oE $'^ *table cell\t(cam|phone)[^\t]*\\.jpg' "$work/screen.txt" | sed 's/.*\t//' | tr '\n' ' '; }
by_taken="phone_PXL_2.jpg cam2_IMG_9000.jpg cam1_DSC_0001.jpg phone_PXL_1.jpg cam2_IMG_8999.jpg cam1_DSC_0002.jpg phone_scan.jpg "
sorted_by_taken() { screen_text && [ "$(listed_names)" = "$by_taken" ]; }

start_program() {
    (cd "$app" && exec ./vantora "$1") >"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 45 reads 'status bar' || fail "the main window was not read"
}
stop_program() {
    kill "$app_pid" 2>/dev/null
    wait "$app_pid" 2>/dev/null
    app_pid=""
}
check_list() {
    wait_for 30 sorted_by_taken || fail "$1: the list is not by date taken: $(listed_names)"
    local notes
    notes=$(grep -c $'^ *table cell\t[^\t]*\tThe picture records no date taken' "$work/screen.txt")
    [ "$notes" -eq 2 ] || fail "$1: $notes dates say they are the file's, not 2"
}

# 1. No cache yet: the dates are read from the files.
start_program "$flat"
check_list "first start"
stop_program
[ -s "$cache" ] || fail "no metadata cache at $cache"

# 2. The same from the cache.
start_program "$flat"
check_list "from the cache"
stop_program

# 3. A damaged cache is set aside and built again.
rm -f "$cache-wal" "$cache-shm"
head -c 8192 /dev/urandom >"$cache"
start_program "$flat"
check_list "damaged cache"
stop_program
ls "$XDG_CACHE_HOME/Vantora/" | grep -q broken || fail "the damaged cache was not set aside"

# 4. Another process holds the cache locked all the while.
/usr/bin/python3 - "$cache" "$work/locked" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA locking_mode=EXCLUSIVE")
db.execute("BEGIN EXCLUSIVE")
open(sys.argv[2], "w").close()
time.sleep(120)
PY
locker=$!
wait_for 10 test -e "$work/locked" || fail "the cache could not be locked"
start_program "$flat"
check_list "locked cache"
stop_program
kill "$locker" 2>/dev/null
wait "$locker" 2>/dev/null

# 5. The show over the trip's folders, sorted by Taken: its own picture
# first, the three devices interleaved, the picture whose file date is
# earlier than the start last (where the round would bring it).
start_program "$trip"
wait_for 20 reads $'^ *label\tarrival.jpg\tPicture name' || fail "arrival.jpg is not selected"
xdotool key Return
# The show starts at once; the pictures below join it as their dates come.
wait_for 20 reads $'\tSlide\tarrival\\.jpg, 1 of [2-9]' || fail "the show did not grow beyond arrival.jpg"
played=""
for name in arrival.jpg IMG_9000.jpg DSC_0001.jpg PXL_1.jpg IMG_8999.jpg DSC_0002.jpg scan.jpg PXL_2.jpg; do
    wait_for 20 reads $'\tSlide\t'"${name//./\\.}"', ' ||
        fail "the show does not read $name after $played: $(grep -o $'Slide\t[^\t]*' "$work/screen.txt")"
    played="$played $name"
    xdotool key Right
done
xdotool key Escape

echo "PASS: sorted by Taken from files, cache, damaged and locked cache; the subfolder show interleaves by date"
exit 0
