#!/usr/bin/env python3
"""Splits a GoogleTest executable's tests into shards of about equal cost, where a process per
test would cost minutes of start-up and GoogleTest's own sharding (by position) leaves one
shard with twice the work of another.

  gtest_shard.py run --costs TABLE --executable NAME --shards N --index I [--record XML]
                     [--together FILTER] [--leave FILTER] -- PROGRAM [ARGS]
      Lists PROGRAM's tests, deals them to N shards by their costs in TABLE (the costliest
      first, each to the shard with the least so far) and runs the tests of shard I. Every
      shard deals the same way, so every test runs in exactly one shard; a test the table does
      not know counts as the median test of its executable. The tests of each pattern of the
      GoogleTest filter FILTER ("Suite.*:Other.*") go to one shard together: a suite whose
      SetUpTestSuite plays a whole game would play it again in every shard it was dealt to.
      The tests of the filter given to --leave (the long sweeps, which run in a test of their
      own) go to no shard.
  gtest_shard.py plan --costs TABLE --shard-seconds S --max-shards M NAME ...
      Prints "NAME SHARDS SECONDS_PER_SHARD" for each executable: as many shards as keep each
      near S seconds (at least 1, at most M), for CMake.
  gtest_shard.py update --costs TABLE XML ...
      Writes TABLE anew from the test times of GoogleTest XML reports (the --record files of
      every shard of a run), keeping the rows of executables the reports do not
      cover; tests under LISTED_SECONDS share one row. A suite's set-up counts with its first
      test.

TABLE holds one test a line: "executable<TAB>Suite.Test<TAB>seconds".
"""

import argparse
import datetime
import fnmatch
import os
import statistics
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

DEFAULT_COST = 1.0
# Tests quicker than this share one row, "executable<TAB>*<TAB>their mean", which keeps the
# table short; a test the table does not name counts as that row says.
LISTED_SECONDS = 0.5
OTHERS = "*"
OTHERS_COUNT = "(quick tests)"  # how many share that row


def read_costs(path):
    """{executable: {test: seconds}}; a missing table is empty."""
    costs = {}
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                fields = line.rstrip("\n").split("\t")
                if len(fields) != 3:
                    continue
                try:
                    costs.setdefault(fields[0], {})[fields[1]] = float(fields[2])
                except ValueError:
                    pass
    except OSError:
        pass
    return costs


def parse_test_list(text):
    """The full names of --gtest_list_tests output, in its order."""
    tests = []
    suite = None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            # "Suite." or "Prefix/Suite.  # TypeParam = int"
            suite = line.split("#", 1)[0].strip()
        elif suite is not None:
            tests.append(suite + line.split("#", 1)[0].strip())
    return tests


def matches(test, patterns):
    """Whether test matches one of the positive patterns of a GoogleTest filter."""
    return any(p and fnmatch.fnmatchcase(test, p) for p in patterns.split(":"))


def deal(tests, known, shards, together=""):
    """[[test, ...] per shard]: the costliest first, each to the shard with the least cost so far
    (ties to the lower shard), so the shards end within one test of each other. The tests of
    each pattern of the filter together are dealt as one, at the sum of their costs."""
    known = {t: s for t, s in known.items() if t != OTHERS_COUNT}
    if OTHERS in known:
        fallback = known[OTHERS]
    else:
        fallback = statistics.median(known.values()) if known else DEFAULT_COST
    # Each unit is a list of tests in their listed order; a test goes with the first pattern
    # it matches.
    groups = {}
    units = []
    for test in tests:
        pattern = next((p for p in together.split(":") if p and fnmatch.fnmatchcase(test, p)), None)
        if pattern is None:
            units.append([test])
        elif pattern in groups:
            groups[pattern].append(test)
        else:
            groups[pattern] = [test]
            units.append(groups[pattern])
    cost = {id(u): sum(known.get(t, fallback) for t in u) for u in units}
    order = sorted(units, key=lambda u: (-cost[id(u)], u[0]))
    loads = [0.0] * shards
    dealt = [[] for _ in range(shards)]
    for unit in order:
        shard = min(range(shards), key=lambda s: (loads[s], s))
        loads[shard] += cost[id(unit)]
        dealt[shard] += unit
    return dealt


def shard_filter(listed, mine):
    """A GoogleTest filter that selects just the tests of mine among the listed ones: their
    names, or all but the others where that is shorter. One argument may hold 128 KiB at most,
    and a shard of a thousand tests' names comes near that."""
    chosen = set(mine)
    positive = ":".join(mine)
    negative = "-" + ":".join(t for t in listed if t not in chosen)
    return negative if len(negative) < len(positive) else positive


def command_run(args):
    listing = subprocess.run(args.program + ["--gtest_list_tests"], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.stdout.write(listing.stdout)
        sys.stderr.write(listing.stderr)
        print(f"gtest_shard: listing the tests of {args.program[0]} failed ({listing.returncode})", file=sys.stderr)
        return 1
    listed = parse_test_list(listing.stdout)
    tests = [t for t in listed if not matches(t, args.leave)]
    known = read_costs(args.costs).get(args.executable, {})
    mine = deal(tests, known, args.shards, args.together)[args.index]
    if not mine:
        print(f"gtest_shard: shard {args.index} of {args.shards} has none of the {len(tests)} tests")
        return 0
    print(f"gtest_shard: shard {args.index} of {args.shards}: {len(mine)} of {len(tests)} tests", flush=True)
    command = args.program + ["--gtest_filter=" + shard_filter(listed, mine)]
    if args.record:
        os.makedirs(os.path.dirname(os.path.abspath(args.record)), exist_ok=True)
        command.append("--gtest_output=xml:" + args.record)
    return subprocess.run(command).returncode


def command_plan(args):
    costs = read_costs(args.costs)
    for name in args.executables:
        known = costs.get(name, {})
        total = sum(s for t, s in known.items() if t not in (OTHERS, OTHERS_COUNT))
        total += known.get(OTHERS, 0) * known.get(OTHERS_COUNT, 0)
        # Only an executable the table does not name yet is spread over every shard: one whose
        # tests all round to no time takes one.
        if not known:
            shards, per = args.max_shards, 0.0
        else:
            shards = max(1, min(args.max_shards, -(-int(total) // args.shard_seconds)))
            per = total / shards
        print(f"{name} {shards} {per:.0f}")
    return 0


def started(element):
    """Seconds since the epoch at which a report's run or suite started; None without a
    timestamp."""
    try:
        return datetime.datetime.fromisoformat(element.get("timestamp", "")).timestamp()
    except ValueError:
        return None


def command_update(args):
    costs = read_costs(args.costs)
    fresh = {}
    for path in args.reports:
        # NAME.shardI.xml
        executable = os.path.basename(path).split(".shard")[0]
        try:
            root = ElementTree.parse(path).getroot()
        except (OSError, ElementTree.ParseError) as e:
            print(f"gtest_shard: {path}: {e}", file=sys.stderr)
            return 1
        tests = fresh.setdefault(executable, {})
        previous_end = started(root)
        for suite in root.iter("testsuite"):
            start = started(suite)
            # A suite's SetUpTestSuite (a whole game played for all its tests) is in no test's
            # time, only in the gap between the end of the suite before (or the run's start) and
            # its first test: it goes with that test, so that the shard the suite is dealt to
            # counts it.
            set_up = start - previous_end if start is not None and previous_end is not None else 0.0
            if start is not None:
                previous_end = start + float(suite.get("time", "0"))
            for case in suite.iter("testcase"):
                if case.get("result", "completed") != "completed" and case.get("status") != "run":
                    continue
                name = case.get("classname", "") + "." + case.get("name", "")
                tests[name] = float(case.get("time", "0")) + (set_up if set_up >= LISTED_SECONDS else 0.0)
                set_up = 0.0
    for executable, tests in fresh.items():
        quick = [s for s in tests.values() if s < LISTED_SECONDS]
        rows = {t: s for t, s in tests.items() if s >= LISTED_SECONDS}
        if quick:
            rows[OTHERS] = sum(quick) / len(quick)
            rows[OTHERS_COUNT] = len(quick)
        costs[executable] = rows
    with open(args.costs, "w", encoding="utf-8") as f:
        f.write("# Seconds each test took in a run of its build, for dealing the tests to shards of\n"
                "# equal cost (cmake/gtest_shard.py update). Only the shares matter: stale rows deal\n"
                "# worse, never drop a test.\n")
        for executable in sorted(costs):
            for test, seconds in sorted(costs[executable].items()):
                f.write(f"{executable}\t{test}\t{seconds:.3f}\n")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("--costs", required=True)
    run.add_argument("--executable", required=True)
    run.add_argument("--shards", type=int, required=True)
    run.add_argument("--index", type=int, required=True)
    run.add_argument("--record")
    run.add_argument("--together", default="")
    run.add_argument("--leave", default="")
    run.add_argument("program", nargs="+")
    plan = sub.add_parser("plan")
    plan.add_argument("--costs", required=True)
    plan.add_argument("--shard-seconds", type=int, required=True)
    plan.add_argument("--max-shards", type=int, required=True)
    plan.add_argument("executables", nargs="+")
    update = sub.add_parser("update")
    update.add_argument("--costs", required=True)
    update.add_argument("reports", nargs="+")
    args = parser.parse_args()
    if args.command == "run" and not 0 <= args.index < args.shards:
        parser.error("--index must be below --shards")
    return {"run": command_run, "plan": command_plan, "update": command_update}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
