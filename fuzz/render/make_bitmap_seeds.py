#!/usr/bin/env python3
"""Writes the extra fuzz_bmp and fuzz_tga seeds: the rarer encodings (run-length deltas and
absolute runs, early end of bitmap, top-down rows, bit fields, old headers, Targa origins and
identification fields). Run from this folder: ./make_bitmap_seeds.py."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(w, h, bits, compression, pixels, palette=(), masks=(), header=40, clr_used=0):
    extra = b"".join(struct.pack("<I", m) for m in masks)
    if header == 12:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
        pal = b"".join(struct.pack("<BBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) for c in palette)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, len(pixels), 2835, 2835,
                           clr_used, 0)
        pal = b"".join(struct.pack("<I", c) for c in palette)
    offset = 14 + len(info) + len(extra) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + extra + pal + pixels


def tga(kind, w, h, bits, descriptor, pixels, ident=b"", cmap=(0, 0, 0)):
    first, length, depth = cmap
    return (struct.pack("<BBBHHBHHHHBB", len(ident), 1 if length else 0, kind, first, length, depth, 0, 0, w, h,
                        bits, descriptor) + ident + pixels)


def main():
    grey = [i * 0x111111 for i in range(16)]
    seeds = {
        "fuzz_bmp/rle8_delta_absolute.bmp": bmp(8, 4, 8, 1,
            bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 1, 1, 2, 5, 0, 0, 4, 9, 8, 7, 6, 0, 1]), grey[:10]),
        "fuzz_bmp/rle4_early_end.bmp": bmp(300, 200, 4, 2, bytes([6, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1]), grey),
        "fuzz_bmp/pal8_top_down.bmp": bmp(3, -2, 8, 0, bytes([0, 1, 2, 0, 3, 4, 5, 0]), grey[:6], clr_used=6),
        "fuzz_bmp/pal4.bmp": bmp(5, 2, 4, 0, bytes([0x01, 0x23, 0x40, 0, 0x56, 0x78, 0x90, 0]), grey),
        "fuzz_bmp/bf32.bmp": bmp(2, 2, 32, 3, bytes(range(16)), masks=(0xFF0000, 0xFF00, 0xFF)),
        "fuzz_bmp/bf16_565.bmp": bmp(3, 1, 16, 3, bytes([0x1F, 0, 0xE0, 0x07, 0, 0xF8, 0, 0]),
                                     masks=(0xF800, 0x07E0, 0x001F)),
        "fuzz_bmp/rgb16_555.bmp": bmp(2, 2, 16, 0, bytes([0x1F, 0, 0xE0, 0x03, 0, 0x7C, 0xFF, 0x7F])),
        "fuzz_bmp/rgb32.bmp": bmp(2, 1, 32, 0, bytes([1, 2, 3, 4, 5, 6, 7, 8])),
        "fuzz_bmp/old_pal1.bmp": bmp(9, 2, 1, 0, bytes([0xAA, 0x80, 0, 0, 0x55, 0, 0, 0]), (0, 0xFFFFFF), header=12),
        "fuzz_tga/top_down_ident.tga": tga(2, 2, 2, 24, 0x20, bytes(range(12)), ident=b"seed"),
        "fuzz_tga/rgb15.tga": tga(2, 3, 1, 15, 0, bytes([0x1F, 0, 0xE0, 0x03, 0, 0x7C])),
        "fuzz_tga/rgba32_top_down.tga": tga(2, 1, 2, 32, 0x28, bytes(range(8))),
        "fuzz_tga/colour_mapped.tga": tga(1, 2, 1, 8, 0, bytes([0, 0, 0, 255, 255, 255, 0, 1]), cmap=(0, 2, 24)),
        "fuzz_tga/grey.tga": tga(3, 2, 2, 8, 0, bytes([0, 64, 128, 255])),
    }
    for name, data in seeds.items():
        path = os.path.join(HERE, "seeds", name)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
