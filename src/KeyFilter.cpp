#include "KeyFilter.h"

#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    enum class Pass { high, low };

    // Audio-EQ-cookbook second order at Q 0.84, computed in double.
    KeyFilter::Biquad biquad (Pass pass, double edge, double sampleRate) noexcept
    {
        const double w = juce::MathConstants<double>::twoPi * edge / sampleRate;
        const double cosW = std::cos (w);
        const double alpha = std::sin (w) / 1.68;
        const double a0 = 1.0 + alpha;
        const double b0 = pass == Pass::high ? (1.0 + cosW) / 2.0 : (1.0 - cosW) / 2.0;
        const double b1 = pass == Pass::high ? -(1.0 + cosW) : 1.0 - cosW;
        return { static_cast<float> (b0 / a0), static_cast<float> (b1 / a0), static_cast<float> (b0 / a0),
                 static_cast<float> (-2.0 * cosW / a0), static_cast<float> ((1.0 - alpha) / a0) };
    }

    // Transposed direct form II.
    float run (const KeyFilter::Biquad& f, float* s, float x) noexcept
    {
        const float y = f.b0 * x + s[0];
        s[0] = f.b1 * x - f.a1 * y + s[1];
        s[1] = f.b2 * x - f.a2 * y;
        return y;
    }
} // namespace

void KeyFilter::bind (Value onValue, Value frequencyValue, Value widthValue) noexcept
{
    on = onValue;
    frequency = frequencyValue;
    width = widthValue;
}

void KeyFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    lastFrequency = lastWidth = -1.0f;
    for (auto& channel : state)
        for (auto& s : channel)
            s = 0.0f;
}

bool KeyFilter::update() noexcept
{
    if (on == nullptr || ! dsp::isOn (on->load (std::memory_order_relaxed)))
        return false;
    const float f = frequency != nullptr ? frequency->load (std::memory_order_relaxed) : 1000.0f;
    const float w = width != nullptr ? width->load (std::memory_order_relaxed) : 2.0f;
    if (f != lastFrequency || w != lastWidth)
    {
        lastFrequency = f;
        lastWidth = w;
        design (f, w);
    }
    return true;
}

void KeyFilter::design (float f, float w) noexcept
{
    const double centre = 1.07 * f;
    const double half = std::pow (2.0, juce::jlimit (0.1, 10.0, static_cast<double> (w)) / 2.0);
    const double top = 0.45 * sampleRate;
    const auto edge = [top] (double hz) { return std::max (10.0, std::min (hz, top)); };
    high = biquad (Pass::high, edge (centre / half), sampleRate);
    low = biquad (Pass::low, edge (centre * half), sampleRate);
    // Narrow bands lose level; the make-up fades out between 2 and 7 octaves.
    makeupGain = dsp::dbToGain (2.75f * juce::jlimit (0.0f, 1.0f, (7.0f - w) / 5.0f));
}

float KeyFilter::level (const juce::AudioBuffer<float>& buffer, int pos, int len, int channels) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
    {
        const float* data = buffer.getReadPointer (c, pos);
        float* s = state[c];
        for (int i = 0; i < len; ++i)
            peak = std::max (peak, std::abs (run (low, s + 2, run (high, s, data[i]))));
    }
    return peak * makeupGain;
}
} // namespace tolvar
