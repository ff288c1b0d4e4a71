#include "effects/Wobble.h"

#include "effects/EffectParameterAdders.h"

namespace tolvar
{
void WobbleEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    const EffectParameterAdder add (layout, prefix, "Wobble");

    // The rate skews centre the knobs on 0.8 Hz and 10 Hz.
    add.addFloat ("amount", "Amount", linearRange (0.0f, 100.0f, 0.1f), 10.0f, {}, "%");
    add.addFloat ("balance", "Wow/Flutter", linearRange (0.0f, 100.0f, 0.1f), 10.0f, {}, "%");
    add.addFloat ("wowRate", "Wow Rate", linearRange (0.1f, 4.0f, 0.001f, 0.40354353f), 0.4f, {}, "Hz");
    add.addFloat ("flutterRate", "Flutter Rate", linearRange (6.0f, 20.0f, 0.01f, 0.5532948f), 8.0f, {}, "Hz");
    add.addOnOff ("stereo", "Stereo", false);
    add.addOnOff ("enabled", "On", true);
}
} // namespace tolvar
