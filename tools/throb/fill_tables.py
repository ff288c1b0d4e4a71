#!/usr/bin/env python3
"""Writes Throb's filled tables into src/effects/ThrobFills.h.

Every table is a monotone piecewise cubic (Fritsch-Carlson) through its given points, taken exactly as
written: C1, monotone wherever the points are, and flat at their local extrema.

* Shapes: 18 cycles of 256 entries, given at every eighth entry (32 points). The cycle is periodic,
  so the points are repeated one period on each side and the middle period is kept.
* Transfer curves: 1025 entries over inputs -8 .. 8 (entry 512 is input 0), given at 15 inputs on the
  1/64 grid, with a slope of exactly 1 at input 0. The eight tremolo curves, and the Swirl phaser's own
  "Fat" and "Squash" rows (its other six rows are the tremolo ones).

Standard library only. Run from anywhere: python3 tools/throb/fill_tables.py
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from monotone_cubic import monotone_cubic  # noqa: E402

SHAPES = [
    ("Soft Square", "0.00 0.21 0.67 0.98 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.79 0.33 0.02 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    ("Inv Square", "0.24 0.48 0.96 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.99 0.71 0.50 0.35 0.24 0.17 0.11 0.07 0.05 0.03 0.02 0.01 0.00 0.02 0.05 0.11"),
    ("Pulse", "0.00 0.14 0.50 0.85 1.00 1.00 1.00 1.00 1.00 0.85 0.50 0.15 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    ("Inv Pulse", "0.00 0.03 0.10 0.32 0.93 1.00 1.00 1.00 0.98 0.37 0.12 0.03 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    ("Saw Up", "0.01 0.04 0.07 0.11 0.14 0.18 0.22 0.25 0.29 0.32 0.36 0.40 0.43 0.47 0.50 0.54 0.57 0.61 0.65 0.68 0.72 0.75 0.79 0.83 0.86 0.90 0.93 0.97 0.99 0.75 0.50 0.25"),
    ("Saw Down", "0.01 0.24 0.50 0.75 0.99 0.97 0.93 0.90 0.86 0.83 0.79 0.75 0.72 0.68 0.65 0.61 0.58 0.54 0.50 0.47 0.43 0.40 0.36 0.32 0.29 0.25 0.22 0.18 0.14 0.11 0.07 0.04"),
    ("Amp 1", "0.15 0.23 0.38 0.55 0.70 0.80 0.83 0.84 0.86 0.88 0.88 0.85 0.79 0.72 0.65 0.60 0.58 0.58 0.61 0.70 0.82 0.93 0.99 1.00 0.99 0.98 0.97 0.87 0.67 0.45 0.25 0.14"),
    ("Amp 2", "0.28 0.28 0.28 0.29 0.32 0.37 0.42 0.49 0.58 0.71 0.85 0.97 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.99 0.96 0.88 0.76 0.64 0.53 0.45 0.38 0.32 0.29 0.28 0.28"),
    ("Amp 3", "0.11 0.12 0.16 0.21 0.29 0.38 0.48 0.58 0.68 0.78 0.86 0.93 0.97 1.00 1.00 0.98 0.95 0.91 0.85 0.78 0.70 0.62 0.54 0.45 0.38 0.30 0.24 0.18 0.14 0.12 0.11 0.11"),
    ("Amp 4", "0.02 0.02 0.05 0.14 0.28 0.44 0.61 0.76 0.88 0.95 0.96 0.98 0.99 1.00 0.99 0.99 0.96 0.94 0.92 0.86 0.75 0.58 0.41 0.24 0.11 0.03 0.02 0.04 0.04 0.03 0.03 0.02"),
    ("Amp 5", "0.10 0.12 0.20 0.34 0.52 0.70 0.86 0.96 1.00 0.99 0.98 0.95 0.92 0.88 0.86 0.84 0.83 0.82 0.80 0.77 0.72 0.67 0.61 0.54 0.47 0.39 0.33 0.26 0.21 0.16 0.13 0.11"),
    ("Amp 6", "0.38 0.38 0.38 0.41 0.45 0.52 0.59 0.67 0.75 0.83 0.90 0.95 0.99 1.00 1.00 1.00 0.99 0.97 0.94 0.90 0.86 0.81 0.76 0.70 0.65 0.59 0.54 0.50 0.46 0.42 0.40 0.39"),
    ("Sine", "0.00 0.01 0.04 0.08 0.15 0.22 0.31 0.40 0.50 0.60 0.69 0.78 0.85 0.92 0.96 0.99 1.00 0.99 0.96 0.92 0.85 0.78 0.69 0.60 0.50 0.40 0.31 0.22 0.15 0.08 0.04 0.01"),
    ("Triangle", "0.00 0.06 0.12 0.19 0.25 0.31 0.38 0.44 0.50 0.56 0.63 0.69 0.75 0.82 0.88 0.94 1.00 0.94 0.88 0.82 0.75 0.69 0.63 0.57 0.50 0.44 0.38 0.32 0.25 0.19 0.13 0.06"),
    ("Ramp Up", "0.54 0.03 0.06 0.09 0.12 0.16 0.19 0.22 0.25 0.28 0.31 0.35 0.38 0.41 0.44 0.47 0.50 0.54 0.57 0.60 0.63 0.66 0.69 0.73 0.76 0.79 0.82 0.85 0.88 0.92 0.95 0.98"),
    ("Ramp Down", "0.42 0.98 0.94 0.91 0.88 0.85 0.82 0.79 0.75 0.72 0.69 0.66 0.63 0.60 0.57 0.53 0.50 0.47 0.44 0.41 0.38 0.35 0.31 0.28 0.25 0.22 0.19 0.16 0.13 0.09 0.06 0.03"),
    ("Trapezoid", "0.00 0.12 0.24 0.37 0.49 0.62 0.75 0.87 0.99 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.88 0.75 0.63 0.50 0.38 0.25 0.13 0.01 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
    ("Square", "0.41 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 1.00 0.62 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"),
]

# The inputs the curves are given at; input 0 (output 0, slope 1) is added to every row.
INPUTS = [-8, -4, -2, -1, -0.5, -0.25, -0.125, 0.125, 0.25, 0.5, 1, 2, 4, 8]

TREM_CURVES = [
    ("Clean", "-0.71 -0.71 -0.71 -0.61 -0.40 -0.23 -0.12 0.13 0.26 0.49 0.79 0.95 0.99 1.00"),
    ("Fat", "-1.43 -1.35 -1.13 -0.79 -0.46 -0.24 -0.12 0.12 0.25 0.47 0.81 1.16 1.37 1.45"),
    ("Squash", "-1.01 -1.01 -0.99 -0.82 -0.49 -0.25 -0.12 0.13 0.25 0.49 0.83 0.99 1.01 1.01"),
    ("Dirt", "-0.73 -0.72 -0.68 -0.57 -0.40 -0.23 -0.12 0.12 0.23 0.41 0.58 0.69 0.73 0.74"),
    ("Crunch", "-0.43 -0.43 -0.42 -0.40 -0.32 -0.21 -0.12 0.12 0.23 0.35 0.42 0.44 0.44 0.44"),
    ("Shred", "-0.28 -0.28 -0.28 -0.28 -0.27 -0.19 -0.11 0.14 0.30 0.68 1.57 3.06 4.25 4.65"),
    ("Pump", "-0.10 -0.10 -0.10 -0.10 -0.10 -0.10 -0.09 0.09 0.10 0.10 0.10 0.10 0.10 0.10"),
    ("Op-Amp", "-7.89 -4.00 -2.00 -1.00 -0.50 -0.25 -0.13 0.12 0.25 0.50 1.00 2.00 4.00 7.89"),
]

SWIRL_CURVES = [
    ("Fat", "-1.32 -1.24 -1.05 -0.75 -0.45 -0.24 -0.12 0.12 0.24 0.46 0.78 1.09 1.28 1.34"),
    ("Squash", "-2.04 -1.80 -1.37 -0.86 -0.47 -0.25 -0.12 0.12 0.25 0.48 0.88 1.40 1.85 2.08"),
]


def values(text):
    return [float(v) for v in text.split()]


def shape(points):
    given = [(8 * k + period * 256, v) for period in (-1, 0, 1) for k, v in enumerate(points)]
    return monotone_cubic(given, {}, list(range(256)))


def curve(points):
    given = [(64 * x + 512, v) for x, v in zip(INPUTS, points)] + [(512, 0.0)]
    # The slope is per entry: one entry is 1/64 of an input step.
    return monotone_cubic(given, {512: 1.0 / 64.0}, list(range(1025)))


def number(v):
    text = f"{v:.9g}"
    return text + "f" if "." in text or "e" in text else text + ".0f"


def table(lines, name, comment, rows, length):
    lines.append("")
    lines.append(f"// {comment}")
    lines.append(f"inline constexpr float {name}[{len(rows)}][{length}] = {{")
    for label, row in rows:
        lines.append(f"    {{ // {label}")
        for i in range(0, length, 8):
            lines.append("        " + ", ".join(number(v) for v in row[i:i + 8]) + ",")
        lines.append("    },")
    lines.append("};")


def main():
    shapes = [(label, shape(values(text))) for label, text in SHAPES]
    trem = [(label, curve(values(text))) for label, text in TREM_CURVES]
    swirl = [(label, curve(values(text))) for label, text in SWIRL_CURVES]

    lines = ["#pragma once", "",
             "// Generated by tools/throb/fill_tables.py, which states how the values are filled; do not edit.",
             "", "namespace tolvar::throb", "{"]
    table(lines, "shapes", "One cycle of each fixed shape (0 closed, 1 open) at positions k / 256.", shapes, 256)
    table(lines, "tremCurves", "The tremolo styles' transfer curves, entry k at input (k / 1024 - 0.5) * 16.", trem, 1025)
    table(lines, "swirlCurveRows", "The phaser's own \"Fat\" and \"Squash\" transfer curves, laid out as the tremolo ones.",
          swirl, 1025)
    lines += ["} // namespace tolvar::throb", ""]
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "effects", "ThrobFills.h")
    with open(os.path.normpath(target), "w") as out:
        out.write("\n".join(lines))
    for label, row in trem + swirl:
        print(f"{label:7s} slope at 0: {(row[513] - row[511]) * 32.0:.5f}, ends {row[0]:.4f} .. {row[1024]:.4f}")


if __name__ == "__main__":
    main()
