/*
 * Models a struck medium as 32 decaying sine modes and advances it once per frame. A detected hit
 * is queued with its pre-delay, added to the field as a pulse when its time comes, then rung in
 * substeps until almost no energy is left. The resting flag gates both the ringing and the
 * readout, so whatever adds displacement must also clear it.
 */
#include "ui/icons/WaveIcons.h"

#include "dsp/ClampedIndex.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
float WaveField::at (float x) const noexcept
{
    if (resting)
        return 0.0f;
    const double p = std::clamp (x, 0.0f, 1.0f);
    double sum = 0.0;
    for (int k = 1; k <= modes; ++k)
        sum += displacement[(size_t) k] * std::sin ((double) k * juce::MathConstants<double>::pi * p);
    return (float) sum;
}

const std::array<double, WaveField::modes + 1>& WaveField::strikeShape()
{
    // Built once, on the first call. The sine factor centres the pulse near x = 0.06 and the
    // exponential rounds it off: mode 10 is scaled by exp (-1), about 0.37. The peak is searched
    // at 401 points across the width.
    static const auto shape = [] {
        std::array<double, modes + 1> w {};
        const double pi = juce::MathConstants<double>::pi;
        for (int k = 1; k <= modes; ++k)
            w[(size_t) k] = std::sin (0.06 * k * pi) * std::exp (-0.01 * k * k);
        double largest = 0.0;
        for (int i = 0; i <= 400; ++i)
        {
            double sum = 0.0;
            for (int k = 1; k <= modes; ++k)
                sum += w[(size_t) k] * std::sin (k * pi * i / 400.0);
            largest = std::max (largest, std::abs (sum));
        }
        for (auto& weight : w)
            weight /= largest;
        return w;
    }();
    return shape;
}

void WaveIcon::strike (WaveField& field, float strength) noexcept
{
    const auto& shape = WaveField::strikeShape();
    // Strikes add to what still rings, so close hits overlap instead of restarting the field.
    for (int k = 1; k <= WaveField::modes; ++k)
        field.displacement[(size_t) k] += shape[(size_t) k] * strength;
    field.peak = std::max (field.peak, strength);
    field.resting = false;
}

bool WaveIcon::ring (WaveField& field, const Medium& m, float h) noexcept
{
    constexpr float pi = 3.1415927f;
    const float halfPeriod = std::max (m.halfPeriod, 0.05f);
    // exp (-4.6) is about 0.01, which is the 40 dB fall.
    const float decayRate = 4.6f / std::max (m.decaySeconds, 0.1f);
    double energy = 0.0;
    for (int k = 1; k <= WaveField::modes; ++k)
    {
        const float kf = (float) k;
        // Mode 5 is the pivot for positive dispersion: at 0.2 it keeps factor 1, while mode 10
        // gets 1 - 0.2 + 0.4 = 1.2. At -1, mode 32 gets 0.65.
        const float phi = m.dispersion >= 0.0f ? 1.0f - m.dispersion + m.dispersion * kf / 5.0f
                                               : 1.0f + 0.35f * m.dispersion * kf / 32.0f;
        const float theta = kf * pi / halfPeriod * phi * h;
        const float rho = std::exp (-(1.0f + m.highDamping * (kf / 10.0f) * (kf / 10.0f)) * decayRate * h);
        // Both old values are copied first because each new one depends on the pair.
        const double a = field.displacement[(size_t) k], b = field.velocity[(size_t) k];
        const double cosT = std::cos ((double) theta), sinT = std::sin ((double) theta);
        field.displacement[(size_t) k] = rho * (a * cosT - b * sinT);
        field.velocity[(size_t) k] = rho * (a * sinT + b * cosT);
        energy += std::abs (field.displacement[(size_t) k]) + std::abs (field.velocity[(size_t) k]);
    }
    if (energy < 0.003)
    {
        field.displacement.fill (0.0);
        field.velocity.fill (0.0);
        field.resting = true;
    }
    return ! field.resting;
}

int WaveIcon::substepsFor (float dtSeconds) noexcept
{
    // The tolerance keeps a frame of 1/60 s (a hair above it in float) at 4 substeps.
    return dsp::clampedIndex (std::ceil (240.0f * dtSeconds - 0.001f), 1, maxSubsteps);
}

bool WaveIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const bool changed = stepKnobs (c.value, c.mod);

    if (hits.step (dtSeconds))
    {
        auto slot = std::find_if (pending.begin(), pending.end(), [] (const Strike& p) { return p.strength <= 0.0f; });
        // With all eight records taken, the strike due soonest is overwritten.
        if (slot == pending.end())
            slot = std::min_element (pending.begin(), pending.end(),
                                     [] (const Strike& a, const Strike& b) { return a.time < b.time; });
        *slot = { hits.now + preDelaySeconds(), hits.newest().strength };
    }
    // Runs after queueing, so a hit without pre-delay strikes in the same frame.
    for (auto& p : pending)
        if (p.strength > 0.0f && hits.now >= p.time)
        {
            strike (field, p.strength);
            p.strength = 0.0f;
        }

    const auto m = medium();
    // A strike still waiting for its time does not count as a change here.
    if (field.peak <= 0.01f && field.resting && field.pickup <= 0.01f)
        return changed;

    if (! field.resting)
    {
        const int n = substepsFor (dtSeconds);
        const float h = dtSeconds / (float) n;
        for (int i = 0; i < n && ring (field, m, h); ++i)
        {
        }
    }

    field.pickup = std::max (3.0f * std::abs (field.at (0.94f)), field.pickup * std::exp (-dtSeconds / 0.12f));
    field.peak *= std::exp (-dtSeconds / 0.1f);
    if (field.peak < 0.01f)
        field.peak = 0.0f;
    if (field.pickup < 0.01f)
        field.pickup = 0.0f;
    // Also true on the frame that snaps the levels to 0, so that last change is reported.
    return true;
}
} // namespace tolvar::ui
