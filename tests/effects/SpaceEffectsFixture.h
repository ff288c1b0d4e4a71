/*
 * Reads an effect's parameters back through a JUCE value tree state and compares them with rows of
 * expected values. ParameterLayoutReader lets the adder fill a layout and hands it to a processor
 * that does nothing; real, choice and onOff build the rows. The two list checks pass each
 * parameter and its row to expectRow. The reader owns the processor and with it the parameters, so
 * pointers taken from a reader are valid only while it lives.
 */
#pragma once

#include "ParameterIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tolvar::testing
{
// The hidden tree's view of one effect's parameters: its adder fills a layout that a value tree
// state on a processor that does nothing takes over, so identifiers, ranges, defaults and texts are
// read back the way the host and the modulation engine see them.
class ParameterLayoutReader
{
public:
    using Adder = std::function<void (juce::AudioProcessorValueTreeState::ParameterLayout&, const juce::String&)>;

    // Members are initialised in the order they are declared, so the processor exists by the time
    // the state registers parameters on it. The null argument means there is no undo manager.
    ParameterLayoutReader (const Adder& adder, const juce::String& identifierPrefix)
        : prefix (identifierPrefix), state (processor, nullptr, "TolvarEffects", makeLayout (adder, identifierPrefix))
    {
    }

    const juce::String prefix;

    // The array is a copy, but the parameters it points to still belong to the processor. Their
    // order is that of the layout, which the position checks rely on.
    juce::Array<juce::AudioProcessorParameter*> parameters() const { return processor.getParameters(); }

    // Strips the prefix from each identifier, so with prefix "x_" the identifier "x_freq" gives
    // "freq". An identifier that lacks the prefix gives an empty string, and a parameter without
    // an identifier makes the reference cast throw.
    juce::StringArray suffixes() const
    {
        juce::StringArray result;
        for (auto* parameter : parameters())
            result.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID.fromFirstOccurrenceOf (prefix, false, false));
        return result;
    }

    // Returns null when no parameter has this suffix.
    juce::RangedAudioParameter* parameter (const juce::String& suffix) const { return state.getParameter (prefix + suffix); }

private:
    // Overrides the pure virtual methods of AudioProcessor so that it can be instantiated. It
    // reports one program because JUCE expects at least one.
    struct NullProcessor : juce::AudioProcessor
    {
        const juce::String getName() const override { return "parameters"; }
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
    };

    // Static because it runs in the constructor's initialiser list, before the state exists. The
    // prefix argument hides the member of the same name.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (const Adder& adder, const juce::String& prefix)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        adder (layout, prefix);
        return layout;
    }

    // Must stay declared before the state, which holds a reference to it and is destroyed first.
    NullProcessor processor;
    juce::AudioProcessorValueTreeState state;
};

// Each kind stands for a parameter class that expectRow checks: AudioParameterFloat,
// AudioParameterChoice and SnappedBool.
enum class Kind
{
    real,
    choice,
    onOff
};

// One parameter as its table gives it. Choices keep their range as JUCE builds it (0 to count − 1,
// interval 1), their default index and, as the text, the name of the choice at textValue.
struct ParameterRow
{
    const char* suffix;
    const char* name;
    Kind kind;
    float start, end, interval, skew;
    // In the parameter's own units, not normalised; expectRow converts it.
    float defaultValue;
    float textValue = 0.0f;
    // When null, the text check is skipped and textValue has no effect.
    const char* text = nullptr;
    const char* unit = "";
};

inline ParameterRow real (const char* suffix, const char* name, float start, float end, float interval, float skew,
                          float defaultValue, float textValue = 0.0f, const char* text = nullptr, const char* unit = "")
{
    return { suffix, name, Kind::real, start, end, interval, skew, defaultValue, textValue, text, unit };
}

// Three choices give the range 0 to 2, so a default index of 1 is 0.5 once normalised.
inline ParameterRow choice (const char* suffix, const char* name, int count, int defaultIndex, int textIndex = 0,
                            const char* text = nullptr)
{
    return { suffix, name, Kind::choice, 0.0f, static_cast<float> (count - 1), 1.0f, 1.0f,
             static_cast<float> (defaultIndex), static_cast<float> (textIndex), text };
}

// The text is checked at the default position only: "1" for on, "0" for off.
inline ParameterRow onOff (const char* suffix, const char* name, bool defaultOn)
{
    return { suffix, name, Kind::onOff, 0.0f, 1.0f, 1.0f, 1.0f, defaultOn ? 1.0f : 0.0f, defaultOn ? 1.0f : 0.0f,
             defaultOn ? "1" : "0" };
}

// A failed ASSERT leaves only this function, so the calling loop still goes on to the next row.
inline void expectRow (const juce::String& prefix, juce::AudioProcessorParameter* parameter, const ParameterRow& row)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
    ASSERT_NE (ranged, nullptr);
    EXPECT_EQ (ranged->paramID, prefix + row.suffix);
    EXPECT_EQ (ranged->getVersionHint(), 1);
    // Names and texts are wrapped as UTF-8 because juce::String takes a plain char pointer to be
    // ASCII.
    EXPECT_EQ (ranged->getName (256), juce::String (juce::CharPointer_UTF8 (row.name)));

    const bool snapped = dynamic_cast<SnappedBool*> (parameter) != nullptr;
    const bool isChoice = dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
    const bool isFloat = dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr;
    EXPECT_EQ (snapped, row.kind == Kind::onOff);
    EXPECT_EQ (isChoice, row.kind == Kind::choice);
    // Holds for switches too: a SnappedBool is expected to be an AudioParameterFloat as well, so
    // only choices fall outside.
    EXPECT_EQ (isFloat, row.kind != Kind::choice);

    const auto& range = ranged->getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, row.start);
    EXPECT_FLOAT_EQ (range.end, row.end);
    EXPECT_FLOAT_EQ (range.interval, row.interval);
    EXPECT_FLOAT_EQ (range.skew, row.skew);
    EXPECT_FALSE (range.symmetricSkew);
    // JUCE snaps a default to the interval, as it does every value.
    EXPECT_NEAR (ranged->getDefaultValue(), ranged->convertTo0to1 (row.defaultValue), 1.0e-6f);
    EXPECT_EQ (ranged->getLabel(), juce::String (row.unit));

    if (row.text != nullptr)
    {
        // getText takes a normalised value, so textValue is converted first; index 1 of three
        // choices is asked for as 0.5.
        EXPECT_EQ (ranged->getText (range.convertTo0to1 (row.textValue), 0), juce::String (juce::CharPointer_UTF8 (row.text)))
            << "value " << row.textValue;
    }
}

// The whole list: exact count, and every position as the table has it.
inline void expectParameterList (const ParameterLayoutReader& reader, const std::vector<ParameterRow>& rows)
{
    const auto parameters = reader.parameters();
    // Stops on a wrong count, so the loop below cannot index past the parameters.
    ASSERT_EQ (parameters.size(), static_cast<int> (rows.size()));
    for (size_t p = 0; p < rows.size(); ++p)
    {
        SCOPED_TRACE (juce::String ("position ") + juce::String (static_cast<int> (p)) + " " + rows[p].suffix);
        expectRow (reader.prefix, parameters[static_cast<int> (p)], rows[p]);
    }
}

// Chosen positions of a long generated list.
inline void expectParametersAt (const ParameterLayoutReader& reader, const std::vector<std::pair<int, ParameterRow>>& rows)
{
    const auto parameters = reader.parameters();
    for (const auto& [position, row] : rows)
    {
        SCOPED_TRACE (juce::String ("position ") + juce::String (position) + " " + row.suffix);
        // A position past the end stops the check here, and the rows after it are not compared.
        ASSERT_LT (position, parameters.size());
        expectRow (reader.prefix, parameters[position], row);
    }
}
} // namespace tolvar::testing
