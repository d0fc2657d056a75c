#!/usr/bin/python3
"""Measures how long each test takes in a tree that runs its tests in shards and rewrites the tree's
table, by which cmake/Vendrel.cmake deals each test program's tests into its shards:
tests/test_times.txt for the AddressSanitizer tree (build-asan), tests/test_times_tsan.txt for the
ThreadSanitizer tree (build-tsan).

    tools/test_times.py [--run] [--cores 0,1] [--jobs 2] [--log LOG ...] [BUILD_DIR]
    tools/test_times.py --check [BUILD_DIR]

--run     first runs the tree's tests as `make test` does on a machine of 2 cores
          (`taskset -c CORES ctest -j JOBS` with the tree's labels), so the times are CI's.
--log     reads these ctest logs (Testing/Temporary/LastTest.log of earlier runs, copied away:
          every ctest command in the tree, `ctest -N` too, rewrites it) instead of the tree's own;
          a test's time is its mean over the logs.
--check   writes nothing: lists the tests each ctest entry runs (its command and environment with
          --gtest_list_tests) and checks that every test of every program runs in exactly one entry.
BUILD_DIR defaults to build-asan.

The times are GoogleTest's own per test ("[       OK ] Suite.Name (1234 ms)") in ctest's log, which
holds every test's output, passed or failed. A program's rows are replaced by the run's only when the
run went through every ctest entry of that program (all its shards), so that a test left out of
the run is never dropped from the table; the other programs' rows stay. Tests never need this
script: it only writes the committed tables.
"""

import argparse
import collections
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The trees whose tests run in shards: their table, the labels of their tests, the table's heading.
TREES = {
    "address": (os.path.join(ROOT, "tests", "test_times.txt"), ["-LE", "tsan|fuzz"],
                "AddressSanitizer tree (`make build-asan`)", "build-asan"),
    "thread": (os.path.join(ROOT, "tests", "test_times_tsan.txt"), ["-L", "tsan"],
               "ThreadSanitizer tree (`make build-tsan`)", "build-tsan"),
}
HEADER = """\
# Seconds each test takes in the {tree},
# measured on 2 cores as `make test` runs it there (ctest -j2), written by tools/test_times.py.
# cmake/Vendrel.cmake deals each test program's tests into its shards by these times, longest first;
# a test missing here (a new one) runs in the shard that takes every test no other shard names.
# Rerun the script after adding or changing heavy tests: tools/test_times.py --run {dir}
# program test seconds
"""


def tree(build_dir):
    """The tree's entry of TREES, by the sanitizer it was configured with."""
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        sanitize = next((line.split("=", 1)[1].strip() for line in cache if line.startswith("SANITIZE:")), "")
    if sanitize not in TREES:
        sys.exit(f"{build_dir}: not a tree whose tests run in shards (SANITIZE={sanitize!r})")
    return TREES[sanitize]


# A GoogleTest result line: "[       OK ] Suite.Name (12 ms)", also FAILED and SKIPPED; a failed
# parameterised test adds ", where GetParam() = ..." after its name.
RESULT = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] ([^ ,]+)(?:,.*)? \((\d+) ms\)$")
# A test's section in ctest's log starts with "<n>/<m> Test: <entry>" and its command line.
SECTION = re.compile(r"^\d+/\d+ Test: (\S+)$")
COMMAND = re.compile(r'^Command: .*?"[^"]*/(test_[A-Za-z0-9_]+)"')
PROGRAM_OF_ENTRY = re.compile(r'^\s*Test +#\d+: (\S+)$')


def read_log(path):
    """{program: {test: ms}} and {program: set of ctest entries} of one ctest log."""
    times = collections.defaultdict(dict)
    entries = collections.defaultdict(set)
    entry = program = None
    failed = []
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            line = line.rstrip("\n")
            m = SECTION.match(line)
            if m:
                entry, program = m.group(1), None
                continue
            m = COMMAND.match(line)
            if m and entry:
                program = m.group(1)
                entries[program].add(entry)
                continue
            m = RESULT.match(line)
            if m and program:
                status, test, ms = m.groups()
                if status == "FAILED":
                    failed.append(test)
                times[program][test] = int(ms)
    if failed:
        print(f"{path}: {len(failed)} failed tests (their times are kept): {' '.join(failed[:10])}",
              file=sys.stderr)
    return times, entries


def tree_entries(build_dir, labels):
    """{program: set of ctest entries} of the tree (ctest -N -V names each entry's command)."""
    out = subprocess.run(["ctest", "-N", "-V"] + labels, cwd=build_dir, check=True,
                         capture_output=True, text=True).stdout
    entries = collections.defaultdict(set)
    command = None
    for line in out.splitlines():
        m = re.search(r'Test command: .*?/(test_[A-Za-z0-9_]+)(?:\s|$|")', line)
        if m:
            command = m.group(1)
            continue
        m = PROGRAM_OF_ENTRY.match(line)
        if m and command:
            entries[command].add(m.group(1))
            command = None
    return entries


def listed(command, environment):
    """The tests a GoogleTest command runs, as --gtest_list_tests prints them."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
    env.update(environment)
    out = subprocess.run(command + ["--gtest_list_tests"], env=env, check=True, capture_output=True,
                         text=True).stdout
    tests, suite = [], None
    for line in out.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            suite = line.split()[0]
        else:
            tests.append(suite + line.split()[0])
    return tests


def check(build_dir, labels):
    """Whether every test of every sharded program runs in exactly one ctest entry."""
    import json
    shown = subprocess.run(["ctest", "--show-only=json-v1"] + labels, cwd=build_dir, check=True,
                           capture_output=True, text=True).stdout
    by_program = collections.defaultdict(list)
    for entry in json.loads(shown)["tests"]:
        command = entry["command"]
        program = next((c for c in command if re.search(r"/test_[A-Za-z0-9_]+$", c)), None)
        if program is None:
            continue
        properties = {p["name"]: p["value"] for p in entry.get("properties", [])}
        environment = dict(v.split("=", 1) for v in properties.get("ENVIRONMENT", []))
        by_program[program].append((entry["name"], command, environment))
    faults = 0
    for program, entries in sorted(by_program.items()):
        # The tests the program runs at all: those its entries' own arguments (beside a shard's flag
        # file) choose, where they all give the same.
        given = {tuple(a for a in command[command.index(program) + 1:]
                       if not a.startswith("--gtest_flagfile=")) for _, command, _ in entries}
        every = collections.Counter(listed([program] + list(given.pop() if len(given) == 1 else ()), {}))
        seen = collections.Counter()
        sizes = []
        for name, command, environment in entries:
            # GoogleTest's own shards (a program the table does not know): --gtest_list_tests shows
            # every test the filter passes; the shard runs every Nth of them, in that order.
            total = int(environment.pop("GTEST_TOTAL_SHARDS", 0))
            index = int(environment.pop("GTEST_SHARD_INDEX", 0))
            tests = listed(command, environment)
            if total:
                tests = tests[index::total]
            seen.update(tests)
            sizes.append(f"{name.rsplit('_', 1)[-1]}:{len(tests)}")
        twice = [t for t, n in seen.items() if n > 1]
        never = [t for t in every if t not in seen]
        unknown = [t for t in seen if t not in every]
        verdict = "each once" if not (twice or never or unknown) else "FAULT"
        faults += bool(twice or never or unknown)
        print(f"{os.path.basename(program)}: {sum(every.values())} tests, {sum(seen.values())} run in "
              f"{len(entries)} entries ({' '.join(sizes)}): {verdict}")
        for label, names in (("twice", twice), ("never", never), ("not in the program", unknown)):
            if names:
                print(f"  {label}: {' '.join(sorted(names)[:20])}")
    return 1 if faults else 0


def read_table(path):
    rows = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as table:
            for line in table:
                if line.startswith("#") or not line.strip():
                    continue
                program, test, seconds = line.split()
                rows[(program, test)] = seconds
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", nargs="?", default=os.path.join(ROOT, "build-asan"))
    parser.add_argument("--run", action="store_true", help="run the tree's tests first")
    parser.add_argument("--cores", default="0,1", help="cores of the run (taskset -c)")
    parser.add_argument("--jobs", default="2", help="ctest -j of the run")
    parser.add_argument("--log", action="append", default=[], help="a ctest log to read")
    parser.add_argument("--check", action="store_true", help="check that each test runs in exactly one entry")
    args = parser.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    table_path, labels, tree_name, tree_dir = tree(build_dir)
    if args.check:
        return check(build_dir, labels)
    own_log = os.path.join(build_dir, "Testing", "Temporary", "LastTest.log")
    if args.run:
        run = subprocess.run(["taskset", "-c", args.cores, "ctest", "-j", args.jobs] + labels, cwd=build_dir)
        if run.returncode != 0:
            print("Some tests failed: their times are kept, the table is still written.", file=sys.stderr)
    logs = args.log or [own_log]
    if args.run and own_log not in logs:
        logs.append(own_log)

    # Every log is read before ctest is asked for the tree's entries: any ctest command in the tree
    # rewrites its LastTest.log.
    read = [(path, *read_log(path)) for path in logs]
    expected = tree_entries(build_dir, labels)
    samples = collections.defaultdict(lambda: collections.defaultdict(list))
    for path, times, entries in read:
        for program, tests in times.items():
            missing = expected.get(program, set()) - entries[program]
            if missing:
                print(f"{path}: {program} left out (its entries {' '.join(sorted(missing))} did not run)",
                      file=sys.stderr)
                continue
            for test, ms in tests.items():
                samples[program][test].append(ms)
    if not samples:
        print("No test program ran whole: the table is unchanged.", file=sys.stderr)
        return 1

    table = read_table(table_path)
    for program in sorted(samples):
        dropped = sorted(t for (p, t) in table if p == program and t not in samples[program])
        if dropped:
            print(f"{program}: {len(dropped)} tests of the table did not run (removed, renamed, or after a "
                  f"crash): {' '.join(dropped[:10])}", file=sys.stderr)
    rows = {key: seconds for key, seconds in table.items() if key[0] not in samples}
    for program, tests in samples.items():
        for test, ms in tests.items():
            rows[(program, test)] = f"{sum(ms) / len(ms) / 1000:.3f}"
    with open(table_path, "w", encoding="utf-8") as table:
        table.write(HEADER.format(tree=tree_name, dir=tree_dir))
        for (program, test) in sorted(rows):
            table.write(f"{program} {test} {rows[(program, test)]}\n")
    for program in sorted(samples):
        total = sum(sum(ms) / len(ms) for ms in samples[program].values()) / 1000
        print(f"{program}: {len(samples[program])} tests, {total:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
