#include "effects/Noise.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
const juce::StringArray& NoiseEffect::profileNames()
{
    static const juce::StringArray names { "Vinyl", "Worn Vinyl", "Tape 7.5 ips", "Tape 15 ips", "Tube Desk",
                                           "Mains Hum", "Fuzz Pedal", "Radio Static", "VHS", "Cassette", "8-bit",
                                           "White", "Pink", "Room Tone", "Studio", "Space Radio" };
    return names;
}

void NoiseEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Noise");

    add.addChoice ("type", "Type", profileNames(), 0);
    add.addFloat ("level", "Level", linearRange (-60.0f, 12.0f, 0.1f), -18.0f, {}, "dB");
    add.addFloat ("tone", "Tone", linearRange (-12.0f, 12.0f, 0.1f), 0.0f, {}, "dB");
    add.addFloat ("follow", "Follow", linearRange (0.0f, 100.0f, 0.1f), 0.0f, {}, "%");
    add.addFloat ("duck", "Duck", linearRange (0.0f, 100.0f, 0.1f), 0.0f, {}, "%");
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
