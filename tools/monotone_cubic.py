"""Fritsch-Carlson monotone cubic Hermite interpolation, shared by the table tools."""

import math


def monotone_cubic(points, fixed_slopes, xs):
    """Fritsch-Carlson monotone cubic Hermite through the points, evaluated at xs."""
    points = sorted(points)
    x = [p[0] for p in points]
    y = [p[1] for p in points]
    n = len(x)
    delta = [(y[k + 1] - y[k]) / (x[k + 1] - x[k]) for k in range(n - 1)]
    m = [delta[0]] + [0.0 if delta[k - 1] * delta[k] <= 0.0 else 0.5 * (delta[k - 1] + delta[k])
                      for k in range(1, n - 1)] + [delta[-1]]
    for k in range(n - 1):
        if delta[k] == 0.0:
            m[k] = m[k + 1] = 0.0
            continue
        a, b = m[k] / delta[k], m[k + 1] / delta[k]
        if a * a + b * b > 9.0:
            tau = 3.0 / math.sqrt(a * a + b * b)
            m[k], m[k + 1] = tau * a * delta[k], tau * b * delta[k]
    for k, xk in enumerate(x):
        if xk in fixed_slopes:
            m[k] = fixed_slopes[xk]
    out = []
    for v in xs:
        k = max(0, min(n - 2, max(i for i in range(n - 1) if x[i] <= v)))
        h = x[k + 1] - x[k]
        s = (v - x[k]) / h
        h00, h10 = 2 * s ** 3 - 3 * s ** 2 + 1, s ** 3 - 2 * s ** 2 + s
        h01, h11 = -2 * s ** 3 + 3 * s ** 2, s ** 3 - s ** 2
        out.append(h00 * y[k] + h10 * h * m[k] + h01 * y[k + 1] + h11 * h * m[k + 1])
    return out
