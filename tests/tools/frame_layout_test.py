#!/usr/bin/env python3
"""A linked program lays the frame's functions side by side, in their list's order.

Usage: frame_layout_test.py PROGRAM LIST
Of the listed functions that the program has, those compiled in a section of their own must
lie in its .text.frame section in the list's order; the few that are not (the code of the
system's static libraries) lie elsewhere. A link that dropped the order fails the check."""

import subprocess
import sys

# The share of the listed functions the program has that must lie in the frame's section:
# the rest come from libraries built without a section per function.
LEAST_PLACED = 0.9
LEAST_IN_ORDER_MISSES = 0.02


def frame_section(program):
    out = subprocess.run(["readelf", "-SW", program], stdout=subprocess.PIPE, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.replace("[ ", "[").split()
        if len(fields) > 5 and fields[1] == ".text.frame":
            return int(fields[3], 16), int(fields[3], 16) + int(fields[5], 16)
    return None


def main():
    program, listing = sys.argv[1], sys.argv[2]
    section = frame_section(program)
    if section is None:
        sys.exit(f"{program}: no .text.frame section: the link did not take the frame's order")
    addresses = {}
    out = subprocess.run(["nm", "--defined-only", program], stdout=subprocess.PIPE, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "TtWw":
            addresses.setdefault(fields[2], int(fields[0], 16))
    with open(listing, encoding="utf-8") as f:
        names = [n.strip() for n in f if n.strip() and not n.startswith("#")]
    have = [(n, addresses[n]) for n in names if n in addresses]
    placed = [(n, a) for n, a in have if section[0] <= a < section[1]]
    if not have or len(placed) < LEAST_PLACED * len(have):
        sys.exit(f"{program}: {len(placed)} of the {len(have)} listed functions it has lie in .text.frame")
    # A function the compiler merged into an identical one is an alias into that one's
    # section, placed where the other is listed: a few steps back are allowed for them.
    back = [n for (n, a), (_, before) in zip(placed[1:], placed) if a < before]
    if len(back) > LEAST_IN_ORDER_MISSES * len(placed):
        sys.exit(f"{program}: {len(back)} listed functions lie before those listed ahead of them, e.g. {back[:3]}")
    print(f"{program}: {len(placed)} of {len(have)} listed functions in .text.frame, {len(back)} out of order")


if __name__ == "__main__":
    main()
