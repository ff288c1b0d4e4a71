#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
constexpr int numBands = 3;

// The bands of the multiband compressor, low to high: the key begins each band parameter's
// identifier, the name its display name.
extern const char* const bandKeys[numBands];
extern const char* const bandNames[numBands];

// Three-band compressor on fourth-order Linkwitz-Riley crossovers.
class MultibandCompressor
{
public:
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};
} // namespace tolvar
