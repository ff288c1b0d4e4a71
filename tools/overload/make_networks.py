#!/usr/bin/python3
"""Makes Overload's five style networks and writes src/effects/OverloadWeights.h.

Each style's network learns a reference drive built from shapers the program itself defines
(see README.md): the shaper is scaled to unity small-signal gain and its drive fitted so that a
-18 dBFS 1 kHz sine rises from drive 0 to drive 1 by what the style's automatic output takes
back. The networks are stand-ins fitted to these analytic targets, not measurements of any device.

Needs Debian's python3-numpy (tools/overload/setup.sh). Deterministic: every random draw comes from
a fixed seed and numpy runs single-threaded, so re-running reproduces the header byte for byte.

    /usr/bin/python3 tools/overload/make_networks.py [--check]

--check regenerates in memory and fails when the committed header differs.
"""

import os

for var in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ[var] = "1"

import argparse
import math
import sys

import numpy as np

import gru
import references

SR = 48000.0
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(ROOT, "src", "effects", "OverloadWeights.h")

# Per style: letter, hidden size, drive-table gain at drive 1 (dB), autoOutput at drive 1 (punish
# off), and the drive table, which the acceptance check stages gains with.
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

TRIMS = {
    "Tape": [(0, -0.156439), (16.3589, 0.355612), (32.7909, 0.491257), (50.3316, 0.0491474)],
    "Console": [(0, 0.0937305), (16.5791, 0.363371), (33.1816, 0.803062), (49.1575, 0.211869)],
    "Germanium": [(0, 0.0487572), (9.49077, 1.07187), (15.7605, 0.222439), (21.8278, 1.85666), (31.172, 0.871609),
                  (46.4713, 0.83777)],
    "Triode": [(0, 0.217257), (12.1772, 0.468942), (24.1946, 0.591992), (43.3023, 0.132722)],
    "Pentode": [(0, 0.0631822), (14.8978, 0.266433), (30.3386, 0.360604), (50.5514, 0.456701)],
}

SEED = 20261219
UPDATE_BIAS = -5.0      # the fallback's fixed update gate: z = 0.0067, a pole far above the audio band
OUTPUT_WEIGHT_PENALTY = 0.05
REST_PENALTY = 3.0
MAX_INPUT = 450.0       # full scale after the largest input gain (+52 dB) and some headroom


def interpolate(table, position):
    """The drive-table or autoOutput lookup of the effect: equal steps over 0..1."""
    steps = len(table) - 1
    a = position * steps
    i = min(int(a), steps - 1)
    return table[i] + (table[i + 1] - table[i]) * (a - i)


def trim(style, gain_db):
    pairs = TRIMS[style]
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


def rise_db(drive, scale, top_db):
    s = sine(-18.0)
    return rms_db(settled(drive(s * 10 ** (top_db / 20), scale))) - rms_db(settled(drive(s, scale)))


def calibrate(drive, top_db, take_back_db):
    """The drive scale at which the -18 dBFS sine rises by the take-back from drive 0 to 1."""
    low, high = math.log(1e-3), math.log(1e4)   # the rise falls as the scale grows
    for _ in range(60):
        middle = 0.5 * (low + high)
        if rise_db(drive, math.exp(middle), top_db) > take_back_db:
            low = middle
        else:
            high = middle
    return math.exp(0.5 * (low + high))


def fit_static(curve, hidden, rng):
    """Least-squares fit of the candidate units to a static curve: W_n, b_n and the output weights
    by Levenberg-Marquardt from a seeded start, errors relative to the curve so small signals count."""
    x = np.concatenate([-np.logspace(-4, math.log10(MAX_INPUT), 300)[::-1], np.logspace(-4, math.log10(MAX_INPUT), 300)])
    target = curve(x)
    weight = 1.0 / (np.abs(target) + 1e-4)
    u = np.stack([np.arcsinh(x), 0.5 * np.arcsinh(16 * x)], axis=1)

    angle = rng.uniform(0, np.pi, hidden)
    size = np.exp(rng.uniform(math.log(0.3), math.log(3.0), hidden))
    w = np.stack([np.cos(angle), np.sin(angle)], axis=1) * size[:, None]
    b = rng.uniform(-2.5, 2.5, hidden)

    def outputs(w, b):
        return np.tanh(u @ w.T + b) - np.tanh(b)

    def solve_out(w, b):
        a = outputs(w, b) * weight[:, None]
        return np.linalg.lstsq(a.T @ a + 1e-8 * np.eye(hidden), a.T @ (target * weight), rcond=None)[0]

    v = solve_out(w, b)

    def residual(p):
        w, b, v = p[:2 * hidden].reshape(hidden, 2), p[2 * hidden:3 * hidden], p[3 * hidden:]
        # Small output weights keep the float sum at rest (and so the output of silence) exact.
        return np.concatenate([(outputs(w, b) @ v - target) * weight, REST_PENALTY * v * np.tanh(b), 0.01 * b,
                               OUTPUT_WEIGHT_PENALTY * 0.1 * v])

    p = np.concatenate([w.ravel(), b, v])
    damping = 1e-2
    r = residual(p)
    for _ in range(400):
        jac = np.empty((len(r), len(p)))
        for k in range(len(p)):
            d = np.zeros_like(p)
            d[k] = 1e-6 * max(1.0, abs(p[k]))
            jac[:, k] = (residual(p + d) - r) / d[k]
        g = jac.T @ jac
        step = np.linalg.solve(g + damping * np.diag(np.diag(g) + 1e-9), -jac.T @ r)
        trial = residual(p + step)
        if trial @ trial < r @ r:
            p, r, damping = p + step, trial, max(damping * 0.3, 1e-9)
        else:
            damping *= 10
            if damping > 1e8:
                break
    w, b, v = p[:2 * hidden].reshape(hidden, 2), p[2 * hidden:3 * hidden], p[3 * hidden:]
    fit = (outputs(w, b) @ v - target) * weight
    return w, b, v, math.sqrt(np.mean(np.square(fit)))


def fallback_model(w, b, v):
    """A gated network with no recurrence: a fixed update gate smooths each candidate unit."""
    hidden = len(b)
    rows = 3 * hidden
    wih = np.zeros((rows, 2))
    wih[2 * hidden:] = w
    bih = np.zeros(rows)
    bih[hidden:2 * hidden] = UPDATE_BIAS
    bih[2 * hidden:] = b
    model = {
        "hidden": hidden,
        "wih": wih,
        "whhT": np.zeros((hidden, rows)),
        "bih": bih,
        "bhh": np.zeros(rows),
        "wout": v,
        "outputBias": -float(np.dot(v, np.tanh(b))),
    }
    return {k: (np.asarray(x, dtype=np.float32) if isinstance(x, np.ndarray) else x) for k, x in model.items()}


def acceptance(style, drive_table, autos, model, reference):
    """The figures the effect is held to, measured on the float32 network as the effect stages it:
    the small-signal gain at drive 0, the spread of a -18 dBFS sine's level over the drive range with
    the automatic output on, and the error-to-signal ratio against the reference."""
    length = 0.1
    signals = [sine(-40.0, length)]
    gains = [interpolate(drive_table, d) for d in np.linspace(0, 1, 11)]
    signals += [sine(-18.0, length) * 10 ** (g / 20) for g in gains]
    rng = np.random.default_rng(SEED + 1)
    for g in (0.0, 12.0, 24.0, 36.0, 48.0):
        for s in (sine(-18.0, length, 220.0), sine(-6.0, length, 3000.0), 0.1 * rng.standard_normal(len(signals[0]))):
            signals.append(s * 10 ** (g / 20))
    x = np.stack(signals)
    net = gru.run32(model, x).astype(np.float64)

    small_gain = rms_db(settled(net[0])) - rms_db(settled(x[0]))
    levels = []
    for i, (d, g) in enumerate(zip(np.linspace(0, 1, 11), gains)):
        out_db = trim(style, g) + (min(interpolate(autos, d), 1) * 24 - 24)
        levels.append(rms_db(settled(net[1 + i])) + out_db)
    auto_spread = max(abs(level - levels[0]) for level in levels)

    ref = reference(x[12:])
    esr = np.sum(np.square(settled(net[12:] - ref))) / np.sum(np.square(settled(ref)))
    return small_gain, auto_spread, esr


def make_style(entry):
    name, letter, hidden, drive_table, autos = entry
    rng = np.random.default_rng(SEED + hidden + ord(letter))
    shaper = references.SHAPERS[name]
    static = references.STATIC[name]
    take_back = 24 - autos[-1] * 24

    # The fallback network has no memory, so its drive scale is fitted on the memoryless part it
    # models: the level rule then holds for what the network does.
    def static_drive(x, k):
        return static(k * x) / k

    scale = calibrate(static_drive, drive_table[-1], take_back)
    rise = rise_db(static_drive, scale, drive_table[-1])

    def reference(x):
        return shaper(x, scale)

    w, b, v, static_error = fit_static(lambda x: static(x * scale) / scale, hidden, rng)
    model = fallback_model(w, b, v)
    rest, iterations = gru.rest_state(model)
    model["rest"] = rest
    model["outAtRest"] = gru.out_at_rest(model)
    radius = gru.spectral_radius(model)
    small_gain, auto_spread, esr = acceptance(name, drive_table, autos, model, reference)
    report = (f"{name:10s} H {hidden:2d}  scale {scale:8.4f}  rise {rise:6.2f} dB (take-back {take_back:5.2f})  "
              f"static fit {static_error:.2e}  ESR {esr:.4f}  small-signal {small_gain:+.3f} dB  "
              f"auto spread {auto_spread:.2f} dB  rest after {iterations} steps  radius {radius:.4f}")
    return letter, model, report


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
           "// Overload's style networks. They are stand-ins fitted to analytic reference drives built from",
           "// shapers this program defines (tools/overload/README.md), not measurements of any device.",
           "//"]
    out += ["// " + r for r in reports]
    out += ["", "#pragma once", "", "namespace tolvar::overload", "{"]
    for letter, model in models:
        for field in ("wih", "whhT", "bih", "bhh", "wout", "rest"):
            out.append(array_text(f"{letter}_{field}", model[field]))
        out.append(f"constexpr float {letter}_outputBias = {float_text(model['outputBias'])};")
        out.append(f"constexpr float {letter}_outAtRest = {float_text(model['outAtRest'])};")
        out.append("")
    out.append("} // namespace tolvar::overload")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    models, reports = [], []
    for entry in STYLES:
        letter, model, report = make_style(entry)
        print(report, flush=True)
        models.append((letter, model))
        reports.append(report)
    text = header(models, reports)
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
