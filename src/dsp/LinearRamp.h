#pragma once

#include <cmath>
#include <limits>

namespace tolvar::dsp
{
// True when two targets are close enough that a new ramp is not worth starting: within the smallest
// normal float, or within float epsilon relative to the larger magnitude. Non-finite values compare
// exactly. (JUCE 7's approximatelyEqual is not magnitude-relative, so it cannot stand in.)
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::fmax (std::abs (a), std::abs (b));
}

// A per-sample linear ramp towards a target. Its last step lands exactly on the target.
class LinearRamp
{
public:
    void setRampLength (int samples) noexcept { rampLength = samples > 0 ? samples : 0; }
    int getRampLength() const noexcept { return rampLength; }

    // Jumps to v with no ramp running.
    void setCurrentAndTarget (float v) noexcept
    {
        current = target = v;
        stepsRemaining = 0;
        step = 0.0f;
    }

    void setTarget (float v) noexcept
    {
        if (approximatelyEqual (v, target))
            return;
        if (rampLength == 0)
        {
            setCurrentAndTarget (v);
            return;
        }
        target = v;
        stepsRemaining = rampLength;
        step = (v - current) / static_cast<float> (rampLength);
    }

    float getNextValue() noexcept
    {
        if (stepsRemaining <= 0)
            return target;
        --stepsRemaining;
        current = stepsRemaining == 0 ? target : current + step;
        return current;
    }

    // Advances n samples at once; the value after the skip is returned.
    float skip (int n) noexcept
    {
        if (n <= 0 || stepsRemaining <= 0)
            return stepsRemaining <= 0 ? target : current;
        if (n >= stepsRemaining)
        {
            setCurrentAndTarget (target);
            return target;
        }
        stepsRemaining -= n;
        current += step * static_cast<float> (n);
        return current;
    }

    float getCurrentValue() const noexcept { return stepsRemaining > 0 ? current : target; }
    float getTargetValue() const noexcept { return target; }
    bool isSmoothing() const noexcept { return stepsRemaining > 0; }

private:
    float current = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int stepsRemaining = 0;
    int rampLength = 0;
};
} // namespace tolvar::dsp
