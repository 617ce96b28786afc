#!/usr/bin/env python3
"""The build's warning check on planted build outputs: clean ones pass, each kind of warning fails."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-build-warnings")

CLEAN = """[1/3] Building CXX object source/CMakeFiles/game.dir/KQGame.cpp.o
[2/3] Building CXX object libs/wirehttp/CMakeFiles/wirehttp.dir/src/runtime.cpp.o
../source/KQShip.cpp: note: the word warning: inside a note is no warning
  431 |         return warning: 3;
[3/3] Linking CXX executable skeldon
"""


def run_check(text):
    with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
        f.write(text)
        name = f.name
    try:
        result = subprocess.run([sys.executable, CHECK, name], capture_output=True, text=True)
        return result.returncode, result.stdout
    finally:
        os.unlink(name)


class BuildWarningsTest(unittest.TestCase):
    def test_a_clean_build_passes(self):
        self.assertEqual(run_check(CLEAN), (0, ""))

    def test_each_kind_of_warning_fails_and_is_named(self):
        cases = {
            "g++ with a column": "/usr/include/c++/12/bits/char_traits.h:431:56: warning: forming offset "
            "[32, 213] is out of the bounds [-Warray-bounds]",
            "clang without a column": "../source/KQShip.cpp:12: warning: unused variable 'x' [-Wunused-variable]",
            "the linker": "/usr/bin/ld: warning: libfoo.so, needed by bar, not found",
            "the gold linker": "/usr/bin/ld.gold: warning: hidden symbol",
        }
        for name, line in cases.items():
            with self.subTest(name):
                status, out = run_check(CLEAN + line + "\n" + CLEAN)
                self.assertEqual(status, 1)
                self.assertIn(line, out)
                self.assertIn("1 compiler warning(s)", out)

    def test_a_missing_log_is_an_error_not_a_pass(self):
        result = subprocess.run([sys.executable, CHECK, "/nonexistent/build.log"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
