"""Trains one style's gated recurrent network with PyTorch against its full reference drive.

The network is PyTorch's GRU, whose gate order (reset, update, candidate) and equations are the
effect's. A style whose reference is odd-symmetric gets a tied network: its units come in pairs
(j, j + H/2) whose weights make the step commute with negating the input and the state, so its
output is exactly odd and a symmetric input gives no DC, whatever the training reached.
"""

import math
import time

import numpy as np
import torch

SR = 48000.0
BLOCKER_POLE = math.exp(-2 * math.pi * 5 / SR)   # the echo chamber's 5 Hz DC blocker
BLOCKER_GAIN = 0.05  # what the blocker unit takes of the output: small enough to stay linear, large enough to stay clear of rounding


def features(x):
    return torch.stack([torch.asinh(x), 0.5 * torch.asinh(16 * x)], dim=-1)


def blocker_units(hidden):
    """The two units a network with a built-in DC blocker keeps for it: its last two."""
    return (hidden - 2, hidden - 1)


def cut_units(hidden, symmetric, recurrent):
    """The units whose recurrent weights are held at zero when only `recurrent` of them (pairs, in a
    tied network) keep theirs: the effect's step skips a unit whose weights into every row are zero."""
    if recurrent is None:
        return []
    if symmetric:
        half = hidden // 2
        return [m for m in range(hidden) if m % half >= recurrent]
    return list(range(recurrent, hidden))


def mirror_units(hidden, slow_count, blocker):
    """For a mirrored network: the learned units after the slow ones, the same number of silent
    copies after them, and the unit left over (if any) before the blocker, which stays at zero."""
    first = slow_count
    end = blocker_units(hidden)[0] if blocker else hidden
    count = (end - first) // 2
    return range(first, first + count), range(first + count, first + 2 * count), range(first + 2 * count, end)


class StyleNet(torch.nn.Module):
    def __init__(self, hidden, symmetric, slow_seconds, generator, blocker=False, recurrent=None, mirrored=False,
                 driven_slow=False):
        super().__init__()
        self.hidden, self.symmetric, self.blocker, self.slow = hidden, symmetric, blocker, list(slow_seconds)
        self.cut = cut_units(hidden, symmetric, recurrent)
        self.mirrored, self.driven_slow = mirrored, driven_slow
        self.register_buffer("centre", torch.zeros(hidden))
        rows = hidden // 2 if symmetric else hidden

        def init(*shape, scale):
            return torch.nn.Parameter((torch.rand(*shape, generator=generator) * 2 - 1) * scale)

        s = 1 / math.sqrt(hidden)
        # Per gate (reset, update, candidate): input weights, recurrent weights, the two biases.
        self.w = init(3, rows, 2, scale=1.0)
        self.u = init(3, rows, hidden, scale=s)
        self.bi = init(3, rows, scale=s)
        self.bh = init(3, rows, scale=s)
        self.out = init(rows, scale=0.3)
        with torch.no_grad():
            self.bi[2] = (torch.rand(rows, generator=generator) * 2 - 1) * 1.5
            # Most units follow their candidate quickly; the slow ones hold the reference's memory.
            self.bi[1] = -3.0 + torch.rand(rows, generator=generator)
            self.bh[1] = 0.0
            for i, seconds in enumerate(slow_seconds):
                self.bi[1, i] = math.log(seconds * SR - 1)
                self.w[1, i] = 0.0
                self.u[1, i] = 0.0
        self.hold_cut()

    def hold_cut(self):
        with torch.no_grad():
            self.u[:, :, self.cut] = 0.0

    def full(self):
        """The weights in the effect's layout: wih (3H x 2), whh (3H x H), bih, bhh, wout."""
        if not self.symmetric:
            w, u, bi, bh, out = self.w, self.u, self.bi, self.bh, self.out
            if self.slow:   # the slow units keep their time constants: a learned one drifted towards 1
                w, u, bi, bh = w.clone(), u.clone(), bi.clone(), bh.clone()
                for i, seconds in enumerate(self.slow):
                    bi[1, i] = math.log(seconds * SR - 1)
                    if not self.driven_slow:
                        w[1, i], u[1, i], bh[1, i] = 0.0, 0.0, 0.0
            if self.mirrored:
                w, u, bi, bh, out = self.with_mirror(w, u, bi, bh, out)
            if self.blocker:
                w, u, bi, bh, out = self.with_blocker(w, u, bi, bh, out)
            if self.driven_slow:
                # The input and the other units move a slow unit's update gate (a loud note makes the
                # reference's bias settle faster), but at rest it keeps its time constant.
                u, bh = u.clone(), bh.clone()
                for i in range(len(self.slow)):
                    u[1, i, i] = 0.0
                    bh[1, i] = -(u[1, i] @ self.centre)
            return (w.reshape(-1, 2), u.reshape(-1, self.hidden), bi.reshape(-1), bh.reshape(-1), out)
        half = self.hidden // 2
        wih, whh, bih, bhh = [], [], [], []
        for g in range(3):
            a, b = self.u[g][:, :half], self.u[g][:, half:]
            if g < 2:   # gates: even under the pairing
                wih.append(torch.cat([self.w[g], -self.w[g]]))
                whh.append(torch.cat([self.u[g], torch.cat([-b, -a], dim=1)]))
                bih.append(torch.cat([self.bi[g], self.bi[g]]))
                bhh.append(torch.cat([self.bh[g], self.bh[g]]))
            else:       # candidate: odd
                wih.append(torch.cat([self.w[g], self.w[g]]))
                whh.append(torch.cat([self.u[g], torch.cat([b, a], dim=1)]))
                bih.append(torch.cat([self.bi[g], -self.bi[g]]))
                bhh.append(torch.cat([self.bh[g], -self.bh[g]]))
        return torch.cat(wih), torch.cat(whh), torch.cat(bih), torch.cat(bhh), torch.cat([self.out, self.out])

    def with_mirror(self, *weights):
        """Each learned unit gets a copy that sees the slow units and the other copies as it sees
        them and the learned units, but not the input, and whose output weight is its own negated;
        the slow units give nothing to the output. In silence a learned unit and its copy follow the
        same step from the same slow state, so what the output makes of a slow unit's recovery
        after a note cancels, as the reference takes its stage from its resting output at the
        present bias."""
        w, u, bi, bh, out = (p.clone() for p in weights)
        learned, copies, spare = (list(r) for r in mirror_units(self.hidden, len(self.slow), self.blocker))
        slow = list(range(len(self.slow)))
        for j in copies + spare:
            w[:, j] = 0
            u[:, j] = 0
            u[:, :, j] = 0
            bi[:, j], bh[:, j] = 0.0, 0.0
            out[j] = 0
        for j in slow:
            out[j] = 0
        for a, c in zip(learned, copies):
            u[:, c, slow] = u[:, a, slow]
            u[:, c, copies] = u[:, a, learned]
            bi[:, c], bh[:, c] = bi[:, a], bh[:, a]
            out[c] = -out[a]
        return w, u, bi, bh, out

    def with_blocker(self, *weights):
        """The last two units made the DC blocker after the others: each one's candidate is a small
        multiple of their output (from its value at rest), its update gate the blocker's pole and its
        reset gate open, so that it holds the output's low-passed past and taking the pair's mean
        from the output blocks DC exactly as (1 - z^-1) / (1 - R z^-1). The other units do not see
        them. They train alike; the export moves their candidates to either side of zero."""
        w, u, bi, bh, out = (p.clone() for p in weights)
        pair = blocker_units(self.hidden)
        for s in pair:
            w[:, s] = 0
            u[:, :, s] = 0
            u[:, s] = 0
            out[s] = 0
        for s in pair:
            u[2, s] = BLOCKER_GAIN * out
            bi[0, s], bh[0, s] = 20.0, 0.0
            bi[1, s], bh[1, s] = math.log(BLOCKER_POLE / (1 - BLOCKER_POLE)), 0.0
            bi[2, s] = 0.0
            bh[2, s] = -BLOCKER_GAIN * (out @ self.centre)
        for s in pair:
            out[s] = -0.5 / BLOCKER_GAIN
        return w, u, bi, bh, out

    def step0(self, weights, h):
        """One step on silence."""
        wih, whh, bih, bhh, _ = weights
        gi, gh = bih, bhh + h @ whh.T
        H = self.hidden
        r = torch.sigmoid(gi[:H] + gh[:H])
        z = torch.sigmoid(gi[H:2 * H] + gh[H:2 * H])
        n = torch.tanh(gi[2 * H:] + r * gh[2 * H:])
        return (1 - z) * n + z * h

    def rest(self, weights, start):
        """The fixed point of a silent step, by Newton's method from an estimate."""
        h = start.detach().clone()
        w = tuple(x.detach() for x in weights)
        for _ in range(8):
            jac = torch.autograd.functional.jacobian(lambda v: self.step0(w, v) - v, h)
            h = h - torch.linalg.solve(jac, self.step0(w, h) - h)
        for _ in range(50):
            h = self.step0(w, h)
        return h

    def forward(self, x, h0, rest, weights):
        """x: batch x time; h0: batch x H. Returns the output (from the output at rest) and the state."""
        wih, whh, bih, bhh, wout = weights
        flat = [wih, whh, bih, bhh]
        y, h = torch._VF.gru(features(x), h0[None], flat, True, 1, 0.0, self.training, False, True)
        return (y - rest) @ wout, h[0]


def hold_learned_memory(net, rest, seconds):
    """Lowers the update bias of every learned unit whose update gate at rest would hold its state
    longer than `seconds` (the slow units and the blocker keep theirs)."""
    limit = math.log(seconds * SR - 1)
    with torch.no_grad():
        _, whh, bih, bhh, _ = net.full()
        H = net.hidden
        argument = bih[H:2 * H] + bhh[H:2 * H] + whh[H:2 * H] @ rest
        last = blocker_units(H)[0] if net.blocker else H
        for j in range(len(net.slow), last):
            if argument[j] > limit:
                net.bi[1, j] -= argument[j] - limit


def train(name, hidden, symmetric, slow_seconds, data, seed, iterations, chunk, batch, log, blocker=False,
          longest_memory=None, recurrent=None, mirrored=False, driven_slow=False):
    """data: (inputs, targets, weights) float32 arrays, sequences x time, the weights each sample's in
    the error. With longest_memory
    (seconds), the learned units' update gates at rest are held to that time constant: units that
    drift towards holding their state for seconds outlast every training sequence, and a long note
    then came out with a drifting offset. With recurrent, only that many units (pairs in a tied
    network) keep recurrent weights; the others' stay zero throughout. A mirrored network gives each
    learned unit a silent copy (StyleNet.with_mirror); with driven_slow the slow units' update gates
    learn from the input and the other units, keeping their time constants at rest."""
    torch.manual_seed(seed)
    generator = torch.Generator().manual_seed(seed)
    net = StyleNet(hidden, symmetric, slow_seconds, generator, blocker, recurrent, mirrored, driven_slow)
    x_all, t_all, w_all = (torch.from_numpy(a) for a in data)
    batches, length = x_all.shape[0], x_all.shape[1]
    optimiser = torch.optim.Adam(net.parameters(), lr=1e-2)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=1e-2, total_steps=iterations, pct_start=0.1,
                                                   final_div_factor=100)
    rest = torch.zeros(hidden)
    started = time.time()
    order = torch.randperm(batches, generator=generator)
    position, cursor, h, pick = length, 0, None, None
    for step in range(iterations):
        weights = net.full()
        if position >= length:
            rest = net.rest(weights, rest)
            if blocker:   # centre the blocker's candidate on the others' output at rest
                net.centre.copy_(rest)
                weights = net.full()
                rest = net.rest(weights, rest)
            if cursor + batch > batches:
                order, cursor = torch.randperm(batches, generator=generator), 0
            pick = order[cursor:cursor + batch]
            cursor += batch
            h, position = rest.repeat(len(pick), 1), 0
        end = min(position + chunk, length)
        y, h = net(x_all[pick, position:end], h, rest, weights)
        h = h.detach()
        err = (w_all[pick, position:end] * torch.square(y - t_all[pick, position:end])).sum(dim=1)
        loss = err.mean()
        optimiser.zero_grad()
        loss.backward()
        torch.nn.utils.clip_grad_norm_(net.parameters(), 1.0)
        optimiser.step()
        schedule.step()
        net.hold_cut()
        if longest_memory is not None:
            hold_learned_memory(net, rest, longest_memory)
        position = end
        if step % 200 == 0 or step == iterations - 1:
            log(f"{name}: step {step} loss {loss.item():.5f} ({time.time() - started:.0f} s)")
    with torch.no_grad():
        weights = net.full()
        rest = net.rest(weights, rest)
        if blocker:
            net.centre.copy_(rest)
            weights = net.full()
            rest = net.rest(weights, rest)
    wih, whh, bih, bhh, wout = (w.detach().numpy().astype(np.float32) for w in weights)
    return {"hidden": hidden, "wih": wih, "whhT": np.ascontiguousarray(whh.T), "bih": bih, "bhh": bhh,
            "wout": wout, "outputBias": 0.0}, rest.numpy().astype(np.float32)
