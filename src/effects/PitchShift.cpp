#include "PitchShift.h"

#include "ParameterHelpers.h"
#include "dsp/CatmullRom.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
void PitchShift::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "pitch", "Pitch Shift", { -24.0f, 24.0f, 0.01f, 1.0f }, 12.0f);
    addFloat (layout, prefix, "fine", "Pitch Fine", { -100.0f, 100.0f, 0.1f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "spread", "Pitch Spread", { 0.0f, 50.0f, 0.1f, 1.0f }, 0.0f);
    addFloat (layout, prefix, "window", "Pitch Window", { 10.0f, 200.0f, 0.1f, 0.6f }, 60.0f);
    addFloat (layout, prefix, "feedback", "Pitch Feedback", { 0.0f, 0.9f, 0.001f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "enabled", "Pitch On", true);
}
} // namespace tolvar

namespace tolvar
{
void PitchShifter::prepare (double longestWindowSamples)
{
    const auto needed = static_cast<int> (std::ceil (std::max (0.0, longestWindowSamples) + 2.0 + 8.0));
    store.assign (static_cast<size_t> (juce::nextPowerOfTwo (needed)), 0.0f);
    mask = static_cast<int> (store.size()) - 1;
    longestWindow = static_cast<double> (store.size()) - 10.0;
    setWindow (window);
    reset();
}

void PitchShifter::reset() noexcept
{
    std::fill (store.begin(), store.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
}

void PitchShifter::setWindow (double samples) noexcept
{
    window = samples < 8.0 ? 8.0 : std::min (samples, longestWindow);
}

float PitchShifter::readAt (double position) const noexcept
{
    const double whole = std::floor (position);
    const auto k = static_cast<int> (whole);
    const auto t = static_cast<float> (position - whole);
    return dsp::catmullRom (store[static_cast<size_t> ((k - 1) & mask)], store[static_cast<size_t> (k & mask)],
                            store[static_cast<size_t> ((k + 1) & mask)], store[static_cast<size_t> ((k + 2) & mask)], t);
}

float PitchShifter::processSample (float input, double ratio) noexcept
{
    if (store.empty())
        return 0.0f;

    store[static_cast<size_t> (writeIndex)] = input;
    const double otherPhase = phase < 0.5 ? phase + 0.5 : phase - 0.5;
    const auto s = static_cast<float> (std::sin (juce::MathConstants<double>::pi * phase));
    const float weight = s * s;
    const float a = readAt (writeIndex - (phase * window + 2.0));
    const float b = readAt (writeIndex - (otherPhase * window + 2.0));

    phase += (1.0 - ratio) / window;
    phase -= std::floor (phase);
    writeIndex = (writeIndex + 1) & mask;
    return a * weight + b * (1.0f - weight);
}
} // namespace tolvar
