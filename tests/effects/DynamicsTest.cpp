/*
 * Measures the simple compressor and the gate with signals whose level is known exactly, so
 * expected gains can be worked out by hand. The test signal flips its sign on each sample, which
 * makes peak and RMS equal to its level and lets the last sample stand for the settled output. The
 * compressor tests look at settled gain, knee and attack; the gate tests look at threshold
 * mapping, hysteresis, closed gain and hold. State persists inside a core, so the sequence of
 * blocks fed to it is part of each test.
 */
#include "effects/Dynamics.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (SimpleCompressor, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Compress);
    expectParameters ([&] (auto& layout) { SimpleCompressor::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("amount", "Compress Amount", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        floatRow ("speed", "Compress Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        floatRow ("output", "Compress Output", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Compress On", true),
    });
}

const auto gatePrefix = pid::effectPrefix (7, pid::Gate);

void buildGate (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Gate::parameters().addTo (layout, gatePrefix); }

TEST (Gate, ParametersInCreationOrder)
{
    // The threshold maps through its own functions, so its range has no interval or skew.
    expectParameters (buildGate, gatePrefix, {
        floatRow ("threshold", "Gate Threshold", -96.0f, 6.0f, 0.0f, 1.0f, -40.0f),
        floatRow ("attack", "Gate Attack", 0.1f, 50.0f, 0.01f, 0.4f, 1.0f),
        floatRow ("hold", "Gate Hold", 0.0f, 500.0f, 0.1f, 0.5f, 20.0f),
        floatRow ("release", "Gate Release", 5.0f, 2000.0f, 0.1f, 0.4f, 150.0f),
        floatRow ("range", "Gate Range", -80.0f, 0.0f, 0.01f, 1.0f, -80.0f),
        switchRow ("enabled", "Gate On", true),
    });
}

TEST (Gate, ThresholdGivesTheLowerHalfToMinusNinetySixToMinusTwentyFour)
{
    ParameterLayoutFixture fixture (buildGate);
    auto* threshold = fixture.tree().getParameter (gatePrefix + "threshold");
    ASSERT_NE (threshold, nullptr);

    // The lower half of the travel covers 72 dB and the upper half 30 dB: 0.25 gives -96 + 0.25 x
    // 144 = -60, and 0.75 gives -24 + 0.25 x 60 = -9. At 0.123456 the exact result is -78.2223,
    // and the tolerance of the way back absorbs the snapping.
    const std::pair<float, float> cases[] = {
        { 0.0f, -96.0f }, { 0.25f, -60.0f }, { 0.5f, -24.0f }, { 0.75f, -9.0f }, { 1.0f, 6.0f },
        { 0.123456f, -78.22f },     // snapped to hundredths
    };
    for (const auto& [position, value] : cases)
    {
        EXPECT_NEAR (threshold->convertFrom0to1 (position), value, 1.0e-4f) << position;
        EXPECT_NEAR (threshold->convertTo0to1 (value), juce::jmin (position, 1.0f), 1.0e-4f) << value;
    }
    EXPECT_NEAR (threshold->convertTo0to1 (-40.0f), 56.0f / 144.0f, 1.0e-6f);
}

juce::AudioBuffer<float> constant (float level, int length, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, (i % 2 == 0 ? level : -level));
    return buffer;
}

float lastDb (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    // The absolute value is needed because the test signal ends on a negative sample when its
    // length is even.
    return 20.0f * std::log10 (std::abs (buffer.getSample (channel, buffer.getNumSamples() - 1)));
}

TEST (SimpleCompressor, FullScaleSettlesWithHalfTheReductionMadeUp)
{
    // At amount 1 the result is half of the -31.5 dB that the gain computer gives for 36 dB over
    // the threshold in the next test. The output gain is added on top: -15.75 + 6 = -9.75.
    const std::tuple<float, float, float> cases[] = {
        { 1.0f, 0.0f, -15.75f }, { 0.5f, 0.0f, -7.0f }, { 0.0f, 0.0f, 0.0f }, { 0.0f, -6.0f, -6.0f }, { 1.0f, 6.0f, -9.75f },
    };
    for (const auto& [amount, output, expected] : cases)
    {
        const SimpleCompressorCore::Settings settings { amount, 0.5f, output };
        SimpleCompressorCore core;
        core.prepare (48000.0, 512, settings);
        auto buffer = constant (1.0f, 48000);
        processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
        EXPECT_NEAR (lastDb (buffer, 0), expected, 0.01f) << amount;
        EXPECT_NEAR (lastDb (buffer, 1), expected, 0.01f) << amount;
    }
}

TEST (SimpleCompressor, SoftKneeGainComputer)
{
    const float slope = 1.0f - 1.0f / 8.0f;
    // The first number is the level in dB relative to the threshold. The knee spans -3 to 3: below
    // it nothing happens, above it the reduction is slope times x, and the middle value fits slope
    // x (x + 3)² / 12, which is 0.75 at 0 and meets the straight line at 3.
    const std::pair<float, float> cases[] = {
        { -10.0f, 0.0f }, { -3.0f, 0.0f }, { 0.0f, -slope * 0.75f }, { 3.0f, -slope * 3.0f }, { 36.0f, -31.5f },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_FLOAT_EQ (SimpleCompressorCore::gainComputer (x, slope), expected) << x;
}

TEST (SimpleCompressor, SpeedSetsAttack)
{
    // The same step into full scale settles much sooner at speed 1 (0.5 ms) than at 0 (30 ms).
    auto dbAfter = [] (float speed, int samples) {
        const SimpleCompressorCore::Settings settings { 1.0f, speed, 0.0f };
        SimpleCompressorCore core;
        core.prepare (48000.0, 512, settings);
        auto buffer = constant (1.0f, samples);
        core.process (buffer, settings);
        return lastDb (buffer);
    };
    EXPECT_NEAR (dbAfter (1.0f, 240), -15.75f, 0.1f);   // 10 attack times
    // 240 samples are 5 ms, only a sixth of the slow attack, so less than 5 dB of the reduction
    // has arrived.
    EXPECT_GT (dbAfter (0.0f, 240), -5.0f);
}

TEST (Gate, ThresholdMapping)
{
    // From -24 up the gate opens 4.5 dB above the setting. Below that, 72 dB of setting cover
    // 46.25 dB of level, so -40 gives -19.5 - 16 x 46.25 / 72 = -29.78.
    const std::pair<float, float> cases[] = { { -96.0f, -65.75f }, { -40.0f, -29.78f }, { -24.0f, -19.5f }, { 6.0f, 10.5f } };
    for (const auto& [threshold, openDb] : cases)
        EXPECT_NEAR (GateCore::openThresholdDb (threshold), openDb, 0.005f) << threshold;
}

TEST (Gate, OpensAtTheThresholdAndClosesFourDecibelsBelow)
{
    GateCore::Settings settings;
    settings.threshold = -24.0f;
    settings.hold = 0.0f;
    GateCore core;
    core.prepare (48000.0, 512, settings);

    // A square wave's RMS is its level, so the smoothed detector settles on it exactly.
    auto feed = [&] (float db, int samples) {
        auto buffer = constant (juce::Decibels::decibelsToGain (db), samples);
        core.process (buffer, settings);
        return buffer;
    };
    // A setting of -24 opens at -19.5 dB and closes at -23.5, and the levels sit 0.1 dB to either
    // side. The order matters, because what the gate does between the two levels depends on
    // whether it was open before.
    feed (-19.6f, 4800);
    EXPECT_FALSE (core.isOpen());
    feed (-19.4f, 4800);
    EXPECT_TRUE (core.isOpen());
    feed (-23.4f, 48000);   // inside the hysteresis band: stays open
    EXPECT_TRUE (core.isOpen());
    feed (-23.6f, 4800);
    EXPECT_FALSE (core.isOpen());
    feed (-19.6f, 48000);   // inside the band from below: stays closed
    EXPECT_FALSE (core.isOpen());
}

TEST (Gate, RangeSetsTheClosedGain)
{
    // The bottom of the range means full silence, not the 0.0001 that -80 dB would be; -20 dB is a
    // plain factor of 0.1.
    for (const auto& [range, closed] : { std::pair { -80.0f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { -20.0f, 0.1f } })
    {
        GateCore::Settings settings;
        settings.range = range;
        GateCore core;
        core.prepare (48000.0, 512, settings);
        juce::AudioBuffer<float> quiet (2, 2048);
        fillNoise (quiet, 0.001f, 4);
        const auto in = quiet;
        core.process (quiet, settings);
        // A reset gate starts closed at its closed gain.
        for (int i = 0; i < 2048; ++i)
            ASSERT_FLOAT_EQ (quiet.getSample (0, i), in.getSample (0, i) * closed) << range;
    }
}

TEST (Gate, HoldCountsSamplesUnderTheCloseLevel)
{
    // How many silent samples after a loud passage close the gate.
    auto samplesToClose = [] (float holdMs) {
        GateCore::Settings settings;
        settings.threshold = -24.0f;
        settings.hold = holdMs;
        GateCore core;
        core.prepare (48000.0, 512, settings);
        auto loud = constant (1.0f, 4800);
        core.process (loud, settings);
        // Feeding one sample per call gives the count a resolution of a single sample.
        juce::AudioBuffer<float> silence (2, 1);
        silence.clear();
        int samples = 0;
        // The cap ends the loop if the gate stays open, so that case fails the comparison instead
        // of hanging.
        while (core.isOpen() && samples < 10000)
        {
            core.process (silence, settings);
            ++samples;
        }
        return samples;
    };
    // Hold 0 closes on the first sample under the close level, 10 ms (480 samples) on the 480th.
    EXPECT_EQ (samplesToClose (10.0f) - samplesToClose (0.0f), 479);
    // 0.02 ms is 0.96 of a sample at 48 kHz, which is no longer than having no hold.
    EXPECT_EQ (samplesToClose (0.02f), samplesToClose (0.0f));
}
} // namespace
} // namespace tolvar
