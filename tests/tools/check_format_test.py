#!/usr/bin/env python3
"""tools/check-format on a throw-away repository: a badly laid out changed line fails, the
untouched badly laid out lines of the same file do not, and --fix mends the changed one."""

import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "tools", "check-format")


def run(*args, cwd):
    return subprocess.run(list(args), cwd=cwd, capture_output=True, text=True)


def main():
    if shutil.which("git-clang-format") is None or shutil.which("git") is None:
        print("check_format_test: clang-format or git missing")
        return 77 if os.environ.get("CI") not in ("true", "1") else 1
    with tempfile.TemporaryDirectory() as repo:
        shutil.copy(os.path.join(ROOT, ".clang-format"), repo)
        source = os.path.join(repo, "a.cpp")
        with open(source, "w") as f:
            f.write("int old( int x ) { return x; }\n\nint kept()\n{\n    return 1;\n}\n")
        for command in (["git", "init", "-q", "-b", "main"], ["git", "add", "."],
                        ["git", "-c", "user.name=t", "-c", "user.email=t@t", "commit", "-qm", "base"],
                        ["git", "checkout", "-qb", "topic"]):
            assert run(*command, cwd=repo).returncode == 0, command
        failures = []

        first = run(sys.executable, CHECK, "--root", repo, cwd=repo)
        if first.returncode != 0:
            failures.append(f"an unchanged branch fails: {first.stdout}")

        with open(source, "a") as f:
            f.write("int added( ) {return 2;}\n")
        second = run(sys.executable, CHECK, "--root", repo, cwd=repo)
        if second.returncode != 1 or "added" not in second.stdout:
            failures.append(f"a badly laid out new line passes: {second.returncode} {second.stdout}")
        if "old(" in second.stdout:
            failures.append("an untouched line is reported")

        fixed = run(sys.executable, CHECK, "--root", repo, "--fix", cwd=repo)
        third = run(sys.executable, CHECK, "--root", repo, cwd=repo)
        with open(source) as f:
            text = f.read()
        if fixed.returncode != 0 or third.returncode != 0 or "int added()\n{\n    return 2;\n}" not in text:
            failures.append(f"--fix did not mend the line: {third.stdout}\n{text}")
        if "int old( int x ) { return x; }" not in text:
            failures.append("--fix touched an unchanged line")

    for failure in failures:
        print("check_format_test:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
