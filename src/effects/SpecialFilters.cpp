/*
 * Three stereo filters built on state-variable sections: a notch, a pair of peaks or a band, and a
 * vowel filter. Each process call advances its cell clock once, moves the ramps by the count it
 * returns, computes the coefficients and then holds them for the whole call. The channels have
 * their own section states and their own frequency or vowel ramps, while depth, spacing and shift
 * are shared. prepare sets the rate and the ramp lengths, then hands over to reset, which clears
 * the states and puts the ramps on the settings without a glide.
 */
#include "effects/SpecialFilters.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using dsp::SvfCoefficients;
    using dsp::SvfState;

    // The ramps and section states exist for two channels; further channels in a buffer pass
    // through untouched.
    constexpr int channelLimit = 2;

    // A glide of 30 ms, 1440 samples at 48 kHz.
    int rampSamples (double sampleRate) noexcept { return static_cast<int> (std::floor (0.03 * sampleRate)); }

    float clampFrequency (float f) noexcept { return juce::jlimit (20.0f, 20000.0f, f); }

    // Damping of a section with the Q floor of 0.05.
    double dampingFor (double q) noexcept { return 1.0 / std::fmax (q, 0.05); }

    // Gives the shared ramp and both channel ramps the same length, so all the values of a filter
    // arrive together when their targets change at once.
    template <typename Pair>
    void setRampLengths (double sampleRate, dsp::LinearRamp& single, Pair& pair) noexcept
    {
        single.setRampLength (rampSamples (sampleRate));
        for (auto& ramp : pair)
            ramp.setRampLength (rampSamples (sampleRate));
    }

    void clearSections (std::array<std::array<SvfState, 4>, 2>& sections) noexcept
    {
        for (auto& channel : sections)
            channel.fill ({});
    }

    // Q at resonance 0, 0.25, 0.5, 0.75 and 1; bandEdgeQ interpolates between neighbours.
    constexpr float bandQ[5] = { 0.707f, 1.93f, 3.96f, 7.94f, 15.8f };

    struct Vowel
    {
        // Three formants for one vowel: centre in Hz, level in dB and width in Hz. The row order
        // is the vowel position 0 .. 4.
        float frequencies[3], levelsDb[3], bandwidths[3];
    };
    constexpr Vowel vowels[5] = {
        { { 800, 1150, 2900 }, { 0, -6, -32 }, { 80, 90, 120 } },    // a
        { { 400, 1600, 2700 }, { 0, -24, -30 }, { 60, 80, 120 } },   // e
        { { 250, 1750, 2600 }, { 0, -30, -16 }, { 60, 90, 100 } },   // i
        { { 400, 750, 2400 }, { 0, -11, -21 }, { 40, 80, 100 } },    // o
        { { 350, 600, 2400 }, { 0, -20, -32 }, { 40, 80, 100 } },    // u
    };

    // Formants in Hz at half steps of the vowel position: row 0 is position 0 and row 8 is
    // position 4. Neighbouring rows are interpolated, so the order of the rows is the path of the
    // sweep.
    constexpr float fourFormantTable[9][4] = {
        { 281, 1799, 2921, 3583 }, { 360, 2238, 2883, 3463 }, { 680, 1465, 2443, 3422 },
        { 598, 1005, 2522, 3343 }, { 398, 703, 2420, 2962 },  { 290, 683, 2320, 3152 },
        { 299, 1682, 2341, 3164 }, { 281, 1860, 2722, 3164 }, { 360, 1541, 2341, 3401 },
    };
    // Peak level of the FourB formants in dB at each quarter of the resonance range.
    constexpr float fourBoostDb[5] = { 0.0f, 6.5f, 12.5f, 16.5f, 21.0f };
    // Q of the four formants at resonance 0.5, the first row for FourA and the second for FourB.
    constexpr float fourBaseQ[2][4] = { { 5.0f, 16.0f, 45.0f, 80.0f }, { 3.7f, 7.9f, 12.0f, 20.0f } };

    // Geometric interpolation between two frequencies.
    float towards (float from, float to, float t) noexcept { return from * std::pow (to / from, t); }

    // Rounds to the nearest whole style, and in the default rounding mode a half goes to the even
    // one: 0.5 gives Sung, 1.5 gives FourB. Values other than 1 and 2 after rounding fall back to
    // Sung.
    FormantFilterCore::Style styleOf (const FormantFilterCore::Settings& settings) noexcept
    {
        const float rounded = std::nearbyint (settings.style);
        return rounded == 1.0f ? FormantFilterCore::FourA : (rounded == 2.0f ? FormantFilterCore::FourB : FormantFilterCore::Sung);
    }

    // One ramp serves both kinds of shift, so the unit of its value depends on the style:
    // semitones for Sung, Hz for the other two. Readers of the ramp must branch on the same style.
    float shiftTarget (const FormantFilterCore::Settings& settings, FormantFilterCore::Style style) noexcept
    {
        return style == FormantFilterCore::Sung ? juce::jlimit (-12.0f, 12.0f, settings.shift)
                                                : juce::jlimit (-500.0f, 500.0f, settings.shiftHz);
    }
} // namespace

const EffectParameters<NotchFilter::Settings>& NotchFilter::parameters()
{
    // The frequency is a stereo pair the effect binds itself.
    static const auto declared = EffectParameters<Settings> ("Notch")
        .number ("freq", boundByEffect, "Frequency", linearRange (20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew), 1000.0f)
        .number ("width", &Settings::width, "Width", linearRange (0.05f, 4.0f, 0.001f, 0.5f), 1.0f)
        .number ("depth", &Settings::depth, "Depth", linearRange (0.0f, 1.0f, 0.001f), 1.0f)
        .enabledSwitch();
    return declared;
}

// freq is bound here as the common value, while the constructor also names it as the stereo pair.
// process needs both, to tell how far each channel lies from the common frequency.
const EffectParameters<DualFilter::Settings>& DualFilter::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Dual Filter")
        .number ("freq", &Settings::freq, "Frequency", linearRange (20.0f, 20000.0f, 0.01f, kiloHertzCentreSkew), 1000.0f)
        .number ("spacing", &Settings::spacing, "Spacing", linearRange (0.0f, 5.0f, 0.001f), 1.5f)
        .number ("resonance", &Settings::resonance, "Resonance", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .enabledSwitch()
        .choice ("style", &Settings::style, "Style", { "Two Peaks", "Band" }, 0)
        .choice ("slope", &Settings::slope, "Slope", { "12 dB/oct", "24 dB/oct" }, 0);
    return declared;
}

// The order of the style names must match the numbers that styleOf tests, and each style reads
// just one of the two shift values.
const EffectParameters<FormantFilter::Settings>& FormantFilter::parameters()
{
    // The vowel is a stereo pair the effect binds itself.
    static const auto declared = EffectParameters<Settings> ("Formant")
        .number ("vowel", boundByEffect, "Vowel", linearRange (0.0f, 4.0f, 0.001f), 0.0f)
        .number ("shift", &Settings::shift, "Shift", linearRange (-12.0f, 12.0f, 0.01f), 0.0f)
        .number ("resonance", &Settings::resonance, "Resonance", linearRange (0.0f, 1.0f, 0.001f), 0.5f)
        .choice ("style", &Settings::style, "Style", { "Sung", "Four A", "Four B" }, 0)
        .number ("shiftHz", &Settings::shiftHz, "Shift Hz", linearRange (-500.0f, 500.0f, 0.1f), 0.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar

namespace tolvar
{
//==============================================================================
NotchFilter::NotchFilter (ModulationEngine& modulation, const juce::String& prefix)
    : StereoPairEffect (modulation, prefix, parameters(), "freq", 1000.0f)
{
}

void NotchFilterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    setRampLengths (sampleRate, depth, frequency);
    reset (settings);
}

void NotchFilterCore::reset (const Settings& settings) noexcept
{
    for (auto& channel : sections)
        channel.fill ({});
    for (size_t c = 0; c < static_cast<size_t> (channelLimit); ++c)
        frequency[c].setCurrentAndTarget (clampFrequency (settings.freq[c]));
    depth.setCurrentAndTarget (settings.depth);
    cells.reset();
}

void NotchFilterCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    // Called once for the whole block. The count serves every ramp below, so both channels glide
    // in step; a call per channel would run the clock too fast.
    const int skipped = cells.advance (numSamples);
    depth.setTarget (juce::jlimit (0.0f, 1.0f, settings.depth));
    const float d = depth.skip (skipped);

    // The lower limit keeps b above 1, so the division for Q cannot meet zero.
    const double w = juce::jlimit (0.05, 4.0, static_cast<double> (settings.width));
    const double b = std::pow (2.0, w);
    // Turns a width in octaves into damping: width 1 gives a Q of about 2.2 and a damping of about
    // 0.455. The factor 1.554 is sqrt (1 + sqrt (2)), which narrows each stage so that at full
    // depth the two in series are 3 dB down at the edges, well below half the sample rate.
    const double k = dampingFor (1.554 * std::sqrt (b) / (b - 1.0));
    // The band-pass peaks at 1 / k, so the product with k removes exactly the share d at the
    // centre. Depth 1 gives a full null; depth 0.5 leaves half after one stage and a quarter after
    // both.
    const float cut = d * static_cast<float> (k);

    const int numChannels = std::min (buffer.getNumChannels(), channelLimit);
    for (int c = 0; c < numChannels; ++c)
    {
        auto& ramp = frequency[static_cast<size_t> (c)];
        ramp.setTarget (clampFrequency (settings.freq[static_cast<size_t> (c)]));
        const auto coefficients = SvfCoefficients::at (ramp.skip (skipped), k, sampleRate);
        auto& [first, second] = sections[static_cast<size_t> (c)];
        float* samples = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const float y = x - cut * first.tick (coefficients, x).bandPass;
            // The second stage filters the output of the first, which deepens the notch for
            // partial depths and steepens its sides.
            samples[i] = y - cut * second.tick (coefficients, y).bandPass;
        }
    }
}

//==============================================================================
DualFilter::DualFilter (ModulationEngine& modulation, const juce::String& prefix)
    : StereoPairEffect (modulation, prefix, parameters(), "freq", 1000.0f)
{
}

double DualFilterCore::bandEdgeQ (double resonance, bool steep) noexcept
{
    const double u = 4.0 * juce::jlimit (0.0, 1.0, resonance);
    // Held at 3 so that j + 1 stays inside the table; resonance 1 then has a fraction of 1 and
    // reaches the last entry.
    const int j = dsp::clampedIndex (u, 0, 3);
    const double q = bandQ[j] * std::pow (static_cast<double> (bandQ[j + 1]) / bandQ[j], u - j);
    // Two stages in series multiply their peaks, so each gets a lower Q: 3.96 becomes about 1.89,
    // while 0.707 stays as it is.
    return steep ? 0.707 * std::pow (q / 0.707, 0.57) : q;
}

void DualFilterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    setRampLengths (sampleRate, spacing, frequency);
    reset (settings);
}

void DualFilterCore::reset (const Settings& settings) noexcept
{
    clearSections (sections);
    for (size_t c = 0; c < static_cast<size_t> (channelLimit); ++c)
        frequency[c].setCurrentAndTarget (clampFrequency (settings.pair[c]));
    spacing.setCurrentAndTarget (settings.spacing);
    cells.reset();
}

void DualFilterCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const int skipped = cells.advance (numSamples);
    spacing.setTarget (juce::jlimit (0.0f, 5.0f, settings.spacing));
    const double m = spacing.skip (skipped);
    const double resonance = settings.resonance;
    const bool band = dsp::isOn (settings.style);
    const bool steep = dsp::isOn (settings.slope);
    const double sr = sampleRate;

    const int numChannels = std::min (buffer.getNumChannels(), channelLimit);
    for (int c = 0; c < numChannels; ++c)
    {
        auto& ramp = frequency[static_cast<size_t> (c)];
        const float pairValue = clampFrequency (settings.pair[static_cast<size_t> (c)]);
        ramp.setTarget (pairValue);
        const double f = ramp.skip (skipped);
        // The four sections are shared out by style: the two peaks use 0 and 1, while the band
        // uses 0 and 1 for its high-pass and 2 and 3 for its low-pass.
        auto& s = sections[static_cast<size_t> (c)];
        float* samples = buffer.getWritePointer (c);

        if (! band)
        {
            // Resonance 0, 0.5 and 1 give a Q of 1, 5 and 25; negative values are held at 1.
            const double q = resonance < 0.0 ? 1.0 : std::pow (25.0, std::fmin (resonance, 1.0));
            const double k = dampingFor (q);
            // The spacing is the full distance between the peaks in octaves, half to each side: at
            // 1000 Hz and 1.5 they sit near 595 and 1682 Hz.
            const auto low = SvfCoefficients::at (f * std::pow (2.0, -m / 2.0), k, sr);
            const auto high = SvfCoefficients::at (f * std::pow (2.0, m / 2.0), k, sr);
            // Coinciding peaks would sum to twice the gain; apart, each keeps its own.
            const float scale = static_cast<float> (k / (1.0 + 1.0 / (1.0 + (m * q) * (m * q))));
            // The damping in the scale offsets the band-pass peak of 1 / k. At Q 5 and spacing 0
            // the scale is 0.1, and two peaks of 5 add up to 1; at spacing 1.5 it is about 0.197,
            // close to the full 0.2 for a lone peak.
            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];
                samples[i] = scale * (s[0].tick (low, x).bandPass + s[1].tick (high, x).bandPass);
            }
            continue;
        }

        const double q = bandEdgeQ (resonance, steep);

        // The edges slide with the frequency: the band lies below it at 20 Hz and above it at 20 kHz.
        const double ratio = pairValue / clampFrequency (settings.freq);
        // Takes the channel's offset out of the gliding value, so the slide below follows the
        // common frequency; the offset returns as a factor of the edges. With a pair value of 1200
        // Hz and a common 1000 Hz the ratio is 1.2, and a settled ramp gives a centre of 1000.
        const double centre = f / ratio;
        // 9.965784 is log2 (1000), the octaves from 20 Hz to 20 kHz, so the extra stretch grows
        // from nothing to 2 * m octaves. At centre 1000, spacing 1.5 and ratio 1 the upper edge is
        // about 3247 Hz and the lower about 406 Hz.
        double upper = centre < 20.0 ? 20.0 * ratio
                                     : 20.0 * ratio * std::pow (2.0, std::log2 (std::fmin (centre, 20000.0) / 20.0) * (1.0 + 2.0 * m / 9.965784));
        double lower = upper * std::pow (2.0, -2.0 * m);
        // Limited only after the lower edge was derived. At a centre of 20 kHz, spacing 1 and
        // ratio 1 the edges are 80 and 20 kHz; at a 48 kHz rate, limiting the upper one first
        // would pull the lower down to 5400 Hz.
        upper = juce::jlimit (10.0, 0.45 * sr, upper);
        lower = juce::jlimit (10.0, 0.45 * sr, lower);

        // Resonance is tamed near the ends of the range.
        const double upperTame = juce::jlimit (0.0, 1.0, std::fmax ((24.0 / upper) * (24.0 / upper), (upper / sr - 0.25) / 0.16));
        // Full taming at 24 Hz and below, a quarter at 48 Hz.
        const double lowerTame = std::fmin ((24.0 / lower) * (24.0 / lower), 1.0);
        // Slides the Q geometrically from its own value towards 0.707 as the taming rises from 0
        // to 1: a Q of 3.96 with a taming of 0.25 becomes about 2.57.
        const double lowerDamping = dampingFor (q * std::pow (0.707 / q, lowerTame));
        const auto highPass = SvfCoefficients::at (lower, lowerDamping, sr);
        const auto kLow = static_cast<float> (lowerDamping);
        const auto lowPass = SvfCoefficients::at (upper, dampingFor (q * std::pow (0.707 / q, upperTame)), sr);
        const int stages = steep ? 2 : 1;

        for (int i = 0; i < numSamples; ++i)
        {
            float y = samples[i];
            for (int stage = 0; stage < stages; ++stage)
            {
                const auto hp = s[static_cast<size_t> (stage)].tick (highPass, y);
                // The high-pass is what remains of the input without the damped band-pass and the
                // low-pass. kLow must be the damping the coefficients were made with, or the
                // remainder is no longer a high-pass.
                y = y - kLow * hp.bandPass - hp.lowPass;
            }
            // Starts at section 2, so the low-pass never shares a state with the high-pass stages.
            for (int stage = 0; stage < stages; ++stage)
                y = s[static_cast<size_t> (2 + stage)].tick (lowPass, y).lowPass;
            samples[i] = y;
        }
    }
}

//==============================================================================
FormantFilter::FormantFilter (ModulationEngine& modulation, const juce::String& prefix)
    : StereoPairEffect (modulation, prefix, parameters(), "vowel", 0.0f)
{
}

// Blends the two neighbouring vowels. Position 0.5 lies between the first two rows: the first
// formant is sqrt (800 * 400), about 566 Hz, with a width of 70 Hz, and the second has a level of
// -15 dB.
FormantFilterCore::Formants FormantFilterCore::formantsAt (float position) noexcept
{
    const float p = juce::jlimit (0.0f, 4.0f, position);
    // The index stops at 3, so position 4 reads row 4 as the upper neighbour with t = 1 and never
    // goes past the table.
    const int i = dsp::clampedIndex (p, 0, 3);
    const float t = p - static_cast<float> (i);
    const auto& from = vowels[i];
    const auto& to = vowels[i + 1];
    Formants result {};
    for (size_t n = 0; n < 3; ++n)
    {
        // Frequencies move by equal ratios, which sounds even, while levels move evenly in dB
        // before they become gains.
        result.frequencies[n] = towards (from.frequencies[n], to.frequencies[n], t);
        result.levels[n] = dsp::dbToGain (from.levelsDb[n] + t * (to.levelsDb[n] - from.levelsDb[n]));
        result.bandwidths[n] = from.bandwidths[n] + t * (to.bandwidths[n] - from.bandwidths[n]);
    }
    return result;
}

std::array<float, 4> FormantFilterCore::fourFormantsHz (float position) noexcept
{
    // Doubled because the table has a row for each half step. Position 0.75 gives x = 1.5, halfway
    // between rows 1 and 2, so the first formant is sqrt (360 * 680), about 495 Hz.
    const float x = 2.0f * juce::jlimit (0.0f, 4.0f, position);
    const int j = dsp::clampedIndex (x, 0, 7);
    std::array<float, 4> result {};
    for (size_t n = 0; n < 4; ++n)
        result[n] = towards (fourFormantTable[j][n], fourFormantTable[j + 1][n], x - static_cast<float> (j));
    return result;
}

// Gains for the dry signal and for the formant peaks. FourA drops the dry signal and lifts the
// formants by 1, 6 and 17 dB at resonance 0, 0.5 and 1. FourB keeps the dry signal and adds the
// formants on top.
FormantFilterCore::FourGains FormantFilterCore::fourGain (Style style, float resonance) noexcept
{
    const float rho = juce::jlimit (0.0f, 1.0f, resonance);
    if (style == FourA)
        return { 0.0f, dsp::unflooredDbToGain (12.0f * rho * rho + 4.0f * rho + 1.0f) };
    const float dry = dsp::unflooredDbToGain (-4.0f * rho * rho);
    const float u = 4.0f * rho;
    const int j = dsp::clampedIndex (u, 0, 3);
    const float boostDb = fourBoostDb[j] + (u - static_cast<float> (j)) * (fourBoostDb[j + 1] - fourBoostDb[j]);
    // The dry signal is still present at a formant's centre, so it is taken off the boost and the
    // sum reaches the intended level. At resonance 0.5 that is 4.217 - 0.891 = 3.326; at 0 nothing
    // is added and the input passes.
    return { dry, std::fmax (dsp::unflooredDbToGain (boostDb) - dry, 0.0f) };
}

std::array<double, 4> FormantFilterCore::fourQ (Style style, float resonance) noexcept
{
    const float rho = juce::jlimit (0.0f, 1.0f, resonance);
    // Two exponential halves that meet at 1: resonance 0 scales the base Q by 0.22, 0.5 leaves it
    // and 1 scales it by 2.5.
    const double scale = rho < 0.5f ? std::pow (0.22, 1.0 - 2.0 * rho) : std::pow (2.5, 2.0 * rho - 1.0);
    std::array<double, 4> q {};
    for (size_t n = 0; n < q.size(); ++n)
        q[n] = std::fmax (0.3, scale * fourBaseQ[style == FourA ? 0 : 1][n]);
    return q;
}

void FormantFilterCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    setRampLengths (sampleRate, shift, vowel);
    reset (settings);
}

void FormantFilterCore::reset (const Settings& settings) noexcept
{
    clearSections (sections);
    for (size_t c = 0; c < static_cast<size_t> (channelLimit); ++c)
        vowel[c].setCurrentAndTarget (juce::jlimit (0.0f, 4.0f, settings.vowel[c]));
    // The shift in the units of the style in use, so nothing glides after a reset.
    shift.setCurrentAndTarget (shiftTarget (settings, styleOf (settings)));
    cells.reset();
}

void FormantFilterCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int numSamples = buffer.getNumSamples();
    const auto style = styleOf (settings);
    const int skipped = cells.advance (numSamples);
    shift.setTarget (shiftTarget (settings, style));
    const double shiftNow = shift.skip (skipped);
    const float resonance = settings.resonance;
    const double sr = sampleRate;

    const int numChannels = std::min (buffer.getNumChannels(), channelLimit);
    for (int c = 0; c < numChannels; ++c)
    {
        auto& ramp = vowel[static_cast<size_t> (c)];
        ramp.setTarget (juce::jlimit (0.0f, 4.0f, settings.vowel[static_cast<size_t> (c)]));
        const float p = ramp.skip (skipped);
        auto& s = sections[static_cast<size_t> (c)];
        float* samples = buffer.getWritePointer (c);

        if (style == Sung)
        {
            // A shift by a ratio keeps the formants' relative distances; 12 semitones double each
            // one.
            const double ratio = std::pow (2.0, shiftNow / 12.0);
            // More resonance narrows the formants: the widths are scaled by about 2.99 at 0, 1.22
            // at 0.5 and 0.5 at 1.
            const double widen = 1.22 * std::pow (6.0, 0.5 - (resonance < 0.0f ? 0.0 : std::fmin (resonance, 1.0f)));
            const auto formants = formantsAt (p);
            std::array<SvfCoefficients, 3> coefficients;
            std::array<float, 3> weights {};
            for (size_t n = 0; n < 3; ++n)
            {
                // Taken from the unshifted frequency, so a shift keeps the Q and the width in Hz
                // moves with the formant. The first row gives 800 / (80 * 1.22), about 8.2, at
                // resonance 0.5.
                const double q = formants.frequencies[n] / (formants.bandwidths[n] * widen);
                const double k = q <= 0.05 ? 20.0 : 1.0 / q;
                coefficients[n] = SvfCoefficients::at (formants.frequencies[n] * ratio, k, sr);
                // The damping cancels the band-pass peak of 1 / k, so each formant peaks at twice
                // its level whatever its Q.
                weights[n] = static_cast<float> (2.0 * formants.levels[n] * k);
            }
            for (int i = 0; i < numSamples; ++i)
            {
                const float x = samples[i];
                float y = 0.0f;
                // The sections run side by side on the same input, and the dry signal is not part
                // of the sum.
                for (size_t n = 0; n < 3; ++n)
                    y += weights[n] * s[n].tick (coefficients[n], x).bandPass;
                samples[i] = y;
            }
            continue;
        }

        const float rho = juce::jlimit (0.0f, 1.0f, resonance);
        const auto gains = fourGain (style, rho);
        const auto q = fourQ (style, rho);
        const auto frequencies = fourFormantsHz (p);
        std::array<SvfCoefficients, 4> coefficients;
        std::array<float, 4> weights {};
        std::array<bool, 4> active {};
        for (size_t n = 0; n < 4; ++n)
        {
            // Here the shift is in Hz and moves all four formants by the same amount, unlike the
            // ratio of the Sung style.
            const double fn = frequencies[n] + shiftNow;
            // A shift of -500 takes a formant at 281 Hz to -219, which is no usable frequency.
            // Such a formant is left out of the sum and its section is not run.
            active[n] = fn > 30.0;
            const double k = 1.0 / q[n];
            // The cap keeps the centre below half the sample rate; with a top formant of 3583 +
            // 500 Hz it matters only at rates under about 9.1 kHz.
            coefficients[n] = SvfCoefficients::at (std::fmin (fn, 0.45 * sr), k, sr);
            // Scaling by the damping makes each peak reach the formant gain itself, which the
            // subtraction in fourGain relies on.
            weights[n] = static_cast<float> (gains.formant * k);
        }
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            float y = 0.0f;
            for (size_t n = 0; n < 4; ++n)
                if (active[n])
                    y += weights[n] * s[n].tick (coefficients[n], x).bandPass;
            samples[i] = x * gains.dry + y;
        }
    }
}
} // namespace tolvar
