/*
 * Measures the peak of a key signal after a high-pass and a low-pass in series. Within a block
 * update comes first, since it reads the switch and redesigns the filters if the settings moved;
 * level then uses that design, and its filter states carry on from one call to the next.
 */
#include "KeyFilter.h"

#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
void KeyFilter::bind (Value onValue, Value frequencyValue, Value widthValue) noexcept
{
    on = onValue;
    frequency = frequencyValue;
    width = widthValue;
}

void KeyFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Marks the design as outdated, so the next update that finds the filter on designs it for the
    // new rate.
    lastFrequency = lastWidth = -1.0f;
    high.clear();
    low.clear();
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
    // At 1000 Hz and 2 octaves the centre is 1070 Hz and half is 2, which puts the edges at 535
    // and 2140 Hz.
    const double centre = 1.07 * f;
    const double half = std::pow (2.0, juce::jlimit (0.1, 10.0, static_cast<double> (w)) / 2.0);
    const double top = 0.45 * sampleRate;
    // Keeps both edges below half the sample rate, where the designs stop being valid; at 48 kHz
    // the top is 21600 Hz.
    const auto edge = [top] (double hz) { return std::max (10.0, std::min (hz, top)); };
    // Cookbook sections at Q 0.84, designed in double.
    high.c = dsp::biquad::highPass<float> (edge (centre / half), sampleRate, 1.68);
    low.c = dsp::biquad::lowPass<float> (edge (centre * half), sampleRate, 1.68);
    // Narrow bands lose level; the make-up fades out between 2 and 7 octaves.
    makeupGain = dsp::dbToGain (2.75f * juce::jlimit (0.0f, 1.0f, (7.0f - w) / 5.0f));
}

float KeyFilter::level (const juce::AudioBuffer<float>& buffer, int pos, int len, int channels) noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
    {
        const float* data = buffer.getReadPointer (c, pos);
        for (int i = 0; i < len; ++i)
            peak = std::max (peak, std::abs (low.process (c, high.process (c, data[i]))));
    }
    // The make-up is a plain factor, so scaling the peak once equals scaling each sample.
    return peak * makeupGain;
}
} // namespace tolvar
