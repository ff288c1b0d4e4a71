#pragma once

#include "dsp/LinearRamp.h"

#include <cmath>

namespace tolvar::dsp
{
// A ramp that moves by a constant factor per sample, for frequencies: equal steps in pitch.
// Values are meant to be positive; a ramp from or to a value without a logarithm jumps.
class MultiplicativeRamp
{
public:
    explicit MultiplicativeRamp (float initial = 1.0f) noexcept : current (initial), target (initial) {}

    void setRampLength (int samples) noexcept { rampLength = samples > 0 ? samples : 0; }

    void setCurrentAndTarget (float v) noexcept
    {
        current = target = v;
        stepsRemaining = 0;
    }

    void setTarget (float v) noexcept
    {
        if (approximatelyEqual (v, target))
            return;
        const double from = std::abs (static_cast<double> (current)), to = std::abs (static_cast<double> (v));
        if (rampLength == 0 || ! (from > 0.0) || ! (to > 0.0) || ! std::isfinite (from) || ! std::isfinite (to))
        {
            setCurrentAndTarget (v);
            return;
        }
        target = v;
        stepsRemaining = rampLength;
        factor = std::exp ((std::log (to) - std::log (from)) / rampLength);
    }

    // One step; the last lands exactly on the target.
    float getNextValue() noexcept
    {
        if (stepsRemaining <= 0)
            return target;
        --stepsRemaining;
        current = stepsRemaining == 0 ? target : static_cast<float> (current * factor);
        return current;
    }

    // Advances n samples at once and returns the value reached.
    float skip (int n) noexcept
    {
        if (stepsRemaining <= 0)
            return target;
        if (n <= 0)
            return current;
        if (n >= stepsRemaining)
        {
            setCurrentAndTarget (target);
            return target;
        }
        stepsRemaining -= n;
        current = static_cast<float> (current * std::pow (factor, n));
        return current;
    }

    float getCurrentValue() const noexcept { return stepsRemaining > 0 ? current : target; }
    float getTargetValue() const noexcept { return target; }
    bool isSmoothing() const noexcept { return stepsRemaining > 0; }

private:
    float current, target;
    double factor = 1.0;
    int stepsRemaining = 0;
    int rampLength = 0;
};
} // namespace tolvar::dsp
