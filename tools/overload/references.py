"""The reference drives the style networks learn, built from shapers the program defines.

Each drive takes a signal (time on the last axis) and a drive scale k and returns shaper(k x) / k,
so that every drive has unity small-signal gain. A style's reference is its drive after a static
level curve (`level_curve`), which sets how the style compresses from one input level to the next.
Stateful parts (emphasis filters, bias recovery, DC blocker) run at 48 kHz from zero state.
"""

import math

import numpy as np

SR = 48000.0

CURVE_START_DB = -30.0   # below this the level curve is its base gain alone
CURVE_STEP_DB = 3.0


def level_curve(x, gains_db, base_db):
    """A static odd gain curve: sign(x) |x| 10^(c(|x| in dBFS) / 20), with c the base gain up to
    CURVE_START_DB and from there the base plus `gains_db` at every CURVE_STEP_DB, straight in dB
    between them and on past the last at the last piece's slope."""
    knots = CURVE_START_DB + CURVE_STEP_DB * np.arange(len(gains_db) + 1)
    values = np.concatenate([[0.0], gains_db])
    level = 20 * np.log10(np.maximum(np.abs(x), 1e-12))
    beyond = np.maximum(level - knots[-1], 0.0) * (values[-1] - values[-2]) / CURVE_STEP_DB
    return x * 10 ** ((np.interp(level, knots, values) + beyond + base_db) / 20)


def echo_static(x, ceiling_db, knee):
    """The echo chamber's static waveshaper: sign(x) |x| / (1 + (|x| / v)^p)^(1/p)."""
    v = 10 ** (ceiling_db / 20)
    a = np.abs(x)
    return np.sign(x) * a / (1 + (a / v) ** knee) ** (1 / knee)


def curve_shaper(u, a=0.983, b=0.182, kp=0.832, kn=0.656, h=3.02):
    """The twin filter's curve shaper with its "Clean" row; the second term removes the bias."""
    def n(z):
        return (1 + np.abs(z) ** h) ** (1 / h)

    def k(z):
        return np.where(z >= 0, kp, kn)

    return a * ((u + b) / n((u + b) / k(u + b)) - b / n(b / k(b)))


CONSOLE_SLOPE = float((curve_shaper(1e-6) - curve_shaper(-1e-6)) / 2e-6)


def valve_g(u):
    """The valve stage's transfer: soft towards +0.665, hard towards -0.4553."""
    pos = u / (1 + (np.maximum(u, 0) / 0.665) ** 2.9164) ** 0.3428885
    neg = u / (1 + (np.abs(np.minimum(u, 0)) / 0.4553) ** 21.781) ** 0.04591157
    return np.where(u >= 0, pos, neg)


def first_order_shelf(cutoff, p):
    """The first-order shelf of the plate's electronics: gain 1 at DC and p^2 at the top."""
    t = math.tan(math.pi * min(0.45 * SR, cutoff) / SR)
    return p * (p + t) / (p * t + 1), p * (t - p) / (p * t + 1), (p * t - 1) / (p * t + 1)


def run_first_order(x, coefficients):
    b0, b1, a1 = coefficients
    y = np.empty_like(x)
    z = np.zeros(x.shape[:-1])
    for i in range(x.shape[-1]):
        xi = x[..., i]
        yi = b0 * xi + z
        z = b1 * xi - a1 * yi
        y[..., i] = yi
    return y


PRE = first_order_shelf(700.0, 10 ** (4 / 20))
DE = first_order_shelf(700.0, 10 ** (-4 / 20))


def tape_static(x):
    return echo_static(x, 17.59, 1.95)   # "Tape 1": asym -0.0001 is below the blocker's threshold


def tape(x, k):
    """"Tape 1" between the +-8 dB 700 Hz emphasis pair."""
    return run_first_order(tape_static(run_first_order(k * x, PRE)), DE) / k


def console_static(x):
    return curve_shaper(x / CONSOLE_SLOPE)


def console(x, k):
    return console_static(k * x) / k


def germanium_static(x):
    return echo_static(x, 1.89, 30.0)   # "Fuzz 1": asym 0.0004 is below the blocker's threshold


def germanium(x, k):
    return germanium_static(k * x) / k


def triode_static(x):
    return valve_g(x / 2.6599) * 2.6599


def triode(x, k):
    """One valve stage with its bias recovery at 48 kHz, taken from its resting output at the
    present bias (so the recovery after a note is silent) and coupled out through the 5 Hz DC
    blocker."""
    kc = -0.0003521
    kl = -1 / (SR * 0.15295)
    u_in = k * x
    y = np.empty_like(u_in)
    bias = np.zeros(u_in.shape[:-1])
    for i in range(u_in.shape[-1]):
        u = u_in[..., i] / 2.6599 + bias
        y[..., i] = (valve_g(u) - valve_g(bias)) * 2.6599
        bias = bias + np.maximum(u - 0.18213, 0) * kc + kl * bias
    return dc_block(y) / k


def pentode_static(x):
    y = echo_static(x, 17.96, 2.2)
    return 0.02 * y * y + y


def dc_block(t, hz=5.0):
    """The echo chamber's DC blocker: y[n] = t[n] - t[n-1] + R y[n-1], R = exp(-2 pi hz / SR)."""
    r = math.exp(-2 * math.pi * hz / SR)
    y = np.empty_like(t)
    previous_t = np.zeros(t.shape[:-1])
    previous_y = np.zeros(t.shape[:-1])
    for i in range(t.shape[-1]):
        previous_y = t[..., i] - previous_t + r * previous_y
        previous_t = t[..., i]
        y[..., i] = previous_y
    return y


def pentode(x, k):
    """"Amp 2": the static shaper, its even-harmonic term and its 5 Hz DC blocker."""
    return dc_block(pentode_static(k * x)) / k


SHAPERS = {"Tape": tape, "Console": console, "Germanium": germanium, "Triode": triode, "Pentode": pentode}
STATIC = {"Tape": tape_static, "Console": console_static, "Germanium": germanium_static, "Triode": triode_static,
          "Pentode": lambda x: echo_static(x, 17.96, 2.2)}
