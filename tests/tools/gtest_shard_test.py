#!/usr/bin/env python3
"""The shard dealer on a fake GoogleTest program: every test runs in exactly
one shard, the shards come out near equal cost, and the cost table is written from reports."""

import os
import subprocess
import sys
import tempfile
import unittest

SHARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "gtest_shard.py")

# Lists its tests as GoogleTest does, and writes the names its filter picked to RAN.
FAKE_PROGRAM = r'''#!/usr/bin/env python3
import os, sys
LISTING = """Flight.
  Launch
  Land
Build/Plans.  # TypeParam = int
  Load/0  # GetParam() = 3
  Load/1  # GetParam() = 4
Replay.
  WholeGame
  DISABLED_Later
"""
if "MANY" in os.environ:
    LISTING = "".join("Suite%d.\n" % s + "".join("  %s%d\n" % ("T" * 60, t) for t in range(100)) for s in range(30))
if "--gtest_list_tests" in sys.argv:
    sys.stdout.write(LISTING)
    sys.exit(0)
picked = [a.split("=", 1)[1] for a in sys.argv if a.startswith("--gtest_filter=")][0]
if picked.startswith("-"):
    # Every listed test but those named after the minus.
    listed, suite = [], None
    for line in LISTING.splitlines():
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            listed.append(suite + line.split("#")[0].strip())
    others = set(picked[1:].split(":"))
    picked = ":".join(t for t in listed if t not in others)
with open(os.environ["RAN"], "a") as f:
    for name in picked.split(":"):
        f.write(name + "\n")
sys.exit(int(os.environ.get("FAIL", "0")))
'''

ALL_TESTS = ["Flight.Launch", "Flight.Land", "Build/Plans.Load/0", "Build/Plans.Load/1", "Replay.WholeGame",
             "Replay.DISABLED_Later"]


class ShardTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.program = os.path.join(self.dir.name, "fake_tests")
        with open(self.program, "w") as f:
            f.write(FAKE_PROGRAM)
        os.chmod(self.program, 0o755)
        self.costs = os.path.join(self.dir.name, "costs.tsv")
        self.ran = os.path.join(self.dir.name, "ran")

    def tearDown(self):
        self.dir.cleanup()

    def write_costs(self, rows):
        with open(self.costs, "w") as f:
            f.write("# comment\n")
            for row in rows:
                f.write("\t".join(row) + "\n")

    def run_shard(self, shards, index, env=None):
        if os.path.exists(self.ran):
            os.remove(self.ran)
        result = subprocess.run([sys.executable, SHARD, "run", "--costs", self.costs, "--executable", "fake_tests",
                                 "--shards", str(shards), "--index", str(index), "--", self.program],
                                capture_output=True, text=True, env=dict(os.environ, RAN=self.ran, **(env or {})))
        ran = open(self.ran).read().split() if os.path.exists(self.ran) else []
        return result.returncode, ran

    def test_every_test_runs_in_exactly_one_shard(self):
        tables = {
            "no table": None,
            "a table that knows some tests and another executable's": [
                ("fake_tests", "Replay.WholeGame", "30.0"), ("fake_tests", "Flight.Launch", "2.5"),
                ("fake_tests", "Gone.Test", "9.0"), ("other_tests", "Flight.Land", "50.0")],
        }
        for label, rows in tables.items():
            if rows is not None:
                self.write_costs(rows)
            for shards in (1, 3, 8):
                with self.subTest(table=label, shards=shards):
                    seen = []
                    for index in range(shards):
                        status, ran = self.run_shard(shards, index)
                        self.assertEqual(status, 0)
                        seen += ran
                    self.assertEqual(sorted(seen), sorted(ALL_TESTS))

    def test_the_costliest_test_has_a_shard_to_itself(self):
        self.write_costs([("fake_tests", "Replay.WholeGame", "31"), ("fake_tests", "Flight.Launch", "10"),
                          ("fake_tests", "Flight.Land", "10"), ("fake_tests", "Build/Plans.Load/0", "5"),
                          ("fake_tests", "Build/Plans.Load/1", "5"), ("fake_tests", "Replay.DISABLED_Later", "1")])
        _, first = self.run_shard(2, 0)
        _, second = self.run_shard(2, 1)
        self.assertEqual(first, ["Replay.WholeGame"])
        self.assertEqual(len(second), 5)

    def test_the_tests_of_a_suite_named_together_share_one_shard(self):
        # Dealt one by one, the two flights would go to two shards and each would play the
        # suite's set-up; together they weigh 20 and the rest goes to the other shards.
        self.write_costs([("fake_tests", "Flight.Launch", "10"), ("fake_tests", "Flight.Land", "10"),
                          ("fake_tests", "Replay.WholeGame", "12"), ("fake_tests", "Build/Plans.Load/0", "5"),
                          ("fake_tests", "Build/Plans.Load/1", "5"), ("fake_tests", "Replay.DISABLED_Later", "1")])
        for together in ("Flight.*", "Fl?ght.*:Nothing.*"):
            with self.subTest(together=together):
                seen = []
                for index in range(3):
                    if os.path.exists(self.ran):
                        os.remove(self.ran)
                    result = subprocess.run(
                        [sys.executable, SHARD, "run", "--costs", self.costs, "--executable", "fake_tests",
                         "--shards", "3", "--index", str(index), "--together", together, "--", self.program],
                        capture_output=True, text=True, env=dict(os.environ, RAN=self.ran))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    seen.append(open(self.ran).read().split() if os.path.exists(self.ran) else [])
                self.assertEqual(seen[0], ["Flight.Launch", "Flight.Land"])
                self.assertEqual(seen[1], ["Replay.WholeGame"])
                self.assertEqual(sorted(sum(seen, [])), sorted(ALL_TESTS))

    def test_the_tests_left_out_go_to_no_shard_and_the_rest_to_exactly_one(self):
        # The long sweeps run in a CTest test of their own, never in a shard as well.
        for leave, left in (("Replay.*", ["Replay.WholeGame", "Replay.DISABLED_Later"]),
                            ("Build/Plans.Load/1:Flight.La*", ["Build/Plans.Load/1", "Flight.Launch", "Flight.Land"])):
            with self.subTest(leave=leave):
                seen = []
                for index in range(3):
                    if os.path.exists(self.ran):
                        os.remove(self.ran)
                    result = subprocess.run(
                        [sys.executable, SHARD, "run", "--costs", self.costs, "--executable", "fake_tests",
                         "--shards", "3", "--index", str(index), "--leave", leave, "--", self.program],
                        capture_output=True, text=True, env=dict(os.environ, RAN=self.ran))
                    self.assertEqual(result.returncode, 0, result.stderr)
                    seen += open(self.ran).read().split() if os.path.exists(self.ran) else []
                self.assertEqual(sorted(seen), sorted(t for t in ALL_TESTS if t not in left))

    def test_a_shard_of_thousands_of_long_names_fits_one_argument(self):
        # 3,000 names of some 70 characters: a list of them all would pass the 128 KiB an
        # argument may hold, so a shard names the others instead where that is shorter.
        for shards in (1, 2, 3):
            with self.subTest(shards=shards):
                seen = []
                for index in range(shards):
                    status, ran = self.run_shard(shards, index, env={"MANY": "1"})
                    self.assertEqual(status, 0)
                    seen += ran
                self.assertEqual(len(seen), 3000)
                self.assertEqual(len(set(seen)), 3000)

    def test_a_failing_shard_fails(self):
        status, _ = self.run_shard(2, 1, env={"FAIL": "1"})
        self.assertEqual(status, 1)

    def test_the_table_is_written_from_reports_and_planned_from(self):
        self.write_costs([("fake_tests", "Old.Test", "3"), ("other_tests", "Kept.Test", "40"),
                          ("instant_tests", "(quick tests)", "16"), ("instant_tests", "*", "0.000")])
        report = os.path.join(self.dir.name, "fake_tests.shard0.xml")
        with open(report, "w") as f:
            f.write('<?xml version="1.0"?><testsuites><testsuite name="Flight">'
                    '<testcase name="Launch" status="run" result="completed" time="70.5" classname="Flight"/>'
                    '<testcase name="Land" status="run" result="completed" time="0.25" classname="Flight"/>'
                    '<testcase name="Turn" status="run" result="completed" time="0.15" classname="Flight"/>'
                    '</testsuite></testsuites>')
        subprocess.run([sys.executable, SHARD, "update", "--costs", self.costs, report], check=True)
        rows = [line.split("\t") for line in open(self.costs).read().splitlines() if not line.startswith("#")]
        # The quick tests share one row, with their count; the old rows of the executable go.
        self.assertEqual(rows, [["fake_tests", "(quick tests)", "2.000"], ["fake_tests", "*", "0.200"],
                                ["fake_tests", "Flight.Launch", "70.500"], ["instant_tests", "(quick tests)", "16.000"],
                                ["instant_tests", "*", "0.000"], ["other_tests", "Kept.Test", "40.000"]])
        plan = subprocess.run([sys.executable, SHARD, "plan", "--costs", self.costs, "--shard-seconds", "30",
                               "--max-shards", "8", "fake_tests", "other_tests", "new_tests", "instant_tests"],
                              capture_output=True, text=True, check=True).stdout.split("\n")
        # Only an executable the table does not know is spread over every shard.
        self.assertEqual(plan[:4], ["fake_tests 3 24", "other_tests 2 20", "new_tests 8 0", "instant_tests 1 0"])
        # A test the table does not name counts as a quick one: the costly test alone in a shard.
        _, first = self.run_shard(2, 0)
        self.assertEqual(first, ["Flight.Launch"])

    def test_a_suites_set_up_counts_with_its_first_test(self):
        self.write_costs([])
        report = os.path.join(self.dir.name, "fake_tests.shard0.xml")
        # Flight's first test started 0.6 s after the run, Replay's 40 s after Flight ended (its
        # SetUpTestSuite); the 0.1 s before Quick's is too little to count.
        with open(report, "w") as f:
            f.write('<?xml version="1.0"?><testsuites timestamp="2026-01-01T10:00:00.000">'
                    '<testsuite name="Flight" time="2.0" timestamp="2026-01-01T10:00:00.600">'
                    '<testcase name="Launch" status="run" result="completed" time="1.25" classname="Flight"/>'
                    '<testcase name="Land" status="run" result="completed" time="0.75" classname="Flight"/>'
                    '</testsuite>'
                    '<testsuite name="Replay" time="3.0" timestamp="2026-01-01T10:00:42.600">'
                    '<testcase name="WholeGame" status="run" result="completed" time="2.0" classname="Replay"/>'
                    '<testcase name="Half" status="run" result="completed" time="1.0" classname="Replay"/>'
                    '</testsuite>'
                    '<testsuite name="Quick" time="0.1" timestamp="2026-01-01T10:00:45.700">'
                    '<testcase name="One" status="run" result="completed" time="0.1" classname="Quick"/>'
                    '</testsuite></testsuites>')
        subprocess.run([sys.executable, SHARD, "update", "--costs", self.costs, report], check=True)
        rows = {line.split("\t")[1]: line.split("\t")[2] for line in open(self.costs).read().splitlines()
                if not line.startswith("#")}
        self.assertEqual(rows, {"Flight.Launch": "1.850", "Flight.Land": "0.750", "Replay.WholeGame": "42.000",
                                "Replay.Half": "1.000", "(quick tests)": "1.000", "*": "0.100"})


if __name__ == "__main__":
    unittest.main()
