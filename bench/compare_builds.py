#!/usr/bin/env python3
"""Runs the processor benchmark of two builds side by side and prints medians with their spread.

    bench/compare_builds.py OLD_BENCH NEW_BENCH [--filter REGEX] [--repetitions N] [--cpu N]

OLD_BENCH and NEW_BENCH are zarnel_bench executables. The two run in turns, one repetition each
at a time, so that a change in the machine's load reaches both alike. Prints, per case, the
median real-time factor of each build with the spread of its repetitions (lowest..highest), the
ratio new / old, then the cost per second of audio across block sizes (slowest / fastest), and
the worst single block as a share of its duration."""

import argparse
import collections
import json
import re
import statistics
import subprocess
import sys


def run_once(executable, pattern, cpu):
    command = [executable, "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(output)["benchmarks"]


def collect(executable, pattern, repetitions, cpu, runs):
    for benchmark in run_once(executable, pattern, cpu):
        runs[benchmark["name"]].append(benchmark)


def case_key(name):
    """('ampDesigner', 'quality:0', 'rate:48000') and the block size, or None without a block."""
    match = re.match(r"(.*)/block:(\d+)", name)
    if match is None:
        return None, None
    return match.group(1), int(match.group(2))


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--filter", default="^ampDesigner|^ampWithDelayAndReverb")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=None, help="pin both runs to this processor")
    parser.add_argument("--save", default=None, help="write every repetition's results to this JSON file")
    arguments = parser.parse_args()

    runs = {"old": collections.defaultdict(list), "new": collections.defaultdict(list)}
    for repetition in range(arguments.repetitions):
        for build, executable in (("old", arguments.old), ("new", arguments.new)):
            collect(executable, arguments.filter, arguments.repetitions, arguments.cpu, runs[build])
        print(f"repetition {repetition + 1} of {arguments.repetitions} done", file=sys.stderr)

    if arguments.save is not None:
        with open(arguments.save, "w") as file:
            json.dump(runs, file)

    names = [name for name in runs["new"] if name in runs["old"]]
    print("| case | old realtime_x (min..max) | new realtime_x (min..max) | new / old | worst block old / new, median (max) |")
    print("|---|---|---|---|---|")
    medians = {"old": {}, "new": {}}
    for name in names:
        cells = []
        for build in ("old", "new"):
            values = [b["realtime_x"] for b in runs[build][name] if "realtime_x" in b]
            if not values:
                break
            median, low, high = summary(values)
            medians[build][name] = median
            cells.append(f"{median:.1f} ({low:.1f}..{high:.1f})")
        if len(cells) < 2:
            continue
        worst = []
        for build in ("old", "new"):
            shares = [b.get("worst_block_share", 0.0) for b in runs[build][name]]
            worst.append(f"{statistics.median(shares):.3f} (max {max(shares):.3f})")
        ratio = medians["new"][name] / medians["old"][name]
        print(f"| {name} | {cells[0]} | {cells[1]} | {ratio:.2f} | {worst[0]} / {worst[1]} |")

    print()
    print("| case | cost spread across blocks, old | new |")
    print("|---|---|---|")
    spreads = collections.defaultdict(dict)
    for build in ("old", "new"):
        groups = collections.defaultdict(list)
        for name, median in medians[build].items():
            case, block = case_key(name)
            if case is not None:
                groups[case].append(median)
        for case, values in groups.items():
            spreads[case][build] = max(values) / min(values)
    for case, values in spreads.items():
        if "old" in values and "new" in values:
            print(f"| {case} | {values['old']:.2f}x | {values['new']:.2f}x |")


if __name__ == "__main__":
    main()
