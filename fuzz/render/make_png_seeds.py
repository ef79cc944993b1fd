#!/usr/bin/env python3
"""Writes the fuzz_png seeds: small files of every colour type and bit depth, interlaced and
not, with transparency, 16-bit samples, the density chunk and the common ancillary chunks.
Run from this folder: ./make_png_seeds.py (the files go to seeds/fuzz_png)."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "fuzz_png")

CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample(x, y, c, depth, colour_type, palette_size):
    top = (1 << depth) - 1
    if colour_type == 3:
        return (x + 3 * y) % palette_size
    return (x * 37 + y * 91 + c * 53) % (top + 1) if depth < 8 else ((x * 37 + y * 91 + c * 53) * 257) & top


def pack_row(values, depth):
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def scanlines(w, h, colour_type, depth, palette_size, filt, xs=None, ys=None):
    xs = xs if xs is not None else range(w)
    ys = ys if ys is not None else range(h)
    bpp = max(1, CHANNELS[colour_type] * depth // 8)
    raw, prev = bytearray(), None
    for y in ys:
        vals = [sample(x, y, c, depth, colour_type, palette_size) for x in xs for c in range(CHANNELS[colour_type])]
        row = pack_row(vals, depth)
        f = filt if prev is not None or filt in (0, 1) else 1
        if f == 1:  # Sub
            enc = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(row)))
        elif f == 2:  # Up
            enc = bytes((row[i] - prev[i]) & 0xFF for i in range(len(row)))
        else:
            f, enc = 0, row
        raw += bytes([f]) + enc
        prev = row
    return bytes(raw)


def png(w, h, colour_type, depth, interlace=False, extra=(), filt=0, palette_size=0, after_data=()):
    ihdr = struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 1 if interlace else 0)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if colour_type == 3:
        out += chunk(b"PLTE", bytes((i * 40 + c * 90) & 0xFF for i in range(palette_size) for c in range(3)))
    for kind, data in extra:
        out += chunk(kind, data)
    if interlace:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = range(x0, w, dx), range(y0, h, dy)
            if len(xs) and len(ys):
                raw += scanlines(w, h, colour_type, depth, palette_size, filt, xs, ys)
    else:
        raw = scanlines(w, h, colour_type, depth, palette_size, filt)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    for kind, data in after_data:
        out += chunk(kind, data)
    return out + chunk(b"IEND", b"")


def phys(ppi):
    return struct.pack(">IIB", round(ppi * 39.37007874015748), round(ppi * 39.37007874015748), 1)


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {}
    for depth in (1, 2, 4, 8, 16):
        seeds[f"grey{depth}"] = png(7, 5, 0, depth, filt=depth % 3)
    seeds["grey8_trns"] = png(6, 4, 0, 8, extra=[(b"tRNS", struct.pack(">H", 91))])
    seeds["grey16_trns"] = png(5, 3, 0, 16, extra=[(b"tRNS", struct.pack(">H", 0))])
    seeds["grey2_interlaced"] = png(9, 9, 0, 2, interlace=True)
    for depth in (8, 16):
        seeds[f"rgb{depth}"] = png(5, 4, 2, depth, filt=2)
        seeds[f"grey_alpha{depth}"] = png(5, 4, 4, depth)
        seeds[f"rgba{depth}"] = png(6, 3, 6, depth, filt=1)
    seeds["rgb8_trns"] = png(5, 4, 2, 8, extra=[(b"tRNS", struct.pack(">HHH", 0, 37, 53))])
    seeds["rgb16_interlaced"] = png(10, 9, 2, 16, interlace=True)
    seeds["rgba8_interlaced"] = png(11, 10, 6, 8, interlace=True, filt=2)
    for depth in (1, 2, 4, 8):
        seeds[f"palette{depth}"] = png(7, 5, 3, depth, palette_size=min(1 << depth, 6))
    seeds["palette8_trns"] = png(6, 4, 3, 8, palette_size=6, extra=[(b"tRNS", bytes([0, 128, 255]))])
    seeds["palette4_trns_interlaced"] = png(9, 8, 3, 4, interlace=True, palette_size=5,
                                            extra=[(b"tRNS", bytes([64, 0]))])
    seeds["rgba8_density"] = png(4, 4, 6, 8, extra=[(b"pHYs", phys(144))])
    seeds["rgb8_density_unitless"] = png(4, 4, 2, 8, extra=[(b"pHYs", struct.pack(">IIB", 3, 2, 0))])
    seeds["rgb8_ancillary"] = png(
        4, 3, 2, 8,
        extra=[(b"gAMA", struct.pack(">I", 45455)), (b"sRGB", b"\x00"),
               (b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
               (b"sBIT", b"\x05\x06\x05"), (b"bKGD", struct.pack(">HHH", 1, 2, 3)),
               (b"tEXt", b"Title\x00seed"), (b"zTXt", b"Comment\x00\x00" + zlib.compress(b"compressed text")),
               (b"iTXt", b"Author\x00\x00\x00en\x00\x00seed")],
        after_data=[(b"tIME", struct.pack(">HBBBBB", 2020, 1, 2, 3, 4, 5))])
    seeds["palette8_hist_splt"] = png(
        4, 3, 3, 8, palette_size=4,
        extra=[(b"hIST", struct.pack(">4H", 1, 2, 3, 4)), (b"bKGD", b"\x02"),
               (b"sPLT", b"pal\x00\x08" + bytes([1, 2, 3, 4, 0, 1]))])
    seeds["grey16_gamma1"] = png(3, 3, 4, 16, extra=[(b"gAMA", struct.pack(">I", 100000))])
    for name, data in seeds.items():
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
