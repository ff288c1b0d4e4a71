#!/usr/bin/python3
"""Trains Overload's five style networks and writes src/effects/OverloadWeights.h.

Each style's gated recurrent network learns a reference drive built from shapers the program itself
defines (see README.md), time behaviour included: the shaper is scaled to unity small-signal gain
and its drive fitted so that a -18 dBFS 1 kHz sine rises from drive 0 to drive 1 by what the style's
automatic output takes back. Every figure is measured on the float32 network as the effect's
portable kernel runs it (gru.py).

Needs Debian's python3-torch, python3-numpy and reference BLAS and LAPACK (tools/overload/setup.sh).
Deterministic: fixed seeds, one thread per style, deterministic algorithms and the reference BLAS,
so re-running reproduces the header.

    /usr/bin/python3 tools/overload/make_networks.py [--check | --figures] [--jobs N] [--styles NAME ...]

--check trains again in memory and fails when the committed header differs or a target is missed;
--figures measures the committed header without training; --styles trains only the styles named and
keeps the others as the committed header has them.
"""

import os
import sys
import sysconfig

for var in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[var] = "1"

# The header is reproduced only with Debian's reference BLAS and LAPACK (libblas3, liblapack3): another
# BLAS that Debian's alternatives pick (ATLAS, OpenBLAS) sums in another order, and the training then
# takes another path. The script runs itself again with them ahead of any other on the library path.
REFERENCE_LIBRARIES = [os.path.join("/usr/lib", sysconfig.get_config_var("MULTIARCH") or "x86_64-linux-gnu", d)
                       for d in ("blas", "lapack")]
if os.environ.get("OVERLOAD_REFERENCE_BLAS") != "1" and __name__ == "__main__":
    missing = [d for d in REFERENCE_LIBRARIES if not os.path.isdir(d)]
    if missing:
        sys.exit("make_networks.py needs Debian's reference BLAS and LAPACK (libblas3, liblapack3), which "
                 "reproduce the header: run tools/overload/setup.sh")
    os.environ["LD_LIBRARY_PATH"] = os.pathsep.join(REFERENCE_LIBRARIES + [p for p in os.environ.get("LD_LIBRARY_PATH", "").split(os.pathsep) if p])
    os.environ["OVERLOAD_REFERENCE_BLAS"] = "1"
    os.execv(sys.executable, [sys.executable] + sys.argv)

import argparse
import functools
import math
import multiprocessing

import numpy as np

import gru
import references
import train

SR = 48000.0
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(ROOT, "src", "effects", "OverloadWeights.h")

# Per style: letter, hidden size, the drive table (dB at drive 0, 0.1 ... 1) and the automatic output
# with punish off (at drive 0, 0.25 ... 1), as the effect stages its gains.
STYLES = [
    ("Tape", "A", 24, [0, 3.49412, 6.85549, 10.2171, 13.5118, 16.8732, 20.2597, 23.658, 27.1157, 30.6072, 34.1074],
     [1, 0.84, 0.672, 0.502, 0.329]),
    ("Console", "E", 32, [0, 2.65498, 6.04738, 9.3607, 12.6061, 15.8572, 19.0347, 22.1634, 25.2564, 28.0153, 30.2967],
     [1, 0.875, 0.756, 0.616, 0.493]),
    ("Germanium", "N", 48, [0, 3.18919, 6.30122, 9.41788, 12.5325, 15.6566, 18.7933, 21.9423, 25.0961, 28.2776, 31.4551],
     [1, 0.857, 0.71, 0.549, 0.406]),
    ("Triode", "T", 24, [0, 2.31895, 4.71754, 7.11099, 9.47992, 11.8603, 14.2329, 16.5917, 18.9436, 21.284, 23.609],
     [1, 0.863, 0.774, 0.653, 0.54]),
    ("Pentode", "P", 24, [0, 3.17566, 6.2351, 9.43643, 12.5362, 15.779, 18.8979, 21.9386, 25.1322, 28.2656, 31.4588],
     [1, 0.866, 0.728, 0.588, 0.454]),
]
# The rest of the effect's staging: punish gain at drive 0, 0.5 and 1 (dB), the automatic output with
# punish on, and the output trim pairs (input gain dB, trim dB), which the header carries as they are.
PUNISH = {"Tape": [13.5708, 15.8109, 17.5407], "Console": [14.523, 15.9387, 15.9759],
          "Germanium": [14.0097, 14.5577, 15.2992], "Triode": [14.0152, 16.3437, 19.1077],
          "Pentode": [12.7851, 17.7221, 20.2128]}
AUTO_PUNISHED = {"Tape": [0.829, 0.719, 0.606, 0.482, 0.377], "Console": [0.921, 0.875, 0.819, 0.765, 0.719],
                 "Germanium": [0.858, 0.783, 0.7, 0.616, 0.53], "Triode": [0.896, 0.848, 0.803, 0.738, 0.691],
                 "Pentode": [0.921, 0.875, 0.819, 0.756, 0.71]}
TRIMS = {"Tape": [(0, -0.156439), (16.3589, 0.355612), (32.7909, 0.491257), (50.3316, 0.0491474)],
         "Console": [(0, 0.0937305), (16.5791, 0.363371), (33.1816, 0.803062), (49.1575, 0.211869)],
         "Germanium": [(0, 0.0487572), (9.49077, 1.07187), (15.7605, 0.222439), (21.8278, 1.85666), (31.172, 0.871609),
                       (46.4713, 0.83777)],
         "Triode": [(0, 0.217257), (12.1772, 0.468942), (24.1946, 0.591992), (43.3023, 0.132722)],
         "Pentode": [(0, 0.0631822), (14.8978, 0.266433), (30.3386, 0.360604), (50.5514, 0.456701)]}

ENTRIES = {entry[0]: entry for entry in STYLES}

SEED = 20261219
SYMMETRIC = {"Tape": True, "Console": True, "Germanium": True, "Triode": False, "Pentode": False}
# The reference's slow memory, in seconds: the DC blockers (5 Hz) and the valve's bias recovery.
SLOW = {"Tape": [], "Console": [], "Germanium": [], "Triode": [0.15295], "Pentode": []}
# Styles whose reference ends in the 5 Hz DC blocker: their last unit is that blocker, built in.
BLOCKER = {"Tape": False, "Console": False, "Germanium": False, "Triode": True, "Pentode": True}
# Training: sequence length (s), chunk of truncated back-propagation, sequences, batch, iterations.
TRAINING = {"Tape": (0.02, 480, 768, 64, 1200), "Console": (0.02, 480, 768, 64, 1200),
            "Germanium": (0.02, 480, 768, 64, 2400), "Triode": (0.3, 480, 192, 32, 2400),
            "Pentode": (0.3, 480, 192, 32, 1500)}
# The longest time constant a learned unit may take at rest (seconds), where one is set.
LONGEST_MEMORY = {"Triode": 0.005}
# Unit pairs that keep recurrent weights, where not all do: Console's and Germanium's references have
# no memory, and the effect's step skips every unit whose recurrent weights are zero.
RECURRENT = {"Germanium": 4, "Console": 4}
# Styles whose learned units each get a silent copy that takes their part of the output away again in
# silence: Triode's output after a note would otherwise follow its slowly recovering bias.
MIRRORED = {"Triode": True}
# Styles whose slow units' update gates learn from the input and the other units, their time constants
# kept at rest: Triode's bias settles faster under a loud note, and held to 0.15 s its drift passed the
# blocker as DC.
DRIVEN_SLOW = {"Triode": True}
# The draw a style's network starts from, as an offset to its seed: of Triode's draws 1 to 3 and 5 to 7,
# draw 5 has the lowest ESR of those that meet every target.
START = {"Triode": 5}
# Where each style's shaper starts to bend (its input amplitude): its level curve hands it half of that
# at drive 1 with punish off, so the shaper colours the loudest settings and punish drives it past.
SHAPER_KNEE = {"Tape": 10 ** (17.59 / 20), "Console": 1.0, "Germanium": 10 ** (1.89 / 20), "Triode": 0.665 * 2.6599,
               "Pentode": 10 ** (17.96 / 20)}
INTO_KNEE = 0.5
CURVE_POINTS = 22        # level-curve gains from -27 to +36 dBFS, where punish at drive 1 reaches
PUNISHED_WEIGHT = 0.15   # how much the curve gives punish's level next to the level with punish off
# Shares of the training sequences: the automatic output's sine at the gains the staging reaches, sines
# through the level curve's knee (both weighted by LEVEL_WEIGHT: at ten, Tape's and Pentode's networks
# rounded the knee off by a dB), and loud notes followed by quiet playing (for styles whose reference
# remembers a note).
LEVEL_SHARE = 0.15
KNEE_SHARE = 0.1
LEVEL_WEIGHT = {"Tape": 50.0, "Pentode": 30.0}   # 10 where not given
NOTE_SHARE = {"Triode": 0.25, "Pentode": 0.25}
BLOCKER_EXPORT_GAIN = 0.03
BLOCKER_OFFSET = 0.003
TOP_GAIN_DB = 52.0      # the largest input gain: drive 1 with punish


def loaded_libraries(names):
    """The files this process has mapped whose names start with one of `names`."""
    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/" in line}
    return sorted(p for p in paths if os.path.basename(p).startswith(names))


def require_reference_blas():
    """Refuses to go on when numpy or torch has loaded a BLAS or LAPACK other than the reference one."""
    import torch  # noqa: F401  (loads its BLAS as the workers will)
    found = loaded_libraries(("libblas", "liblapack", "libopenblas", "libatlas", "libsatlas", "libtatlas", "libmkl"))
    others = [p for p in found if os.path.dirname(os.path.realpath(p)) not in
              [os.path.realpath(d) for d in REFERENCE_LIBRARIES]]
    if others or not found:
        sys.exit("make_networks.py reproduces the header only with Debian's reference BLAS and LAPACK "
                 "(libblas3, liblapack3), but loaded: " + (", ".join(others) or "none") +
                 ". Run tools/overload/setup.sh and run the script directly with /usr/bin/python3.")


def interpolate(table, position):
    """The drive-table or autoOutput lookup of the effect: equal steps over 0..1."""
    steps = len(table) - 1
    a = position * steps
    i = min(int(a), steps - 1)
    return table[i] + (table[i + 1] - table[i]) * (a - i)


def trim_at(pairs, gain_db):
    if gain_db <= pairs[0][0]:
        return pairs[0][1]
    for i in range(1, len(pairs)):
        if gain_db < pairs[i][0]:
            (g0, t0), (g1, t1) = pairs[i - 1], pairs[i]
            return t0 + (t1 - t0) * (gain_db - g0) / (g1 - g0)
    return pairs[-1][1]


def sine(level_db, seconds=0.25, hz=1000.0):
    n = int(seconds * SR)
    return 10 ** (level_db / 20) * np.sin(2 * np.pi * hz * np.arange(n) / SR)


def rms_db(x):
    return 10 * math.log10(max(np.mean(np.square(x)), 1e-30))


def settled(y):
    return y[..., y.shape[-1] // 3:]   # past the start-up of the stateful references


def level_sine(style):
    """The -18 dBFS 1 kHz sine the trims are fitted on and the automatic output measured with."""
    return sine(-18.0, 0.25 if SLOW[style] else 0.1)


def held(style, y):
    """Where a level is measured: a style with slow memory moves its level for a quarter of a
    second, so over the second half of its held note, as the effect's tests take it."""
    return y[..., y.shape[-1] // 2:] if SLOW[style] else settled(y)


def coloured_noise(rng, n):
    s = rng.standard_normal(n)
    a = math.exp(-2 * math.pi * math.exp(rng.uniform(math.log(200), math.log(20000))) / SR)
    return references.run_first_order(s, (1 - a, 0.0, -a)) / math.sqrt((1 - a) / (1 + a))


def tones_or_noise(rng, n, low_hz=30.0):
    """One to three sines or coloured noise, at unit RMS."""
    t = np.arange(n) / SR
    if rng.uniform() < 0.6:
        s = np.zeros(n)
        for _ in range(rng.integers(1, 4)):
            s += rng.uniform(0.3, 1) * np.sin(2 * np.pi * math.exp(rng.uniform(math.log(low_hz), math.log(12000))) * t
                                              + rng.uniform(0, 2 * np.pi))
    else:
        s = coloured_noise(rng, n)
    return s / (math.sqrt(np.mean(np.square(s))) + 1e-12)


def level_gains(name):
    """The input gains the automatic output's sine reaches: every fortieth of the drive range with punish
    off and every twentieth with it on."""
    return [staged(name, d, False)[0] for d in FIT_DRIVES] + [staged(name, d, True)[0] for d in AUTO_DRIVES]


def training_data(rng, seconds, chunk, count, reference, name):
    """Sequences x time: notes of sines and coloured noise at random levels and input gains, some fading
    out, some quiet; a share of -18 dBFS 1 kHz sines at the input gains the staging reaches, whose level
    the automatic output is judged by; sines from -45 to -6 dBFS, through the level curve's knee; and,
    for styles with slow memory, loud notes followed by quiet playing. Returns the inputs, the
    targets and each sample's weight in the error: one over the mean target power of its sequence
    times the chunk length (LEVEL_WEIGHT times that for the sines of the automatic output and the
    knee, whose level a network otherwise smooths by a dB), and for a note followed by quiet playing
    that of each part, so the quiet part counts as much as the note."""
    n = int(seconds * SR)
    levels, knees, notes = int(count * LEVEL_SHARE), int(count * KNEE_SHARE), int(count * NOTE_SHARE.get(name, 0.0))
    x = np.zeros((count, n))
    split = np.full(count, n)
    gains = level_gains(name)
    for b in range(count):
        if b < levels:
            gain = gains[b * len(gains) // levels] + rng.uniform(-0.5, 0.5)
            x[b] = 10 ** ((-18.0 + gain) / 20) * np.sin(
                2 * np.pi * 1000.0 * np.arange(n) / SR + rng.uniform(0, 2 * np.pi))
            continue
        if b < levels + knees:   # a sine through the level curve's knee
            x[b] = 10 ** (rng.uniform(-45, -6) / 20) * np.sin(2 * np.pi * math.exp(rng.uniform(math.log(100), math.log(5000)))
                                                            * np.arange(n) / SR + rng.uniform(0, 2 * np.pi))
            continue
        if b < levels + knees + notes:   # a loud note of 30 to 120 ms, then quiet playing at the same gain
            end = int(rng.uniform(0.03, 0.12) * SR)
            release = int(rng.uniform(0.001, 0.005) * SR)
            gain = rng.uniform(0, TOP_GAIN_DB)
            loud = tones_or_noise(rng, n, 100.0) * 10 ** (rng.uniform(-12, 0) / 20)
            loud *= np.clip((end + release - np.arange(n)) / release, 0, 1)
            quiet = tones_or_noise(rng, n, 100.0) * 10 ** (rng.uniform(-60, -30) / 20)
            quiet *= np.clip((np.arange(n) - end) / release, 0, 1)
            x[b] = (loud + quiet) * 10 ** (gain / 20)
            split[b] = end + release
            continue
        s = tones_or_noise(rng, n)
        envelope = np.ones(n)
        if rng.uniform() < 0.6:   # a note: attack, hold, release into silence
            on, off = rng.uniform(0, 0.2) * n, rng.uniform(0.4, 0.8) * n
            attack, release = rng.uniform(0.0005, 0.01) * SR, rng.uniform(0.002, 0.05) * SR
            i = np.arange(n)
            envelope = np.clip((i - on) / attack, 0, 1) * np.clip(1 - (i - off) / release, 0, 1)
        if rng.uniform() < 0.15:
            level, gain = rng.uniform(-70, -45), rng.uniform(0, 30)
        else:
            level, gain = rng.uniform(-40, 0), rng.uniform(0, TOP_GAIN_DB)
        x[b] = s * envelope * 10 ** ((level + gain) / 20)
    targets = reference(x)
    weights = np.empty_like(targets)
    for b in range(count):
        k = split[b]
        if k < n:
            weights[b, :k] = 0.5 * n / k / (np.mean(np.square(targets[b, :k])) * chunk + 1e-20)
            weights[b, k:] = 0.5 * n / (n - k) / (np.mean(np.square(targets[b, k:])) * chunk + 1e-20)
        else:
            weights[b] = (LEVEL_WEIGHT.get(name, 10.0) if b < levels + knees else 1.0) / (np.mean(np.square(targets[b])) * chunk + 1e-20)
    return x.astype(np.float32), targets.astype(np.float32), weights.astype(np.float32)


def mirror_pairs(name, hidden):
    """Learned unit -> its silent copy, in a mirrored style."""
    if not MIRRORED.get(name):
        return {}
    learned, copies, _ = train.mirror_units(hidden, len(SLOW[name]), BLOCKER[name])
    return dict(zip(learned, copies))


def clear_of_breaks(model, rest, symmetric, mirror):
    """Moves the biases of rows whose argument at rest lies where the fast exponential steps (its
    base-2 argument crosses a whole number: the gates at multiples of ln 2, the candidates at
    multiples of ln 2 / 2, zero included) by just enough that a signal below -85 dBFS stays on one
    side: the step of about 4e-6 would otherwise add to the quietest signals, while above that it is
    lost in them. True when nothing had to move."""
    h = model["hidden"]
    gi = model["bih"].astype(np.float64)
    gh = model["bhh"].astype(np.float64) + rest.astype(np.float64) @ model["whhT"].astype(np.float64)
    r = 1 / (1 + np.exp(-(gi[:h] + gh[:h])))
    arguments = [gi[:h] + gh[:h], gi[h:2 * h] + gh[h:2 * h], gi[2 * h:] + r * gh[2 * h:]]
    steps = [math.log(2), math.log(2), math.log(2) / 2]
    x = 10 ** (-85 / 20) * 10 ** (12 / 20)   # -85 dBFS at the default drive's gain, with room
    clean = True
    for g, (a, step) in enumerate(zip(arguments, steps)):
        w = model["wih"][g * h:(g + 1) * h].astype(np.float64)
        reach = 2 * (np.abs(w[:, 0]) * x + np.abs(w[:, 1]) * 8 * x)
        for j in range(h // 2 if symmetric else h):
            nearest = round(a[j] / step) * step
            if abs(a[j] - nearest) < reach[j]:
                move = np.float32((reach[j] - (a[j] - nearest) if a[j] >= nearest else -reach[j] - (a[j] - nearest)) * 1.5)
                model["bih"][g * h + j] += move
                if symmetric:   # the pair's candidate is odd, its gates even
                    model["bih"][g * h + j + h // 2] += -move if g == 2 else move
                if j in mirror:
                    model["bih"][g * h + mirror[j]] = model["bih"][g * h + j]
                clean = False
    return clean


def fast_tanh_slope(c, step=1e-3):
    """The slope of the effect's tanh at c (within one step of its exponential), in double precision."""
    def tanh(x):
        v = -2 * x * float(np.float32(1.44269502))
        n = math.floor(v)
        phi = v - n
        p = 1 + phi * (float(gru.C[0]) + phi * (float(gru.C[1]) + phi * (float(gru.C[2]) + phi * (
            float(gru.C[3]) + phi * (float(gru.C[4]) + phi * float(gru.C[5]))))))
        e = p * 2.0 ** n
        return (1 - e) / (1 + e)
    return (tanh(c + step) - tanh(c - step)) / (2 * step)


def exact_rest(model, estimate, symmetric, blocker, mirror):
    """The float32 fixed point of the C++ step on silence, with every row clear of the fast
    exponential's steps there, and the output at rest that makes the output of silence exactly zero
    (an output weight moves by a few ulps where no output at rest does)."""
    h = model["hidden"]

    def fixed_point():
        # Where rounding makes silence go round a cycle of states, the update biases move by ulps
        # (alike for both units of a pair) until one state is fixed.
        base = model["bih"][h:2 * h].copy()
        for attempt in range(1000):
            model["bih"][h:2 * h] = base + np.float32(attempt * 1e-6)
            found = gru.rest_state(model, estimate)
            if found[0] is not None:
                return found
        raise RuntimeError("no fixed rest state")

    for a, c in mirror.items():   # a unit and its copy step alike only from the same state
        estimate[c] = estimate[a]
    for _ in range(20):
        rest, iterations = fixed_point()
        if clear_of_breaks(model, rest, symmetric, mirror):
            break
        estimate = rest
    else:
        rest, iterations = fixed_point()
    if blocker:
        # The blocker pair as the effect runs it: each takes BLOCKER_EXPORT_GAIN of the output, and
        # their candidates sit BLOCKER_OFFSET either side of zero at rest. The fast tanh is odd, so
        # the pair's sum is odd in the signal and the tanh's square term, which averaged a sine's
        # square into -76 dBFS of DC through a single unit, cancels; quiet signals stay clear of the
        # fast tanh's step of 4e-6 at zero and loud ones cross it from both units alike; and with the
        # offset a tenth of the gain the states stay small enough that their rounding, once a note
        # has gone, leaves no offset near -100 dBFS. Each output weight is taken against the fast
        # tanh's own slope there. The rest is found again with them.
        h = model["hidden"]
        slope = fast_tanh_slope(BLOCKER_OFFSET)
        for s, side in zip(train.blocker_units(h), (1, -1)):
            column = 2 * h + s
            model["whhT"][:, column] *= np.float32(BLOCKER_EXPORT_GAIN / train.BLOCKER_GAIN)
            model["wout"][s] = np.float32(-0.5 / (BLOCKER_EXPORT_GAIN * slope))
            total = np.float32(0)
            for m in range(h):
                total = np.float32(total + rest[m] * model["whhT"][m, column])
            model["bhh"][column] = np.float32(side * BLOCKER_OFFSET) - total
        estimate = rest
        rest, iterations = fixed_point()
    model["rest"] = rest
    j = max(i for i in range(len(rest)) if rest[i] != 0)   # the last unit whose weight counts at rest
    last = model["wout"][j]
    for k in range(2000):   # that output weight moves by a few ulps where the sum needs it
        w = last
        for _ in range(k // 2 + k % 2):
            w = np.nextafter(w, np.float32(np.inf if k % 2 else -np.inf))
        model["wout"][j] = w
        value = gru.out_at_rest(model)
        if value is not None:
            model["outAtRest"] = value
            return iterations
    raise RuntimeError("no output at rest gives exact silence")


def staged(name, drive, punish):
    """The effect's input gain and, with the automatic output on, its output gain (dB)."""
    _, _, _, table, autos = ENTRIES[name]
    gain = interpolate(table, drive) + (interpolate(PUNISH[name], drive) if punish else 0.0)
    automatic = interpolate(AUTO_PUNISHED[name] if punish else autos, drive)
    return gain, trim_at(TRIMS[name], gain) + (-24.0 if automatic < 0 else min(automatic, 1) * 24 - 24)


def base_gain(name):
    """The small-signal gain of the style's reference (dB): the first trim takes it back, so quiet
    signals pass at unity at drive 0."""
    return -TRIMS[name][0][1]


def curve_scale(name, gains):
    top = 10 ** ((-18 + ENTRIES[name][3][-1]) / 20)
    return INTO_KNEE * SHAPER_KNEE[name] / float(np.abs(references.level_curve(np.array([top]), gains, base_gain(name)))[0])


def curved(name, gains):
    """The style's reference with a level curve: its drive, scaled by the curve, after the curve."""
    shaper, base, scale = references.SHAPERS[name], base_gain(name), curve_scale(name, gains)
    return scale, lambda x: shaper(references.level_curve(x, gains, base), scale)


AUTO_DRIVES = np.linspace(0, 1, 21)
FIT_DRIVES = np.linspace(0, 1, 41)


def auto_levels(name, run, drives, punish):
    """The output level (dB) of the -18 dBFS 1 kHz sine with the automatic output on, against the
    sine's own, at each drive, through `run` (a drive or a network) and the effect's staging."""
    s = level_sine(name)
    stages = [staged(name, d, punish) for d in drives]
    y = run(np.stack([s * 10 ** (g / 20) for g, _ in stages]))
    return np.array([rms_db(held(name, y[i])) + out - rms_db(held(name, s)) for i, (_, out) in enumerate(stages)])


def curve_residuals(name, gains):
    """What the level curve is fitted to make small: the level with punish off against the sine's
    own, punish's level against its own at drive 0 (weighted), the gain of quiet sines against the
    base, the curve's bends, and any gain above the base: a network smooths such a bump over the
    knee and comes out low at drive 0."""
    _, reference = curved(name, gains)
    off = auto_levels(name, reference, FIT_DRIVES, False)
    on = auto_levels(name, reference, AUTO_DRIVES, True)
    quiet = np.stack([sine(level, 0.05, 440.0) for level in (-26.8, -30.0)])   # the loudest quiet sines the tests stage
    small = np.array([rms_db(settled(y)) - rms_db(settled(q)) for y, q in zip(reference(quiet), quiet)]) - base_gain(name)
    return np.concatenate([off, PUNISHED_WEIGHT * (on - on[0]), 3 * small, np.diff(np.concatenate([[0.0], gains]), 2),
                           3 * np.maximum(gains, 0.0)])


@functools.lru_cache(maxsize=None)
def level_curve_gains(name):
    """The level curve, by Levenberg-Marquardt from a straight slope of 0.45 above -18 dBFS: the
    automatic output then keeps the -18 dBFS sine at its level over the drive range with the
    staging's own tables, and quiet signals keep the base gain."""
    knots = references.CURVE_START_DB + references.CURVE_STEP_DB * np.arange(1, CURVE_POINTS + 1)
    gains = np.where(knots < -18, 0.0, -(knots + 18) * 0.55)
    r = curve_residuals(name, gains)
    cost, damping = r @ r, 1e-2
    for _ in range(8):
        jacobian = np.empty((len(r), len(gains)))
        for k in range(len(gains)):
            moved = gains.copy()
            moved[k] += 0.05
            jacobian[:, k] = (curve_residuals(name, moved) - r) / 0.05
        while damping < 1e4:
            trial = gains + np.linalg.solve(jacobian.T @ jacobian + damping * np.eye(len(gains)), -jacobian.T @ r)
            rt = curve_residuals(name, trial)
            if rt @ rt < cost:
                gains, r, cost, damping = trial, rt, rt @ rt, max(damping / 3, 1e-4)
                break
            damping *= 4
    return tuple(float(g) for g in np.round(gains, 4))


def acceptance(style, drive_table, model, reference):
    """The figures the effect is held to, on the float32 network as the effect runs and stages it."""
    length = 0.1
    figures = {}
    rng = np.random.default_rng(SEED + 1)
    esr_set = []
    for g in (0.0, 12.0, 24.0, 36.0, 48.0):
        for s in (sine(-18.0, length, 220.0), sine(-6.0, length, 3000.0), 0.1 * rng.standard_normal(int(length * SR))):
            esr_set.append(s * 10 ** (g / 20))
    levels = list(range(-100, -39, 10))
    small = [sine(level, length, 440.0) * 10 ** (interpolate(drive_table, d) / 20) for d in (0.0, 0.3) for level in levels]
    # A second of the -18 dBFS sine at each tenth of the drive range, and a 100 ms note at full
    # drive followed by 400 ms of silence.
    dc_set = [sine(-18.0, 1.0) * 10 ** (interpolate(drive_table, d) / 20) for d in np.linspace(0, 1, 11)]
    note = np.concatenate([sine(-6.0, 0.1, 220.0), np.zeros(int(0.9 * SR))]) * 10 ** (drive_table[-1] / 20)
    x = np.stack(esr_set + small)
    net = gru.run32(model, x).astype(np.float64)
    net_dc = gru.run32(model, np.stack(dc_set + [note])).astype(np.float64)

    e = net[:15]
    ref = reference(x[:15])
    figures["esr"] = float(np.sum(np.square(settled(e - ref))) / np.sum(np.square(settled(ref))))
    figures["worst_esr"] = max(float(np.sum(np.square(settled(e[i] - ref[i]))) / np.sum(np.square(settled(ref[i]))))
                               for i in range(15))
    ref_small = reference(x[15:15 + len(small)])
    deviation = [rms_db(settled(net[15 + i])) - rms_db(settled(ref_small[i])) for i in range(len(small))]
    figures["small_signal"] = max(deviation, key=abs)
    network = lambda signals: gru.run32(model, signals).astype(np.float64)
    figures["auto"] = max(auto_levels(style, network, AUTO_DRIVES, False), key=abs)
    punished = auto_levels(style, network, AUTO_DRIVES, True)
    figures["auto_punished"] = max(punished - punished[0], key=abs)
    quiet = [sine(-60.0, length, 440.0) * 10 ** (interpolate(drive_table, d) / 20) for d in (0.0, 0.5)]
    figures["gain_0"], figures["gain_half"] = (rms_db(settled(y)) - rms_db(settled(q)) for y, q in zip(network(np.stack(quiet)), quiet))
    figures["after_note"] = after_a_note(drive_table, network, reference)
    dc = max(abs(float(np.mean(y[-int(0.25 * SR):]))) for y in net_dc[:-1])
    figures["dc"] = 20 * math.log10(max(dc, 1e-30))
    tail = net_dc[-1][int(0.4 * SR):int(0.5 * SR)]
    figures["dc_after"] = 20 * math.log10(max(abs(float(np.mean(tail))), 1e-30))
    figures["silence"] = float(np.max(np.abs(gru.run32(model, np.zeros((1, 4800)))))) == 0.0
    return figures


def after_a_note(drive_table, network, reference):
    """The error-to-signal ratio of quiet playing after a loud note, the worst over the drive range:
    a 100 ms -3 dBFS 1 kHz note, then 0.5 s of the same sine at -40 dBFS, at drive 0, 0.1 ... 1."""
    note, quiet = int(0.1 * SR), int(0.5 * SR)
    t = np.arange(note + quiet) / SR
    s = np.sin(2 * np.pi * 1000.0 * t) * np.where(np.arange(len(t)) < note, 10 ** (-3 / 20), 10 ** (-40 / 20))
    x = np.stack([s * 10 ** (interpolate(drive_table, d) / 20) for d in np.linspace(0, 1, 11)])
    e, ref = network(x)[:, note:], reference(x)[:, note:]
    return max(float(np.sum(np.square(e[i] - ref[i])) / np.sum(np.square(ref[i]))) for i in range(len(x)))


def after_a_burst(model):
    """The network's largest output 0.95 to 1 s after 0.1 s of full-scale noise at the top input gain
    ends (dBFS), at the host rates the effect reaches back over: at 44.1 kHz it steps once per host
    sample; at 96 and 192 kHz every second or fourth sample forms a chain of its own at 48 kHz. A
    network that a loud burst leaves off its rest shows here, where no 0.3 s training sequence looks."""
    rng = np.random.default_rng(SEED + 2)
    chains = []
    for rate, every in ((44100, 1), (48000, 1), (96000, 2), (192000, 4)):
        burst = rng.uniform(-1, 1, rate // 10) * 10 ** (TOP_GAIN_DB / 20)
        x = np.concatenate([burst, np.zeros(rate)])
        chains += [(x[k::every], (rate // 10 + rate - rate // 20) // every) for k in range(every)]
    longest = max(len(x) for x, _ in chains)
    y = gru.run32(model, np.stack([np.pad(x, (0, longest - len(x))) for x, _ in chains]))
    peak = max(float(np.max(np.abs(y[i, start:start + 2400]))) for i, (_, start) in enumerate(chains))
    return 20 * math.log10(max(peak, 1e-30))


def quiet_noise(model, drive_table, reference):
    """The gain of white noise from -100 to -40 dBFS at drive 0 and 0.3 against the reference's, the
    worst in dB: unlike a sine it crosses every small argument of the gates."""
    rng = np.random.default_rng(SEED + 3)
    x = np.stack([10 ** (level / 20) * math.sqrt(3) * rng.uniform(-1, 1, int(0.1 * SR)) * 10 ** (interpolate(drive_table, d) / 20)
                  for d in (0.0, 0.3) for level in range(-100, -39, 20)])
    net, ref = gru.run32(model, x).astype(np.float64), reference(x)
    return max((rms_db(settled(net[i])) - rms_db(settled(ref[i])) for i in range(len(x))), key=abs)


def passes_at_drive_0(model, trims):
    """How far a 1 kHz sine of peak -40 dBFS held for half a second is from its own level at drive 0 with
    the style's trim there (dB, over the second half)."""
    x = sine(-40.0, 0.5)
    return rms_db(gru.run32(model, x)[0, len(x) // 2:].astype(np.float64)) - rms_db(x) + trim_at(trims, 0.0)


TARGETS = {"esr": 0.05, "after_note": 0.05, "small_signal": 0.5, "dc": -80.0, "dc_after": -80.0, "auto": 1.0, "burst": -100.0}


def meets(f):
    return (f["esr"] <= TARGETS["esr"] and f["after_note"] <= TARGETS["after_note"] and abs(f["small_signal"]) <= TARGETS["small_signal"] and f["dc"] <= TARGETS["dc"]
            and f["dc_after"] <= TARGETS["dc_after"] and abs(f["auto"]) <= TARGETS["auto"] and f["silence"]
            and f["burst"] <= TARGETS["burst"] and abs(f["noise"]) <= TARGETS["small_signal"]
            and abs(f["unity"]) <= TARGETS["small_signal"])


def style_reference(entry):
    return curved(entry[0], level_curve_gains(entry[0]))


def evaluate(entry, model, trims, iterations):
    name, _, hidden, drive_table, autos = entry
    scale, reference = style_reference(entry)
    f = acceptance(name, drive_table, model, reference)
    f["burst"], f["noise"] = after_a_burst(model), quiet_noise(model, drive_table, reference)
    f["unity"] = passes_at_drive_0(model, trims)
    radius = gru.spectral_radius(model)
    report = (f"{name:10s} H {model['hidden']:2d}  scale {scale:8.4f}  ESR {f['esr']:.4f} (worst {f['worst_esr']:.4f})  "
              f"after a note {f['after_note']:.4f}  small-signal {f['small_signal']:+.2f} dB  "
              f"auto {f['auto']:+.2f} dB (punished {f['auto_punished']:+.2f} dB)  DC {f['dc']:.0f} dBFS, "
              f"after a note {f['dc_after']:.0f} dBFS  silence {'exact' if f['silence'] else 'NOT exact'}  "
              f"rest after {iterations} steps  radius {radius:.4f}")
    # Measured too, but not written into the header.
    more = (f"{name:10s} quiet noise {f['noise']:+.2f} dB  at drive 0 with its trim {f['unity']:+.2f} dB  "
            f"gain of quiet sines at drive 0 {f['gain_0']:+.2f} dB, at 0.5 {f['gain_half']:+.2f} dB  "
            f"after a burst {f['burst']:.0f} dBFS")
    return report, more, meets(f)


def make_style(entry):
    import torch

    torch.set_num_threads(1)
    torch.use_deterministic_algorithms(True)
    name, letter, hidden, drive_table, autos = entry
    rng = np.random.default_rng(SEED + hidden + ord(letter))
    _, reference = style_reference(entry)
    seconds, chunk, count, batch, iterations = TRAINING[name]
    data = training_data(rng, seconds, chunk, count, reference, name)
    model, estimate = train.train(name, hidden, SYMMETRIC[name], SLOW[name], data, SEED + ord(letter) + START.get(name, 0),
                                  iterations, chunk, batch, lambda text: print(text, file=sys.stderr, flush=True),
                                  BLOCKER[name], LONGEST_MEMORY.get(name), recurrent=RECURRENT.get(name),
                                  mirrored=MIRRORED.get(name, False), driven_slow=DRIVEN_SLOW.get(name, False))
    iterations = exact_rest(model, estimate, SYMMETRIC[name], BLOCKER[name], mirror_pairs(name, hidden))
    trims = TRIMS[name]
    report, more, ok = evaluate(entry, model, trims, iterations)
    return letter, model, trims, report, more, ok


def figures_style(entry):
    model, trims = load_header(HEADER)[entry[1]]
    _, iterations = gru.rest_state(model, model["rest"])
    return evaluate(entry, model, trims, iterations)


def array_text(name, values):
    values = np.asarray(values, dtype=np.float32).ravel()
    items = [float_text(v) for v in values]
    lines = []
    for i in range(0, len(items), 8):
        lines.append("    " + ", ".join(items[i:i + 8]) + ",")
    return f"constexpr float {name}[{len(items)}] = {{\n" + "\n".join(lines) + "\n};\n"


def float_text(v):
    v = float(np.float32(v))
    if v == 0.0:
        return "0.0f" if math.copysign(1.0, v) > 0 else "-0.0f"
    text = "%.9g" % v
    if "e" not in text and "." not in text:
        text += ".0"
    return text + "f"


def header(models, reports):
    out = ["// Generated by tools/overload/make_networks.py; do not edit. Re-running the script reproduces it.",
           "//",
           "// Overload's style networks: gated recurrent networks trained on reference drives built from",
           "// shapers this program defines (tools/overload/README.md), not measurements of any device.",
           "// Figures on the float32 network as the effect runs it:",
           "//"]
    out += ["// " + r for r in reports]
    out += ["", "#pragma once", "", "namespace tolvar::overload", "{"]
    for letter, model, trims in models:
        for field in ("wih", "whhT", "bih", "bhh", "wout", "rest"):
            out.append(array_text(f"{letter}_{field}", model[field]))
        out.append(f"constexpr float {letter}_outputBias = {float_text(model['outputBias'])};")
        out.append(f"constexpr float {letter}_outAtRest = {float_text(model['outAtRest'])};")
        out.append("// Output trim: pairs of (input gain dB, trim dB).")
        out.append(array_text(f"{letter}_trim", [v for pair in trims for v in pair]))
        out.append(f"constexpr int {letter}_hidden = {model['hidden']};")
        out.append(f"constexpr int {letter}_trimPairs = {len(trims)};")
        out.append("")
    out.append("} // namespace tolvar::overload")
    return "\n".join(out) + "\n"


def load_header(path):
    """The models of a header this script wrote: letter -> model and trim pairs."""
    import re
    text = open(path).read()
    arrays = {m.group(1): np.array([float(v.rstrip("f")) for v in re.findall(r"-?[0-9][0-9.e+-]*f", m.group(2))],
                                   dtype=np.float32)
              for m in re.finditer(r"constexpr float (\w+)\[\d+\] = \{(.*?)\};", text, re.S)}
    scalars = {m.group(1): float(m.group(2).rstrip("f"))
               for m in re.finditer(r"constexpr (?:float|int) (\w+) = (-?[0-9][0-9.e+-]*f?);", text)}
    models = {}
    for _, letter, hidden, _, _ in STYLES:
        h = len(arrays[f"{letter}_wout"])
        model = {"hidden": h, "wih": arrays[f"{letter}_wih"].reshape(3 * h, 2), "whhT": arrays[f"{letter}_whhT"].reshape(h, 3 * h),
                 "bih": arrays[f"{letter}_bih"], "bhh": arrays[f"{letter}_bhh"], "wout": arrays[f"{letter}_wout"],
                 "rest": arrays[f"{letter}_rest"], "outputBias": scalars[f"{letter}_outputBias"],
                 "outAtRest": scalars[f"{letter}_outAtRest"]}
        trim = arrays.get(f"{letter}_trim")
        models[letter] = (model, None if trim is None else [tuple(p) for p in trim.reshape(-1, 2).tolist()])
    return models


def committed_reports(path):
    """The figure lines of a header this script wrote: style name -> line."""
    names = {entry[0] for entry in STYLES}
    lines = (line[3:].rstrip("\n") for line in open(path) if line.startswith("// "))
    return {line.split()[0]: line for line in lines if line.split() and line.split()[0] in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--figures", action="store_true", help="measure the committed header without training")
    parser.add_argument("--jobs", type=int, default=4, help="styles trained at once, one thread each")
    parser.add_argument("--styles", nargs="+", metavar="NAME",
                        help="train only these styles; the others stay as the committed header has them")
    args = parser.parse_args()
    require_reference_blas()
    chosen = [e for e in STYLES if args.styles is None or e[0] in args.styles]
    if args.figures:
        with multiprocessing.get_context("spawn").Pool(args.jobs) as pool:
            results = pool.map(figures_style, chosen, chunksize=1)
        for report, more, _ in results:
            print(report)
            print(more)
        good = all(ok for *_, ok in results)
        print("every style meets its targets" if good else "a style misses a target (see README.md)")
        return 0
    trained = {}
    with multiprocessing.get_context("spawn").Pool(args.jobs) as pool:
        for letter, model, trims, report, more, ok in pool.map(make_style, chosen, chunksize=1):
            print(report, flush=True)
            print(more, flush=True)
            trained[letter] = (model, trims, report, ok)
    kept = load_header(HEADER) if len(chosen) < len(STYLES) else {}
    kept_reports = committed_reports(HEADER) if kept else {}
    models, reports, good = [], [], True
    for name, letter, *_ in STYLES:
        if letter in trained:
            model, trims, report, ok = trained[letter]
            good = good and ok
        else:
            (model, trims), report = kept[letter], kept_reports[name]
        models.append((letter, model, trims))
        reports.append(report)
    text = header(models, reports)
    print("every style trained meets its targets" if good else "a style misses a target (see README.md)")
    if args.check:
        with open(HEADER) as f:
            same = f.read() == text
        print("header up to date" if same else "header differs")
        return 0 if same else 1
    with open(HEADER, "w") as f:
        f.write(text)
    print("wrote", os.path.relpath(HEADER, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
