#pragma once

#include "ParameterIds.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// Builds an effect's parameters into a real parameter tree and compares them, in creation order,
// with a table of what presets and sessions expect.
namespace tolvar::layoutTest
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using Adder = std::function<void (Layout&, const juce::String&)>;

enum class Kind
{
    floating,
    onOff,
    choice
};

struct Expected
{
    const char* suffix;
    const char* name;
    Kind kind;
    float start = 0.0f, end = 1.0f, interval = 1.0f, skew = 1.0f;
    float defaultValue = 0.0f; // real units, the choice index, or 0 / 1 for a switch
    const char* text = "";     // a float's text at its default (empty: not checked); a choice's items joined by '|'
    const char* label = "";
    bool symmetric = false;
};

// The items of every choice over the tempo divisions.
constexpr const char* divisionItems = "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1";

inline Expected number (const char* suffix, const char* name, float start, float end, float interval, float skew,
                        float defaultValue, const char* text, const char* label = "", bool symmetric = false)
{
    return { suffix, name, Kind::floating, start, end, interval, skew, defaultValue, text, label, symmetric };
}

inline Expected onOff (const char* suffix, const char* name, bool defaultOn)
{
    return { suffix, name, Kind::onOff, 0.0f, 1.0f, 1.0f, 1.0f, defaultOn ? 1.0f : 0.0f };
}

inline Expected choice (const char* suffix, const char* name, const char* items, int defaultIndex)
{
    return { suffix, name, Kind::choice, 0.0f, 1.0f, 1.0f, 1.0f, static_cast<float> (defaultIndex), items };
}

// The smallest processor a parameter tree can live on.
class LayoutHost final : public juce::AudioProcessor
{
public:
    LayoutHost (const Adder& adder, const juce::String& prefix)
    {
        Layout layout;
        adder (layout, prefix);
        tree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "Test", std::move (layout));
    }

    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "LayoutHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::unique_ptr<juce::AudioProcessorValueTreeState> tree;
};

inline void expectRange (const juce::NormalisableRange<float>& range, const Expected& e)
{
    EXPECT_EQ (range.start, e.start);
    EXPECT_EQ (range.end, e.end);
    EXPECT_EQ (range.interval, e.interval);
    EXPECT_EQ (range.skew, e.skew);
    EXPECT_EQ (range.symmetricSkew, e.symmetric);
}

inline void expectParameter (juce::AudioProcessorParameter* parameter, const juce::String& prefix, const Expected& e)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    ASSERT_NE (ranged, nullptr);
    EXPECT_EQ (ranged->getParameterID(), prefix + e.suffix);
    EXPECT_EQ (ranged->getVersionHint(), 1);
    EXPECT_EQ (ranged->getName (1024), juce::String (e.name));
    EXPECT_EQ (ranged->getLabel(), juce::String (e.label));

    auto* asFloat = dynamic_cast<juce::AudioParameterFloat*> (parameter);
    const bool isSwitch = dynamic_cast<SnappedBool*> (parameter) != nullptr;

    switch (e.kind)
    {
        case Kind::onOff:
            ASSERT_TRUE (isSwitch);
            expectRange (asFloat->range, e);
            EXPECT_EQ (asFloat->get(), e.defaultValue);
            break;

        case Kind::floating:
            ASSERT_TRUE (asFloat != nullptr && ! isSwitch);
            expectRange (asFloat->range, e);
            // The tree sets each value through its normalised form, which a skew does not round-trip exactly.
            EXPECT_NEAR (asFloat->get(), e.defaultValue, 1e-6f * (e.end - e.start));
            if (*e.text != 0)
            {
                EXPECT_EQ (ranged->getText (ranged->getDefaultValue(), 0), juce::String (e.text));
            }
            break;

        case Kind::choice:
        {
            auto* asChoice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
            ASSERT_NE (asChoice, nullptr);
            EXPECT_EQ (asChoice->choices.joinIntoString ("|"), juce::String (e.text));
            EXPECT_EQ (asChoice->getIndex(), static_cast<int> (e.defaultValue));
            break;
        }
    }
}

// Every parameter that the adder creates under the prefix, in creation order, against the table.
inline void expectParameters (const Adder& adder, const juce::String& prefix, const std::vector<Expected>& expected)
{
    LayoutHost host (adder, prefix);
    const auto& parameters = host.getParameters();
    ASSERT_EQ (parameters.size(), static_cast<int> (expected.size())) << prefix;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (prefix + expected[i].suffix);
        expectParameter (parameters[static_cast<int> (i)], prefix, expected[i]);
    }
}

// The parameter with the full identifier, from a tree built by the adder.
inline juce::RangedAudioParameter* findParameter (LayoutHost& host, const juce::String& identifier)
{
    return host.tree->getParameter (identifier);
}
} // namespace tolvar::layoutTest
