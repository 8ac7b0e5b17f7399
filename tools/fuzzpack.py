#!/usr/bin/env python3
"""Writes a file in the small form the fuzz targets expand (fuzz/FuzzSupport.h, expandRuns): pieces
of a one-byte length L, a three-byte little-endian repeat count R and L bytes. Runs of a repeated
pattern of 1, 2 or 4 bytes become one piece each; the rest goes in pieces of up to 255 bytes.

    tools/fuzzpack.py [--keep N] [--tag] INPUT OUTPUT

--keep N copies the first N bytes as they stand (the replay target's 56-byte header); --tag
writes "XP" first (for the waveform target; the replay target takes its tag in the header kept).
"""
import argparse
import sys


def runs(data):
    out = bytearray()
    literal = bytearray()

    def flush():
        for i in range(0, len(literal), 255):
            chunk = literal[i:i + 255]
            out.extend(bytes([len(chunk), 1, 0, 0]) + chunk)
        literal.clear()

    at = 0
    while at < len(data):
        best = (1, 0)
        for width in (1, 2, 4):
            pattern = data[at:at + width]
            if len(pattern) < width:
                continue
            n = 1
            while n < 0xFFFFFF and data[at + n * width:at + (n + 1) * width] == pattern:
                n += 1
            if n * width > best[0] * best[1] and n >= 4:
                best = (width, n)
        width, n = best
        if n:
            flush()
            out.extend(bytes([width, n & 0xFF, n >> 8 & 0xFF, n >> 16]) + data[at:at + width])
            at += width * n
        else:
            literal.append(data[at])
            at += 1
    flush()
    return bytes(out)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--keep", type=int, default=0)
    p.add_argument("--tag", action="store_true")
    p.add_argument("input")
    p.add_argument("output")
    a = p.parse_args()
    data = open(a.input, "rb").read()
    packed = (b"XP" if a.tag else b"") + data[:a.keep] + runs(data[a.keep:])
    open(a.output, "wb").write(packed)
    print(f"{a.output}: {len(data)} bytes in {len(packed)}", file=sys.stderr)


if __name__ == "__main__":
    main()
