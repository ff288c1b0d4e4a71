/*
 * Checks the wavefolder, the limiter and the clipper, mostly through their cores. A core is
 * prepared with a rate, a block size and its settings, then fed noise, sines or silence in blocks,
 * and its output is compared with a curve, a delay or a ceiling. The shaping functions triangle
 * and clip are also called directly, which tests the curves without the oversampling around them.
 */
#include "effects/Drive.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>
#include <limits>
#include <random>

namespace tolvar
{
namespace
{
using namespace test;

TEST (WavefolderEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Wavefolder);
    expectParameters ([&] (auto& layout) { WavefolderEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("fold", "Folder Fold", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        floatRow ("bias", "Folder Bias", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        choiceRow ("shape", "Folder Shape", "Triangle|Sine", 1),
        floatRow ("output", "Folder Output", -24.0f, 6.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Folder On", true),
    });
}

TEST (LimiterEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Limiter);
    expectParameters ([&] (auto& layout) { LimiterEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("input", "Limiter Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("ceiling", "Limiter Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f).withText (-0.3f, "-0.30"),
        floatRow ("release", "Limiter Release", 1.0f, 1000.0f, 0.01f, 0.4f, 60.0f),
        switchRow ("enabled", "Limiter On", true),
    });
}

TEST (ClipperEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Clipper);
    expectParameters ([&] (auto& layout) { ClipperEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("input", "Clipper Input", 0.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("ceiling", "Clipper Ceiling", -24.0f, 0.0f, 0.01f, 1.0f, -0.3f),
        floatRow ("softness", "Clipper Softness", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        switchRow ("enabled", "Clipper On", true),
    });
}

TEST (WavefolderEffect, TriangleFoldsBackWithPeriodFour)
{
    // Between -1 and 1 the value passes unchanged; beyond that it turns back, and the curve
    // repeats every 4. So 1.5 comes back as 0.5, 5 equals 1, and -3.5 equals 0.5.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { 1.5f, 0.5f }, { 2.0f, 0.0f },
        { 3.0f, -1.0f }, { 12.0f * 0.25f, -1.0f }, { 5.0f, 1.0f }, { -2.0f, 0.0f }, { -3.5f, 0.5f },
    };
    for (const auto& [v, expected] : cases)
        EXPECT_FLOAT_EQ (WavefolderCore::triangle (v), expected) << v;
}

TEST (WavefolderEffect, GentleSettingsPassTheSignal)
{
    // Fold 0, bias 0: the triangle is the identity within ±1 and the sine a soft saturation.
    const std::tuple<float, float, float> cases[] = { { 0.0f, 0.5f, 0.0f }, { 1.0f, 0.5f, 20.0f * std::log10 (std::sin (0.5f) / 0.5f) } };
    for (const auto& [shape, amplitude, expectedDb] : cases)
    {
        // The settings are given in the order fold, bias, shape, output. The sine case expects the
        // loss at the peak, sin (0.5) / 0.5 or about -0.36 dB. Over a whole cycle the RMS loss is
        // slightly smaller, about -0.27 dB, which the 0.3 dB tolerance covers.
        WavefolderCore::Settings settings { 0.0f, 0.0f, shape, 0.0f };
        WavefolderCore core;
        core.prepare (48000.0, 512, settings);
        juce::AudioBuffer<float> buffer (2, 9600);
        fillSine (buffer, 1000.0, 48000.0, amplitude);
        const auto in = buffer;
        processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
        // Only the second half is measured, so the start-up and the oversampler's delay do not
        // count.
        EXPECT_NEAR (rmsDb (buffer, 0, 4800, 4800) - rmsDb (in, 0, 4800, 4800), expectedDb, 0.3f) << shape;
    }
}

// Silence in gives silence out, whether the bias holds still or an LFO moves it between blocks: the
// folded bias alone is a slow swing the DC blocker cannot take away.
TEST (WavefolderEffect, SilenceStaysSilentWhateverTheBiasDoes)
{
    struct Case
    {
        float shape, fold, centre, depth, hz;
    };
    // Centre plus or minus depth stays within the bias knob's range of -1 to 1: the third case
    // peaks at 0.3 + 0.7 = 1, and the last one reaches down to -0.2 - 0.8 = -1.
    const Case cases[] = {
        { 0.0f, 0.5f, 0.7f, 0.0f, 0.0f },   // a constant bias
        { 1.0f, 0.3f, 0.0f, 0.9f, 0.2f },
        { 1.0f, 1.0f, 0.3f, 0.7f, 1.9f },
        { 0.0f, 0.6f, -0.2f, 0.8f, 0.7f },
    };
    constexpr double sr = 48000.0;
    constexpr int block = 256;
    for (const auto& k : cases)
    {
        WavefolderCore::Settings settings { k.fold, k.centre, k.shape, 0.0f };
        WavefolderCore core;
        core.prepare (sr, block, settings);
        juce::AudioBuffer<float> buffer (2, block);
        float peak = 0.0f;
        // Six seconds make 1125 blocks, enough for at least one full swing of the slowest LFO at
        // 0.2 Hz.
        for (int b = 0; b < static_cast<int> (6.0 * sr) / block; ++b)
        {
            // The bias changes once per block, so the core sees it as a row of steps. None of them
            // may reach the output, not even as a click at the block edge.
            settings.bias = k.centre + k.depth * std::sin (juce::MathConstants<float>::twoPi * k.hz * static_cast<float> (b * block / sr));
            buffer.clear();
            core.process (buffer, settings);
            // The peak is kept over the whole run and both channels, from the very first block, so
            // a thump at the start counts too.
            peak = std::max ({ peak, buffer.getMagnitude (0, 0, block), buffer.getMagnitude (1, 0, block) });
        }
        EXPECT_LT (peak, 1.0e-6f) << "shape " << k.shape << ", bias " << k.centre << " + " << k.depth << " at " << k.hz << " Hz";
    }
}

TEST (LimiterEffect, LatencyIsTheWindowLessOne)
{
    // The numbers fit a window of 1.5 ms in whole samples: 72 at 48 kHz gives a latency of 71, and
    // 66 at 44.1 kHz gives 65. At 1000 Hz the window of 1.5 samples becomes 2, which leaves a
    // latency of 1.
    const std::pair<double, int> cases[] = { { 44100.0, 65 }, { 48000.0, 71 }, { 96000.0, 143 }, { 22050.0, 32 }, { 1000.0, 1 } };
    for (const auto& [sr, latency] : cases)
    {
        LimiterCore core;
        core.prepare (sr, 512, {});
        EXPECT_EQ (core.latencySamples(), latency) << sr;
    }
}

TEST (LimiterEffect, BelowTheCeilingIsAnExactDelay)
{
    for (double sr : { 44100.0, 96000.0 })
    {
        LimiterCore core;
        core.prepare (sr, 512, {});
        juce::AudioBuffer<float> buffer (2, 4096);
        // The noise has to stay under the ceiling of the default settings. Otherwise the gain
        // would drop and the exact comparison below would fail.
        fillNoise (buffer, 0.9f, 5);
        const auto in = buffer;
        // Blocks of 100 do not divide 4096, so the last one is shorter and the delay line must
        // carry over correctly between unequal blocks.
        processInBlocks (buffer, 100, [&] (auto& view) { core.process (view, {}); });
        const int delay = core.latencySamples();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (buffer.getSample (c, i), i >= delay ? in.getSample (c, i - delay) : 0.0f) << sr << " at " << i;
    }
}

TEST (LimiterEffect, NoSampleExceedsTheCeiling)
{
    std::mt19937 random (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int run = 0; run < 24; ++run)
    {
        // Input gain, ceiling and release are drawn across their full parameter ranges. The fixed
        // seed and the run number decide everything else, so a failing run can be repeated by
        // itself.
        const LimiterCore::Settings settings { 24.0f * unit (random), -24.0f * unit (random), 1.0f + 999.0f * unit (random) };
        const double sr = run % 3 == 0 ? 44100.0 : (run % 3 == 1 ? 48000.0 : 96000.0);
        const int channels = run % 4 == 0 ? 1 : 2;
        LimiterCore core;
        core.prepare (sr, 512, settings);
        juce::AudioBuffer<float> buffer (channels, 8192);
        fillNoise (buffer, juce::Decibels::decibelsToGain (24.0f) * unit (random), (unsigned) run);
        // 15.85 is about +24 dB. A single sample that far above its surroundings gives the limiter
        // nothing but its look-ahead to bring the gain down in time.
        buffer.setSample (0, 4000, 15.85f);   // a lone click
        processInBlocks (buffer, 1 + run * 37, [&] (auto& view) { core.process (view, settings); });
        // The margin of four epsilons allows for rounding in the last gain multiplication. A real
        // overshoot is far larger.
        const float ceiling = juce::Decibels::decibelsToGain (settings.ceiling);
        for (int c = 0; c < channels; ++c)
            EXPECT_LE (buffer.getMagnitude (c, 0, 8192), ceiling * (1.0f + 4.0f * std::numeric_limits<float>::epsilon())) << run;
    }
}

TEST (ClipperEffect, KneeCurve)
{
    const float c = juce::Decibels::decibelsToGain (-0.3f);
    struct Case
    {
        float v, ceiling, softness, expected;
    };
    // Softness sets where the bend starts, at ceiling * (1 - softness). For 0.8 with a ceiling of
    // 1 and a softness of 0.3 the bend starts at 0.7, and the result is 0.7 + 0.3 * tanh (0.1 /
    // 0.3), about 0.796. Softness 0 is a hard clip, and -0.69 * c still lies below the bend at 0.7
    // * c, so it passes unchanged.
    const Case cases[] = {
        { 0.5f, 1.0f, 0.0f, 0.5f },  { 1.5f, 1.0f, 0.0f, 1.0f },  { -1.5f, 0.5f, 0.0f, -0.5f },
        { 0.3f, 0.5f, 1.0f, 0.5f * std::tanh (0.6f) }, { -0.69f * c, c, 0.3f, -0.69f * c },
        { 0.8f, 1.0f, 0.3f, 0.7f + 0.3f * std::tanh (0.1f / 0.3f) },
    };
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ (ClipperCore::clip (k.v, k.ceiling, k.softness), k.expected) << k.v;

    // At the oversampled rate the ceiling holds for any drive.
    for (float v = -40.0f; v <= 40.0f; v += 0.013f)
        for (float s : { 0.0f, 0.3f, 1.0f })
            ASSERT_LE (std::abs (ClipperCore::clip (v, c, s)), c) << v;
}

TEST (ClipperEffect, OversampledEffectsReportTheRoundedOversamplerLatency)
{
    // Both effects must report 3 samples at every rate and block size tried here, even at blocks
    // of one sample.
    for (double sr : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 37, 512 })
        {
            ClipperCore clipper;
            clipper.prepare (sr, block, {});
            WavefolderCore folder;
            folder.prepare (sr, block, {});
            EXPECT_EQ (clipper.latencySamples(), 3);
            EXPECT_EQ (folder.latencySamples(), 3);
        }
}

TEST (ClipperEffect, InputGainDrivesIntoTheCeiling)
{
    // -24 dBFS driven by 24 dB reaches full scale and is bent under the ceiling.
    const ClipperCore::Settings settings { 24.0f, -6.0f, 0.0f };
    ClipperCore core;
    core.prepare (48000.0, 512, settings);
    juce::AudioBuffer<float> buffer (2, 9600);
    // An amplitude of about 0.063 times a gain of about 15.85 is 1, twice the ceiling of about
    // 0.5, so the sine is clipped hard.
    fillSine (buffer, 200.0, 48000.0, juce::Decibels::decibelsToGain (-24.0f));
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    // The ceiling holds at the oversampled rate. The filter back to the normal rate can ring
    // slightly past it on flattened peaks, hence the wide tolerance of 0.1.
    EXPECT_NEAR (buffer.getMagnitude (0, 4800, 4800), juce::Decibels::decibelsToGain (-6.0f), 0.1f);
}
} // namespace
} // namespace tolvar
