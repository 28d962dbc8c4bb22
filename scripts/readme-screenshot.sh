#!/usr/bin/env bash
# Retakes docs/main-window.png in a tidy sample home: the built program runs
# in a private mount namespace whose root holds only the system folders it
# needs and /home/anna/Pictures with a few albums, so no folder of this
# machine shows in the tree. Needs root (unshare, chroot), Xvfb, ImageMagick.
# Usage: scripts/readme-screenshot.sh [display number, default 98]
set -euo pipefail
cd "$(dirname "$0")/.."
n="${1:-98}"
out="$PWD/docs/main-window.png"
work="$(mktemp -d)"
root="$work/root"
pictures="$root/home/anna/Pictures"

mkdir -p "$root"/{usr,etc,dev,proc,var/cache,tmp/.X11-unix,opt} "$pictures"/{Holidays,Garden,Family}
for link in bin lib lib64 sbin; do [ -L "/$link" ] && ln -s "usr/$link" "$root/$link"; done
cp -r build/app "$root/opt/vantora"
rm -f "$root/opt/vantora/config.cfg"
cp resources/preview/demo1.jpg "$pictures/Holidays/Mountain lake.jpg"
cp resources/preview/demo2.jpg "$pictures/Holidays/Evening sea.jpg"
i=0
for seed in 3 8 21 34 55; do
    i=$((i + 1))
    convert -seed "$seed" -size 1600x1067 plasma:fractal -blur 0x2 -quality 88 "$pictures/Holidays/IMG_01$((i * 2 + 10)).jpg"
done
convert -size 1600x1067 gradient:'#8fd3f4-#84fab0' -quality 88 "$pictures/Garden/Clear sky.jpg"
convert -seed 89 -size 1200x1600 plasma:'#f6d365-#fda085' -blur 0x3 -quality 88 "$pictures/Family/Birthday.jpg"

if [ -e "/tmp/.X$n-lock" ]; then
    echo "Display :$n is in use; name a free one." >&2
    exit 1
fi
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=":$n"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A window manager, so that the window opens maximised as on a desktop.
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 0.5
fi

unshare --mount --propagation private bash -c '
    root=$1
    for d in usr etc dev; do mount --bind "/$d" "$root/$d"; done
    mount -t proc proc "$root/proc"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    exec chroot "$root" env HOME=/home/anna /opt/vantora/vantora "/home/anna/Pictures/Holidays/IMG_0114.jpg"
' _ "$root" >/dev/null 2>&1 &
app=$!
xdotool search --sync --onlyvisible --name '^Vantora$' >/dev/null
sleep 2
import -window root "$out"
kill $app 2>/dev/null || true
echo "Saved $out"
