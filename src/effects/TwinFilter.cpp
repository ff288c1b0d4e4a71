#include "effects/TwinFilter.h"

#include "effects/EffectParameterAdders.h"

#include <cmath>

namespace tolvar
{
namespace
{
    juce::String cutoffText (float v) { return valueText::hertz (19.75f * std::pow (1000.0f, v), 2, 2); }
} // namespace

void TwinFilterEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                      const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Twin Filter");
    const juce::StringArray shapes { "Low Pass", "Band Pass", "High Pass", "Band Reject" };
    const juce::StringArray poles { "2", "4", "6", "8" };
    const auto percentText = valueText::rounded (100.0f, " %");
    const auto dbText = valueText::fixed (1, " dB");
    const auto octaveText = valueText::fixed (2, " oct");
    const auto gain = linearRange (-24.0f, 24.0f, 0.01f);

    add.addKnob ("freq1", "Freq", 0.5f, cutoffText);
    add.addKnob ("res1", "Res", 0.0f, percentText);
    add.addChoice ("shape1", "Shape", shapes, 0);
    add.addChoice ("poles1", "Poles", poles, 1);
    add.addFloat ("input", "Drive", gain, 0.0f, dbText);
    add.addChoice ("style", "Style", { "Clean", "Fat", "Squash", "Dirt", "Crunch", "Shred", "Pump", "Op-Amp" }, 0);
    add.addFloat ("gain1", "Gain", gain, 0.0f, dbText);
    add.addOnOff ("filter2", "Filter 2", false);
    add.addKnob ("freq2", "Freq 2", 0.6f, cutoffText);
    add.addKnob ("res2", "Res 2", 0.0f, percentText);
    add.addChoice ("shape2", "Shape 2", shapes, 0);
    add.addChoice ("poles2", "Poles 2", poles, 1);
    add.addFloat ("gain2", "Gain 2", gain, 0.0f, dbText);
    add.addOnOff ("link", "Link", false);
    add.addOnOff ("parallel", "Parallel", false);
    add.addOnOff ("enabled", "On", true);
    add.addChoice ("envelope", "Envelope", { "ENV A", "ENV B" }, 0);

    add.addFloat ("freqMod1", "Freq Mod", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText);
    add.addFloat ("resMod1", "Res Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
    add.addFloat ("levelMod1", "Level Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
    add.addFloat ("freqMod2", "Freq Mod 2", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText);
    add.addFloat ("resMod2", "Res Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
    add.addFloat ("levelMod2", "Level Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
}
} // namespace tolvar
