#!/usr/bin/env python3
"""tools/bench-report over stand-in benchmark programs: run from a plain shell (no S3E_QUIET),
a program whose platform writes trace lines to standard output still has its rows measured;
a program whose report cannot be read fails the report, and every row it leaves without a
figure is named with the reason."""
import json
import os
import stat
import subprocess
import sys
import tempfile

root = sys.argv[1]
report = os.path.join(root, "tools", "bench-report")
failures = []

# A stand-in for a Google Benchmark program: its platform traces to standard output unless
# S3E_QUIET is set, as the game's does; the report goes where the options say. BROKEN makes
# the report itself unreadable.
PROGRAM = r'''#!/usr/bin/env python3
import json, os, sys
args = dict(a[2:].split("=", 1) for a in sys.argv[1:] if a.startswith("--") and "=" in a)
if not os.environ.get("S3E_QUIET"):
    print("-- START TRACE --")
    print("s3eDevice: headless video")
names = args.get("benchmark_filter", "")[2:-2].replace("\\", "").split("|")
benches = [{"name": n, "run_name": n, "aggregate_name": "median", "real_time": 2.0 if "Ours" in n else 1.0,
            "cpu_time": 1.0, "time_unit": "ns", "iterations": 1} for n in names]
text = "{\"benchmarks\": [" if BROKEN else json.dumps({"benchmarks": benches})
if "benchmark_out" in args:
    with open(args["benchmark_out"], "w") as f:
        f.write(text)
    print("console table")
else:
    print(text)
'''


def make_program(folder, name, broken):
    path = os.path.join(folder, "bench", name)
    with open(path, "w") as f:
        f.write(PROGRAM.replace("BROKEN", "True" if broken else "False"))
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


with tempfile.TemporaryDirectory(prefix="skeldon-bench-report-") as build:
    os.mkdir(os.path.join(build, "bench"))
    make_program(build, "Good_bench", False)
    make_program(build, "Broken_bench", True)
    table = os.path.join(build, "targets.tsv")
    with open(table, "w") as f:
        f.write("row\tprogram\tours\treference\ttarget\n")
        f.write("good row\tGood_bench\tBM_Ours\tBM_Floor\t3\n")
        f.write("unreadable row\tBroken_bench\tBM_Ours\tBM_Floor\t3\n")
    env = {k: v for k, v in os.environ.items() if k != "S3E_QUIET"}

    def run(*programs):
        return subprocess.run([sys.executable, report, "--build", build, "--table", table, "--runs", "1",
                               "--repetitions", "1"] + list(programs),
                              env=env, capture_output=True, text=True, timeout=60)

    done = run("Good_bench")
    good = [line for line in done.stdout.splitlines() if line.startswith("good row")]
    if done.returncode != 0 or not good or not good[0].rstrip().endswith("yes"):
        failures.append("a program tracing to standard output: status %d\nstdout:\n%s\nstderr:\n%s" %
                        (done.returncode, done.stdout, done.stderr))

    done = run()
    named = [line for line in done.stderr.splitlines() if "unreadable row" in line]
    if done.returncode == 0 or not named or "Broken_bench" not in named[0]:
        failures.append("an unreadable report: status %d, the row not named with its program on standard error:\n%s" %
                        (done.returncode, done.stderr))
    if any("good row" in line for line in done.stderr.splitlines()):
        failures.append("a measured row named as missing:\n" + done.stderr)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
