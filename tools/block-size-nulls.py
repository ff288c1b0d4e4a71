#!/usr/bin/env python3
"""Renders every fourth factory program through the built VST3 at 48 and 96 kHz with host blocks of
32, 517, 2048 and random 1-4096, and prints how many are deterministic, how many null to -60 dB, and
the worst residual of each that does not.

    tools/block-size-nulls.py [build dir] [processes]

The renders are the plug-in test HostedBlockSize.DISABLED_EveryFourthProgramNullsAtAnyHostBlockSize,
shared out over processes (6 by default); its per-program lines are kept in <build dir>/block-size-nulls.txt.
With TOLVAR_BLOCK_SIZE_PROGRAMS=<name>;<name>... in the environment it renders those programs instead.
"""
import os
import re
import subprocess
import sys
import tempfile

LIMIT_DB = -60.0
TEST = "HostedBlockSize.DISABLED_EveryFourthProgramNullsAtAnyHostBlockSize"
LINE = re.compile(r'^block-size (\w+) (\d+) "(.*)"(.*)$')
RATE = re.compile(r'(\d+) kHz worst (-?[\d.]+) dB \(([^)]*)\), 32 against 2048 (-?[\d.]+) dB')


def run_shards(binary, processes):
    data_home = tempfile.mkdtemp(prefix="tolvar-block-size-")
    env = dict(os.environ, XDG_DATA_HOME=data_home)
    runs = []
    for shard in range(processes):
        shard_env = dict(env, TOLVAR_BLOCK_SIZE_SHARD=f"{shard}/{processes}")
        runs.append(subprocess.Popen([binary, "--gtest_also_run_disabled_tests", f"--gtest_filter={TEST}"],
                                     env=shard_env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True))
    lines = []
    for run in runs:
        out, _ = run.communicate()
        lines += [line for line in out.splitlines() if line.startswith("block-size ")]
    return lines


def parse(lines):
    programs = []
    for line in lines:
        match = LINE.match(line)
        if not match:
            continue
        kind, index, name, rest = match.groups()
        rates = {int(r[0]): (float(r[1]), r[2], float(r[3])) for r in RATE.findall(rest)}
        programs.append({"kind": kind, "index": int(index), "name": name, "rates": rates})
    return sorted(programs, key=lambda p: p["index"])


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    processes = int(sys.argv[2]) if len(sys.argv) > 2 else 6
    lines = run_shards(os.path.join(build, "tests/plugin/tolvar_plugin_tests"), processes)
    with open(os.path.join(build, "block-size-nulls.txt"), "w") as kept:
        kept.write("\n".join(lines) + "\n")
    programs = parse(lines)

    deterministic = [p for p in programs if p["kind"] in ("deterministic", "excepted")]
    passes = lambda p, rate: rate in p["rates"] and p["rates"][rate][0] <= LIMIT_DB
    print(f"{len(programs)} programs rendered (every fourth), "
          f"{sum(p['kind'] == 'random' for p in programs)} with a noise or random source, "
          f"{sum(p['kind'] == 'error' for p in programs)} failed to render")
    print(f"{len(deterministic)} deterministic, {sum(p['kind'] == 'excepted' for p in programs)} of them excepted by design")
    print(f"48 kHz, 32 against 2048: {sum(p['rates'].get(48, (0, '', 0))[2] <= LIMIT_DB for p in deterministic)} "
          f"of {len(deterministic)} null to {LIMIT_DB:.0f} dB")
    print(f"48 kHz, every pair of block plans: {sum(passes(p, 48) for p in deterministic)} of {len(deterministic)}")
    print(f"96 kHz, every pair of block plans: {sum(passes(p, 96) for p in deterministic)} of {len(deterministic)}")
    both = [p for p in deterministic if passes(p, 48) and passes(p, 96)]
    print(f"both rates (the test's condition): {len(both)} of {len(deterministic)}")

    failing = [p for p in deterministic if p not in both]
    failing.sort(key=lambda p: -max(r[0] for r in p["rates"].values()))
    print(f"\n{len(failing)} that do not null, worst first (worst residual over both rates, RMS relative to the render's):")
    for p in failing:
        worst_rate = max(p["rates"], key=lambda r: p["rates"][r][0])
        db, pair, _ = p["rates"][worst_rate]
        tag = " [excepted]" if p["kind"] == "excepted" else ""
        print(f"  {db:6.1f} dB  {p['name']} (program {p['index']}; {worst_rate} kHz, {pair}){tag}")


if __name__ == "__main__":
    main()
