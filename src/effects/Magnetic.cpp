#include "effects/Magnetic.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
void MagneticEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Magnetic");
    const auto percent = linearRange (0.0f, 100.0f, 0.1f);

    add.addFloat ("amount", "Amount", percent, 30.0f, {}, "%");
    add.addFloat ("balance", "Wear/Flutter", percent, 0.0f, {}, "%");
    // The skew centres the rate knob on 15 Hz.
    add.addFloat ("rate", "Flutter Rate", linearRange (6.0f, 30.0f, 0.01f, 0.706695f), 15.0f, {}, "Hz");
    add.addFloat ("dropouts", "Dropouts", percent, 0.0f, {}, "%");
    add.addOnOff ("stereo", "Stereo", true);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
