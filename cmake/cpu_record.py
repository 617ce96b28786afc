#!/usr/bin/env python3
"""Compiler launcher of SKELDON_RECORD_CPU: runs the rest of its command line and appends
"processor seconds<TAB>wall seconds<TAB>output" to LOG, for tools/build-times. On a machine
that others load, a step's wall time says little of its cost; its processor time does not
stretch.

  cpu_record.py LOG COMMAND [ARGS ...]
"""

import os
import sys
import time


def main():
    log, command = sys.argv[1], sys.argv[2:]
    output = "?"
    for flag, value in zip(command, command[1:]):
        if flag == "-o":
            output = value
    start = time.monotonic()
    child = os.posix_spawnp(command[0], command, os.environ)
    _, status, usage = os.wait4(child, 0)
    wall = time.monotonic() - start
    line = f"{usage.ru_utime + usage.ru_stime:.2f}\t{wall:.2f}\t{output}\n"
    # One write to a file opened for appending: parallel steps never mix their lines.
    fd = os.open(log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    try:
        os.write(fd, line.encode())
    finally:
        os.close(fd)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
