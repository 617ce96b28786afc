#!/usr/bin/env python3
"""The README's commands as a newcomer gives them: ./run --help and ./test --help print their
usage; ./run starts in a shell with nothing but PATH, HOME and the headless drivers (no
XDG_DATA_HOME, no SKELDON_HOME), a fresh home folder, the quit-after-time option. It must
end with status 0 and leave its trace where the README says: iwtrace.txt in
~/.local/share/skeldon, the run before's in iwtrace.previous.txt.

Run from the normal build folder only: ./run builds build/, which is already built then."""
import os
import subprocess
import sys
import tempfile

root = sys.argv[1]
failures = []


def run_game(home):
    env = {
        "PATH": "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
        "HOME": home,
        "SDL_VIDEODRIVER": "dummy",
        "SDL_AUDIODRIVER": "dummy",
        "ALSOFT_DRIVERS": "null",
    }
    try:
        done = subprocess.run(["env", "-i"] + [k + "=" + v for k, v in env.items()] +
                              ["./run", "--s3e:SysQuitAfterTime=500"],
                              cwd=root, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=240)
    except subprocess.TimeoutExpired:
        failures.append("./run did not end within 240 s")
        return None
    return done


# Both commands print their usage before any set-up step.
for command in ("./run", "./test"):
    done = subprocess.run(["env", "-i", "PATH=/usr/bin:/bin", "HOME=/nonexistent", command, "--help"], cwd=root,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
    if done.returncode != 0 or not done.stdout.startswith("usage: " + command):
        failures.append("%s --help: status %d, output %r" % (command, done.returncode, done.stdout[:200]))

with tempfile.TemporaryDirectory(prefix="skeldon-run-") as home:
    documents = os.path.join(home, ".local", "share", "skeldon")
    trace = os.path.join(documents, "iwtrace.txt")
    previous = os.path.join(documents, "iwtrace.previous.txt")
    for attempt in ("first", "second"):
        done = run_game(home)
        if done is None:
            break
        if done.returncode != 0:
            failures.append("%s run: status %d\nstdout:\n%s\nstderr:\n%s" %
                            (attempt, done.returncode, done.stdout[-2000:], done.stderr[-2000:]))
            break
        if "unbound variable" in done.stderr:
            failures.append("%s run: %s" % (attempt, done.stderr.strip()))
        if not os.path.isfile(trace):
            failures.append("%s run: no trace at %s" % (attempt, trace))
            break
        with open(trace, errors="replace") as f:
            text = f.read()
        if "-- START TRACE" not in text or "-- END TRACE --" not in text:
            failures.append("%s run: the trace %s lacks its start or end:\n%s" % (attempt, trace, text[-1000:]))
        if trace not in done.stdout:
            failures.append("%s run: standard output does not name the trace file %s:\n%s" %
                            (attempt, trace, done.stdout[-1000:]))
    if not failures and not os.path.isfile(previous):
        failures.append("the second run did not keep the first one's trace as %s" % previous)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
