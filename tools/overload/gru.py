"""The network step in float32, as the effect computes it.

`step_exact` follows the C++ portable kernel's operation order (each gate row summed in unit order
from its bias over the units with recurrent weights, the fast exponential, the same
parenthesisation), so the rest state found with it is a fixed point of the C++ step bit for bit.
`run32` is the same step with the recurrent product as a matrix product, for measuring whole signals.
"""

import numpy as np

F = np.float32
C = [F(v) for v in (0.693147182, 0.240226507, 0.0555041097, 0.00961812865, 0.00133335579, 0.000154035297)]


def fast_exp(t):
    t = np.minimum(np.asarray(t, dtype=F), F(87.0))
    v = np.where(t < F(-87.0), F(-125.514465), t * F(1.44269502)).astype(F)
    n = np.trunc(v).astype(F)
    n = np.where(n > v, n - F(1), n).astype(F)
    phi = (v - n).astype(F)
    p = F(1) + phi * (C[0] + phi * (C[1] + phi * (C[2] + phi * (C[3] + phi * (C[4] + phi * C[5])))))
    return np.ldexp(p.astype(F), n.astype(np.int32)).astype(F)


def sigmoid32(a):
    return (F(1) / (F(1) + fast_exp(-a))).astype(F)


def tanh32(c):
    e = fast_exp(F(-2) * np.abs(c))
    return np.copysign(((F(1) - e) / (F(1) + e)).astype(F), c).astype(F)


def log1p32(w):
    """log(1 + w) for w of 2^-12 or more, as the effect computes it (OverloadNetwork.cpp)."""
    u = (F(1) + w).astype(F)
    c = ((w - (u - F(1))) / u).astype(F)
    bits = u.view(np.uint32) + np.uint32(0x3f800000 - 0x3f3504f3)
    k = (bits >> np.uint32(23)).astype(F) - F(127)
    bits = (bits & np.uint32(0x007fffff)) + np.uint32(0x3f3504f3)
    f = bits.view(F) - F(1)
    s = f / (F(2) + f)
    z = s * s
    z2 = z * z
    t1 = z2 * (F(0.40000972152) + z2 * F(0.24279078841))
    t2 = z * (F(0.66666662693) + z2 * F(0.28498786688))
    half_square = F(0.5) * f * f
    return (s * (half_square + (t2 + t1)) + (k * F(9.0580006145e-06) + c) - half_square + f + k * F(6.9313812256e-01)).astype(F)


def asinh32(x):
    """The effect's asinh of the features, bit for bit."""
    x = np.asarray(x, dtype=F)
    with np.errstate(all="ignore"):
        a = np.abs(x)
        large = a > F(4096)
        moderate = a + a * a / (F(1) + np.sqrt(F(1) + a * a))
        logarithm = log1p32(np.where(large, a - F(1), moderate).astype(F)) + np.where(large, F(0.693147182), F(0))
        return np.copysign(np.where(a >= F(2 ** -12), logarithm, a).astype(F), x)


def features(x):
    x = np.asarray(x, dtype=F)
    return asinh32(x), (F(0.5) * asinh32(F(16) * x)).astype(F)


def gates(model, gi, gh, hp):
    h = model["hidden"]
    r = sigmoid32(gi[..., :h] + gh[..., :h])
    z = sigmoid32(gi[..., h:2 * h] + gh[..., h:2 * h])
    n = tanh32(gi[..., 2 * h:] + r * gh[..., 2 * h:])
    return ((F(1) - z) * n + z * hp).astype(F)


def input_part(model, u0, u1):
    w = model["wih"]
    return ((w[:, 0] * u0[..., None] + w[:, 1] * u1[..., None]) + model["bih"]).astype(F)


def recurrent_units(model):
    """The units the recurrent product takes, in order: the effect skips a unit whose weights into
    every row are zero."""
    return [m for m in range(model["hidden"]) if np.any(model["whhT"][m] != 0)]


def step_exact(model, hp, x):
    u0, u1 = features(x)
    gi = input_part(model, u0, u1)
    gh = model["bhh"].copy()
    for m in recurrent_units(model):
        gh = (gh + hp[m] * model["whhT"][m]).astype(F)
    return gates(model, gi, gh, hp)


def rest_state(model, start=None, limit=400000):
    """Steps silence (from zero, or from an estimate) until the state stops changing; returns it and
    the steps taken."""
    h = np.zeros(model["hidden"], dtype=F) if start is None else np.asarray(start, dtype=F).copy()
    seen = {}
    for i in range(limit):
        nxt = step_exact(model, h, F(0))
        if np.array_equal(nxt, h):
            return h, i
        key = nxt.tobytes()
        if key in seen:
            return None, i   # rounding keeps it going round a cycle of states
        if len(seen) > 4096:
            seen.clear()
        seen[key] = i
        h = nxt
    raise RuntimeError("the rest state does not settle")


def output_exact(model, h, out_at_rest):
    y = F(model["outputBias"]) - F(out_at_rest)
    for j in range(model["hidden"]):
        y = F(y + model["wout"][j] * h[j])
    return y


def out_at_rest(model):
    """outputBias + wout . rest, picked so that the C++ output at rest is exactly zero (None when
    no value near it does)."""
    total = F(0)
    for j in range(model["hidden"]):
        total = F(total + model["wout"][j] * model["rest"][j])
    centre = F(F(model["outputBias"]) + total)
    # The output is (outputBias - outAtRest) + the sum in unit order: move by what is left over,
    # trying the neighbouring floats of each value on the way.
    for _ in range(40):
        left = output_exact(model, model["rest"], centre)
        if left == 0:
            return float(centre)
        up = down = centre
        for _ in range(8):
            up, down = np.nextafter(up, F(np.inf)), np.nextafter(down, F(-np.inf))
            for c in (up, down):
                if output_exact(model, model["rest"], c) == 0:
                    return float(c)
        centre = F(centre + left)
    return None


def spectral_radius(model):
    """Of the step's Jacobian at rest for silent input, in double precision with exact gates."""
    h = model["hidden"]
    rest = model["rest"].astype(np.float64)
    wih = model["wih"].astype(np.float64)
    whh = model["whhT"].astype(np.float64)
    bih = model["bih"].astype(np.float64)
    bhh = model["bhh"].astype(np.float64)

    def step(hp):
        gi = bih
        gh = bhh + hp @ whh
        r = 1 / (1 + np.exp(-(gi[:h] + gh[:h])))
        z = 1 / (1 + np.exp(-(gi[h:2 * h] + gh[h:2 * h])))
        n = np.tanh(gi[2 * h:] + r * gh[2 * h:])
        return (1 - z) * n + z * hp

    del wih
    jac = np.empty((h, h))
    base = step(rest)
    for k in range(h):
        d = np.zeros(h)
        d[k] = 1e-7
        jac[:, k] = (step(rest + d) - base) / 1e-7
    return float(np.max(np.abs(np.linalg.eigvals(jac))))


def run32(model, x):
    """The network's output for signals (batch x time), at 48 kHz, from rest, as the C++ step computes
    it: every sum in unit order, the fast exponential, float32 throughout."""
    x = np.atleast_2d(np.asarray(x, dtype=F))
    u0, u1 = features(x)
    gi_all = input_part(model, u0, u1)
    h = np.repeat(model["rest"][None, :], x.shape[0], axis=0).astype(F)
    y = np.empty(x.shape, dtype=F)
    bias = F(F(model["outputBias"]) - F(model["outAtRest"]))
    whh, bhh, wout = model["whhT"], model["bhh"], model["wout"]
    units = recurrent_units(model)
    for t in range(x.shape[1]):
        gh = np.repeat(bhh[None, :], x.shape[0], axis=0)
        for m in units:
            gh += h[:, m:m + 1] * whh[m]
        h = gates(model, gi_all[:, t], gh, h)
        acc = np.full(x.shape[0], bias, dtype=F)
        for j in range(model["hidden"]):
            acc += wout[j] * h[:, j]
        y[:, t] = acc
    return y
