#pragma once

#include "ParameterCollection.h"
#include "ParameterIds.h"

#include <cmath>
#include <functional>
#include <vector>

namespace tolvar
{
using ParameterLayout = juce::AudioProcessorValueTreeState::ParameterLayout;
using ValueText = std::function<juce::String (float value)>;

// Who reads a declared parameter when the effect's own settings do not.
struct ReadElsewhere
{
    const char* reader;
};

// The graph reads every effect's "enabled" switch; a type not built yet reads nothing. An effect that
// binds a value itself (a stereo pair, or an older class that binds by hand) says so with
// boundByEffect: the registry test still proves that it binds it.
inline constexpr ReadElsewhere readByGraph { "the effect graph" };
inline constexpr ReadElsewhere notBuiltYet { "nothing yet: the type is not built" };
inline constexpr ReadElsewhere boundByEffect { "the effect, by its own binding" };

// One parameter of an effect as the hidden layout creates it: identifier prefix + suffix (version
// hint 1), display name the effect's name, a space and the label.
struct ParameterDeclaration
{
    enum class Kind { number, choice, onOff };

    juce::String suffix;
    juce::String label;
    Kind kind;
    juce::NormalisableRange<float> range;
    float defaultValue;
    ValueText text;
    juce::String unit;
    juce::StringArray choices;
    const char* readElsewhere;   // null when the effect's settings read it
};

// One effect's parameters, declared once: the list builds the layout entries, and (through
// EffectParameters) the binding of each to its settings field. Creation order is layout order, which
// fixes every hidden parameter's index and the slot's host controls, so entries are only appended.
class EffectParameterList
{
public:
    explicit EffectParameterList (juce::String effectName) : namePrefix (effectName.isEmpty() ? effectName : effectName + " ") {}

    void addTo (ParameterCollection& parameters, const juce::String& prefix) const;
    void addTo (ParameterLayout& layout, const juce::String& prefix) const;
    const std::vector<ParameterDeclaration>& declarations() const noexcept { return entries; }

protected:
    void append (ParameterDeclaration declaration) { entries.push_back (std::move (declaration)); }

private:
    juce::String namePrefix;
    std::vector<ParameterDeclaration> entries;
};

// The declaration builder of an effect whose values feed the float fields of a plain settings
// record. Every entry names its field, or says who reads it instead (ReadElsewhere).
template <typename Settings>
class EffectParameters : public EffectParameterList
{
public:
    using Field = float Settings::*;
    // Finds a value that a member pointer cannot name, such as one inside an array of records.
    using Locate = float& (*) (Settings&) noexcept;

    // Where an entry's value lands in the settings.
    struct Target
    {
        Field field = nullptr;
        Locate locate = nullptr;

        explicit operator bool() const noexcept { return field != nullptr || locate != nullptr; }
        float& in (Settings& settings) const noexcept { return field != nullptr ? settings.*field : locate (settings); }
    };

    // The field an entry feeds, or who else reads it.
    struct Feeds
    {
        Feeds (Field f) : target { f, nullptr } {}
        Feeds (Locate l) : target { nullptr, l } {}
        Feeds (ReadElsewhere r) : elsewhere (r.reader) {}

        Target target;
        const char* elsewhere = nullptr;
    };

    explicit EffectParameters (juce::String effectName) : EffectParameterList (std::move (effectName)) {}

    EffectParameters& number (const juce::String& suffix, Feeds feeds, const juce::String& label,
                              juce::NormalisableRange<float> range, float defaultValue, ValueText text = {},
                              const juce::String& unit = {})
    {
        return add (feeds, { suffix, label, ParameterDeclaration::Kind::number, range, defaultValue, std::move (text), unit, {}, nullptr });
    }

    // A knob position: a float over 0 to 1 whose meaning lies in the effect's own mappings.
    EffectParameters& knob (const juce::String& suffix, Feeds feeds, const juce::String& label, float defaultValue,
                            ValueText text, float interval = 0.001f)
    {
        return number (suffix, feeds, label, { 0.0f, 1.0f, interval, 1.0f, false }, defaultValue, std::move (text));
    }

    // The field receives the item index.
    EffectParameters& choice (const juce::String& suffix, Feeds feeds, const juce::String& label,
                              const juce::StringArray& names, int defaultIndex)
    {
        return add (feeds, { suffix, label, ParameterDeclaration::Kind::choice, { 0.0f, 1.0f },
                             static_cast<float> (defaultIndex), {}, {}, names, nullptr });
    }

    // The field receives 0 or 1.
    EffectParameters& onOff (const juce::String& suffix, Feeds feeds, const juce::String& label, bool defaultOn)
    {
        return add (feeds, { suffix, label, ParameterDeclaration::Kind::onOff, { 0.0f, 1.0f, 1.0f },
                             defaultOn ? 1.0f : 0.0f, {}, {}, {}, nullptr });
    }

    // The "enabled" switch every effect ends with, labelled "On", on by default.
    EffectParameters& enabledSwitch() { return onOff ("enabled", readByGraph, "On", true); }

    // The targets in declaration order; empty where another reader takes the value.
    const std::vector<Target>& fields() const noexcept { return fieldOf; }

private:
    EffectParameters& add (Feeds feeds, ParameterDeclaration declaration)
    {
        // An entry neither fed into a field nor read elsewhere would be silently ignored.
        jassert (feeds.target || feeds.elsewhere != nullptr);
        declaration.readElsewhere = feeds.target ? nullptr : feeds.elsewhere;
        append (std::move (declaration));
        fieldOf.push_back (feeds.target);
        return *this;
    }

    std::vector<Target> fieldOf;
};

// The settings of a type that is not built yet: its parameters exist and are saved, nothing reads them.
struct NoSettings
{
};

// start, end, interval and skew; never symmetric.
inline juce::NormalisableRange<float> linearRange (float start, float end, float interval, float skew = 1.0f)
{
    return { start, end, interval, skew, false };
}

// 0 to 1 in steps of 0.001, the range of most amounts and mixes.
inline juce::NormalisableRange<float> unitRange() { return { 0.0f, 1.0f, 0.001f, 1.0f }; }

// Puts 1000 Hz at the middle of the travel of a 20 Hz to 20 kHz knob.
constexpr float kiloHertzCentreSkew = 0.22990455f;

// A knob clamped to its 0 to 1 travel.
inline float clampKnob (float knob) { return juce::jlimit (0.0f, 1.0f, knob); }

// An exponential knob law: base × ratio^knob, the knob held at 1 above its travel and the base
// itself for a negative knob.
inline float knobSweep (float knob, float base, float ratio)
{
    return knob < 0.0f ? base : base * std::pow (ratio, juce::jmin (knob, 1.0f));
}

// A choice item that stands for a length in beats; a bar counts as 4 beats whatever the host's
// time signature.
struct LengthChoice
{
    const char* name;
    double beats;
};

// The item texts of a choice taken from a table of rows with a `name` field, in table order.
template <typename Rows>
juce::StringArray namesOf (const Rows& rows)
{
    juce::StringArray names;
    for (const auto& row : rows)
        names.add (row.name);
    return names;
}

namespace valueText
{
    // The nearest integer, ties to even.
    inline juce::String nearest (float value) { return juce::String (juce::roundToInt (value)); }

    // The value with a fixed number of decimals; a value that rounds to zero reads without a sign.
    juce::String decimals (float value, int places);

    // The value with a fixed number of decimals (at least one) and a unit.
    ValueText fixed (int places, const juce::String& unit);

    // The nearest integer (ties to even) of value × scale, and a unit.
    ValueText rounded (float scale, const juce::String& unit);

    // A frequency from 1000 Hz on in kHz (kiloDecimals below 10 kHz, tenKiloDecimals from 10 kHz on);
    // below 1000 Hz with one decimal under oneDecimalBelow Hz, else as the nearest integer.
    juce::String hertz (float hz, int kiloDecimals, int tenKiloDecimals, float oneDecimalBelow = 0.0f);
} // namespace valueText
} // namespace tolvar
