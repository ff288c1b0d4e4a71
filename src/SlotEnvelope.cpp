#include "SlotEnvelope.h"

#include "ParameterIds.h"

namespace tolvar
{
namespace pid
{
    juce::String slotEnvPrefix (int slot, int envelope)
    {
        return "slot." + juce::String (slot) + ".env." + (envelope == 0 ? "a." : "b.");
    }
} // namespace pid

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Range = juce::NormalisableRange<float>;
    using TextFunction = std::function<juce::String (float, int)>;

    // Binds one envelope's identifier prefix and display-name prefix.
    struct EnvelopeNames
    {
        EnvelopeNames (int n, int e)
            : prefix (pid::slotEnvPrefix (n, e)),
              displayPrefix ("Slot " + juce::String (n + 1) + " Env " + (e == 0 ? "A" : "B") + " ")
        {
        }

        juce::ParameterID id (const char* name) const { return { prefix + name, 1 }; }
        juce::String name (const char* suffix) const { return displayPrefix + suffix; }

        juce::String prefix, displayPrefix;
    };

    juce::String decibelText (float value, int) { return juce::String (value, 1) + " dB"; }
    juce::String percentText (float value, int) { return juce::String (juce::roundToInt (value * 100.0f)) + " %"; }

    juce::String freeRateText (float value, int)
    {
        return juce::String (value, value < 1.0f ? 3 : 2) + " Hz";
    }

    juce::String timeText (float value, int)
    {
        if (value >= 1000.0f)
            return juce::String (value / 1000.0f, 2) + " s";
        return juce::String (value, value < 10.0f ? 2 : 1) + " ms";
    }

    // Below the start gives the start (so does a value that is not a number), above the end the end.
    float clampRate (float start, float end, float v) { return v > start ? std::min (v, end) : start; }

    // Equal steps of travel multiply the rate by equal factors. Values are clamped before the logarithm,
    // so a host's text of "0" or "-5" maps to the start instead of to no number.
    Range freeRateRange()
    {
        return Range (
            0.01f, 260.0f,
            [] (float start, float end, float p) { return start * std::pow (end / start, p); },
            [] (float start, float end, float v) { return std::log (clampRate (start, end, v) / start) / std::log (end / start); },
            clampRate);
    }

    void addFloat (Layout& layout, const EnvelopeNames& names, const char* id, const char* suffix,
                   Range range, float defaultValue, TextFunction text = nullptr, const char* label = "")
    {
        auto attributes = juce::AudioParameterFloatAttributes().withLabel (label);
        if (text != nullptr)
            attributes = attributes.withStringFromValueFunction (std::move (text));
        layout.add (std::make_unique<juce::AudioParameterFloat> (names.id (id), names.name (suffix), range,
                                                                 defaultValue, attributes));
    }

    void addChoice (Layout& layout, const EnvelopeNames& names, const char* id, const char* suffix,
                    const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (names.id (id), names.name (suffix), choices,
                                                                  defaultIndex));
    }

    // The pitch-quantisation scales, in the order their index is stored.
    const juce::StringArray& scaleNames()
    {
        static const juce::StringArray names { "Chromatic", "Major", "Minor", "Harmonic Minor", "Dorian",
                                               "Phrygian", "Lydian", "Mixolydian", "Locrian", "Major Pentatonic",
                                               "Minor Pentatonic", "Major 7th", "Minor 7th", "Diminished 7th",
                                               "Whole Tone" };
        return names;
    }

    const juce::StringArray& gridNames()
    {
        static const juce::StringArray names = [] {
            juce::StringArray result;
            for (auto steps : SlotEnvelope::gridDivisions)
                result.add (juce::String (steps));
            return result;
        }();
        return names;
    }
} // namespace

const juce::StringArray& SlotEnvelope::rateNames()
{
    static const juce::StringArray names {
        "128 bars", "64 bars", "32 bars", "16 bars", "8 bars", "6 bars", "4 bars", "3 bars", "2 bars", "1.5 bars",
        "1 bar", "15/16", "7/8", "3/4", "9/16", "1/2", "7/16", "3/8", "1/3", "5/16", "1/4", "3/16", "1/6", "1/8",
        "3/32", "1/12", "1/16", "3/64", "1/24", "1/32", "3/128", "1/48", "1/64", "3/256", "1/96", "1/128",
        "Free", "12 bars"
    };
    return names;
}

void SlotEnvelope::addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e)
{
    const EnvelopeNames names (n, e);
    addChoice (layout, names, "mode", "Mode", { "Draw", "Follow", "Trigger", "Random", "ADSR" }, 0);
    addChoice (layout, names, "polarity", "Polarity", { "Unipolar", "Bipolar", "Pitch" }, 0);
    addChoice (layout, names, "scale", "Scale", scaleNames(), 0);
    addChoice (layout, names, "rate", "Rate", rateNames(), 10);
    addChoice (layout, names, "grid", "Grid", gridNames(), 7);
    layout.add (std::make_unique<SnappedBool> (names.id ("gridSnap"), names.name ("Grid Snap"), true));
    addFloat (layout, names, "shuffle", "Shuffle", Range (0.0f, 1.0f, 0.001f, 1.0f), 0.0f);
    addFloat (layout, names, "freeRate", "Free Rate", freeRateRange(), 0.5f, freeRateText, "Hz");
    addFloat (layout, names, "attack", "Follow Atk", Range (0.05f, 2500.0f, 0.0f, 0.25f), 8.0f);
    addFloat (layout, names, "release", "Follow Rel", Range (0.05f, 1000.0f, 0.0f, 0.3f), 120.0f);
    addFloat (layout, names, "followGain", "Follow Gain", Range (-12.0f, 48.0f, 0.0f, 1.0f), 0.0f);
    addFloat (layout, names, "threshold", "Trigger Threshold", Range (-60.0f, 0.0f, 0.0f, 1.0f), -30.0f, decibelText);
    addFloat (layout, names, "smooth", "Random Smooth", Range (0.0f, 3.0f, 0.0f, 1.0f), 0.0f, percentText);
    addChoice (layout, names, "followLaw", "Follow Law", { "Amplitude", "Decibels", "Over threshold" }, 0);
}

void SlotEnvelope::addLaterParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e)
{
    const EnvelopeNames names (n, e);
    layout.add (std::make_unique<SnappedBool> (names.id ("freeRun"), names.name ("Free Run"), false));
    addFloat (layout, names, "followThreshold", "Follow Threshold", Range (-60.0f, 0.0f, 0.0f, 1.0f), -60.0f,
              decibelText);
    addFloat (layout, names, "adsrAttack", "ADSR Attack", Range (0.1f, 5000.0f, 0.0f, 0.2f), 1.0f, timeText);
    addFloat (layout, names, "adsrDecay", "ADSR Decay", Range (0.1f, 5000.0f, 0.0f, 0.2f), 100.0f, timeText);
    addFloat (layout, names, "adsrSustain", "ADSR Sustain", Range (0.0f, 1.0f, 0.0f, 1.0f), 1.0f, percentText);
    addFloat (layout, names, "adsrRelease", "ADSR Release", Range (0.1f, 5000.0f, 0.0f, 0.2f), 300.0f, timeText);
}
} // namespace tolvar
