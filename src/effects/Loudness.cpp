/*
 * Runs the buffer through the master compressor and then, in the multiband modes, through four
 * biquads per channel whose gains are interpolated from tables of tilt and focus. The filters of
 * both channels point at one set of coefficient objects, which a redesign overwrites in place, so
 * a new curve reaches both channels at once. prepare has to run before the first block, since it
 * ties the filters to those objects and sets the sample rate the design works from.
 */
#include "effects/Loudness.h"

#include "MasterSection.h"
#include "dsp/Biquad.h"
#include "dsp/Conversions.h"
#include "dsp/IirChannel.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Rows for 0, 25, 50, 75 and 100 % of a control; columns: 150 Hz shelf, 400 Hz peak, 2.5 kHz peak,
    // 8 kHz shelf, in dB.
    using BandTable = std::array<std::array<float, 4>, 5>;

    constexpr BandTable multibandTilt { { { 0.0f, 0.0f, 0.0f, 0.0f },
                                          { -3.47f, 0.18f, 1.95f, 4.19f },
                                          { -6.2f, 0.29f, 4.56f, 8.9f },
                                          { -8.17f, 0.43f, 7.71f, 14.25f },
                                          { -9.39f, 0.57f, 11.25f, 20.12f } } };
    // Not proportional to the control: the 150 Hz cut is deepest at 50 % and eases off again,
    // while 400 Hz turns from a cut into a boost. A single scaled row could not give this.
    constexpr BandTable overkillTilt { { { 0.0f, 0.0f, 0.0f, 0.0f },
                                         { -3.43f, -1.41f, 1.23f, 3.0f },
                                         { -5.52f, -0.73f, 3.77f, 6.95f },
                                         { -5.04f, 1.73f, 7.01f, 11.45f },
                                         { -2.86f, 5.33f, 10.63f, 16.73f } } };
    constexpr BandTable multibandFocus { { { 0.0f, 0.0f, 0.0f, 0.0f },
                                           { -0.02f, 0.65f, -0.02f, 0.0f },
                                           { -0.08f, 3.31f, -0.09f, 0.0f },
                                           { -0.17f, 6.32f, -0.18f, 0.0f },
                                           { -0.24f, 8.42f, -0.25f, 0.0f } } };
    constexpr BandTable overkillFocus { { { 0.0f, 0.0f, 0.0f, 0.0f },
                                          { -0.01f, 0.55f, 2.09f, -0.07f },
                                          { -0.24f, 0.71f, 3.89f, -0.14f },
                                          { -0.46f, 0.89f, 5.18f, -0.19f },
                                          { -1.33f, 1.13f, 5.78f, -0.21f } } };

    // Interpolates linearly between the two rows around the fraction, which must lie in 0..1. At
    // 0.6, x is 2.4, so row 2 and f = 0.4; the first multiband tilt column then gives -6.2 +
    // (-8.17 + 6.2) * 0.4 = -6.99 dB.
    std::array<float, 4> gainsAt (const BandTable& table, float fraction) noexcept
    {
        const float x = 4.0f * fraction;
        // Stopping at row 3 keeps row + 1 inside the table; a fraction of 1 gives f = 1 and so
        // exactly the last row.
        const int row = dsp::clampedIndex (x, 0, 3);
        const float f = x - static_cast<float> (row);
        std::array<float, 4> gains {};
        for (size_t b = 0; b < gains.size(); ++b)
        {
            const float from = table[static_cast<size_t> (row)][b];
            gains[b] = from + (table[static_cast<size_t> (row + 1)][b] - from) * f;
        }
        return gains;
    }

    // The tables and the filter chain order the bands differently, so design pairs them by these
    // names and not by a common index.
    enum Column { lowShelfColumn, lowPeakColumn, highPeakColumn, highShelfColumn };
    enum Band { lowShelfBand, highShelfBand, lowPeakBand, highPeakBand };
} // namespace

LoudnessCore::LoudnessCore()
{
    for (auto& band : bands)
        band = new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
    compressor.voicing = true;
}

void LoudnessCore::prepare (double newSampleRate, int maximumBlockSize)
{
    compressor.prepare (newSampleRate, std::max (maximumBlockSize, 8192));
    sampleRate = newSampleRate;
    // Starts from flat filters at the new rate, so sampleRate has to be set before this.
    design (-1, 0.0f, 0.0f);
    for (auto& channel : filters)
        for (size_t b = 0; b < channel.size(); ++b)
        {
            channel[b].coefficients = bands[b];
            channel[b].reset();
        }
    // Matches no multiband mode, so the first block that needs the equaliser designs it afresh.
    designedMode = -1;

    // The graph reads the latency right after prepare, so a request made before it must already hold.
    latencyIndex = lowLatencyRequest.load() ? 1 : 0;
}

void LoudnessCore::reset() noexcept
{
    compressor.reset();
}

// Writes the four bands' coefficients for a mode and for tilt and focus in 0..1. A mode below
// Multiband leaves the gains at 0 dB, which makes each band flat.
void LoudnessCore::design (int mode, float tilt, float focus) noexcept
{
    std::array<float, 4> gainDb {};
    if (mode >= MasterSection::Multiband)
    {
        // Every mode above Multiband takes the overkill tables.
        const bool overkill = mode > MasterSection::Multiband;
        const auto tilted = gainsAt (overkill ? overkillTilt : multibandTilt, tilt);
        const auto focused = gainsAt (overkill ? overkillFocus : multibandFocus, focus);
        // Adding decibels multiplies the two curves: full tilt and focus in Multiband give 0.57 +
        // 8.42 = 8.99 dB at 400 Hz.
        for (size_t b = 0; b < gainDb.size(); ++b)
            gainDb[b] = tilted[b] + focused[b];
    }

    const auto sr = static_cast<float> (sampleRate);
    const auto omega = [sr] (float hz) { return juce::MathConstants<float>::twoPi * hz / sr; };
    // The cookbook formulas take the square root of the linear gain, so +6 dB (about 2) becomes
    // about 1.41. The floor keeps the result above zero.
    const auto amplitude = [] (float db) { return std::sqrt (std::max (dsp::dbToGain (db), 1.0e-15f)); };

    // The last argument is the cookbook's alpha, sin (w) / (2 Q): dividing by 1.2 means a Q of 0.6
    // for the shelves, dividing by 2 a Q of 1 for the peaks.
    const float wLow = omega (150.0f), wHigh = omega (8000.0f), wPeakLow = omega (400.0f), wPeakHigh = omega (2500.0f);
    *bands[lowShelfBand] = dsp::cookbook::lowShelf (wLow, amplitude (gainDb[lowShelfColumn]), std::sin (wLow) / 1.2f);
    *bands[highShelfBand] = dsp::cookbook::highShelf (wHigh, amplitude (gainDb[highShelfColumn]), std::sin (wHigh) / 1.2f);
    *bands[lowPeakBand] = dsp::cookbook::peak (wPeakLow, amplitude (gainDb[lowPeakColumn]), std::sin (wPeakLow) / 2.0f);
    *bands[highPeakBand] = dsp::cookbook::peak (wPeakHigh, amplitude (gainDb[highPeakColumn]), std::sin (wPeakHigh) / 2.0f);
}

void LoudnessCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int requested = lowLatencyRequest.load() ? 1 : 0;
    // The compressor starts afresh on a change, so no state built up at one latency is carried
    // into the other.
    if (requested != latencyIndex)
    {
        latencyIndex = requested;
        compressor.reset();
    }

    const int mode = dsp::choiceIndex (settings.mode, MasterSection::numCompModes);
    compressor.process (buffer, latencyIndex, static_cast<MasterSection::CompMode> (mode),
                        std::clamp (settings.amount * 0.01f, 0.0f, 1.0f));
    if (mode < MasterSection::Multiband)
        return;

    const float tilt = std::clamp (settings.tilt * 0.01f, 0.0f, 1.0f);
    const float focus = std::clamp (settings.focus * 0.01f, 0.0f, 1.0f);
    // Row 0 of each table is all zeros, so with both controls at zero the filters would be flat
    // and can be skipped.
    if (! (tilt > 0.0f) && ! (focus > 0.0f))
        return;

    // Compares with the values last designed, not with the previous block's, so a slow drift still
    // adds up to a redesign. The tolerance is 0.01 % of the control's travel.
    if (mode != designedMode || std::abs (tilt - designedTilt) > 0.0001f || std::abs (focus - designedFocus) > 0.0001f)
    {
        design (mode, tilt, focus);
        designedMode = mode;
        designedTilt = tilt;
        designedFocus = focus;
    }

    // Only two channels have filter memories; any further channel skips the equaliser.
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c)
        for (auto& filter : filters[static_cast<size_t> (c)])
            dsp::filterChannel (filter, buffer, c);
}

LoudnessEffect::LoudnessEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

const EffectParameters<LoudnessEffect::Settings>& LoudnessEffect::parameters()
{
    // The settings stay in percent up to process, which scales them to 0..1.
    const auto percent = linearRange (0.0f, 100.0f, 0.01f);
    const auto percentText = valueText::rounded (1.0f, "%");
    static const auto declared = EffectParameters<Settings> ("Loudness")
        .choice ("mode", &Settings::mode, "Mode", MasterSection::compModeNames(), MasterSection::Squash)
        .number ("amount", &Settings::amount, "Amount", percent, 25.0f, percentText)
        .enabledSwitch()
        .number ("tilt", &Settings::tilt, "Tilt", percent, 0.0f, percentText)
        .number ("focus", &Settings::focus, "Focus", percent, 0.0f, percentText);
    return declared;
}
} // namespace tolvar
