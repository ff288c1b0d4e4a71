#include "effects/TwinFilter.h"

#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    juce::String cutoffText (float v) { return valueText::hertz (19.75f * std::pow (1000.0f, v), 2, 2); }
} // namespace

const EffectParameterList& TwinFilterEffect::parameters()
{
    const juce::StringArray shapes { "Low Pass", "Band Pass", "High Pass", "Band Reject" };
    const juce::StringArray poles { "2", "4", "6", "8" };
    const auto percentText = valueText::rounded (100.0f, " %");
    const auto dbText = valueText::fixed (1, " dB");
    const auto octaveText = valueText::fixed (2, " oct");
    const auto gain = linearRange (-24.0f, 24.0f, 0.01f);
    static const auto declared = EffectParameters<NoSettings> ("Twin Filter")
        .knob ("freq1", notBuiltYet, "Freq", 0.5f, cutoffText)
        .knob ("res1", notBuiltYet, "Res", 0.0f, percentText)
        .choice ("shape1", notBuiltYet, "Shape", shapes, 0)
        .choice ("poles1", notBuiltYet, "Poles", poles, 1)
        .number ("input", notBuiltYet, "Drive", gain, 0.0f, dbText)
        .choice ("style", notBuiltYet, "Style", { "Clean", "Fat", "Squash", "Dirt", "Crunch", "Shred", "Pump", "Op-Amp" }, 0)
        .number ("gain1", notBuiltYet, "Gain", gain, 0.0f, dbText)
        .onOff ("filter2", notBuiltYet, "Filter 2", false)
        .knob ("freq2", notBuiltYet, "Freq 2", 0.6f, cutoffText)
        .knob ("res2", notBuiltYet, "Res 2", 0.0f, percentText)
        .choice ("shape2", notBuiltYet, "Shape 2", shapes, 0)
        .choice ("poles2", notBuiltYet, "Poles 2", poles, 1)
        .number ("gain2", notBuiltYet, "Gain 2", gain, 0.0f, dbText)
        .onOff ("link", notBuiltYet, "Link", false)
        .onOff ("parallel", notBuiltYet, "Parallel", false)
        .enabledSwitch()
        .choice ("envelope", notBuiltYet, "Envelope", { "ENV A", "ENV B" }, 0)
        .number ("freqMod1", notBuiltYet, "Freq Mod", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText)
        .number ("resMod1", notBuiltYet, "Res Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("levelMod1", notBuiltYet, "Level Mod", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("freqMod2", notBuiltYet, "Freq Mod 2", linearRange (-10.0f, 10.0f, 0.001f), 0.0f, octaveText)
        .number ("resMod2", notBuiltYet, "Res Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText)
        .number ("levelMod2", notBuiltYet, "Level Mod 2", linearRange (-60.0f, 60.0f, 0.001f), 0.0f, dbText);
    return declared;
}
} // namespace tolvar
