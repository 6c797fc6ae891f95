#!/usr/bin/env python3
"""Prints the file version a.b.c.d of a PE file's VERSIONINFO resource.

    file-version.py FILE.dll

The version comes from the fixed part of the resource (VS_FIXEDFILEINFO),
which follows the key "VS_VERSION_INFO" on the next 32-bit boundary.
Exits with 1 when the file carries no version resource.
"""
import struct
import sys

KEY = "VS_VERSION_INFO\0".encode("utf-16-le")
SIGNATURE = 0xFEEF04BD


def file_version(data: bytes) -> str:
    at = data.find(KEY)
    while at >= 0:
        # The key stands 6 bytes into its block (length, value length, type),
        # and blocks begin on 32-bit boundaries.
        fixed = at + len(KEY)
        fixed += (-(fixed - (at - 6))) % 4
        if fixed + 16 <= len(data):
            signature, _, ms, ls = struct.unpack_from("<IIII", data, fixed)
            if signature == SIGNATURE:
                return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
        at = data.find(KEY, at + 1)
    raise ValueError("no version resource")


def main() -> int:
    if len(sys.argv) != 2:
        print("usage: file-version.py FILE.dll", file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], "rb") as f:
            print(file_version(f.read()))
    except (OSError, ValueError) as e:
        print(f"file-version.py: {sys.argv[1]}: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
