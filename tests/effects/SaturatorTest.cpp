#include "effects/Saturator.h"
#include "support/ParameterLayoutFixture.h"
#include "support/ReferenceSignals.h"
#include "support/SampleChecks.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (Saturator, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Sat);
    expectParameters ([&] (auto& layout) { Saturator::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("type", "Sat Type", "Tube|Tape|Hard Clip", 0),
        floatRow ("drive", "Sat Drive", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("tone", "Sat Tone", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Sat On", true),
    });
}

using Settings = SaturatorCore::Settings;

Settings with (float type, float drive, float tone)
{
    Settings s;
    s.type = type;
    s.drive = drive;
    s.tone = tone;
    return s;
}

// Runs a stereo (or mono) sine through a fresh saturator and returns the output.
juce::AudioBuffer<float> saturate (const Settings& settings, int channels, float amplitude, double frequency,
                                   double sampleRate = 48000.0, int length = 9600)
{
    SaturatorCore core;
    core.prepare (sampleRate, 512, settings);
    juce::AudioBuffer<float> buffer (channels, length);
    fillSine (buffer, frequency, sampleRate, amplitude);
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

TEST (Saturator, FiltersAreTheBilinearButterworthPair)
{
    // The textbook bilinear Butterworth low-pass and high-pass, against the coefficients in use.
    for (double sr : { 32000.0, 44100.0, 96000.0 })
        for (float f : { 18.0f, 1000.0f, 4241.0f, 15968.0f })
        {
            const double root2 = std::sqrt (2.0);
            const double n = 1.0 / std::tan (juce::MathConstants<double>::pi * f / sr);
            const double c = 1.0 / (1.0 + root2 * n + n * n);
            const double low[] = { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - root2 * n + n * n) };
            const double m = std::tan (juce::MathConstants<double>::pi * f / sr);
            const double d = 1.0 / (1.0 + root2 * m + m * m);
            const double high[] = { d, -2.0 * d, d, 1.0, 2.0 * d * (m * m - 1.0), d * (1.0 - root2 * m + m * m) };
            const auto lowPass = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sr, f);
            const auto highPass = juce::dsp::IIR::ArrayCoefficients<float>::makeHighPass (sr, f);
            for (size_t k = 0; k < 6; ++k)
            {
                EXPECT_NEAR (lowPass[k], low[k], 2.0e-6 * std::max (1.0, std::abs (low[k]))) << f << " Hz at " << sr;
                EXPECT_NEAR (highPass[k], high[k], 2.0e-6 * std::max (1.0, std::abs (high[k]))) << f << " Hz at " << sr;
            }
        }
}

TEST (Saturator, ToneFrequencyMapping)
{
    const std::tuple<float, double, float> cases[] = {
        { -1.0f, 48000.0, 1000.0f }, { -2.0f, 48000.0, 1000.0f }, { 0.0f, 48000.0, 4241.0f },
        { 1.0f, 48000.0, 17989.0f }, { 5.0f, 48000.0, 17989.0f }, { 1.0f, 32000.0, 15968.0f },
    };
    for (const auto& [tone, sr, expected] : cases)
        EXPECT_NEAR (SaturatorCore::toneFrequency (tone, sr), expected, 1.0f) << tone << " at " << sr;
}

TEST (Saturator, ToneLowPassIsThreeDecibelsDownAtItsCorner)
{
    // Drive -12 dB keeps a small sine in the curves' linear part; tone -1 puts the corner at 1 kHz.
    const auto out = saturate (with (0.0f, -12.0f, -1.0f), 2, 0.05f, 1000.0);
    EXPECT_NEAR (rmsDb (out, 0, 4800, 4800) - 20.0f * std::log10 (0.05f / std::sqrt (2.0f)), -3.01f, 0.1f);
}

TEST (Saturator, CurvesAndDrive)
{
    // A small sine passes almost unchanged at 0 dB; a driven full-scale hard clip is bound to 1/gain.
    const auto small = saturate (with (0.0f, 0.0f, 1.0f), 2, 0.1f, 500.0);
    EXPECT_NEAR (rmsDb (small, 0, 4800, 4800), 20.0f * std::log10 (0.1f / std::sqrt (2.0f)), 0.1f);

    const auto clipped = saturate (with (2.0f, 24.0f, 1.0f), 2, 1.0f, 200.0);
    const float bound = 1.0f / juce::Decibels::decibelsToGain (24.0f);
    EXPECT_NEAR (clipped.getMagnitude (0, 4800, 4800), bound, 0.25f * bound);

    // The type's fraction is dropped; below 0 is "Tube".
    const std::pair<float, float> sameCurve[] = { { 1.9f, 1.0f }, { -0.5f, 0.0f }, { 7.0f, 2.0f } };
    for (const auto& [value, curve] : sameCurve)
    {
        const auto a = saturate (with (value, 12.0f, 0.0f), 2, 0.8f, 300.0);
        const auto b = saturate (with (curve, 12.0f, 0.0f), 2, 0.8f, 300.0);
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << value;
    }
}

TEST (Saturator, DriveRampsInBlockSizedSteps)
{
    // Hard-clipping a very loud sine leaves a square of height 1/gain: its level shows each block's drive.
    SaturatorCore core;
    Settings settings = with (2.0f, 0.0f, 1.0f);
    core.prepare (48000.0, 512, settings);
    settings.drive = 24.0f;
    juce::AudioBuffer<float> buffer (2, 512 * 8);
    fillSine (buffer, 750.0, 48000.0, 100.0f);
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    const float finalDb = rmsDb (buffer, 0, 512 * 7 + 64, 448);
    const float drives[] = { 5.12f, 10.24f, 15.36f, 20.48f, 24.0f };
    for (int b = 0; b < 5; ++b)
        EXPECT_NEAR (rmsDb (buffer, 0, 512 * b + 64, 448) - finalDb, 24.0f - drives[b], 0.3f) << "block " << b;
}

TEST (Saturator, LatencyIsTheRoundedOversamplerLatency)
{
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 64, 2048 })
        {
            SaturatorCore core;
            core.prepare (sr, block, {});
            EXPECT_EQ (core.latencySamples(), 2) << sr << " / " << block;
        }
}

TEST (Saturator, MonoBufferIsTheLeftChannelOfAStereoOne)
{
    const auto stereo = saturate (with (0.0f, 18.0f, 0.3f), 2, 0.7f, 440.0);
    const auto mono = saturate (with (0.0f, 18.0f, 0.3f), 1, 0.7f, 440.0);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

// A host block that ends inside a cell changes no sample: chords, then silence in which the filters'
// and the oversampler's states die away through the threshold below which they are cleared, in
// blocks of one sample. In float the DC cut turns the smallest difference into its own rounding
// noise, some -62 dB under the signal at 96 kHz, so one state cleared at another sample is heard for
// as long as it plays.
TEST (Saturator, HostBlocksEndingInsideCellsChangeNoSample)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        const auto input = reference::pannedChords (rate, 0.2, 0.8);
        const auto saturated = [&] (const std::vector<int>& blocks) {
            SaturatorCore core;
            const auto settings = with (0.0f, 4.11f, 0.0f);
            core.prepare (rate, 2048, settings);
            auto buffer = input;
            processInCalls (buffer, cellCalls (blocks, buffer.getNumSamples()), [&] (auto& view) { core.process (view, settings); });
            return buffer;
        };
        EXPECT_EQ (findFirstDifference (saturated ({ 2048 }), saturated ({ 1 })), "") << rate;
    }
}
} // namespace
} // namespace tolvar
