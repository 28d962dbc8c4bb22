#!/usr/bin/python3
"""Colour fixtures of the end-to-end colour check, made without the program
or Little CMS: matrix-shaper ICC profiles written byte by byte, a JPEG tagged
with one, the root window's _ICC_PROFILE, and the colour a managed program
must draw.

  colour_tool.py profile p3|adobe OUT.icc
  colour_tool.py tag IN.jpg PROFILE.icc OUT.jpg   (its ICC_PROFILE segment)
  colour_tool.py set-root PROFILE.icc              (on $DISPLAY's root window)
  colour_tool.py expect p3|srgb adobe|srgb R G B   (prints "R G B")
"""
import ctypes
import struct
import sys

D50 = (0.9642, 1.0, 0.8249)
# Colorants adapted to D50 (Bradford), as the ICC profiles of these spaces hold them.
COLORANTS = {
    "p3": ((0.515121, 0.241196, -0.001053), (0.291977, 0.692245, 0.041885), (0.157104, 0.066574, 0.784073)),
    "adobe": ((0.609741, 0.311111, 0.019470), (0.205276, 0.625671, 0.060867), (0.149185, 0.063217, 0.744568)),
    "srgb": ((0.436066, 0.222488, 0.013916), (0.385147, 0.716873, 0.097076), (0.143066, 0.060608, 0.714096)),
}
NAMES = {"p3": "Display P3", "adobe": "Adobe RGB (1998)"}


def s15(v):
    return struct.pack(">i", int(round(v * 65536)))


def xyz_tag(xyz):
    return b"XYZ \0\0\0\0" + b"".join(s15(v) for v in xyz)


def mluc(text):
    utf16 = text.encode("utf-16-be")
    return b"mluc\0\0\0\0" + struct.pack(">II", 1, 12) + b"enUS" + struct.pack(">II", len(utf16), 28) + utf16


def curve(space):
    if space == "adobe":
        return b"para\0\0\0\0" + struct.pack(">HH", 0, 0) + s15(563 / 256)
    # sRGB's curve, which Display P3 shares.
    params = (2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045)
    return b"para\0\0\0\0" + struct.pack(">HH", 3, 0) + b"".join(s15(v) for v in params)


def profile(space):
    red, green, blue = COLORANTS[space]
    trc = curve(space)
    tags = [(b"desc", mluc(NAMES[space])), (b"cprt", mluc("No copyright, use freely")), (b"wtpt", xyz_tag(D50)),
            (b"rXYZ", xyz_tag(red)), (b"gXYZ", xyz_tag(green)), (b"bXYZ", xyz_tag(blue)),
            (b"rTRC", trc), (b"gTRC", trc), (b"bTRC", trc)]
    offset = 128 + 4 + 12 * len(tags)
    table = struct.pack(">I", len(tags))
    data = b""
    for signature, body in tags:
        body += b"\0" * (-len(body) % 4)
        table += signature + struct.pack(">II", offset + len(data), len(body))
        data += body
    size = offset + len(data)
    header = struct.pack(">I", size) + b"lcms" + struct.pack(">I", 0x04300000) + b"mntrRGB XYZ "
    header += b"\0" * 12 + b"acsp" + b"\0" * 4 + b"\0" * 24
    header += b"".join(s15(v) for v in D50) + b"\0" * 4 + b"\0" * 16
    header += b"\0" * (128 - len(header))
    return header + table + data


def tag_jpeg(jpeg, icc):
    payload = b"ICC_PROFILE\0" + bytes([1, 1]) + icc
    segment = b"\xff\xe2" + struct.pack(">H", len(payload) + 2) + payload
    return jpeg[:2] + segment + jpeg[2:]


def decode(v, space):
    v /= 255
    if space == "adobe":
        return v ** (563 / 256)
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def encode(v, space):
    v = min(max(v, 0.0), 1.0)
    if space == "adobe":
        v = v ** (256 / 563)
    else:
        v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return round(v * 255)


def solve(m, xyz):
    # m's columns are the colorants; Cramer's rule.
    def det(a):
        return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    rows = [[m[c][r] for c in range(3)] for r in range(3)]
    d = det(rows)
    out = []
    for c in range(3):
        a = [row[:] for row in rows]
        for r in range(3):
            a[r][c] = xyz[r]
        out.append(det(a) / d)
    return out


def expect(source, screen, rgb):
    linear = [decode(v, source) for v in rgb]
    m = COLORANTS[source]
    xyz = [sum(m[c][r] * linear[c] for c in range(3)) for r in range(3)]
    return [encode(v, screen) for v in solve(COLORANTS[screen], xyz)]


def set_root(icc):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    root = x11.XDefaultRootWindow(display)
    atom = x11.XInternAtom(display, b"_ICC_PROFILE", 0)
    xa_cardinal = 6
    x11.XChangeProperty(display, root, atom, xa_cardinal, 8, 0, icc, len(icc))
    x11.XCloseDisplay(display)


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "profile":
        open(args[1], "wb").write(profile(args[0]))
    elif command == "tag":
        open(args[2], "wb").write(tag_jpeg(open(args[0], "rb").read(), open(args[1], "rb").read()))
    elif command == "set-root":
        set_root(open(args[0], "rb").read())
    elif command == "expect":
        print(*expect(args[0], args[1], [int(v) for v in args[2:5]]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
