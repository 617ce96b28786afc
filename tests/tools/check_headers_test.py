#!/usr/bin/env python3
"""The header check on a small tree of its own: clean, then with a header that needs an include
it lacks, directly or through a header it includes, with its cache of passed headers, and on a
branch, where it compiles the headers the branch changes.

Usage: check_headers_test.py --compiler CXX [--compiler CXX ...] (the compilers the build found).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-headers")
COMPILERS = []

CLEAN_TREE = {
    "lib/include/lib/Names.h": "#pragma once\n#include <string>\n#include <vector>\n"
    "struct Names { std::vector<std::string> all; };\n",
    "lib/include/lib/Roster.h": '#pragma once\n#include "lib/Names.h"\nstruct Roster { Names names; };\n',
}


def write_tree(root, tree):
    for rel, text in tree.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root, cache=None, extra=()):
    flags = os.path.join(root, "lib.flags")
    with open(flags, "w", encoding="utf-8") as f:
        f.write("-I%s\n-D\n" % os.path.join(root, "lib", "include"))
    command = [sys.executable, CHECK, "--root", root, "--layer", flags, os.path.join(root, "lib", "include")]
    for compiler in COMPILERS:
        command += ["--compiler", compiler]
    if cache:
        command += ["--cache", cache]
    command += list(extra)
    result = subprocess.run(command, capture_output=True, text=True)
    return result.returncode, result.stdout


class HeaderCheckTest(unittest.TestCase):
    def test_headers_that_stand_alone_pass(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            status, out = run_check(root)
            self.assertEqual(status, 0, out)
            self.assertIn("2 headers", out)

    def test_a_header_that_needs_a_missing_include_fails_with_each_compiler(self):
        cases = [
            # (planted file, text, the header the report must name)
            ("lib/include/lib/Missing.h", "#pragma once\nstruct Missing { std::vector<int> values; };\n",
             "lib/include/lib/Missing.h"),
            # Only an includer that brought Names.h in first would compile it.
            ("lib/include/lib/Nested/Label.h", "#pragma once\nstruct Label { Names names; };\n",
             "lib/include/lib/Nested/Label.h"),
            # Its own include is there but does not hold what it uses.
            ("lib/include/lib/Count.h", '#pragma once\n#include "lib/Names.h"\n'
             "inline std::size_t Count(const std::map<int, Names>& m) { return m.size(); }\n",
             "lib/include/lib/Count.h"),
        ]
        for rel, text, where in cases:
            with self.subTest(planted=rel), tempfile.TemporaryDirectory() as root:
                tree = dict(CLEAN_TREE)
                tree[rel] = text
                write_tree(root, tree)
                status, out = run_check(root)
                self.assertEqual(status, 1, out)
                for compiler in COMPILERS:
                    self.assertIn("%s: does not compile alone with %s" % (where, os.path.basename(compiler)), out)
                self.assertNotIn("Roster.h: does not", out)

    def test_the_cache_does_not_hide_a_header_broken_through_its_include(self):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as cache:
            write_tree(root, CLEAN_TREE)
            status, out = run_check(root, cache)
            self.assertEqual(status, 0, out)
            self.assertTrue(os.listdir(cache), "passed headers leave a stamp")
            status, out = run_check(root, cache)
            self.assertEqual(status, 0, out)
            # Names.h loses its <vector>: Roster.h, unchanged itself, must fail again too.
            write_tree(root, {"lib/include/lib/Names.h": "#pragma once\n#include <string>\n"
                              "struct Names { std::vector<std::string> all; };\n"})
            status, out = run_check(root, cache)
            self.assertEqual(status, 1, out)
            self.assertIn("lib/include/lib/Names.h: does not", out)
            self.assertIn("lib/include/lib/Roster.h: does not", out)

    def test_a_copy_of_the_tree_elsewhere_compiles_nothing_again(self):
        with tempfile.TemporaryDirectory() as here, tempfile.TemporaryDirectory() as cache:
            first, second = os.path.join(here, "first"), os.path.join(here, "second")
            write_tree(first, CLEAN_TREE)
            status, out = run_check(first, cache)
            self.assertEqual(status, 0, out)
            self.assertIn(": %d compiled, 0 passed before" % (2 * len(COMPILERS)), out)
            shutil.copytree(first, second)
            status, out = run_check(second, cache)
            self.assertEqual(status, 0, out)
            self.assertIn(": 0 compiled, %d passed before" % (2 * len(COMPILERS)), out)

    @unittest.skipIf(shutil.which("git") is None, "no git")
    def test_a_branch_compiles_the_headers_it_changes(self):
        def git(root, *args):
            subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t", *args],
                           check=True, capture_output=True)

        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            with open(os.path.join(root, ".gitignore"), "w", encoding="utf-8") as f:
                f.write("lib.flags\n")
            git(root, "init", "-q", "-b", "main")
            git(root, "add", ".")
            git(root, "commit", "-q", "-m", "clean")
            git(root, "checkout", "-q", "-b", "change")
            # A sample of one in a million: only what the branch changes is compiled.
            sample = ["--sample", "1000000"]
            status, out = run_check(root, extra=sample)
            self.assertEqual(status, 0, out)
            self.assertIn(": 0 compiled", out)
            write_tree(root, {"lib/include/lib/Missing.h": "#pragma once\nstruct Missing { std::vector<int> v; };\n"})
            git(root, "add", ".")
            git(root, "commit", "-q", "-m", "broken")
            status, out = run_check(root, extra=sample)
            self.assertEqual(status, 1, out)
            self.assertIn("lib/include/lib/Missing.h: does not", out)
            self.assertIn(": %d compiled" % len(COMPILERS), out)
            # Uncommitted changes count too, and --all compiles everything.
            write_tree(root, {"lib/include/lib/Roster.h": "#pragma once\nstruct Roster { Names names; };\n"})
            status, out = run_check(root, extra=sample)
            self.assertIn("lib/include/lib/Roster.h: does not", out)
            status, out = run_check(root, extra=sample + ["--all"])
            self.assertIn(": %d compiled" % (3 * len(COMPILERS)), out)


if __name__ == "__main__":
    args = sys.argv[1:]
    while len(args) >= 2 and args[0] == "--compiler":
        COMPILERS.append(args[1])
        args = args[2:]
    if not COMPILERS:
        sys.exit("usage: check_headers_test.py --compiler CXX [--compiler CXX ...]")
    unittest.main(argv=[sys.argv[0], *args])
