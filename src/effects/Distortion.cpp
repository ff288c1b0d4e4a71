#include "effects/Distortion.h"

#include "MasterSection.h"
#include "effects/EffectParameterAdders.h"

namespace tolvar
{
namespace
{
    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1); }

    // The skew that puts 632 Hz at the middle of 20 Hz to 20 kHz.
    constexpr float focusSkew = 0.19885139f;
} // namespace

const juce::StringArray& DistortionEffect::modeNames()
{
    static const juce::StringArray names = [] {
        auto list = MasterSection::driveModeNames();
        list.addArray ({ "Tube Pair", "Iron", "Crunch", "Heavy", "Zap", "Air" });
        return list;
    }();
    return names;
}

void DistortionEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Distortion");

    add.addChoice ("mode", "Mode", modeNames(), 0);
    add.addFloat ("drive", "Drive", linearRange (0.0f, 100.0f, 0.01f), 50.0f, valueText::rounded (1.0f, "%"));
    add.addFloat ("tone", "Tone", linearRange (-100.0f, 100.0f, 0.01f), 0.0f, valueText::fixed (2, ""));
    add.addFloat ("lowCut", "Low Cut", linearRange (20.0f, 1000.0f, 0.1f, 0.3f), 20.0f, frequencyText);
    add.addFloat ("highCut", "High Cut", linearRange (1000.0f, 20000.0f, 1.0f, 0.3f), 20000.0f, frequencyText);
    add.addOnOff ("enabled", "On", true);
    add.addFloat ("focusLow", "Focus Low", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20.0f, frequencyText);
    add.addFloat ("focusHigh", "Focus High", linearRange (20.0f, 20000.0f, 0.1f, focusSkew), 20000.0f, frequencyText);
    add.addOnOff ("focusCut", "Focus Cut", false);
}
} // namespace tolvar
