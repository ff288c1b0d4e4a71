#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tolvar
{
// Parameters on their way into a parameter tree's layout. JUCE's layout makes room for exactly the
// parameters of each add, so the effect tree's ten thousand, added one at a time, would move the
// whole list every time; this list grows as vectors do and is handed over at once.
class ParameterCollection
{
public:
    template <typename Parameter>
    void add (std::unique_ptr<Parameter> parameter)
    {
        parameters.push_back (std::move (parameter));
    }

    // Moves every parameter into the layout, in order, and empties the collection.
    void moveInto (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
    {
        layout.add (parameters.begin(), parameters.end());
        parameters.clear();
    }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
};
} // namespace tolvar
