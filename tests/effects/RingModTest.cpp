/*
 * Checks the ring modulator's parameter layout and compares its output with carriers worked out in
 * closed form. Each test builds a rig with ringRig, sets parameters, creates the effect and
 * processes a buffer in place. The order matters: values set before create are in force from the
 * first sample, while values set afterwards glide. A constant input of 1 exposes the carrier
 * itself, and sines or noise show what it does to a signal.
 */
#include "effects/RingMod.h"

#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (RingModParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (2, pid::RingMod);
    expectParameters ([&] (auto& layout) { RingMod::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("freq", "Ring Freq", 1.0f, 5000.0f, 0.01f, 0.3f, 220.0f).withText (220.0f, "220.00"),
        floatRow ("spread", "Ring Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        choiceRow ("shape", "Ring Shape", "Sine|Triangle|Square", 0),
        floatRow ("bias", "Ring Bias", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        switchRow ("enabled", "Ring On", true),
    });
}
MotionRig ringRig()
{
    return MotionRig (pid::RingMod, [] (auto& layout, const auto& prefix) { RingMod::parameters().addTo (layout, prefix); });
}

TEST (RingMod, ASineCarrierMovesASineToTheSumAndDifference)
{
    struct Case
    {
        float spread;
        double leftCarrier, rightCarrier;
    };
    // The right carrier is the left one times 1.5 to the power of spread: 330 Hz at full spread
    // and 269.4 Hz at one half.
    const Case cases[] = { { 0.0f, 220.0, 220.0 }, { 1.0f, 220.0, 330.0 }, { 0.5f, 220.0, 220.0 * std::sqrt (1.5) } };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.spread);
        auto rig = ringRig();
        setAll (rig, { { "freq", 220.0f }, { "spread", c.spread } });
        auto effect = rig.create (rate, 512);
        auto buffer = sine (2, 16384, 1000.0, rate);
        processInBlocks (*effect, buffer, 512);
        for (int ch = 0; ch < 2; ++ch)
        {
            const double carrier = ch == 0 ? c.leftCarrier : c.rightCarrier;
            // A product of two sines holds equal parts at the difference and the sum, and nothing
            // at either input frequency. With a 330 Hz carrier, 1000 Hz becomes 670 and 1330 Hz. A
            // carrier with a constant offset would leak the 1000 Hz checked last.
            EXPECT_NEAR (magnitudeAt (buffer, ch, 1000.0 - carrier, rate, 0, 16384), 0.25, 0.005);
            EXPECT_NEAR (magnitudeAt (buffer, ch, 1000.0 + carrier, rate, 0, 16384), 0.25, 0.005);
            EXPECT_LT (magnitudeAt (buffer, ch, 1000.0, rate, 0, 16384), 0.002);
        }
    }
}

// On a constant input the output is the carrier itself.
TEST (RingMod, ShapesAreSineTriangleAndSoftSquareOfPeakOne)
{
    const float s = std::sqrt (0.5f);
    // An eighth of a cycle gives sin 45 degrees for the sine, half the peak for the triangle and
    // 0.99998 for the soft square. Shape values outside 0..2 take the nearest shape: 7 acts as the
    // square and -1 as the sine.
    const std::pair<float, std::array<float, 3>> cases[] = {
        { 0.0f, { s, 1.0f, -s } },
        { 1.0f, { 0.5f, 1.0f, -0.5f } },
        { 2.0f, { std::tanh (8.0f * s) / std::tanh (8.0f), 1.0f, -std::tanh (8.0f * s) / std::tanh (8.0f) } },
        { 7.0f, { std::tanh (8.0f * s) / std::tanh (8.0f), 1.0f, -std::tanh (8.0f * s) / std::tanh (8.0f) } },
        { -1.0f, { s, 1.0f, -s } },
    };
    for (const auto& [shape, expected] : cases)
    {
        auto rig = ringRig();
        setAll (rig, { { "freq", 100.0f }, { "shape", shape } });
        auto effect = rig.create (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 480);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 480);
        effect->process (buffer);
        // 1/8, 1/4 and 5/8 of a 480-sample cycle.
        const int at[] = { 60, 120, 300 };
        for (size_t k = 0; k < 3; ++k)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (buffer.getSample (ch, at[k]), expected[k], 1e-4f) << shape << " at " << at[k];
    }
}

// The input is multiplied by carrier * (1 - bias) + bias, which is 1 at full bias, so shape,
// frequency and spread no longer matter.
TEST (RingMod, FullBiasPassesTheSignalForEveryShape)
{
    for (float shape : { 0.0f, 1.0f, 2.0f })
    {
        auto rig = ringRig();
        setAll (rig, { { "bias", 1.0f }, { "shape", shape }, { "freq", 3137.0f }, { "spread", 0.7f } });
        auto effect = rig.create (44100.0, 256);
        auto buffer = noise (2, 2048, 5);
        const auto input = buffer;
        processInBlocks (*effect, buffer, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 2048; ++i)
                ASSERT_NEAR (buffer.getSample (ch, i), input.getSample (ch, i), 1e-6f) << shape;
    }
}

// Frequency and bias glide linearly over 20 ms after a change; the carrier phase integrates the glide.
TEST (RingMod, FrequencyAndBiasGlideOverTwentyMilliseconds)
{
    constexpr double rate = 48000.0;
    auto rig = ringRig();
    setAll (rig, { { "freq", 220.0f }, { "bias", 0.0f } });
    auto effect = rig.create (rate, 2048);
    juce::AudioBuffer<float> buffer (1, 2048);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 2048);
    // Set after create, so that the effect starts at 220 Hz without bias and has to glide to the
    // new values.
    setAll (rig, { { "freq", 440.0f }, { "bias", 0.5f } });
    effect->process (buffer);

    const int length = 960;
    double phase = 0.0, worst = 0.0;
    for (int n = 0; n < 2048; ++n)
    {
        // The first sample is already one step, 1/960, along the glide, and sample 959 reaches the
        // target. The frequency moves linearly in hertz, so halfway it is 330 Hz.
        const double progress = std::min (1.0, (n + 1) / double (length));
        const double f = 220.0 + 220.0 * progress;
        const double b = 0.5 * progress;
        const double expected = std::sin (juce::MathConstants<double>::twoPi * phase) * (1.0 - b) + b;
        worst = std::max (worst, std::abs (buffer.getSample (0, n) - expected));
        // The phase advances after its use, so sample 0 sees phase 0 and each later one the sum of
        // the frequencies before it. Multiplying the current frequency by the elapsed time would
        // give a different phase during the glide.
        phase += f / rate;
        phase -= std::floor (phase);
    }
    EXPECT_LT (worst, 1e-3);
}

TEST (RingMod, ReadoutCountsBlocks)
{
    auto rig = ringRig();
    expectBlockCounter (rig);
}

TEST (RingMod, OutputStaysFiniteAndBoundedWithoutAllocating)
{
    auto rig = ringRig();
    // The carrier peaks at one and bias blends it towards a constant 1, so the factor on the input
    // stays within -1 to 1.
    expectFiniteAndBoundedOverRandomSettings (rig, 1.01f);
}
} // namespace
} // namespace tolvar
