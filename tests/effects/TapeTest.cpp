/*
 * Tests the tape effect, nearly throughout by driving TapeCore directly: prepare it with a rate, a
 * block size and settings, then call process on buffers that it changes in place. Expected output
 * comes from a reference chain rebuilt in the test, from known noise levels, or from a second core
 * that differs only in its seed. Speed, head offset and block count are seen through a
 * SlotReadouts object, which is attached before prepare. Most tests start from atRest(), so that a
 * single property can be examined without the others.
 */
#include "effects/Tape.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tolvar
{
namespace
{
using namespace test;

TEST (Tape, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (8, pid::Tape);
    expectParameters ([&] (auto& layout) { Tape::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("wow", "Tape Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("flutter", "Tape Flutter", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f),
        floatRow ("drive", "Tape Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        floatRow ("tone", "Tape Tone", 1000.0f, 20000.0f, 1.0f, 0.4f, 12000.0f),
        floatRow ("hiss", "Tape Hiss", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("stop", "Tape Stop", false),
        floatRow ("stopTime", "Tape Stop Time", 50.0f, 4000.0f, 1.0f, 0.4f, 800.0f),
        switchRow ("enabled", "Tape On", true),
    });
}

using Settings = TapeCore::Settings;

// The plainest setting, though not a bypass: with drive at 0 the signal still passes through tanh
// with a factor of 1, and the tone filter still runs at its highest cutoff.
Settings atRest()
{
    Settings s;
    s.wow = s.flutter = s.drive = s.hiss = 0.0f;
    s.tone = 20000.0f;
    return s;
}

TEST (Tape, LatencyIsFourMilliseconds)
{
    // Four milliseconds at 44.1 kHz are 176.4 samples, reported as the whole number 176.
    for (const auto& [sr, latency] : { std::pair { 44100.0, 176 }, std::pair { 48000.0, 192 }, std::pair { 96000.0, 384 } })
    {
        TapeCore core;
        core.prepare (sr, 512, Settings {});
        EXPECT_EQ (core.latencySamples(), latency) << sr;
    }
}

TEST (Tape, AtRestIsTheDelayedSaturatedInputThroughTheToneFilter)
{
    for (const auto& [sr, drive] : { std::pair { 44100.0, 0.0f }, std::pair { 48000.0, 0.5f }, std::pair { 32000.0, 1.0f } })
    {
        auto settings = atRest();
        settings.drive = drive;
        TapeCore core;
        core.prepare (sr, 512, settings);
        juce::AudioBuffer<float> buffer (2, 4096);
        fillNoise (buffer, 1.0f, 3);
        const auto in = buffer;
        // Blocks of 333 do not divide 4096, so the last one has only 100 samples. The output must
        // not depend on where the blocks are cut.
        processInBlocks (buffer, 333, [&] (auto& view) { core.process (view, settings); });

        juce::dsp::IIR::Filter<float> reference;
        // The cutoff has to stay below half the sample rate: at 32 kHz it becomes 15,968 Hz
        // instead of 20 kHz.
        reference.coefficients = new juce::dsp::IIR::Coefficients<float> (
            juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sr, std::min (20000.0f, (float) (0.499 * sr))));
        // Drive 0, 0.5 and 1 give k = 1, 5.5 and 10. Dividing by k after the tanh keeps quiet
        // signals at their level, while a full-scale peak at k = 10 comes out near 0.1.
        const float k = 9.0f * drive + 1.0f;
        const int latency = core.latencySamples();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float delayed = i >= latency ? in.getSample (1, i - latency) : 0.0f;
            // The comparison is exact, so the core's arithmetic must match this expression to the
            // last bit, in the same order. The reference filter holds state and needs one call per
            // sample from the first, including the zeros of the latency.
            ASSERT_EQ (buffer.getSample (1, i), reference.processSample (std::tanh (k * delayed) / k)) << sr << " at " << i;
        }
    }
}

TEST (Tape, StopSlowsToAStandstillAndRestartsInTenMilliseconds)
{
    SlotReadouts readouts;
    TapeCore core;
    core.setReadouts (&readouts);
    auto settings = atRest();
    core.prepare (48000.0, 512, settings);
    settings.stop = 1.0f;

    // The stop takes 800 ms, 38,400 samples at 48 kHz. This buffer ends one sample short, so that
    // the change from stopping to stopped can be pinned to the next single sample.
    juce::AudioBuffer<float> buffer (2, 38399);
    fillSine (buffer, 300.0, 48000.0, 0.5f);
    core.process (buffer, settings);
    EXPECT_EQ (core.transport(), TapeCore::Transport::stopping);
    EXPECT_GT (buffer.getMagnitude (0, 34000, 2000), 0.1f);   // still sounding above 5 % speed
    EXPECT_LT (buffer.getMagnitude (0, 38399 - 20, 20), 0.01f);   // faded out over the last 1,920 samples

    juce::AudioBuffer<float> one (2, 1);
    core.process (one, settings);
    EXPECT_EQ (core.transport(), TapeCore::Transport::stopped);   // the 38,400th sample
    EXPECT_EQ (readouts.get (0), 0.0f);

    juce::AudioBuffer<float> silent (2, 2000);
    fillSine (silent, 300.0, 48000.0, 0.5f);
    core.process (silent, settings);
    // The input is still a sine, so the silence comes from the stopped transport. The first 1000
    // samples are left out to let the filter ring down.
    EXPECT_LT (silent.getMagnitude (0, 1000, 1000), 1.0e-20f);

    // Released: within 480 samples the head is live again.
    settings.stop = 0.0f;
    juce::AudioBuffer<float> again (2, 480);
    fillSine (again, 300.0, 48000.0, 0.5f);
    core.process (again, settings);
    EXPECT_EQ (core.transport(), TapeCore::Transport::running);
    EXPECT_EQ (readouts.get (0), 1.0f);
}

TEST (Tape, HissIsWhiteNoiseAtMinusThirtyDecibels)
{
    auto settings = atRest();
    settings.hiss = 1.0f;
    TapeCore core;
    core.prepare (48000.0, 512, settings);
    juce::AudioBuffer<float> buffer (2, 48000);
    buffer.clear();
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    const float level = juce::Decibels::decibelsToGain (-30.0f);
    // Uniform noise of peak -30 dB, low-passed near the top of the band.
    EXPECT_LT (buffer.getMagnitude (0, 0, 48000), 2.0f * level);
    // Uniform noise of peak L has an RMS of L / √3: here L = 0.0316 gives 0.0183, give or take
    // 0.0047.
    EXPECT_NEAR (buffer.getRMSLevel (0, 0, 48000), level / std::sqrt (3.0f), 0.15f * level);
}

// The first sample whose bits differ between two buffers of one size, as "channel c sample i", or
// empty: a zero's sign counts, as it does to a host comparing two bounces.
std::string firstDifferentBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Bytes are compared because == would call 0 and -0 equal. Channel 0 is searched to its end
    // before channel 1, and b must be at least as large as a.
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (c, i), b.getReadPointer (c, i), sizeof (float)) != 0)
                return "channel " + std::to_string (c) + " sample " + std::to_string (i);
    return {};
}

// Every core seeds its hiss from the system, so with the hiss at zero nothing of it may reach the
// output, not even the sign of a zero: a tail fading through the smallest normal floats, where
// the audio thread's flush to zero leaves zeros of either sign, would otherwise come out in other
// bits from each fresh instance.
TEST (Tape, WithoutHissTheOutputDoesNotDependOnTheNoiseSeed)
{
    struct Case
    {
        double sampleRate;
        float tone, drive, wow, flutter;
    };
    for (const auto& c : { Case { 48000.0, 12000.0f, 0.113f, 0.061f, 0.051f }, Case { 44100.0, 20000.0f, 0.0f, 0.2f, 0.1f },
                           Case { 32000.0, 9000.0f, 1.0f, 0.0f, 1.0f } })
    {
        Settings settings;
        settings.tone = c.tone;
        settings.drive = c.drive;
        settings.wow = c.wow;
        settings.flutter = c.flutter;
        settings.hiss = 0.0f;
        juce::AudioBuffer<float> tail (2, 4096);
        // The noise is scaled by three times the smallest normal float, about 3.5e-38, so filtered
        // values readily drop into the range that is flushed to zero.
        fillNoise (tail, 3.0f * std::numeric_limits<float>::min(), 5);

        const auto render = [&] (juce::int64 seed) {
            TapeCore core;
            core.seed (seed);
            core.prepare (c.sampleRate, 512, settings);
            auto buffer = tail;
            // Flushing is a mode of the processor and holds only until the end of this scope.
            // Without it, the zeros this test is about would not arise.
            const juce::ScopedNoDenormals asOnTheAudioThread;
            processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
            return buffer;
        };
        const auto first = render (1);
        for (const juce::int64 seed : { 2, 3 })
            EXPECT_EQ (firstDifferentBits (first, render (seed)), "") << c.sampleRate << " Hz, seed " << seed;
    }
}

TEST (Tape, ReadoutsShowSpeedHeadOffsetAndBlockCount)
{
    SlotReadouts readouts;
    // Preset before the first block, so that the count wraps at once: block 0 must show 0, and
    // block 199 must show 199.
    readouts.set (2, 65535.0f);
    Settings settings;
    settings.wow = 1.0f;
    settings.flutter = 1.0f;
    TapeCore core;
    core.setReadouts (&readouts);
    core.prepare (48000.0, 512, settings);
    float largest = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        core.process (buffer, settings);
        largest = std::max (largest, std::abs (readouts.get (1)));
        EXPECT_EQ (readouts.get (2), (float) b) << "wraps after 65,535";
    }
    EXPECT_EQ (readouts.get (0), 1.0f);
    // Over 200 blocks, about 2.1 seconds, the offset must swing past half its range yet stay
    // within 1.
    EXPECT_GT (largest, 0.5f);
    EXPECT_LE (largest, 1.0f);
}

TEST (Tape, MonoBufferUsesChannelZeroOnly)
{
    const auto settings = atRest();
    TapeCore core;
    core.prepare (48000.0, 512, settings);
    juce::AudioBuffer<float> buffer (1, 1024);
    fillNoise (buffer, 0.5f, 1);
    const auto in = buffer;
    core.process (buffer, settings);
    // Sample 100 lies before the latency of 192 samples, so it is still exactly zero; sample 500
    // already carries delayed input.
    EXPECT_EQ (buffer.getSample (0, 100), 0.0f);   // still inside the latency
    EXPECT_NE (buffer.getSample (0, 500), in.getSample (0, 500));
}
} // namespace
} // namespace tolvar
