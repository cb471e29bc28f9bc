#!/usr/bin/env python3
"""Compares WAV files sample for sample: compare-renders.py DIR_A DIR_B NAME...

Prints one line per file and exits non-zero unless every pair holds the same
sample format and the same samples. Reads the chunks itself: the renders use the
extensible format header, which Python's wave module before 3.12 refuses."""
import struct
import sys


def chunks(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")
    found, at = {}, 12
    while at + 8 <= len(data):
        name, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        found.setdefault(name, data[at + 8:at + 8 + size])
        at += 8 + size + (size & 1)
    return found


def sample_format(fmt):
    """(encoding, channels, rate, bits): what the header says of the samples,
    whichever of the plain and the extensible forms it takes (hosts differ)."""
    tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", fmt)
    if tag == 0xFFFE and len(fmt) >= 26:
        tag = struct.unpack_from("<H", fmt, 24)[0]
    return tag, channels, rate, bits


def compare(a, b):
    ca, cb = chunks(a), chunks(b)
    if sample_format(ca[b"fmt "]) != sample_format(cb[b"fmt "]):
        return False, "formats differ"
    channels, _, _, block_align, bits = struct.unpack_from("<HIIHH", ca[b"fmt "], 2)
    width = block_align // channels
    da, db = ca[b"data"], cb[b"data"]
    samples = len(da) // width
    if len(da) != len(db):
        return False, f"lengths differ ({samples} and {len(db) // width} samples)"
    if da == db:
        return True, f"the same {samples} samples ({channels} channels, {bits}-bit)"
    differing = sum(1 for i in range(0, len(da), width) if da[i:i + width] != db[i:i + width])
    return False, f"{differing} of {samples} samples differ"


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.splitlines()[0])
    first, second, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    all_same = True
    for name in names:
        try:
            same, what = compare(f"{first}/{name}", f"{second}/{name}")
        except (OSError, ValueError, KeyError, struct.error) as error:
            same, what = False, str(error)
        all_same &= same
        print(f"{name}: {what}")
    sys.exit(0 if all_same else 1)


if __name__ == "__main__":
    main()
