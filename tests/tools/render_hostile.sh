#!/usr/bin/env bash
# vantora-render takes only ordinary files and bounded sizes: a FIFO named
# .jpg is refused at once instead of blocking, a 1 x 1,000,000 picture is
# cropped before it is scaled, and a giant --size is refused.
# Usage: render_hostile.sh <path to vantora-render>
set -u
render=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export QT_QPA_PLATFORM=offscreen

mkfifo "$work/fifo.jpg"
timeout 10 "$render" --effect 5 --progress 0.5 --size 64x48 --from "$work/fifo.jpg" --out "$work/a.png" \
    >"$work/out" 2>&1
rc=$?
[ "$rc" -eq 124 ] && fail "a FIFO named .jpg blocked the tool"
[ "$rc" -eq 2 ] && grep -q "Not a picture file" "$work/out" || fail "the FIFO was not refused (rc $rc)"

# A 1 x 1,000,000 PNG of one colour, made here.
/usr/bin/python3 - "$work/tall.png" <<'PY'
import struct, sys, zlib
w, h = 1, 1000000
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
raw = b"".join(b"\x00\x10\x20\x30" for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
open(sys.argv[1], "wb").write(png + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
# At most 1 GB of address space (not under AddressSanitizer, which reserves
# terabytes of it for its own bookkeeping).
limit="ulimit -v 1000000"
[ -n "${VANTORA_SANITIZED:-}" ] && limit=true
( $limit && timeout 60 "$render" --effect 5 --progress 0.5 --size 640x480 --from "$work/tall.png" \
    --out "$work/b.png" ) >"$work/out" 2>&1 || fail "the tall picture was not rendered in 1 GB: $(cat "$work/out")"
[ -s "$work/b.png" ] || fail "no frame was written for the tall picture"

timeout 10 "$render" --sheet --progress 0.5 --size 4000x4000 --out "$work/c.png" >"$work/out" 2>&1
[ $? -eq 2 ] || fail "a giant sheet was not refused"
echo "PASS"
