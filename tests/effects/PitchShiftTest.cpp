/*
 * Checks the pitch shifter at two levels: the bare PitchShifter, fed sample by sample, and the
 * whole effect, built from parameter values through a rig. At ratio 1 the sound lies half a window
 * plus two samples behind the input, and the delay and window glide tests measure against that
 * figure. Shifted sines are compared with the spectral line where the restarting taps gather their
 * energy, which need not be the ideal pitch.
 */
#include "effects/PitchShift.h"

#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/EffectSweep.h"
#include "support/Spectrum.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (PitchShiftParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (7, pid::Pitch);
    expectParameters ([&] (auto& layout) { PitchShift::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("pitch", "Pitch Shift", -24.0f, 24.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        floatRow ("fine", "Pitch Fine", -100.0f, 100.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("spread", "Pitch Spread", 0.0f, 50.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("window", "Pitch Window", 10.0f, 200.0f, 0.1f, 0.6f, 60.0f).withText (60.0f, "60.0"),
        floatRow ("feedback", "Pitch Feedback", 0.0f, 0.9f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Pitch On", true),
    });
}

TEST (PitchShifter, SizesItsStoreAndClampsItsWindow)
{
    struct Case
    {
        double longest, window;
        int size;
        double clamped;
    };
    // The store is a power of two that holds the longest window: 3528 gives 4096, 9600 gives
    // 16384. The window is limited by the store, not by the length given to prepare, so 5000 comes
    // out at 4086, ten short of 4096, and 3 is raised to 8.
    const Case cases[] = {
        { 0.08 * 44100.0, 0.05 * 44100.0, 4096, 2205.0 },
        { 0.08 * 44100.0, 0.07 * 44100.0, 4096, 3087.0 },
        { 0.08 * 48000.0, 0.08 * 48000.0, 4096, 3840.0 },   // a shimmer line's shifter
        { 0.2 * 48000.0, 0.2 * 48000.0, 16384, 9600.0 },
        { 0.2 * 96000.0, 0.2 * 96000.0, 32768, 19200.0 },
        { 0.08 * 44100.0, 5000.0, 4096, 4086.0 },
        { 0.08 * 44100.0, 3.0, 4096, 8.0 },
    };
    for (const auto& c : cases)
    {
        PitchShifter shifter;
        shifter.prepare (c.longest);
        shifter.setWindow (c.window);
        EXPECT_EQ (shifter.getStoreSize(), c.size) << c.window;
        EXPECT_DOUBLE_EQ (shifter.getWindow(), c.clamped) << c.window;
    }
}

TEST (PitchShifter, RatioOneDelaysByHalfTheWindowAndTwo)
{
    PitchShifter shifter;
    shifter.prepare (1000.0);
    shifter.setWindow (400.0);
    // With a 400-sample window the impulse at 10 returns at 10 + 200 + 2 = 212, unaltered and with
    // exact silence everywhere else.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (shifter.processSample (i == 10 ? 1.0f : 0.0f, 1.0), i == 212 ? 1.0f : 0.0f) << i;
}
MotionRig pitchRig() { return { pid::Pitch, test::parameterAdderOf (pid::Pitch) }; }

// The line a shifted sine's energy gathers on. The taps restart every D / |1 - r| samples and each
// restart jumps f D / sr input cycles back, so the output holds lines f + k sr |1 - r| / D; the
// strongest is the one nearest f r, which is f r itself when a window holds whole cycles (1 kHz in
// 60 ms) and up to half a line spacing away otherwise (440 Hz).
double strongestLine (double hz, double ratio, double windowSamples, double sampleRate)
{
    // 440 Hz fits 26.4 cycles into 2880 samples at 48 kHz, rounded to 26, so an octave up gathers
    // at 440 + 48000 * 26 / 2880 = 873.3 Hz instead of 880.
    const double cycles = hz * windowSamples / sampleRate;
    return hz + (ratio - 1.0) * sampleRate * std::round (cycles) / windowSamples;
}

TEST (PitchShift, SinesComeOutAtTheShiftedPitch)
{
    struct Case
    {
        float pitch, fine, spread;
    };
    const Case cases[] = { { 12.0f, 0.0f, 0.0f }, { -12.0f, 0.0f, 0.0f }, { 7.0f, 0.0f, 0.0f },
                           { 0.0f, 50.0f, 0.0f }, { 0.0f, 0.0f, 50.0f } };
    for (const auto& c : cases)
        for (const double hz : { 440.0, 1000.0 })
        {
            auto rig = pitchRig();
            setAll (rig, { { "pitch", c.pitch }, { "fine", c.fine }, { "spread", c.spread } });
            auto effect = rig.create();
            // The buffer lasts 2.2 s, so the measurement below can skip the first 0.2 s and still
            // cover two full seconds.
            auto buffer = sine (2, 105600, hz, 48000.0);
            processInBlocks (*effect, buffer, 512);
            const double cents = c.pitch * 100.0 + c.fine;
            for (int channel = 0; channel < 2; ++channel)
            {
                // The left channel goes half the spread up, the right half of it down.
                const double ratio = std::exp2 ((cents + (channel == 0 ? 0.5 : -0.5) * c.spread) / 1200.0);
                const double expected = strongestLine (hz, ratio, 2880.0, 48000.0);
                EXPECT_NEAR (averagedPeak (buffer, channel, 9600, 96000, expected, 48000.0) / expected, 1.0, 0.002)
                    << c.pitch << " st " << c.fine << " ct spread " << c.spread << ", " << hz << " Hz, channel " << channel;
                if (hz == 1000.0)
                {
                    EXPECT_DOUBLE_EQ (expected, hz * ratio);
                }
            }
        }
}

TEST (PitchShift, PitchZeroIsAPureDelayOfHalfTheWindowAndTwo)
{
    auto rig = pitchRig();
    setAll (rig, { { "pitch", 0.0f } });
    // The default 60 ms window is 2880 samples at 48 kHz, so the delay is 1440 + 2 = 1442 samples.
    // Pitch has to be set to 0 first because its default is 12.
    expectOutputOfNoise (rig, 48000.0, 256, 8192, [] (const auto& in, int c, int i) {
        return i < 1442 ? 0.0f : in.getSample (c, i - 1442);
    }, 0.0f);
}

TEST (PitchShift, AWindowChangeGlidesOver50Milliseconds)
{
    auto rig = pitchRig();
    setAll (rig, { { "pitch", 0.0f } });
    auto effect = rig.create (48000.0, 256);
    auto line = frameLine (1, 12000);
    // Both buffers refer to the samples of line itself, so the second run continues the first and
    // the output can be read back from line.
    juce::AudioBuffer<float> before (line.getArrayOfWritePointers(), 1, 0, 6000), after (line.getArrayOfWritePointers(), 1, 6000, 6000);
    processInBlocks (*effect, before, 256);
    rig.set ("window", 120.0f);
    processInBlocks (*effect, after, 256);

    // At pitch 0 the sounding tap lies half a window plus 2 behind; a line passes the cubic read unbent.
    for (const int k : { 0, 1199, 2399, 5000 })
    {
        // The window grows from 2880 to 5760 over 2400 samples. At k = 1199 it is halfway, 4320,
        // which puts the tap 2162 samples behind.
        const double window = 2880.0 * (1.0 + std::min (k + 1, 2400) / 2400.0);
        EXPECT_NEAR (6000 + k - frameOf (line, 0, 6000 + k), 0.5 * window + 2.0, 0.1) << k;
    }
}

TEST (PitchShift, AMonoBufferLeavesTheRightShifterAlone)
{
    auto rig = pitchRig();
    setAll (rig, { { "pitch", 5.0f } });
    auto effect = rig.create();
    auto mono = noise (1, 4096, 3);
    effect->process (mono);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    // The left shifter still holds the mono noise and plays it out, while the right one was never
    // fed and must return exact zeros.
    effect->process (silence);
    EXPECT_GT (silence.getMagnitude (0, 0, 512), 0.01f);
    EXPECT_EQ (silence.getMagnitude (1, 0, 512), 0.0f);
}

TEST (PitchShift, TailIsTheWindowPlusTheFeedbackRingOut)
{
    // The window plus two samples, in seconds. At feedback 0.5 the ring-out adds 0.5 * b * (9.97 +
    // 1), about 0.39 s in total. A feedback of 0.0005 is already below the 0.001 floor, so a
    // single half of b is added.
    const double b = 0.06 + 2.0 / 48000.0;
    expectTails (pid::Pitch, test::parameterAdderOf (pid::Pitch), {
        { { { "feedback", 0.0f } }, b },
        { { { "feedback", 0.5f } }, b + 0.5 * b * (std::log (0.001) / std::log (0.5) + 1.0) },
        { { { "feedback", 0.0005f } }, b + 0.5 * b },
    });
}

TEST (PitchShift, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Pitch, test::parameterAdderOf (pid::Pitch), 20.0f, false);
}
} // namespace
} // namespace tolvar
