/*
 * Filters audio through a low cut, a high cut and a three-section tone control driven by one knob.
 * design turns settings into coefficients without touching any state, so it can also serve callers
 * that only want the curve. process compares the settings with those last designed, redesigns only
 * on a change, and then runs the active sections in series and in place on up to two channels.
 * prepare has to come first, since it stores the sample rate and forces a fresh design.
 */
#include "effects/ToneEq.h"

#include "dsp/Conversions.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    juce::String frequencyText (float hz) { return valueText::hertz (hz, 1, 1); }

    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // Keeps corners below half the sample rate, where the filter formulas stop being valid: at
    // 44.1 kHz a 20 kHz corner becomes 19845 Hz.
    double limitedCorner (double hz, double sampleRate) noexcept { return std::min (hz, 0.45 * sampleRate); }

    double cutCorner (float hz, double sampleRate) noexcept
    {
        return hz < 10.0f ? 10.0 : limitedCorner (static_cast<double> (hz), sampleRate);
    }

    enum class Kind { lowShelf, highShelf, peak };

    // A tone section at a corner, gain in dB, with alpha = sin(w0) / q.
    dsp::BiquadCoefficients<float> toneSection (Kind kind, double hz, double gainDb, double q, double sampleRate) noexcept
    {
        const double w0 = twoPi * limitedCorner (hz, sampleRate) / sampleRate;
        const double a = dsp::cookbook::amplitude (gainDb);
        // q here is twice the usual Q, as the standard form is sin(w0) / (2Q); 1.0 therefore means
        // a Q of 0.5.
        const double alpha = std::sin (w0) / q;
        switch (kind)
        {
            case Kind::lowShelf: return dsp::biquad::normalised<float> (dsp::cookbook::lowShelf (w0, a, alpha));
            case Kind::highShelf: return dsp::biquad::normalised<float> (dsp::cookbook::highShelf (w0, a, alpha));
            case Kind::peak: break;
        }
        return dsp::biquad::normalised<float> (dsp::cookbook::peak (w0, a, alpha));
    }

    // Far outside every parameter range, so the first comparison after prepare always reports a
    // change.
    constexpr float unset = -1.0e9f;
    // These index the sections array. The tone sections must stay last, because process runs from
    // firstToneSection to the end.
    enum Section { lowCutSection, highCutSection, secondHighCutSection, firstToneSection };
} // namespace

ToneEqDesign ToneEqCore::design (double sampleRate, float toneDb, int mode, float lowHz, bool lowHard, float highHz,
                                 bool highHard) noexcept
{
    ToneEqDesign d;

    // The range's lower end, 20 Hz, counts as off, as does 20000 Hz for the high cut below.
    d.lowOn = lowHz > 20.5f;
    const double low = cutCorner (lowHz, sampleRate);
    if (lowHard)
    {
        // A resonant corner (Q 2.28).
        const double w0 = twoPi * low / sampleRate;
        d.lowCut = dsp::biquad::normalised<float> (dsp::cookbook::highPass (w0, std::sin (w0) / 4.56));
    }
    else
    {
        // A first-order high-pass with a gentle 6 dB per octave slope; the equal and opposite p
        // terms cancel at 0 Hz.
        const auto p = static_cast<float> (dsp::onePole::poleAt (low, sampleRate));
        d.lowCut = { p, -p, 0.0f, -p, 0.0f };
    }

    d.highOn = highHz < 19999.0f;
    d.highHard = highHard;
    const double high = cutCorner (highHz, sampleRate);
    if (highHard)
    {
        const double w0 = twoPi * high / sampleRate;
        // Dividing by the square root of 2 means a Q of 0.707, about -3 dB at the corner. process
        // runs this section twice, which makes -6 dB and 24 dB per octave.
        d.highCut = dsp::biquad::normalised<float> (dsp::cookbook::lowPass (w0, std::sin (w0) / 1.41421356));
    }
    else
    {
        const double p = dsp::onePole::poleAt (high, sampleRate);
        // The matching first-order low-pass: 1 - p scales the input so that 0 Hz passes at unity
        // gain.
        d.highCut = { static_cast<float> (1.0 - p), 0.0f, 0.0f, static_cast<float> (-p), 0.0f };
    }

    // A square law that keeps the sign: 12 dB gives 12, 6 gives 3.
    const double g = std::abs (static_cast<double> (toneDb)) * static_cast<double> (toneDb) / 12.0;
    // The square law makes small settings vanish: 0.1 dB gives 0.0008 and counts as off, 0.11
    // gives just over 0.001 and counts as on.
    d.toneOn = std::abs (g) > 0.001;
    if (mode == 0)
    {
        d.tone[0] = toneSection (Kind::lowShelf, 546.0, -g, 1.0, sampleRate);
        d.tone[1] = toneSection (Kind::highShelf, 1156.0, g, 1.02, sampleRate);
        // Tilt needs only the two shelves, which move in opposite directions. This peak has 0 dB
        // gain and passes the signal unchanged, so all three sections hold valid coefficients in
        // either mode.
        d.tone[2] = toneSection (Kind::peak, 811.0, 0.0, 0.96, sampleRate);
    }
    else
    {
        // Both shelves move against the peak: a tone of 12 gives -12 dB at the ends and +12.4 dB
        // in the middle, and a negative tone swaps the signs.
        d.tone[0] = toneSection (Kind::lowShelf, 102.0, -g, 0.96, sampleRate);
        d.tone[1] = toneSection (Kind::highShelf, 5942.0, -g, 0.94, sampleRate);
        d.tone[2] = toneSection (Kind::peak, 811.0, g * 12.4 / 12.0, 0.96, sampleRate);
    }
    return d;
}

void ToneEqCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The comparison in process does not include the sample rate, so a new rate takes effect only
    // through this invalidation.
    designedValues.fill (unset);
    reset();
}

// Clears the filter memory but keeps the coefficients, so no redesign follows.
void ToneEqCore::reset() noexcept
{
    for (auto& section : sections)
        section.clear();
}

void ToneEqCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const std::array<float, 6> values { settings.tone, settings.mode, settings.lowCut,
                                        settings.lowHard, settings.highCut, settings.highHard };
    bool changed = false;
    // Compares with the last designed values, not the last block's, so a slow drift still adds up
    // to a change. The negated form also treats NaN as changed.
    for (size_t i = 0; i < values.size(); ++i)
        changed = changed || ! (std::abs (values[i] - designedValues[i]) < 0.0001f);
    if (changed)
    {
        const auto d = design (sampleRate, settings.tone, settings.mode >= 0.5f ? 1 : 0, settings.lowCut,
                               dsp::isOn (settings.lowHard), settings.highCut, dsp::isOn (settings.highHard));
        designedValues = values;
        lowOn = d.lowOn;
        highOn = d.highOn;
        toneOn = d.toneOn;
        highHard = d.highHard;
        sections[lowCutSection].c = d.lowCut;
        sections[highCutSection].c = d.highCut;
        // The second section is used only when hard, so its coefficients are left alone otherwise.
        if (d.highHard)
            sections[secondHighCutSection].c = d.highCut;
        for (size_t t = 0; t < d.tone.size(); ++t)
            sections[firstToneSection + t].c = d.tone[t];
    }

    const int n = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        if (lowOn)
            sections[lowCutSection].run (c, data, n);
        if (highOn)
        {
            sections[highCutSection].run (c, data, n);
            if (highHard)
                sections[secondHighCutSection].run (c, data, n);
        }
        if (toneOn)
            for (size_t t = firstToneSection; t < sections.size(); ++t)
                sections[t].run (c, data, n);
    }
}

ToneEqEffect::ToneEqEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

const EffectParameters<ToneEqEffect::Settings>& ToneEqEffect::parameters()
{
    // The skew puts 632 Hz at the middle of the range.
    const auto frequency = linearRange (20.0f, 20000.0f, 0.1f, 0.19885139f);
    // Built once, on the first call. The choice order sets the mode value: Tilt is 0 and Mid is 1.
    static const auto declared = EffectParameters<Settings> ("Tone EQ")
        .number ("tone", &Settings::tone, "Tone", linearRange (-12.0f, 12.0f, 0.01f), 0.0f, valueText::fixed (2, ""), "dB")
        .choice ("mode", &Settings::mode, "Mode", { "Tilt", "Mid" }, 0)
        .number ("lowCut", &Settings::lowCut, "Low Cut", frequency, 20.0f, frequencyText)
        .onOff ("lowHard", &Settings::lowHard, "Low Hard", false)
        .number ("highCut", &Settings::highCut, "High Cut", frequency, 20000.0f, frequencyText)
        .onOff ("highHard", &Settings::highHard, "High Hard", false)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
