#!/usr/bin/env python3
"""Writes the seven makers' catalogue files of four-byte song lines.

  generate-short-lines.py [--bytes N] DIR

Each line is a sort key of one byte, a tab, a work title of one byte and a
line feed ("a\\tb\\n"): about the shortest line the catalogue accepts. About N
bytes in all (default 50,000,000), spread evenly over the seven files; keys
and titles cycle through the 91 printable ASCII bytes that do not start a
heading or a comment, so every key is one song shared by many lines (the
work title takes no part in the order). Output depends only on the
arguments.
"""

import argparse
import os

PREFIXES = ["x", "u", "g", "j", "bt", "p", "d"]
BYTES = bytes(b for b in range(0x21, 0x7F) if b not in b"[%<")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bytes", type=int, default=50_000_000)
    parser.add_argument("directory")
    args = parser.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    lines_per_file = args.bytes // 4 // len(PREFIXES)
    # Every key with every title, in a fixed order.
    pairs = [bytes([key, 9, title, 10]) for title in BYTES for key in BYTES]
    for maker, prefix in enumerate(PREFIXES):
        with open(os.path.join(args.directory, prefix + "atl1.dat"), "wb") as out:
            start = maker * 1009
            written = 0
            while written < lines_per_file:
                count = min(len(pairs), lines_per_file - written)
                chunk = pairs[start:] + pairs[:start]
                out.write(b"".join(chunk[:count]))
                written += count


if __name__ == "__main__":
    main()
