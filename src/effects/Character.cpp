#include "Character.h"

#include "ParameterHelpers.h"

namespace tolvar
{
namespace
{
    // Note names with sharps, middle C (note 60) as "C3".
    juce::String noteText (float value, int)
    {
        return juce::MidiMessage::getMidiNoteName (juce::roundToInt (value), true, true, 3);
    }
} // namespace

void ReflectEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "size", "Reflect Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f);
    addFloat (layout, prefix, "damping", "Reflect Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f);
    addFloat (layout, prefix, "width", "Reflect Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f);
    addSwitch (layout, prefix, "enabled", "Reflect On", true);
}

void FMEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix)
{
    using namespace parameterHelpers;
    // The skew puts 110 Hz at the middle of the travel.
    addFloat (layout, prefix, "rate", "FM Rate", 0.1f, 5000.0f, 0.001f, 0.1815661f, 110.0f);
    addFloat (layout, prefix, "depth", "FM Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f);
    addFloat (layout, prefix, "spread", "FM Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "FM On", true);
}

const juce::StringArray& VocoderEffect::chordNames()
{
    static const juce::StringArray names { "Unison", "Octaves", "Fifth", "Major", "Minor", "Sus4", "Maj7", "Min7" };
    return names;
}

const juce::StringArray& VocoderEffect::bandNames()
{
    static const juce::StringArray names { "8", "12", "16", "24", "32" };
    return names;
}

void VocoderEffect::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                   const juce::String& prefix)
{
    using namespace parameterHelpers;
    addFloat (layout, prefix, "pitch", "Vocoder Pitch", juce::NormalisableRange<float> (0.0f, 96.0f, 1.0f, 1.0f), 48.0f,
              noteText);
    addChoice (layout, prefix, "chord", "Vocoder Chord", chordNames(), 0);
    addChoice (layout, prefix, "bands", "Vocoder Bands", bandNames(), 2);
    // Named "speed" but sets the release; the skew puts 60 ms at the middle of the travel.
    addFloat (layout, prefix, "speed", "Vocoder Release", 5.0f, 500.0f, 0.1f, 0.31546488f, 60.0f);
    addFloat (layout, prefix, "noise", "Vocoder Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f);
    addFloat (layout, prefix, "shift", "Vocoder Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "enabled", "Vocoder On", true);
    addFloat (layout, prefix, "lowHz", "Vocoder Low", 20.0f, 1000.0f, 0.1f, 0.4f, 120.0f);
    addFloat (layout, prefix, "highHz", "Vocoder High", 2000.0f, 20000.0f, 1.0f, 0.4f, 7500.0f);
    addFloat (layout, prefix, "shape", "Vocoder Shape", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "flatten", "Vocoder Flatten", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f);
    addFloat (layout, prefix, "makeup", "Vocoder Makeup", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f);
    addFloat (layout, prefix, "formant", "Vocoder Formant", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addFloat (layout, prefix, "resonance", "Vocoder Resonance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f);
    addSwitch (layout, prefix, "openEdges", "Vocoder Open Edges", false);
    addFloat (layout, prefix, "breath", "Vocoder Breath", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f);
}
} // namespace tolvar
