#!/usr/bin/python3
"""Writes a copy of a JPEG with an EXIF block holding DateTimeOriginal (and
OffsetTimeOriginal "+00:00"), as a camera records when it was taken. The
text is written as given, so a malformed date can be made too.

Usage: dated_jpeg.py SOURCE.jpg TARGET.jpg "YYYY:MM:DD hh:mm:ss"
"""
import struct
import sys


def exif_block(when):
    texts = [(0x9003, when.encode("ascii") + b"\0"), (0x9011, b"+00:00\0")]
    # Little-endian TIFF: IFD0 holds one entry, the link to the EXIF IFD.
    ifd0_at = 8
    exif_at = ifd0_at + 2 + 12 + 4
    data_at = exif_at + 2 + 12 * len(texts) + 4
    tiff = b"II*\0" + struct.pack("<I", ifd0_at)
    tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, exif_at) + struct.pack("<I", 0)
    entries = b""
    data = b""
    for tag, value in texts:
        if len(value) <= 4:
            entries += struct.pack("<HHI", tag, 2, len(value)) + value.ljust(4, b"\0")
        else:
            entries += struct.pack("<HHII", tag, 2, len(value), data_at + len(data))
            data += value
    tiff += struct.pack("<H", len(texts)) + entries + struct.pack("<I", 0) + data
    payload = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(payload) + 2) + payload


def main():
    source, target, when = sys.argv[1:4]
    with open(source, "rb") as f:
        jpeg = f.read()
    if jpeg[:2] != b"\xff\xd8":
        sys.exit("not a JPEG: " + source)
    with open(target, "wb") as f:
        f.write(jpeg[:2] + exif_block(when) + jpeg[2:])


if __name__ == "__main__":
    main()
