#!/usr/bin/env bash
# The thumbnail grid in the real program under a window manager:
#   - Ctrl+2 shows the list as thumbnails; a thumbnail another program left
#     in the shared cache is drawn as it is, one left for an older version
#     of its picture is not, and is made again;
#   - the thumbnails written follow the freedesktop.org rules (keys, 0600);
#   - End moves to the last picture and Enter starts the show there;
#   - Ctrl+1 goes back to the details, and the choice is remembered.
#
# Usage: thumbnails_e2e.sh <program> <folder with the pictures>
set -u

program=$1
pictures=$2

. "$(dirname "$0")/e2e_lib.sh"
e2e_require Xvfb xdotool import convert openbox xprop python3
e2e_start_x 1280x800
e2e_start_window_manager

app="$work/app"
photos="$work/photos"
mkdir -p "$app" "$photos" "$XDG_CONFIG_HOME/Vantora"
cp "$program" "$app/vantora"
# Forty pictures, so that the grid scrolls; a0.jpg and a1.jpg come first.
for i in $(seq 0 39); do
    cp "$pictures/$(ls "$pictures" | sed -n "$((i % 3 + 1))p")" "$photos/a$i.jpg"
done
touch -d '2020-01-02 03:04:05' "$photos"/*.jpg
printf 'Background=1\r\nBackgroundStyle=3\r\nBackgroundColor=0\r\nBackgroundImage=\r\nShowDelay=50\r\nShowStep=100\r\nStretch=False\r\nProportional=True\r\nShowCenter=True\r\nRepeat=False\r\nDisableEffects=,\r\n' >"$app/config.cfg"
printf '[list]\nsortColumn=0\nsortAscending=true\nthumbnailSize=256\n' >"$XDG_CONFIG_HOME/Vantora/Vantora.conf"

# Thumbnails as a file manager writes them (tEXt keys, large flavour):
# a0.jpg's valid and of a colour no picture has, a1.jpg's of another such
# colour but for a time a minute before the file's.
cat >"$work/thumbs.py" <<'EOF'
import hashlib, os, struct, sys, urllib.parse, zlib

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

def uri(path):
    return "file://" + urllib.parse.quote(os.path.abspath(path), safe="/-_.!~*'()$&+,:=@")

def write(path, colour, mtime, out_dir):
    w, h = 256, 192
    rows = b"".join(b"\0" + bytes(colour) * w for _ in range(h))
    keys = {"Thumb::URI": uri(path), "Thumb::MTime": str(mtime), "Software": "e2e"}
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    for k, v in keys.items():
        png += chunk(b"tEXt", k.encode() + b"\0" + v.encode())
    png += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    os.makedirs(out_dir, mode=0o700, exist_ok=True)
    name = hashlib.md5(uri(path).encode()).hexdigest() + ".png"
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(png)

def keys(png_path):
    data = open(png_path, "rb").read()
    at, found = 8, {}
    while at < len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"tEXt":
            k, v = body.split(b"\0", 1)
            found[k.decode()] = v.decode()
        elif kind == b"zTXt":
            k, rest = body.split(b"\0", 1)
            found[k.decode()] = zlib.decompress(rest[1:]).decode()
        at += 12 + n
    return found

if sys.argv[1] == "write":
    write(sys.argv[2], [int(c) for c in sys.argv[3].split(",")], int(sys.argv[4]), sys.argv[5])
elif sys.argv[1] == "path":
    print(os.path.join(sys.argv[3], hashlib.md5(uri(sys.argv[2]).encode()).hexdigest() + ".png"))
elif sys.argv[1] == "check":
    # A thumbnail of the file as it is now: URI, MTime and Size match.
    picture, png = sys.argv[2], sys.argv[3]
    k = keys(png)
    st = os.stat(picture)
    ok = k.get("Thumb::URI") == uri(picture) and k.get("Thumb::MTime") == str(int(st.st_mtime)) \
        and k.get("Thumb::Size", str(st.st_size)) == str(st.st_size)
    sys.exit(0 if ok and (os.stat(png).st_mode & 0o777) == 0o600 else 1)
EOF
large="$XDG_CACHE_HOME/thumbnails/large"
mtime=$(stat -c %Y "$photos/a0.jpg")
python3 "$work/thumbs.py" write "$photos/a0.jpg" 42,127,60 "$mtime" "$large"
python3 "$work/thumbs.py" write "$photos/a1.jpg" 127,42,107 "$((mtime - 60))" "$large"
stale_file=$(python3 "$work/thumbs.py" path "$photos/a1.jpg" "$large")

visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }
shot() { import -window root "$work/shot.png" 2>/dev/null; }
# How many pixels of the screen are exactly this colour.
pixels_of() { convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -format '%[fx:round(mean*w*h)]' info:; }
shows() { shot && [ "$(pixels_of "$1")" -gt "$2" ]; }
hides() { shot && [ "$(pixels_of "$1")" -eq 0 ]; }

(cd "$app" && exec ./vantora "$photos") >"$work/app.log" 2>&1 &
app_pid=$!
main_id=""
main_open() { main_id=$(visible_windows '^Vantora$' | head -n1) && [ -n "$main_id" ]; }
wait_for 45 main_open || fail "the main window did not open"
xdotool windowactivate --sync "$main_id" 2>/dev/null
sleep 1
hides 'rgb(42,127,60)' || fail "the details view shows a thumbnail"

# 1. Thumbnails: the cached one drawn whole (256 x 192 of its colour), the
# stale one not, and made again from its picture.
xdotool key ctrl+2
wait_for 20 shows 'rgb(42,127,60)' 40000 || fail "the cached thumbnail of a0.jpg is not drawn"
made_again() { python3 "$work/thumbs.py" check "$photos/a1.jpg" "$stale_file"; }
wait_for 20 made_again || fail "the stale thumbnail of a1.jpg was not made again by the rules"
shot
[ "$(pixels_of 'rgb(127,42,107)')" -eq 0 ] || fail "the stale thumbnail of a1.jpg is drawn"
a2=$(python3 "$work/thumbs.py" path "$photos/a2.jpg" "$large")
wait_for 20 python3 "$work/thumbs.py" check "$photos/a2.jpg" "$a2" || fail "no thumbnail of a2.jpg was written by the rules"

# 2. End: the grid scrolls to the last picture (the first row goes off
# screen) and Enter starts the show from there.
xdotool key End
wait_for 20 hides 'rgb(42,127,60)' || fail "End did not scroll the grid"
xdotool key Return
show_open() { [ "$(visible_windows '^Vantora$' | grep -vc "^$main_id\$")" -gt 0 ]; }
wait_for 20 show_open || fail "Enter on the grid did not start the show"
show_ended() { ! show_open && [ -n "$(visible_windows '^Vantora$')" ]; }
# The last picture has no next: the show ends by itself after it.
wait_for 30 show_ended || fail "the show from the last picture did not end by itself"

# 3. Back to the details; the choice is remembered.
xdotool windowactivate --sync "$main_id" 2>/dev/null
xdotool key ctrl+1
xdotool key Home
wait_for 10 hides 'rgb(42,127,60)' || fail "Ctrl+1 did not go back to the details"
remembered() { grep -q '^view=details' "$XDG_CONFIG_HOME/Vantora/Vantora.conf"; }
wait_for 10 remembered || fail "the details view is not remembered"
xdotool key ctrl+q
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 20 ended || fail "Ctrl+Q did not end the program"
app_pid=""

echo "PASS: views switched, cached thumbnail used, stale one made again, cache by the rules, show from the grid"
exit 0
