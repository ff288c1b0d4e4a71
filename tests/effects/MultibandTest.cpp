/*
 * Checks the three-band compressor on two levels: its parameter table through a layout fixture,
 * and its sound by driving MultibandCore directly. A core is prepared with a rate, a block size
 * and settings, then given settings again with each process call, so a test can change them in
 * mid-stream. Most signal tests start from flat(), which compresses nothing, and alter only what
 * they measure. Results are read from the processed buffer, the crossovers or the attached
 * readouts.
 */
#include "effects/Multiband.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

// Shared by build and the lookups below, which find a parameter only under the prefix it was added
// with.
const auto prefix = pid::effectPrefix (8, pid::Multiband);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    MultibandCompressor::parameters().addTo (layout, prefix);
}

TEST (MultibandCompressor, ParametersInCreationOrder)
{
    // A skew is log(0.5) / log((centre - min) / (max - min)). For the low crossover, centred on
    // 200 Hz, that is log(0.5) / log(160 / 960) = 0.38685. The centre need not be the default: the
    // ratios centre on 4 but start at 3.
    expectParameters (build, prefix, {
        floatRow ("lowFreq", "Multiband Low Crossover", 40.0f, 1000.0f, 0.1f, 0.3868528f, 200.0f),
        floatRow ("highFreq", "Multiband High Crossover", 500.0f, 12000.0f, 0.1f, 0.3962653f, 2500.0f),
        floatRow ("lowThreshold", "Multiband Low Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("lowRatio", "Multiband Low Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("lowGain", "Multiband Low Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("midThreshold", "Multiband Mid Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("midRatio", "Multiband Mid Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("midGain", "Multiband Mid Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("highThreshold", "Multiband High Threshold", -60.0f, 0.0f, 0.1f, 1.0f, -18.0f),
        floatRow ("highRatio", "Multiband High Ratio", 1.0f, 20.0f, 0.1f, 0.37552127f, 3.0f),
        floatRow ("highGain", "Multiband High Gain", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("attack", "Multiband Attack", 0.1f, 100.0f, 0.1f, 0.29985148f, 10.0f),
        floatRow ("release", "Multiband Release", 10.0f, 1000.0f, 0.1f, 0.3543584f, 150.0f),
        floatRow ("output", "Multiband Output", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Multiband On", true),
    });
}

TEST (MultibandCompressor, SkewsCentreTheirNamedValues)
{
    ParameterLayoutFixture fixture (build);
    const std::pair<const char*, float> cases[] = {
        { "lowFreq", 200.0f }, { "highFreq", 2500.0f }, { "midRatio", 4.0f }, { "attack", 10.0f }, { "release", 150.0f },
    };
    // Halfway along the control has to land on the centre: 40 + 960 * 0.5^(1 / 0.38685) = 200 Hz.
    // The tolerance is one step of the parameter.
    for (const auto& [suffix, centre] : cases)
        EXPECT_NEAR (fixture.tree().getParameter (prefix + suffix)->convertFrom0to1 (0.5f), centre, 0.1f) << suffix;
}

using Settings = MultibandCore::Settings;

// Ratio 1 makes the thresholds irrelevant; everything else keeps the defaults of Settings.
Settings flat()
{
    Settings s;
    s.lowRatio = s.midRatio = s.highRatio = 1.0f;
    return s;
}

TEST (MultibandCompressor, UnitySettingsEqualTheDryAlignmentBitExactly)
{
    // Ratios 1, or thresholds the signal never comes near, and 0 dB gains: the wet path must equal
    // the aligned dry path sample for sample, so no mix of the two can comb.
    auto high = flat();
    high.lowThreshold = high.midThreshold = high.highThreshold = 0.0f;
    high.lowRatio = high.midRatio = high.highRatio = 20.0f;
    // The flat settings take full-level noise. The 20:1 settings take noise at 0.05, about -26 dB,
    // far below their 0 dB thresholds, so the gain computer runs but must give exactly 1.
    const std::pair<Settings, float> cases[] = { { flat(), 1.0f }, { high, 0.05f } };
    for (double sr : { 44100.0, 96000.0 })
        for (const auto& [settings, level] : cases)
        {
            MultibandCore core;
            core.prepare (sr, 256, settings);
            juce::AudioBuffer<float> wet (2, 4096);
            fillNoise (wet, level, 11);
            auto dry = wet;
            // Chunk by chunk, as the slot gate runs them; the crossovers move in mid-stream.
            auto moving = settings;
            for (int start = 0; start < 4096; start += 256)
            {
                // These buffers only refer to a stretch of wet and dry, so the core works in place
                // on the long buffers.
                juce::AudioBuffer<float> wetChunk (wet.getArrayOfWritePointers(), 2, start, 256);
                juce::AudioBuffer<float> dryChunk (dry.getArrayOfWritePointers(), 2, start, 256);
                core.process (wetChunk, moving);
                // alignDry is given no crossovers and relies on those the core holds, so it has to
                // follow process for the same chunk. By the last of the 16 chunks the low one has
                // been asked to move up 555 Hz and the high one down 765 Hz.
                core.alignDry (dryChunk, 256);
                moving.lowFreq += 37.0f;
                moving.highFreq -= 51.0f;
            }
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ (wet.getSample (c, i), dry.getSample (c, i)) << sr << " channel " << c << " at " << i;
        }
}

TEST (MultibandCompressor, CrossoversAreClamped)
{
    struct Case
    {
        double sampleRate;
        float low, high, expectedLow, expectedHigh;
    };
    // The low crossover is limited first, to 40 to 1000 Hz. The high one is then kept at least
    // 1.414 times above it: 1200 and 500 become 1000 and 1414. Its ceiling is 12000 Hz or 0.499 of
    // the sample rate, whichever is lower, so 11002.95 Hz at 22050.
    const Case cases[] = {
        { 48000.0, 200.0f, 2500.0f, 200.0f, 2500.0f },   { 48000.0, 1200.0f, 500.0f, 1000.0f, 1414.0f },
        { 48000.0, 10.0f, 20000.0f, 40.0f, 12000.0f },   { 48000.0, 300.0f, 400.0f, 300.0f, 424.2f },
        { 22050.0, 1000.0f, 12000.0f, 1000.0f, 11002.95f },
    };
    for (const auto& c : cases)
    {
        Settings settings;
        settings.lowFreq = c.low;
        settings.highFreq = c.high;
        MultibandCore core;
        core.prepare (c.sampleRate, 64, settings);
        EXPECT_FLOAT_EQ (core.crossovers().first, c.expectedLow) << c.low;
        EXPECT_FLOAT_EQ (core.crossovers().second, c.expectedHigh) << c.high;
    }
}

TEST (MultibandCompressor, SteadyGainChangeOfABand)
{
    // A constant level lives in the low band alone: 20 dB over at 20:1 settles at -19 dB.
    struct Case
    {
        float threshold, ratio, gain, expectedChange;
    };
    // The input of 0.1 is -20 dB. Over a -40 dB threshold at 20:1 the change is -20 * (1 - 1/20) =
    // -19 dB. At the threshold itself a 6 dB knee gives -(1 - 1/4) * 6 / 8 = -0.5625 dB.
    const Case cases[] = {
        { -40.0f, 20.0f, 0.0f, -19.0f },
        { -30.0f, 2.0f, 6.0f, -5.0f },
        { -20.0f, 4.0f, 0.0f, -0.5625f },   // at the threshold: the middle of the knee
    };
    for (const auto& c : cases)
    {
        auto settings = flat();
        settings.lowThreshold = c.threshold;
        settings.lowRatio = c.ratio;
        settings.lowGain = c.gain;
        // The core writes to these readouts through a pointer while it processes, so they are
        // declared first and outlive it.
        SlotReadouts readouts;
        MultibandCore core;
        core.setReadouts (&readouts);
        core.prepare (48000.0, 512, settings);
        juce::AudioBuffer<float> buffer (2, 96000);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.1f, 96000);
        processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
        // The readout holds the compression alone, without the band's gain; the output level below
        // includes both. In the second row that is -20 - 5 + 6 = -19 dB.
        EXPECT_NEAR (readouts.get (0), c.expectedChange, 0.02f) << c.threshold;
        // The mid band must report no change, which confirms that the constant stays in the low
        // band.
        EXPECT_NEAR (readouts.get (1), 0.0f, 1.0e-3f);
        EXPECT_NEAR (20.0f * std::log10 (buffer.getSample (1, 95999)), -20.0f + c.expectedChange + c.gain, 0.05f) << c.threshold;
    }
}

TEST (MultibandCompressor, GainChangesRampOverTwentyMilliseconds)
{
    auto settings = flat();
    MultibandCore core;
    core.prepare (48000.0, 2048, settings);
    settings.output = -6.0f;
    juce::AudioBuffer<float> dc (1, 24000);
    juce::FloatVectorOperations::fill (dc.getWritePointer (0), 0.5f, 24000);
    core.process (dc, flat());   // settle the filters on the constant
    auto after = dc;
    // The copy only supplies the shape of the buffer. It is filled again so that the settled
    // filters keep seeing the same constant and the gain alone can change the output.
    juce::FloatVectorOperations::fill (after.getWritePointer (0), 0.5f, 24000);
    core.process (after, settings);
    const float target = 0.5f * juce::Decibels::decibelsToGain (-6.0f);
    // 20 ms are 960 samples, so sample 959 is the first at the target and 958 is still one step of
    // about 0.00026 above it. Halfway, at 479, a linear ramp stands at the mean of 0.5 and the
    // target, about 0.375.
    EXPECT_GT (after.getSample (0, 958), target + 1.0e-4f);
    EXPECT_NEAR (after.getSample (0, 959), target, 1.0e-5f);
    EXPECT_NEAR (after.getSample (0, 479), 0.5f * (0.5f + target), 1.0e-4f);
}
} // namespace
} // namespace tolvar
