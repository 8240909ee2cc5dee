#!/usr/bin/env python3
"""Prints the SHA-256 of each PNG image's decoded pixels: "DIGEST  FILE", one line a file.

The digest covers the width, the height and every pixel as 8-bit RGBA, after the rows are
unfiltered and palette, grey and 1, 2 or 4-bit samples are expanded. Two images with the
same pixels therefore give the same digest whatever their compression, filters, chunks or
colour type (a 1-bit palette ticket and an 8-bit grey one of the same dots agree).

Reads 8-bit grey, grey with alpha, RGB, RGBA and palette images, and grey or palette
images of 1, 2 or 4 bits, not interlaced. Anything else stops the run with status 1 and
the reason: a digest of pixels it cannot read would compare nothing.

Identical files are decoded once (tickets of a job often repeat).
"""

import hashlib
import struct
import sys
import zlib
from itertools import accumulate

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # colour type: samples a pixel


class PngError(Exception):
    pass


def read_chunks(data):
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG file")
    pos = len(SIGNATURE)
    chunks = {}
    idat = []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise PngError("chunk %r is cut short" % kind)
        if kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            return chunks, b"".join(idat)
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    raise PngError("no IEND chunk")


def add_bytes(a, b):
    """Byte-wise (a + b) mod 256 of two equal-length byte strings, without a loop."""
    n = len(a)
    low = int.from_bytes(b"\x7f" * n, "big")
    high = int.from_bytes(b"\x80" * n, "big")
    x = int.from_bytes(a, "big")
    y = int.from_bytes(b, "big")
    return (((x & low) + (y & low)) ^ ((x ^ y) & high)).to_bytes(n, "big")


def unfilter(raw, height, stride, bpp):
    """The image's rows without their filter bytes, each row restored from the one above."""
    if len(raw) < height * (stride + 1):
        raise PngError("image data is %d bytes, %d expected" % (len(raw), height * (stride + 1)))
    rows = []
    prior = bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = raw[start + 1:start + 1 + stride]
        if kind == 0:
            row = line
        elif kind == 1:  # Sub: each byte plus the one bpp to its left, per lane
            out = bytearray(stride)
            for lane in range(bpp):
                out[lane::bpp] = bytes(map((255).__and__, accumulate(line[lane::bpp])))
            row = bytes(out)
        elif kind == 2:  # Up
            row = add_bytes(line, prior)
        elif kind == 3:  # Average
            out = bytearray(line)
            for i in range(stride):
                left = out[i - bpp] if i >= bpp else 0
                out[i] = (out[i] + ((left + prior[i]) >> 1)) & 255
            row = bytes(out)
        elif kind == 4:  # Paeth
            out = bytearray(line)
            for i in range(stride):
                if i >= bpp:
                    a = out[i - bpp]
                    c = prior[i - bpp]
                else:
                    a = c = 0
                b = prior[i]
                p = a + b - c
                pa = abs(p - a)
                pb = abs(p - b)
                pc = abs(p - c)
                if pa <= pb and pa <= pc:
                    predictor = a
                elif pb <= pc:
                    predictor = b
                else:
                    predictor = c
                out[i] = (out[i] + predictor) & 255
            row = bytes(out)
        else:
            raise PngError("row %d has filter type %d" % (y, kind))
        rows.append(row)
        prior = row
    return rows


def unpack_samples(rows, width, depth):
    """Rows of 1, 2 or 4-bit samples as one byte a sample, padding bits dropped."""
    per_byte = 8 // depth
    mask = (1 << depth) - 1
    table = [bytes((value >> (8 - depth * (k + 1))) & mask for k in range(per_byte))
             for value in range(256)]
    return [b"".join(map(table.__getitem__, row))[:width] for row in rows]


def interleave(planes, pixels):
    out = bytearray(pixels * len(planes))
    for k, plane in enumerate(planes):
        out[k::len(planes)] = plane
    return bytes(out)


def rgba_pixels(data):
    chunks, idat = read_chunks(data)
    header = chunks.get(b"IHDR")
    if header is None or len(header) != 13:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(
        ">IIBBBBB", header)
    if colour not in CHANNELS:
        raise PngError("colour type %d" % colour)
    if interlace != 0:
        raise PngError("interlaced image")
    if compression != 0 or filtering != 0:
        raise PngError("compression method %d, filter method %d" % (compression, filtering))
    if depth != 8 and not (depth in (1, 2, 4) and colour in (0, 3)):
        raise PngError("%d-bit samples of colour type %d" % (depth, colour))
    channels = CHANNELS[colour]
    stride = (width * channels * depth + 7) // 8
    rows = unfilter(zlib.decompress(idat), height, stride, max(1, channels * depth // 8))
    if depth < 8:
        rows = unpack_samples(rows, width, depth)
    samples = b"".join(rows)
    pixels = width * height
    opaque = b"\xff" * pixels
    transparency = chunks.get(b"tRNS")

    if colour == 3:
        palette = chunks.get(b"PLTE")
        if palette is None or len(palette) % 3 != 0:
            raise PngError("palette image without a palette")
        entries = len(palette) // 3
        if max(samples, default=0) >= entries:
            raise PngError("palette index beyond the %d entries" % entries)
        alpha = (transparency or b"")[:entries].ljust(entries, b"\xff")
        tables = [bytes(palette[k::3]).ljust(256, b"\0") for k in range(3)]
        tables.append(alpha.ljust(256, b"\0"))
        planes = [samples.translate(table) for table in tables]
    elif colour in (0, 4):
        grey = samples[0::channels]
        if depth < 8:  # scale to 8 bits: 1-bit 1 is 255, 2-bit 3 is 255, 4-bit 15 is 255
            scale = 255 // ((1 << depth) - 1)
            grey_table = bytes(min(255, v * scale) for v in range(256))
        else:
            grey_table = bytes(range(256))
        if colour == 4:
            alpha = samples[1::2]
        elif transparency is not None and len(transparency) == 2:
            key = struct.unpack(">H", transparency)[0]
            alpha = grey.translate(bytes(0 if v == key else 255 for v in range(256)))
        else:
            alpha = opaque
        grey = grey.translate(grey_table)
        planes = [grey, grey, grey, alpha]
    else:  # 2 RGB, 6 RGBA
        planes = [samples[k::channels] for k in range(3)]
        if colour == 6:
            planes.append(samples[3::4])
        elif transparency is not None and len(transparency) == 6:
            key = bytes(struct.unpack(">HHH", transparency))
            rgb = [bytes(p) for p in planes]
            planes.append(bytes(0 if bytes((r, g, b)) == key else 255
                                for r, g, b in zip(*rgb)))
        else:
            planes.append(opaque)
    return width, height, interleave(planes, pixels)


def pixel_digest(data):
    width, height, rgba = rgba_pixels(data)
    digest = hashlib.sha256(b"%dx%d\n" % (width, height))
    digest.update(rgba)
    return digest.hexdigest()


def main(paths):
    if not paths:
        print("usage: png_pixels.py FILE.png...", file=sys.stderr)
        return 2
    known = {}
    for path in paths:
        try:
            with open(path, "rb") as f:
                data = f.read()
            key = hashlib.sha256(data).digest()
            if key not in known:
                known[key] = pixel_digest(data)
        except (OSError, PngError, zlib.error) as error:
            print("png_pixels.py: %s: %s" % (path, error), file=sys.stderr)
            return 1
        print("%s  %s" % (known[key], path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
