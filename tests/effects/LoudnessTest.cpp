#include "effects/Loudness.h"

#include "MasterCompressEngine.h"
#include "support/SlotEffectRun.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (LoudnessParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Loudness);
    expectParameters ([&prefix] (auto& layout) { LoudnessEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("mode", "Loudness Mode", "Squash|Maximizer|Multiband|Overkill", 0),
        floatRow ("amount", "Loudness Amount", 0, 100, 0.01f, 1, 25).withText (25, "25%"),
        switchRow ("enabled", "Loudness On", true),
        floatRow ("tilt", "Loudness Tilt", 0, 100, 0.01f, 1, 0).withText (100, "100%"),
        floatRow ("focus", "Loudness Focus", 0, 100, 0.01f, 1, 0).withText (33.3f, "33%"),
    });
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
using namespace tolvar::test;

SlotEffectRun loudness (float mode, float amount, float tilt = 0.0f, float focus = 0.0f)
{
    return { pid::Loudness, test::parameterAdderOf (pid::Loudness),
             { { "mode", mode }, { "amount", amount }, { "tilt", tilt }, { "focus", focus } } };
}

// The equaliser alone: the level of a quiet sine against the same mode with tilt and focus at 0.
float equaliserDb (float mode, float tilt, float focus, double frequency, double sampleRate)
{
    return loudness (mode, 0.0f, tilt, focus).sineGainDb (frequency, sampleRate, 0.001f)
         - loudness (mode, 0.0f).sineGainDb (frequency, sampleRate, 0.001f);
}

// Squash and Maximizer are the bare compressor whatever tilt and focus say; so are the multiband
// modes with both at 0.
TEST (Loudness, RunsTheVoicedMasterCompressorInTheClampedMode)
{
    struct Case
    {
        float mode;
        float tiltAndFocus;
        MasterSection::CompMode engineMode;
    };
    const Case cases[] = { { 0.0f, 100.0f, MasterSection::Squash }, { 1.0f, 60.0f, MasterSection::Maximizer },
                           { 2.0f, 0.0f, MasterSection::Multiband }, { 3.0f, 0.0f, MasterSection::Overkill },
                           { 5.0f, 0.0f, MasterSection::Overkill }, { -1.0f, 100.0f, MasterSection::Squash } };
    for (const auto& c : cases)
    {
        const auto input = noise (2, 4096, 9);
        const auto output = loudness (c.mode, 60.0f, c.tiltAndFocus, c.tiltAndFocus).render (input, 48000.0);

        MasterSection::CompressEngine engine;
        engine.voicing = true;
        engine.prepare (48000.0, 8192);
        auto expected = input;
        const juce::ScopedNoDenormals noDenormals; // as every slot effect runs
        processInBlocks (expected, 512, [&] (auto& view) { engine.process (view, 0, c.engineMode, 60.0f * 0.01f); });
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                ASSERT_FLOAT_EQ (output.getSample (ch, i), expected.getSample (ch, i)) << "mode " << c.mode << " at " << i;
    }
}

TEST (Loudness, EqualiserBandsFollowTheModeTables)
{
    struct Case
    {
        float mode, tilt, focus;
        double frequency;
        float expectedDb, tolerance;
    };
    const Case cases[] = {
        { 2.0f, 100.0f, 0.0f, 25.0, -9.39f, 0.3f },    // the shelves' far ends
        { 2.0f, 100.0f, 0.0f, 30000.0, 20.12f, 0.6f },
        { 2.0f, 12.5f, 0.0f, 25.0, -1.735f, 0.1f },    // halfway to the second row
        { 2.0f, 0.0f, 100.0f, 400.0, 8.42f, 0.3f },    // the focus peak
        { 3.0f, 50.0f, 25.0f, 25.0, -5.53f, 0.3f },
        { 3.0f, 50.0f, 25.0f, 30000.0, 6.88f, 0.4f },
        { 5.0f, 50.0f, 25.0f, 25.0, -5.53f, 0.3f },    // above Overkill: Overkill's tables
    };
    for (const auto& c : cases)
        EXPECT_NEAR (equaliserDb (c.mode, c.tilt, c.focus, c.frequency, 96000.0), c.expectedDb, c.tolerance)
            << "mode " << c.mode << " tilt " << c.tilt << " focus " << c.focus << " at " << c.frequency;
}

TEST (Loudness, ReportsTheLookAheadAsMeasuredDelay)
{
    for (bool lowLatency : { false, true })
        for (double sampleRate : { 48000.0, 44100.0 })
        {
            auto run = loudness (0.0f, 0.0f);
            const int latency = run.create (sampleRate, 512, lowLatency)->latencySamples();
            EXPECT_EQ (latency, lowLatency ? 0 : juce::roundToInt (0.002 * sampleRate));
            EXPECT_EQ (run.impulseDelay (sampleRate, lowLatency), latency) << sampleRate << (lowLatency ? " low latency" : "");
        }
}

TEST (Loudness, LowLatencyRequestTakesHoldAtTheNextBlock)
{
    auto run = loudness (0.0f, 25.0f);
    auto effect = run.create (48000.0);
    EXPECT_EQ (effect->latencySamples(), 96);
    effect->setLowLatency (true);
    EXPECT_EQ (effect->latencySamples(), 96);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    effect->process (buffer);
    EXPECT_EQ (effect->latencySamples(), 0);
}
} // namespace
} // namespace tolvar
