/*
 * Checks the compressor's parameter table and high-pass text, then drives CompressorCore directly
 * with plain Settings. The core tests use constant levels, so the expected output is simple
 * arithmetic: a static gain in dB or a straight ramp. Settings go to prepare() and again to
 * process(); equal values start the core settled, and a difference between the two is what starts
 * a ramp.
 */
#include "effects/Compressor.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (3, pid::Comp);

// Shared by the table comparison and the fixture, so both see the parameters under the same
// prefix.
void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Compressor::parameters().addTo (layout, prefix); }

TEST (Compressor, ParametersInCreationOrder)
{
    expectParameters (build, prefix, {
        floatRow ("threshold", "Comp Threshold", -60.0f, 0.0f, 0.01f, 1.0f, -12.0f).withText (-12.0f, "-12.00"),
        floatRow ("ratio", "Comp Ratio", 1.0f, 20.0f, 0.01f, 0.4f, 4.0f),
        floatRow ("attack", "Comp Attack", 0.1f, 200.0f, 0.01f, 0.4f, 10.0f),
        floatRow ("release", "Comp Release", 5.0f, 2000.0f, 0.01f, 0.4f, 100.0f),
        floatRow ("makeup", "Comp Makeup", -12.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Comp On", true),
        floatRow ("scHpf", "Comp SC High-Pass", 20.0f, 1000.0f, 0.1f, 0.3f, 20.0f).withText (20.0f, "Off"),
    });
}

TEST (Compressor, HighPassTextShowsOffHertzOrKilohertz)
{
    ParameterLayoutFixture fixture (build);
    // Parameters are looked up by full ID, prefix included. A wrong ID gives null, hence the check
    // before use.
    auto* highPass = fixture.tree().getParameter (prefix + "scHpf");
    ASSERT_NE (highPass, nullptr);

    // The unit follows the value before rounding: 999.9 rounds to 1000 but still reads in Hz, and
    // only 1000.0 switches to kHz. 20.5 is the last value shown as "Off", and one step of 0.1
    // higher shows a frequency.
    const std::pair<float, const char*> cases[] = {
        { 20.5f, "Off" },
        { 20.6f, "21 Hz" },
        { 22.5f, "22 Hz" },     // ties go to the even neighbour
        { 23.5f, "24 Hz" },
        { 999.9f, "1000 Hz" },
        { 1000.0f, "1.0 kHz" },
    };
    // getText() takes a position from 0 to 1, so each value passes through the skewed range on the
    // way in and out before it is formatted.
    for (const auto& [value, text] : cases)
        EXPECT_EQ (highPass->getText (highPass->convertTo0to1 (value), 0), juce::String (text)) << value;
}

constexpr double rate = 48000.0;
constexpr int block = 512;

// Feeds one second of a constant level and returns the level of the last sample in dB, when the
// detector and gain have settled. The core is prepared with the same settings it then runs with,
// so no make-up ramp is under way.
float settledDb (const CompressorCore::Settings& settings, float inputLevel, float highPassProbe = 0.0f)
{
    CompressorCore core;
    core.prepare (rate, block, settings);
    juce::AudioBuffer<float> buffer (2, 48000);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, inputLevel + highPassProbe);
    processInBlocks (buffer, block, [&] (auto& view) { core.process (view, settings); });
    return 20.0f * std::log10 (std::abs (buffer.getSample (0, buffer.getNumSamples() - 1)));
}

TEST (Compressor, StaticCurveOfAConstantLevel)
{
    struct Case
    {
        float inputDb, threshold, ratio, makeup, expectedDb;
    };
    // Above the threshold the expected level is threshold + (input - threshold) / ratio + makeup.
    // First row: -12 + 5.98 / 4 = -10.5 dB. Last row: -60 + 53.98 / 20 = -57.3 dB. Below the
    // threshold only the make-up counts.
    const Case cases[] = {
        { -6.02f, -12.0f, 4.0f, 0.0f, -10.5f },     // 5.98 dB over, three quarters of it taken off
        { -6.02f, -12.0f, 1.0f, 0.0f, -6.02f },     // ratio 1 is unity at any level
        { -20.0f, -12.0f, 4.0f, 0.0f, -20.0f },     // below the threshold
        { 0.0f, -24.0f, 2.0f, 0.0f, -12.0f },
        { -6.02f, -12.0f, 4.0f, 6.0f, -4.5f },      // make-up on top
        { -6.02f, -60.0f, 20.0f, 0.0f, -57.3f },
    };
    for (const auto& c : cases)
    {
        CompressorCore::Settings settings;
        settings.threshold = c.threshold;
        settings.ratio = c.ratio;
        settings.makeup = c.makeup;
        EXPECT_NEAR (settledDb (settings, juce::Decibels::decibelsToGain (c.inputDb)), c.expectedDb, 0.05f)
            << c.inputDb << " dB into " << c.threshold << " dB at " << c.ratio << ":1";
    }
}

TEST (Compressor, DetectorHighPassOnlyChangesWhatTheDetectorHears)
{
    // A constant offset over the threshold: full band it is compressed; with the detector high-pass
    // engaged the detector hears nothing of it and the audio passes at its own level.
    CompressorCore::Settings settings;
    // The level 0.5 is -6.02 dB, 13.98 dB over this threshold. The -10 dB bound holds for any
    // ratio above about 1.4, so it shows compression without depending on the exact ratio.
    settings.threshold = -20.0f;
    EXPECT_LT (settledDb (settings, 0.5f), -10.0f);
    // The smallest step past "Off", so the filter must engage at the same value at which the
    // parameter text changes.
    settings.scHpf = 20.6f;
    EXPECT_NEAR (settledDb (settings, 0.5f), -6.02f, 0.01f);
    settings.scHpf = 20.5f;   // still "Off"
    EXPECT_LT (settledDb (settings, 0.5f), -10.0f);
}

TEST (Compressor, OnlyTheFirstTwoChannelsAreTouched)
{
    CompressorCore::Settings settings;
    settings.threshold = -40.0f;
    settings.ratio = 10.0f;
    settings.makeup = 6.0f;
    // One channel checks that nothing reaches for a missing right side; three check that the last
    // is left alone.
    for (int channels : { 1, 3 })
    {
        CompressorCore core;
        core.prepare (rate, block, settings);
        juce::AudioBuffer<float> buffer (channels, block);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, block);
        core.process (buffer, settings);
        const float makeup = juce::Decibels::decibelsToGain (6.0f);
        // One block is only 10.7 ms, so the full reduction, 33.98 * 0.9 = 30.6 dB, need not be
        // reached yet. The bound asks for just 6 dB below the uncompressed level with make-up.
        EXPECT_LT (buffer.getSample (0, block - 1), 0.5f * makeup * 0.5f) << channels;
        if (channels == 3)
        {
            EXPECT_FLOAT_EQ (buffer.getSample (1, block - 1), buffer.getSample (0, block - 1));
            // Exactly 0.5 means the third channel gets neither gain reduction nor make-up.
            EXPECT_EQ (buffer.getSample (2, block - 1), 0.5f);
        }
    }
}

TEST (Compressor, MakeupChangeRampsOverTwentyMilliseconds)
{
    CompressorCore::Settings settings;
    // The signal at 0.1 is -20 dB, well below this threshold, so the make-up is the only gain that
    // moves.
    settings.threshold = 0.0f;
    CompressorCore core;
    core.prepare (rate, 2048, settings);
    // Changed after prepare(), which makes it a ramp; the same value passed to prepare() would
    // have been the starting gain.
    settings.makeup = 6.0f;
    juce::AudioBuffer<float> buffer (2, 2048);
    for (int i = 0; i < 2048; ++i)
        buffer.setSample (0, i, 0.1f), buffer.setSample (1, i, 0.1f);
    core.process (buffer, settings);
    const float target = 0.1f * juce::Decibels::decibelsToGain (6.0f);
    // 20 ms at 48 kHz. The gain moves in equal steps from the first sample, so sample i has taken
    // i + 1 of 960 steps: index 479 is exactly half-way, 958 is one step short, and 959 is on the
    // target.
    const int ramp = 960;
    EXPECT_NEAR (buffer.getSample (0, ramp / 2 - 1), 0.1f + (target - 0.1f) * 0.5f, 1.0e-5f);
    EXPECT_LT (buffer.getSample (0, ramp - 2), target);
    EXPECT_FLOAT_EQ (buffer.getSample (0, ramp - 1), target);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 2047), target);
}
} // namespace
} // namespace tolvar
