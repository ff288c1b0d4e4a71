/*
 * Checks a frequency shifter through its parameters, its tail length and its sound. Each sound
 * test builds a rig, sets parameters by their short names, creates the effect from the rig and
 * runs a buffer through it in blocks of 512 samples. The result is then judged by the magnitude at
 * chosen frequencies or by when an impulse comes back.
 */
#include "effects/FreqShift.h"

#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (FreqShiftParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (1, pid::FreqShift);
    expectParameters ([&] (auto& layout) { FreqShift::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("shift", "Freq Shift", -8000.0f, 8000.0f, 0.01f, 0.3f, 50.0f)
            .withText (50.0f, "50.00")
            .withSymmetricSkew(),
        floatRow ("spread", "Freq Shift Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("feedback", "Freq Shift Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("delay", "Freq Shift FB Delay", 1.0f, 1000.0f, 0.01f, 0.4f, 100.0f).withText (100.0f, "100.00"),
        switchRow ("enabled", "Freq Shift On", true),
    });
}

// The skew of 0.3 has to act outwards from the middle. A position of 0.25 is halfway from the
// centre to the lower end, so it gives -8000 * 0.5^(1 / 0.3), about -794 Hz, and 0.75 gives +794
// Hz. A plain skew would put the middle of the travel near -6400 Hz instead of 0.
TEST (FreqShiftParameters, ShiftIsCentredOnZero)
{
    ParameterLayoutFixture fixture ([] (auto& layout) { FreqShift::parameters().addTo (layout, "slot.0.freqshift."); });
    const auto* shift = fixture.tree().getParameter ("slot.0.freqshift.shift");
    ASSERT_NE (shift, nullptr);
    EXPECT_NEAR (shift->convertFrom0to1 (0.5f), 0.0f, 1e-3f);
    EXPECT_NEAR (shift->convertFrom0to1 (0.25f), -shift->convertFrom0to1 (0.75f), 1e-2f);
}
MotionRig shiftRig()
{
    return MotionRig (pid::FreqShift, [] (auto& layout, const auto& prefix) { FreqShift::parameters().addTo (layout, prefix); });
}

TEST (FreqShift, MovesASineByTheShiftWithTheMirrorSuppressed)
{
    struct Case
    {
        float shift, spread;
        double left, right;
    };
    // Spread changes the right channel only: in these cases it moves by shift * (1 - 2 * spread).
    // For 250 Hz at spread 0.5 that is 0, so the right stays at 1000 Hz; at spread 1 it moves as
    // far down as the left moves up.
    const Case cases[] = {
        { 100.0f, 0.0f, 1100.0, 1100.0 },
        { -100.0f, 0.0f, 900.0, 900.0 },
        { 100.0f, 1.0f, 1100.0, 900.0 },
        { 250.0f, 0.5f, 1250.0, 1000.0 },
        { 0.0f, 0.0f, 1000.0, 1000.0 },
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shift) + " Hz, spread " + juce::String (c.spread));
        auto rig = shiftRig();
        setAll (rig, { { "shift", c.shift }, { "spread", c.spread } });
        auto effect = rig.create (rate, 512);
        auto buffer = sine (2, 24576, 1000.0, rate);
        processInBlocks (*effect, buffer, 512);
        for (int ch = 0; ch < 2; ++ch)
        {
            const double target = ch == 0 ? c.left : c.right;
            // The measurement skips the first 8192 samples, where the effect is still settling,
            // and uses the remaining 16384.
            EXPECT_NEAR (magnitudeAt (buffer, ch, target, rate, 8192, 16384), 0.5, 0.01) << ch;
            // A shift to 1100 Hz has its mirror at 2000 - 1100 = 900 Hz. Both it and the original
            // tone must stay below 1 % of the wanted one. Without a shift all three frequencies
            // coincide, so there is nothing to tell apart.
            if (target != 1000.0)
            {
                EXPECT_LT (magnitudeAt (buffer, ch, 2000.0 - target, rate, 8192, 16384), 0.005) << ch;
                EXPECT_LT (magnitudeAt (buffer, ch, 1000.0, rate, 8192, 16384), 0.005) << ch;
            }
        }
    }
}

TEST (FreqShift, NoShiftKeepsTheMagnitudeSpectrum)
{
    constexpr double rate = 44100.0;
    for (double hz : { 60.0, 440.0, 3000.0, 12000.0 })
    {
        auto rig = shiftRig();
        setAll (rig, { { "shift", 0.0f } });
        auto effect = rig.create (rate, 512);
        auto buffer = sine (2, 24576, hz, rate);
        processInBlocks (*effect, buffer, 512);
        EXPECT_NEAR (magnitudeAt (buffer, 0, hz, rate, 8192, 16384), 0.5, 0.005) << hz;
        EXPECT_NEAR (magnitudeAt (buffer, 1, hz, rate, 8192, 16384), 0.5, 0.005) << hz;
    }
}

// Echoes come back only after the rounded feedback delay, which stops one sample short of the ring.
TEST (FreqShift, FeedbackRepeatsAfterTheDelayHeldInsideTheRing)
{
    struct Case
    {
        float delayMs;
        double rate;
        int samples;
    };
    // The expected delay is delayMs * rate / 1000 samples, for example 250 * 96000 / 1000 = 24000.
    const Case cases[] = { { 1000.0f, 44100.0, 44100 }, { 500.0f, 44100.0, 22050 }, { 250.0f, 96000.0, 24000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delayMs);
        auto rig = shiftRig();
        setAll (rig, { { "shift", 0.0f }, { "feedback", 0.9f }, { "delay", c.delayMs } });
        auto effect = rig.create (c.rate, 512);
        juce::AudioBuffer<float> buffer (2, c.samples + 4096);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        processInBlocks (*effect, buffer, 512);
        const auto* left = buffer.getReadPointer (0);
        // The highest and the lowest of the 40 samples just before the echo are both held near
        // zero, which rules out an early echo of either sign.
        const float before = juce::FloatVectorOperations::findMaximum (left + c.samples - 40, 40);
        // The echo's peak need not fall on its first sample, so the largest magnitude in the 4096
        // samples from the delay onwards is taken.
        float after = 0.0f;
        for (int i = c.samples; i < c.samples + 4096; ++i)
            after = std::max (after, std::abs (left[i]));
        EXPECT_LT (std::abs (before), 1e-3f);
        EXPECT_LT (std::abs (juce::FloatVectorOperations::findMinimum (left + c.samples - 40, 40)), 1e-3f);
        EXPECT_GT (after, 0.05f);
    }
}

TEST (FreqShift, TailIsTheEchoDecayPlusOneDelay)
{
    struct Case
    {
        float feedback, delay;
        double tail;
    };
    // The tail is delay * (log (0.001) / log (feedback) + 1), the time for the echoes to fall to a
    // thousandth plus one more delay. No feedback means no tail. At 0.0005 the first echo is
    // already below a thousandth, so one delay of 0.25 s remains, where the formula would give
    // about 0.48 s.
    const Case cases[] = {
        { 0.5f, 100.0f, 0.1 * (std::log (0.001) / std::log (0.5) + 1.0) },
        { 0.0f, 100.0f, 0.0 },
        { 0.0005f, 250.0f, 0.25 },
        { 0.95f, 1000.0f, std::log (0.001) / std::log (0.95) + 1.0 },
    };
    // Ties the formula used in the table to a worked number: 0.1 * (9.966 + 1) = 1.097 s.
    EXPECT_NEAR (cases[0].tail, 1.097, 0.001);
    for (const auto& c : cases)
    {
        auto rig = shiftRig();
        setAll (rig, { { "feedback", c.feedback }, { "delay", c.delay } });
        auto effect = rig.create();
        // The tolerance grows with the tail, because the longest case is about 136 s, while a tail
        // of 0 still gets 1e-6.
        EXPECT_NEAR (effect->tailSeconds(), c.tail, 1e-6 * (1.0 + c.tail)) << c.feedback;
    }
}

TEST (FreqShift, ReadoutCountsBlocks)
{
    auto rig = shiftRig();
    expectBlockCounter (rig);
}

TEST (FreqShift, OutputStaysFiniteAndBoundedWithoutAllocating)
{
    auto rig = shiftRig();
    expectFiniteAndBoundedOverRandomSettings (rig, 100.0f);
}
} // namespace
} // namespace tolvar
