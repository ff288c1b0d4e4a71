#include "Stutter.h"

#include "ParameterHelpers.h"

#include <cmath>

namespace tolvar
{
namespace
{
    // 5 to 1600 Hz, evenly spaced in octaves over the knob's travel.
    juce::NormalisableRange<float> frequencyRange()
    {
        return { 5.0f, 1600.0f,
                 [] (float start, float end, float normalised) { return start * std::pow (end / start, normalised); },
                 [] (float start, float end, float value) { return std::log (value / start) / std::log (end / start); },
                 [] (float start, float end, float value) { return value < start ? start : juce::jmin (end, value); } };
    }
} // namespace

void Stutter::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    auto slices = namesOf (Delay::divisions);
    slices.addArray (namesOf (extraSlices));
    // "every" item k names slice k - 1.
    auto every = slices;
    every.insert (0, "Off");

    addSwitch (layout, prefix, "repeat", "Stutter Repeat", false);
    addChoice (layout, prefix, "division", "Stutter Slice", slices, 2);
    addFloat (layout, prefix, "gate", "Stutter Gate", { 0.05f, 1.0f, 0.001f, 1.0f }, 1.0f);
    addFloat (layout, prefix, "fade", "Stutter Fade", unitRange(), 0.0f);
    addFloat (layout, prefix, "pitch", "Stutter Pitch/Repeat", { -12.0f, 12.0f, 0.01f, 1.0f }, 0.0f);
    addSwitch (layout, prefix, "reverse", "Stutter Reverse", false);
    addSwitch (layout, prefix, "enabled", "Stutter On", true);
    addChoice (layout, prefix, "every", "Stutter Every", every, 0);
    addSwitch (layout, prefix, "free", "Stutter Free", false);
    addFloat (layout, prefix, "freq", "Stutter Freq", frequencyRange(), 90.0f);
}
} // namespace tolvar
