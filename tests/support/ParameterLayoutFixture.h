/*
 * Checks parameter layouts against tables of expected rows. A caller's build function fills a
 * layout, the fixture gives it to a real value tree, and the parameters are read back from there
 * as a host would see them. expectParameters compares the complete list in order, while
 * expectTexts looks up chosen parameters by identifier and compares only their value texts.
 */
#pragma once

#include "EffectParameterHost.h"
#include "ParameterIds.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace tolvar::test
{
// A processor that only owns parameters, so a layout can be read back through a real tree: the one
// the hidden effect tree belongs to.
using ParameterOnlyProcessor = EffectParameterHost;

// Builds a tree from a layout and keeps it alive for the test.
class ParameterLayoutFixture
{
public:
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    // Calls build once, during construction, and does not keep it.
    explicit ParameterLayoutFixture (const std::function<void (Layout&)>& build)
        : state (processor, nullptr, "Test", makeLayout (build))
    {
    }

    const juce::Array<juce::AudioProcessorParameter*>& parameters() const { return processor.getParameters(); }
    juce::AudioProcessorValueTreeState& tree() { return state; }

private:
    static Layout makeLayout (const std::function<void (Layout&)>& build)
    {
        Layout layout;
        build (layout);
        return layout;
    }

    // Must stay declared before state, which is constructed with it and refers to it until
    // destroyed.
    ParameterOnlyProcessor processor;
    juce::AudioProcessorValueTreeState state;
};

// Selects which checks expectRow makes after the ones common to all kinds.
enum class ParameterKind { Float, Choice, Switch };

// One expected parameter: floats give their range in real units, choices their texts joined by '|'
// and the default index, switches whether they default to on.
struct ParameterRow
{
    // Appended to the caller's prefix to form the full identifier, so one table can serve several
    // slots or instances. The row stores bare pointers, so its strings must outlive it, as
    // literals do.
    const char* suffix = "";
    const char* name = "";
    ParameterKind kind = ParameterKind::Float;
    float start = 0.0f, end = 1.0f, interval = 0.0f, skew = 1.0f;
    // Its meaning follows the kind: real units for a float, the index for a choice, 0 or 1 for a
    // switch.
    float defaultValue = 0.0f;
    const char* choices = "";
    const char* label = "";
    // While false, textValue and text are ignored. Only float rows have their text compared, so
    // withText has no effect on a choice or switch row.
    bool hasText = false;
    float textValue = 0.0f;
    const char* text = "";
    bool symmetricSkew = false;

    // Returns a changed copy and leaves this row as it was, so the with calls can be chained on a
    // freshly made row.
    ParameterRow withText (float value, const char* expected) const
    {
        auto row = *this;
        row.hasText = true;
        row.textValue = value;
        row.text = expected;
        return row;
    }

    ParameterRow withLabel (const char* expected) const
    {
        auto row = *this;
        row.label = expected;
        return row;
    }

    // A skew that acts outwards from the middle of the range in both directions.
    ParameterRow withSymmetricSkew() const
    {
        auto row = *this;
        row.symmetricSkew = true;
        return row;
    }
};

// The label stays empty, the skew one-sided and the text unchecked unless a with call changes
// them. An empty label is still compared, so a parameter with a unit needs withLabel.
inline ParameterRow floatRow (const char* suffix, const char* name, float start, float end, float interval,
                              float skew, float defaultValue)
{
    ParameterRow row;
    row.suffix = suffix;
    row.name = name;
    row.start = start;
    row.end = end;
    row.interval = interval;
    row.skew = skew;
    row.defaultValue = defaultValue;
    return row;
}

// The texts are one string such as "Stereo|Ping-Pong", in index order; with that, a defaultIndex
// of 1 means Ping-Pong.
inline ParameterRow choiceRow (const char* suffix, const char* name, const char* choices, int defaultIndex)
{
    ParameterRow row;
    row.suffix = suffix;
    row.name = name;
    row.kind = ParameterKind::Choice;
    row.choices = choices;
    row.defaultValue = (float) defaultIndex;
    return row;
}

inline ParameterRow switchRow (const char* suffix, const char* name, bool defaultOn)
{
    ParameterRow row;
    row.suffix = suffix;
    row.name = name;
    row.kind = ParameterKind::Switch;
    row.defaultValue = defaultOn ? 1.0f : 0.0f;
    return row;
}

// A failed ASSERT returns from this function only, so expectParameters still goes on to the next
// row.
inline void expectRow (const juce::AudioProcessorParameter& parameter, const juce::String& prefix, const ParameterRow& row)
{
    SCOPED_TRACE (row.suffix);
    const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    ASSERT_NE (ranged, nullptr);
    EXPECT_EQ (ranged->getParameterID(), prefix + row.suffix);
    EXPECT_EQ (ranged->getVersionHint(), 1);
    EXPECT_EQ (ranged->getName (100), juce::String (row.name));
    EXPECT_EQ (ranged->getLabel(), juce::String (row.label));

    const auto isSwitch = dynamic_cast<const SnappedBool*> (ranged) != nullptr;
    const auto* asFloat = dynamic_cast<const juce::AudioParameterFloat*> (ranged);
    const auto* asChoice = dynamic_cast<const juce::AudioParameterChoice*> (ranged);

    switch (row.kind)
    {
        case ParameterKind::Switch:
            EXPECT_TRUE (isSwitch);
            // A switch's normalised default is already 0 or 1, so it is compared without
            // conversion.
            EXPECT_EQ (ranged->getDefaultValue(), row.defaultValue);
            break;

        case ParameterKind::Choice:
            ASSERT_NE (asChoice, nullptr);
            EXPECT_EQ (asChoice->choices.joinIntoString ("|"), juce::String (row.choices));
            // The default is stored normalised: with three choices, index 1 is held as 0.5 and
            // converts back to 1. Rounding removes any float error before the comparison.
            EXPECT_EQ (juce::roundToInt (ranged->convertFrom0to1 (ranged->getDefaultValue())), (int) row.defaultValue);
            break;

        case ParameterKind::Float:
        {
            ASSERT_NE (asFloat, nullptr);
            EXPECT_FALSE (isSwitch);
            const auto& range = asFloat->range;
            EXPECT_FLOAT_EQ (range.start, row.start);
            EXPECT_FLOAT_EQ (range.end, row.end);
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
            EXPECT_EQ (range.symmetricSkew, row.symmetricSkew);
            // JUCE snaps a default to the interval, as it does every value.
            EXPECT_NEAR (ranged->convertFrom0to1 (ranged->getDefaultValue()),
                         ranged->convertFrom0to1 (ranged->convertTo0to1 (row.defaultValue)),
                         1.0e-5f * (row.end - row.start));
            if (row.hasText)
            {
                // The expected text is decoded as UTF-8 because a juce::String made from a plain
                // char pointer expects ASCII, and signs beyond it would not compare properly.
                EXPECT_EQ (ranged->getText (ranged->convertTo0to1 (row.textValue), 0),
                           juce::String (juce::CharPointer_UTF8 (row.text)));
            }
            break;
        }
    }
}

// Every parameter the adder makes, in creation order, against the expected list; nothing more.
inline void expectParameters (const std::function<void (ParameterLayoutFixture::Layout&)>& build,
                              const juce::String& prefix, const std::vector<ParameterRow>& rows)
{
    ParameterLayoutFixture fixture (build);
    const auto& parameters = fixture.parameters();
    // Stops here when the counts differ, since the loop below indexes the parameters by row and
    // would run past a shorter list.
    ASSERT_EQ ((size_t) parameters.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        expectRow (*parameters[(int) i], prefix, rows[i]);
}

// Value texts of named parameters, read as the host reads them (the value snapped to the interval).
struct TextRow
{
    const char* suffix;
    float value;
    const char* text;
};

// Rows may name a few parameters in any order, and one parameter may appear several times with
// different values. An unknown suffix ends the whole check, leaving the later rows unread.
inline void expectTexts (const std::function<void (ParameterLayoutFixture::Layout&)>& build, const juce::String& prefix,
                         const std::vector<TextRow>& rows)
{
    ParameterLayoutFixture fixture (build);
    for (const auto& row : rows)
    {
        auto* parameter = fixture.tree().getParameter (prefix + row.suffix);
        ASSERT_NE (parameter, nullptr) << row.suffix;
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (row.value), 0), juce::String (juce::CharPointer_UTF8 (row.text)))
            << row.suffix << " at " << row.value;
    }
}
} // namespace tolvar::test
