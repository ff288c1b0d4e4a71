/*
 * Checks the stereo utility's width, polarity, mono bass and readouts, mostly by running
 * UtilityCore on small buffers with known contents. The core is prepared with the settings it
 * starts from, so processing with the same settings gives the steady result from the first sample,
 * and processing with others starts a ramp. Expected values are worked by hand from mid, half the
 * sum of the channels, and side, half their difference.
 */
#include "effects/Utility.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (Utility, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Utility);
    expectParameters ([&] (auto& layout) { Utility::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("width", "Stereo Width", 0.0f, 2.0f, 0.001f, 1.0f, 1.0f),
        switchRow ("monoBass", "Stereo Mono Bass", false),
        floatRow ("bassFreq", "Stereo Bass Freq", 20.0f, 500.0f, 0.1f, 0.5f, 120.0f),
        switchRow ("invertL", "Stereo Invert L", false),
        switchRow ("invertR", "Stereo Invert R", false),
        switchRow ("enabled", "Stereo On", true),
    });
}

using Settings = UtilityCore::Settings;

Settings stereo (float width, bool invertL = false, bool invertR = false)
{
    Settings s;
    s.width = width;
    // The settings hold switches as floats, so on is 1 and off is 0.
    s.invertL = invertL ? 1.0f : 0.0f;
    s.invertR = invertR ? 1.0f : 0.0f;
    return s;
}

juce::AudioBuffer<float> noise (int length = 1024)
{
    juce::AudioBuffer<float> buffer (2, length);
    // The seed is fixed, so all the width cases run on the same samples.
    fillNoise (buffer, 1.0f, 7);
    return buffer;
}

TEST (Utility, WidthAndPolarity)
{
    // Expected left and right for each input pair, in double precision as the effect forms mid and side.
    using Expect = std::pair<double, double> (*) (double l, double r);
    // Left is mid plus side times width, so width 2 gives (l + r) / 2 + (l - r) = (3l - r) / 2.
    // The last row fixes the order: polarity comes before width. For l = 0.8 and r = 0.2 both
    // outputs are -0.3, while inverting after the mono sum would give -0.5 and 0.5.
    const std::tuple<const char*, Settings, Expect> cases[] = {
        { "width 1 is the identity", stereo (1.0f), [] (double l, double r) { return std::pair { l, r }; } },
        { "width 0 is mono", stereo (0.0f), [] (double l, double r) { return std::pair { (l + r) / 2, (l + r) / 2 }; } },
        { "width 2 doubles the side", stereo (2.0f), [] (double l, double r) { return std::pair { (3 * l - r) / 2, (3 * r - l) / 2 }; } },
        { "both inverted", stereo (1.0f, true, true), [] (double l, double r) { return std::pair { -l, -r }; } },
        { "left inverted, mono", stereo (0.0f, true), [] (double l, double r) { return std::pair { (r - l) / 2, (r - l) / 2 }; } },
    };
    for (const auto& [name, settings, expect] : cases)
    {
        UtilityCore core;
        core.prepare (48000.0, 1024, settings);
        const auto in = noise();
        auto out = in;
        core.process (out, settings);
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            const auto [l, r] = expect (in.getSample (0, i), in.getSample (1, i));
            // The match is exact because the expected value is worked in double and rounded to
            // float once, so an effect that rounded its mid and side to float first could fail
            // here.
            ASSERT_EQ (out.getSample (0, i), static_cast<float> (l)) << name << " at " << i;
            ASSERT_EQ (out.getSample (1, i), static_cast<float> (r)) << name << " at " << i;
        }
    }
}

TEST (Utility, WidthChangeRampsOneStepPerSample)
{
    UtilityCore core;
    // Preparing at width 1 sets the start of the ramp, and the process call at width 0 sets its
    // end.
    core.prepare (48000.0, 2048, stereo (1.0f));
    // The block is longer than the 960 steps of the ramp, so the whole change falls within one
    // process call.
    juce::AudioBuffer<float> buffer (2, 2048);
    for (int i = 0; i < 2048; ++i)
        buffer.setSample (0, i, 1.0f), buffer.setSample (1, i, -1.0f);
    core.process (buffer, stereo (0.0f));
    // side = width at each sample, so channel 0 carries the width itself.
    EXPECT_NEAR (buffer.getSample (0, 479), 0.5f, 1.0e-5f);
    // Step n lands on sample n - 1 and lowers the width by 1/960, which takes 20 ms at 48000.
    // Sample 479 holds 1 - 480/960 = 0.5, sample 958 still holds 1/960, and sample 959 must be
    // exactly zero, with no rounding left over.
    EXPECT_GT (buffer.getSample (0, 958), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 959), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 2047), 0.0f);
}

TEST (Utility, MonoBassSumsOnlyTheLowBand)
{
    const double sr = 48000.0;
    Settings settings = stereo (1.0f);
    settings.monoBass = 1.0f;
    // With the right channel silent, the mono sum gives half the left to both sides, which is
    // -6.02 dB. Above the bass band the left stays whole and the right stays empty. The -100 marks
    // a side that should be near silence, tested as more than 30 dB below the input.
    for (const auto& [frequency, leftDb, rightDb] : { std::tuple { 50.0, -6.02f, -6.02f }, std::tuple { 2000.0, 0.0f, -100.0f } })
    {
        UtilityCore core;
        core.prepare (sr, 512, settings);
        juce::AudioBuffer<float> buffer (2, 19200);
        fillSine (buffer, frequency, sr, 0.5f);
        buffer.clear (1, 0, buffer.getNumSamples());
        // The input level has to be read before processing, which overwrites the buffer. Both
        // measurements skip the first 9600 samples so that the filters can settle.
        const float inputDb = rmsDb (buffer, 0, 9600, 9600);
        processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
        EXPECT_NEAR (rmsDb (buffer, 0, 9600, 9600) - inputDb, leftDb, 0.6f) << frequency;
        if (rightDb > -100.0f)
            EXPECT_NEAR (rmsDb (buffer, 1, 9600, 9600) - inputDb, rightDb, 0.6f) << frequency;
        else
            EXPECT_LT (rmsDb (buffer, 1, 9600, 9600) - inputDb, -30.0f) << frequency;
    }
}

TEST (Utility, PublishesStereoStatisticsAndLeavesMonoAlone)
{
    SlotReadouts readouts;
    // The counter starts one below its wrap and is set before prepare, so the zero expected later
    // also shows that prepare leaves it alone; a counter cleared there would read 1.
    readouts.set (3, 999999.0f);
    UtilityCore core;
    core.setReadouts (&readouts);
    core.prepare (48000.0, 512, stereo (1.0f));

    juce::AudioBuffer<float> buffer (2, 4);
    const float left[] = { 1.0f, 0.5f, 0.0f, -1.0f };
    const float right[] = { 0.0f, 0.5f, 1.0f, -1.0f };
    for (int i = 0; i < 4; ++i)
        buffer.setSample (0, i, left[i]), buffer.setSample (1, i, right[i]);
    core.process (buffer, stereo (1.0f));
    // mid 0.5, 0.5, 0.5, -1 and side 0.5, 0, -0.5, 0.
    EXPECT_FLOAT_EQ (readouts.get (0), (0.25f + 0.25f + 0.25f + 1.0f) / 4.0f);
    // The mean squares come to 1.75 / 4 = 0.4375 for mid and 0.5 / 4 = 0.125 for side. The
    // products of mid and side are 0.25, 0, -0.25 and 0, which cancel, in keeping with the zero
    // below.
    EXPECT_FLOAT_EQ (readouts.get (1), (0.25f + 0.25f) / 4.0f);
    EXPECT_FLOAT_EQ (readouts.get (2), 0.0f);
    EXPECT_EQ (readouts.get (3), 0.0f);   // the counter wraps at 1,000,000

    juce::AudioBuffer<float> mono (1, 4);
    mono.setSample (0, 0, 0.25f);
    // Width 0 would change a stereo pair, but a single channel has no side, so the sample passes
    // as it is and the counter does not move.
    core.process (mono, stereo (0.0f));
    EXPECT_EQ (mono.getSample (0, 0), 0.25f);
    EXPECT_EQ (readouts.get (3), 0.0f);
}
} // namespace
} // namespace tolvar
