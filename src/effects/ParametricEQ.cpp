#include "ParametricEQ.h"

#include "ParameterHelpers.h"

namespace tolvar
{
namespace
{
    juce::String bandId (const juce::String& prefix, int band, const juce::String& name)
    {
        return prefix + "band" + juce::String (band) + "." + name;
    }

    juce::String driveText (float value, int)
    {
        return juce::String (value, 1) + " dB";
    }
} // namespace

void ParametricEQ::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                  const juce::String& prefix)
{
    using namespace parameterHelpers;
    constexpr float defaultFrequencies[numBands] = { 80.0f, 350.0f, 2500.0f, 9000.0f };

    for (int band = 0; band < numBands; ++band)
    {
        // Display names count the bands from 1, identifiers from 0.
        const auto name = "EQ B" + juce::String (band + 1);
        addFloat (layout, bandId (prefix, band, "freq"), {}, name + " Freq",
                  20.0f, 20000.0f, 0.01f, 0.3f, defaultFrequencies[band]);
        addFloat (layout, bandId (prefix, band, "gain"), {}, name + " Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f);
        addFloat (layout, bandId (prefix, band, "q"), {}, name + " Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f);
        addSwitch (layout, bandId (prefix, band, "enabled"), {}, name + " On", true);
    }

    addChoice (layout, prefix, "character", "EQ Character", { "Off", "Console" }, 0);
    addFloat (layout, prefix, "drive", "EQ Drive", juce::NormalisableRange<float> (-15.0f, 15.0f, 0.01f, 1.0f), 0.0f,
              driveText);
}
} // namespace tolvar
