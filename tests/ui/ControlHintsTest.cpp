#include "PluginProcessor.h"
#include "ui/ControlHints.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar::ui
{
namespace
{
TEST (ControlHints, SpecificRowsWinOverSharedOnesExactly)
{
    struct Case
    {
        const char* key;
        const char* name;
        const char* hint;
    };
    const Case cases[] = {
        { "comp", "attack", "How quickly compression catches loud peaks" },
        { "gate", "attack", "How quickly the gate opens" },
        { "multiband", "attack", "How quickly processing reacts to a rising level" },
        { "eq", "freq", "Frequency at the centre or edge of the filter" },
        { "ringmod", "freq", "Frequency of the oscillator multiplied with the input" },
        { "vinyl", "noise", "Level of the record's surface hiss" },
        { "vocoder", "noise", "Share of white noise in the carrier, for clearer consonants" },
        { "eq", "Freq", "" },
        { "eq", "nothingOfThatName", "" },
        { "", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (effectControlHint (c.key, c.name), c.hint) << c.key << "." << c.name;
}

// Every row a short plain-ASCII sentence without a final full stop, each key once; every specific
// row names a parameter its effect really has.
TEST (ControlHints, EveryRowIsOneSentenceForARealControl)
{
    EXPECT_EQ (numSpecificControlHints, 129u);
    EXPECT_EQ (numSharedControlHints, 105u);

    TolvarAudioProcessor processor;
    const auto check = [] (const ControlHintRow& row, std::set<juce::String>& seen) {
        const juce::String hint (row.hint);
        EXPECT_TRUE (seen.insert (row.key).second) << row.key << " twice";
        EXPECT_TRUE (hint.isNotEmpty()) << row.key;
        EXPECT_FALSE (hint.endsWithChar ('.')) << row.key;
        EXPECT_LE (hint.length(), 80) << row.key;
        for (auto* c = row.hint; *c != 0; ++c)
            EXPECT_TRUE ((unsigned char) *c >= 32 && (unsigned char) *c < 127) << row.key;
    };

    std::set<juce::String> specific, shared;
    for (std::size_t i = 0; i < numSpecificControlHints; ++i)
    {
        const auto& row = specificControlHints[i];
        check (row, specific);
        EXPECT_NE (processor.effectParameters.getParameter (juce::String ("slot.0.") + row.key), nullptr)
            << row.key << " is no parameter";
    }
    for (std::size_t i = 0; i < numSharedControlHints; ++i)
    {
        check (sharedControlHints[i], shared);
        EXPECT_FALSE (juce::String (sharedControlHints[i].key).containsChar ('.'));
    }
}
} // namespace
} // namespace tolvar::ui
