#!/usr/bin/env python3
"""Writes the plate reverb's filled tables into src/effects/PlateFills.h.

Two kinds of values are filled from a few given ones:

* Loss rows. Every model has 36 rows of six losses D0..D5 (dB per second) along the decay knob.
  "Classic" is given in full; the other four models only at the knob points 0, 0.3, 0.5 and 1.
  Between two given knob points, the loss of a filled model at each frequency of a 1/6-octave grid
  (20 Hz to 20 kHz, plus 250 Hz) follows Classic's course between the same knob points: the
  normalised log-ratio t = ln(Lc(b) / Lc(lo)) / ln(Lc(hi) / Lc(lo)) of Classic's loss carries over as
  L(b) = L(lo) * (L(hi) / L(lo))^t, so a positive loss stays positive. Where Classic barely moves
  between the two points (|ln ratio| < 0.05) or a loss is not positive, t is the knob position
  between them and the loss goes linearly. Each filled row's D0..D5 is then the least-squares fit
  (relative error, Gauss-Newton) of the five-shelf loss model to those losses, weighting 250 Hz
  heavily so the decay time there keeps Classic's order along the knob.

* Transfer curves. The tube and solid curves (2049 points over inputs -8..8, a 1/128 grid) are
  monotone piecewise cubics (Fritsch-Carlson) through the 16 given points, with slope 1 at 0 and,
  for the tube, its extrema +-0.43046 at 0.72 and -0.84 as knots of zero slope.

Standard library only. Run from anywhere: python3 tools/plate/fill_tables.py
"""

import cmath
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from monotone_cubic import monotone_cubic  # noqa: E402

KNOBS = [0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.375, 0.4, 0.4125, 0.425, 0.4375, 0.45, 0.4625, 0.475,
         0.5, 0.55, 0.6, 0.65, 0.675, 0.6875, 0.7, 0.75, 0.775, 0.8, 0.85, 0.875, 0.9, 0.925, 0.9375, 0.95,
         0.9625, 0.975, 0.9875, 1]

CORNERS = {  # c0..c4 in Hz
    "Tin": (180, 1000, 5000, 12000, 140),
    "Steel": (120, 4000, 12000, 16000, 140),
    "Deep": (250, 1000, 5000, 12000, 140),
    "Foil": (80, 1000, 5000, 12000, 140),
    "Classic": (400, 1000, 5000, 12000, 140),
}

CLASSIC = [
    (64.249, 54.5074, 15.3018, -42.8148, 104.136, -14.5238),
    (48.9828, 77.3619, 26.4742, -40.8387, 99.1318, -34.2457),
    (44.7873, 78.9246, 24.5426, -39.4831, 100.41, -44.0819),
    (42.9069, 78.1559, 16.968, -37.6348, 108.879, -47.7082),
    (27.7151, 75.9368, 20.7237, -29.5532, 107.97, -33.2851),
    (13.0439, 72.3973, 29.0051, -24.9106, 104.294, -36.1882),
    (17.6596, 33.0973, 15.0872, -16.4859, 99.6296, -22.5147),
    (20.9668, 12.0596, 6.8621, -9.453, 95.7164, -10.4988),
    (24.6559, -7.8583, -1.7563, 4.9438, 75.9272, 3.5901),
    (18.8301, -1.6366, 5.8796, -4.041, 86.5736, -2.2523),
    (20.6064, -8.3186, 3.5198, -2.7866, 86.7244, 1.0113),
    (18.0922, -5.6495, 6.814, -7.5633, 93.7292, -2.4694),
    (16.8769, -4.1852, 9.3433, -9.7022, 95.294, -4.4607),
    (17.0943, -5.7216, 8.6068, -9.2538, 95.1826, -3.7005),
    (16.6588, -5.7563, 9.0904, -9.5817, 96.2697, -4.2673),
    (16.6442, -6.5446, 9.157, -9.7852, 96.8935, -4.4066),
    (14.0077, -4.8315, 8.7326, -11.338, 96.876, -4.2984),
    (10.4635, -2.6751, 8.2538, -15.0991, 95.8887, -3.9944),
    (7.6931, -1.3167, 7.2204, -15.0528, 88.1222, -3.3392),
    (7.4511, -2.9835, 2.6766, -1.5818, 52.7463, -1.8537),
    (6.3468, -2.4038, 2.9526, -2.232, 47.3954, -1.7144),
    (6.4909, -3.027, 1.8707, -0.0554, 38.4913, -1.2085),
    (6.3665, -2.803, 2.1013, 0.1817, 39.7827, -1.628),
    (4.06, -1.0194, 3.2004, -3.2154, 34.8138, -1.8889),
    (3.9488, -1.5388, 1.9286, -1.3057, 27.396, -1.2764),
    (4.6234, -3.3551, -0.5934, 3.2169, 17.5029, -0.2266),
    (2.079, -0.4692, 2.1851, -2.3371, 19.8476, -1.0561),
    (1.8156, -0.4779, 1.8807, -2.0377, 18.0792, -0.8574),
    (1.7703, -0.9805, 0.7109, 0.2566, 12.191, -0.5565),
    (2.6606, -2.7096, -1.407, 2.6974, 9.2929, 0.1776),
    (1.8277, -1.6817, -0.3525, 1.4666, 7.6266, -0.1237),
    (1.7894, -1.7197, -0.6329, 1.951, 6.2187, -0.0764),
    (1.6725, -1.6112, -0.5947, 1.8408, 5.9865, -0.0677),
    (1.5736, -1.5257, -0.5728, 1.6364, 5.9608, -0.054),
    (1.4289, -1.3837, -0.4867, 1.522, 5.5353, -0.0508),
    (0.0905, -0.0967, -0.2634, 2.9164, 0.0765, 0.006),
]

TELLING = {  # knob point index -> D0..D5
    "Tin": {0: (66.4449, 65.4909, -3.0514, 31.6298, -55.3147, -75.6194),
            6: (31.7304, 59.6454, 6.4678, 15.2123, -8.4344, -70.3114),
            16: (14.3044, -8.1495, -0.4224, 3.2283, 43.3418, 2.594),
            35: (0.0545, -0.2052, -0.2082, 2.8691, 0.1188, 0.1558)},
    "Steel": {0: (94.2977, 28.9121, -77.0852, 107.605, 117.997, -33.9529),
              6: (28.2575, 191.593, -3.25, 47.1379, 65.9034, -149.845),
              16: (5.4047, 1.0673, 10.2425, 25.5767, 51.4989, 3.6364),
              35: (0.0024, -0.0482, 0.6956, 6.8762, -5.5152, 0.0451)},
    "Deep": {0: (107.252, -54.7489, -47.3924, 3.5244, 8.313, -5.7556),
             6: (69.124, -70.4076, -41.3774, -5.5349, 47.8098, 78.6568),
             16: (11.6602, -0.6122, 9.8004, -33.2499, 96.449, -6.1328),
             35: (0.0639, -0.1051, -0.2247, 2.8921, 0.0936, 0.0426)},
    "Foil": {0: (79.702, -75.3788, -3.1911, 111.752, -77.8759, 36.3985),
             6: (49.8823, 52.2131, -17.9704, 95.888, 160.045, -55.1585),
             16: (10.7867, -17.0937, 0.706, 61.6243, 110.965, 10.2419),
             35: (0.0471, 0.1112, -0.2383, 3.9106, -3.7335, -0.1355)},
}

MODELS = ["Tin", "Steel", "Deep", "Foil", "Classic"]
GRID = [20.0 * 2.0 ** (i / 6.0) for i in range(60)] + [250.0]
RATE = 48000.0


def shelf_db(low, gain_db, corner, hz):
    """20 log10 |H| of the first-order shelf of the loss model at a frequency."""
    t = math.tan(math.pi * min(0.45 * RATE, corner) / RATE)
    if low:
        a, b = 10.0 ** (gain_db / 20.0), 10.0 ** (-gain_db / 40.0)
        b0, b1, a1 = a * b * (b + t) / (b * t + 1), a * b * (t - b) / (b * t + 1), (b * t - 1) / (b * t + 1)
    else:
        p = 10.0 ** (gain_db / 40.0)
        b0, b1, a1 = p * (p + t) / (p * t + 1), p * (t - p) / (p * t + 1), (p * t - 1) / (p * t + 1)
    z1 = cmath.exp(-1j * 2.0 * math.pi * hz / RATE)
    return 20.0 * math.log10(abs((b0 + b1 * z1) / (1.0 + a1 * z1)))


def loss(model, row, hz):
    """The loss model of the effect: dB per second at a frequency for one row D0..D5."""
    c = CORNERS[model]
    s = (shelf_db(True, -0.2 * row[1], c[0], hz) + shelf_db(False, -0.2 * row[2], c[1], hz)
         + shelf_db(False, -0.2 * row[3], c[2], hz) + shelf_db(False, -0.2 * row[4], c[3], hz)
         + shelf_db(True, -0.2 * row[5], c[4], hz))
    return (-0.2 * row[0] + s) / -0.2


def solve(a, y):
    n = len(y)
    m = [list(a[i]) + [y[i]] for i in range(n)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(m[r][col]))
        m[col], m[pivot] = m[pivot], m[col]
        for r in range(n):
            if r != col and m[col][col] != 0.0:
                f = m[r][col] / m[col][col]
                for k in range(col, n + 1):
                    m[r][k] -= f * m[col][k]
    return [m[i][n] / m[i][i] for i in range(n)]


def fit(model, targets, start):
    """D0..D5 whose loss model meets the targets with the least relative error."""
    weights = [(50.0 if hz == 250.0 else 1.0) / max(abs(t), 0.5) for hz, t in zip(GRID, targets)]
    d = list(start)
    damping = 1e-3
    cost = None
    for _ in range(60):
        residual = [(loss(model, d, hz) - t) * w for hz, t, w in zip(GRID, targets, weights)]
        cost = sum(r * r for r in residual)
        jac = []
        for k in range(6):
            probe = list(d)
            probe[k] += 1e-4
            jac.append([(loss(model, probe, hz) - t) * w - r
                        for hz, t, w, r in zip(GRID, targets, weights, residual)])
            jac[-1] = [v / 1e-4 for v in jac[-1]]
        normal = [[sum(jac[i][p] * jac[j][p] for p in range(len(GRID))) for j in range(6)] for i in range(6)]
        for i in range(6):
            normal[i][i] *= 1.0 + damping
        gradient = [-sum(jac[i][p] * residual[p] for p in range(len(GRID))) for i in range(6)]
        step = solve(normal, gradient)
        trial = [a + b for a, b in zip(d, step)]
        trial_cost = sum(((loss(model, trial, hz) - t) * w) ** 2 for hz, t, w in zip(GRID, targets, weights))
        if trial_cost < cost:
            d, damping = trial, max(damping * 0.3, 1e-7)
            if cost - trial_cost < 1e-12 * max(cost, 1e-12):
                break
        else:
            damping *= 10.0
    rms = math.sqrt(sum(((loss(model, d, hz) - t) / max(abs(t), 0.5)) ** 2
                        for hz, t in zip(GRID, targets)) / len(GRID))
    return d, rms


def fill_model(model):
    given = TELLING[model]
    knots = sorted(given)
    rows = [None] * 36
    for b in knots:
        rows[b] = given[b]
    for lo, hi in zip(knots, knots[1:]):
        for b in range(lo + 1, hi):
            share = (KNOBS[b] - KNOBS[lo]) / (KNOBS[hi] - KNOBS[lo])
            targets = []
            for hz in GRID:
                c_lo, c_b, c_hi = (loss("Classic", CLASSIC[i], hz) for i in (lo, b, hi))
                m_lo, m_hi = loss(model, given[lo], hz), loss(model, given[hi], hz)
                t = share
                if min(c_lo, c_b, c_hi) > 0.0 and abs(math.log(c_hi / c_lo)) >= 0.05:
                    t = math.log(c_b / c_lo) / math.log(c_hi / c_lo)
                if m_lo > 0.0 and m_hi > 0.0:
                    targets.append(m_lo * (m_hi / m_lo) ** t)
                else:
                    targets.append(m_lo + (m_hi - m_lo) * t)
            start = [a + (c - a) * share for a, c in zip(given[lo], given[hi])]
            rows[b], residual = fit(model, targets, start)
            print(f"{model:5s} row {b:2d} (knob {KNOBS[b]:.4f}): rms relative residual {residual:.4f}")
    return rows


INPUTS = [-8, -4, -2, -1, -0.5, -0.25, -0.125, 0, 0.125, 0.25, 0.5, 0.75, 1, 2, 4, 8]
TUBE = [-0.28073, -0.21465, -0.29677, -0.42309, -0.3727, -0.22805, -0.12134, 0, 0.12425, 0.23791, 0.39152,
        0.42995, 0.39291, 0.21651, 0.18362, 0.18348]
SOLID = [-0.33533, -0.33533, -0.33533, -0.33419, -0.30779, -0.21796, -0.12217, 0, 0.1153, 0.19701, 0.26761,
         0.28397, 0.28734, 0.28818, 0.28819, 0.28819]


def curves():
    xs = [-8.0 + i / 128.0 for i in range(2049)]
    tube_points = list(zip(INPUTS, TUBE)) + [(0.72, 0.43046), (-0.84, -0.43046)]
    tube = monotone_cubic(tube_points, {0: 1.0, 0.72: 0.0, -0.84: 0.0}, xs)
    solid = monotone_cubic(list(zip(INPUTS, SOLID)), {0: 1.0}, xs)
    return tube, solid


def number(v):
    return f"{v:.9g}f" if "." in f"{v:.9g}" or "e" in f"{v:.9g}" else f"{v:.9g}.0f"


def main():
    rows = {model: fill_model(model) for model in MODELS[:4]}
    rows["Classic"] = CLASSIC
    for model in MODELS:
        t60 = [60.0 / loss(model, r, 250.0) for r in rows[model]]
        print(f"{model:7s} T60 at 250 Hz, knob 0 -> 1: {t60[0]:.2f} .. {t60[34]:.2f} s")
    tube, solid = curves()

    lines = ["#pragma once", "",
             "// Generated by tools/plate/fill_tables.py, which states how the values are filled; do not edit.",
             "", "namespace tolvar::plate", "{",
             "// Loss rows D0..D5 in dB per second at the 36 knob points, per model (Tin, Steel, Deep, Foil, Classic).",
             "inline constexpr float lossRows[5][36][6] = {"]
    for model in MODELS:
        lines.append(f"    {{ // {model}")
        for r in rows[model]:
            lines.append("        { " + ", ".join(number(v) for v in r) + " },")
        lines.append("    },")
    lines.append("};")
    for name, curve in (("tubeCurve", tube), ("solidCurve", solid)):
        lines.append("")
        lines.append(f"// The {name[:-5]} stage's transfer curve over inputs -8 .. 8 in steps of 1/128.")
        lines.append(f"inline constexpr float {name}[2049] = {{")
        for i in range(0, 2049, 8):
            lines.append("    " + ", ".join(number(v) for v in curve[i:i + 8]) + ",")
        lines.append("};")
    lines += ["} // namespace tolvar::plate", ""]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "effects", "PlateFills.h")
    with open(os.path.normpath(target), "w") as out:
        out.write("\n".join(lines))


if __name__ == "__main__":
    main()
