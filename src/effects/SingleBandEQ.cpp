/*
 * Filters up to two channels through one state-variable section each and forms the shelf or bell
 * by weighting the input, band-pass and low-pass with m0, m1 and m2. process sets the ramp targets
 * and cuts the block at cell borders; updateCoefficients then moves the ramps and derives the
 * section and weights that both channels share. The shape has to be set before prepare or reset,
 * since both compute coefficients from it, and the constructor does so.
 */
#include "effects/SingleBandEQ.h"

#include "dsp/Biquad.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    constexpr int chunkLength = 32;
}

const EffectParameters<SingleBandEQ::Settings>& SingleBandEQ::parameters (Shape shape)
{
    static const auto make = [] (Shape s) {
        const auto isBell = s == Bell;
        EffectParameters<Settings> p (isBell ? "Bell" : (s == HighShelf ? "High Shelf" : "Low Shelf"));
        p.number ("freq", &Settings::freq, "Freq", linearRange (20.0f, 20000.0f, 0.01f, 0.3f), isBell ? 1000.0f : (s == HighShelf ? 5000.0f : 200.0f))
            .number ("gain", &Settings::gain, "Gain", linearRange (-40.0f, 40.0f, 0.01f), 0.0f);
        // The Q range depends on the shape. The shelves start at 0.707, the steepest slope without
        // overshoot.
        if (isBell)
            p.number ("q", &Settings::q, "Q", linearRange (0.05f, 10.0f, 0.001f, 0.4f), 1.0f);
        else
            p.number ("q", &Settings::q, "Q", linearRange (0.3f, 2.0f, 0.001f, 0.6f), 0.707f);
        return p.enabledSwitch();
    };
    // Each table is built once, on the first call, and shared by all bands of that shape.
    static const auto lowShelf = make (LowShelf);
    static const auto bell = make (Bell);
    static const auto highShelf = make (HighShelf);
    return shape == Bell ? bell : (shape == HighShelf ? highShelf : lowShelf);
}

SingleBandEQ::SingleBandEQ (ModulationEngine& modulation, const juce::String& prefix, Shape shapeToUse)
    : CoreEffect (modulation, prefix, parameters (shapeToUse))
{
    core.setShape (shapeToUse);
}

void SingleBandEQCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    const int length = static_cast<int> (std::floor (0.003 * sampleRate));
    frequency.setRampLength (length);
    gain.setRampLength (length);
    q.setRampLength (length);
    reset (settings);
}

void SingleBandEQCore::reset (const Settings& settings) noexcept
{
    frequency.setCurrentAndTarget (settings.freq);
    gain.setCurrentAndTarget (settings.gain);
    q.setCurrentAndTarget (settings.q);
    // Zero samples leave the ramps on the values just set. The coefficients must be computed here,
    // because process skips them while no ramp moves.
    updateCoefficients (0);
    state = {};
    cells.reset();
}

void SingleBandEQCore::updateCoefficients (int numSamples) noexcept
{
    const double f = frequency.skip (numSamples);
    const double gainDb = gain.skip (numSamples);
    // The floor keeps 1 / Q finite, at most 20.
    const double qValueNow = std::fmax (static_cast<double> (q.skip (numSamples)), 0.05);

    // The square root of the linear gain: +12 dB gives about 1.995, whose square is 3.98. At 0 dB
    // it is 1, which leaves w0 at 1 and the other weights at 0 in every shape.
    const double a = dsp::cookbook::amplitude (gainDb);
    double g = dsp::SvfCoefficients::prewarp (f, sampleRate);
    double k = 1.0 / qValueNow;
    double w0 = 1.0, w1 = 0.0, w2 = 0.0;
    switch (shape)
    {
        case LowShelf:
            // Moves the corner so that the set frequency sits at half the gain in dB; the high
            // shelf does the same in the other direction.
            g /= std::sqrt (a);
            w1 = k * (a - 1.0);
            // At 0 Hz the low-pass equals the input, so 1 + (a * a - 1) gives the full shelf gain
            // there.
            w2 = a * a - 1.0;
            break;
        case Bell:
            // With the amplitude in the damping, a cut is the exact mirror of a boost by the same
            // dB.
            k = 1.0 / (qValueNow * a);
            w1 = k * (a * a - 1.0);
            break;
        case HighShelf:
            g *= std::sqrt (a);
            w0 = a * a;
            w1 = k * (1.0 - a) * a;
            w2 = 1.0 - a * a;
            break;
        default:
            break;
    }
    section = dsp::SvfCoefficients::fromPrewarped (g, k);
    m0 = static_cast<float> (w0);
    m1 = static_cast<float> (w1);
    m2 = static_cast<float> (w2);
}

void SingleBandEQCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    frequency.setTarget (std::fmax (settings.freq, 20.0f));
    gain.setTarget (settings.gain);
    q.setTarget (settings.q);

    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    // The coefficients move once per cell, wherever the calls begin.
    for (int start = 0, length = 0; start < numSamples; start += length)
    {
        length = std::min (cells.untilNextCell(), numSamples - start);
        const int skipped = cells.advance (length);
        // Settled ramps skip the work and keep the coefficients. This stands outside the channel
        // loop, so both channels get the same values and the ramps move once.
        if (skipped > 0 && (frequency.isSmoothing() || gain.isSmoothing() || q.isSmoothing()))
            updateCoefficients (skipped);

        for (int c = 0; c < numChannels; ++c)
        {
            auto& s = state[static_cast<size_t> (c)];
            float* samples = buffer.getWritePointer (c, start);
            for (int i = 0; i < length; ++i)
            {
                const float x = samples[i];
                const auto out = s.tick (section, x);
                // The untouched input is part of the mix, hence the copy in x before the buffer is
                // overwritten.
                samples[i] = m0 * x + m1 * out.bandPass + m2 * out.lowPass;
            }
        }
    }
}
} // namespace tolvar
