#pragma once

namespace tolvar::dsp
{
// Removes DC: y = x - x[n-1] + R y[n-1] with R = 1 - 10 pi / rate, a high-pass corner near 5 Hz.
class DcBlocker
{
public:
    void prepare (double sampleRate) noexcept { pole = static_cast<float> (1.0 - 31.4159279 / sampleRate); }
    void clear() noexcept { lastIn = lastOut = 0.0f; }
    // The gain at half the rate, its largest: 2 / (1 + R), a little above 1.
    float topGain() const noexcept { return 2.0f / (1.0f + pole); }

    float process (float x) noexcept
    {
        lastOut = x - lastIn + pole * lastOut;
        lastIn = x;
        return lastOut;
    }

private:
    float lastIn = 0.0f, lastOut = 0.0f, pole = 1.0f;
};
} // namespace tolvar::dsp
