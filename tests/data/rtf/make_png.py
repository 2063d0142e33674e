#!/usr/bin/env python3
"""Writes swatch.png: a 40 x 20 RGB picture, red on the left half and blue on
the right, built with the standard library only so it can be remade anywhere."""
import struct
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


width, height = 40, 20
rows = b""
for _ in range(height):
    row = b"\x00"
    for x in range(width):
        row += b"\xff\x00\x00" if x < width // 2 else b"\x00\x00\xff"
    rows += row

png = b"\x89PNG\r\n\x1a\n"
png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(rows, 9))
png += chunk(b"IEND", b"")
with open("swatch.png", "wb") as f:
    f.write(png)
