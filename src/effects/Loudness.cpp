#include "effects/Loudness.h"

#include "MasterSection.h"
#include "effects/EffectParameterAdders.h"

namespace tolvar
{
void LoudnessEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Loudness");
    const auto percent = linearRange (0.0f, 100.0f, 0.01f);
    const auto percentText = valueText::rounded (1.0f, "%");

    add.addChoice ("mode", "Mode", MasterSection::compModeNames(), MasterSection::Squash);
    add.addFloat ("amount", "Amount", percent, 25.0f, percentText);
    add.addOnOff ("enabled", "On", true);
    add.addFloat ("tilt", "Tilt", percent, 0.0f, percentText);
    add.addFloat ("focus", "Focus", percent, 0.0f, percentText);
}
} // namespace tolvar
