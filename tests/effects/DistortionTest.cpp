/*
 * Checks the distortion slot effect from its parameter table through to its sound. The tests take
 * a run of the effect, set parameters by their stored names and hold the result against a
 * reference: the master drive engine run directly, the input shifted by the reported latency, or
 * gains in dB worked out beforehand. Drive 0 in a colour mode serves as a transparent path, so the
 * latency, filter and focus tests see their own part of the chain alone.
 */
#include "effects/Distortion.h"

#include "MasterDriveEngine.h"
#include "support/SlotEffectRun.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (DistortionParameters, MatchTheirTableInCreationOrder)
{
    // The rows stand in creation order, so a new parameter needs its row at the matching place. A
    // text check names its own value, which need not be the default: lowCut starts at 20 but must
    // show 120 as "120 Hz".
    const auto prefix = pid::effectPrefix (3, pid::Distortion);
    expectParameters ([&prefix] (auto& layout) { DistortionEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("mode", "Distortion Mode", "Overdrive|Tube|Dynamic|Adaptive|Clip|Rectify|X-Over|Punch|Fold|Crush|"
                "Broken|Degrade|Tube Pair|Iron|Crunch|Heavy|Zap|Air", 0),
        floatRow ("drive", "Distortion Drive", 0, 100, 0.01f, 1, 50).withText (50, "50%"),
        floatRow ("tone", "Distortion Tone", -100, 100, 0.01f, 1, 0).withText (-12.5f, "-12.50"),
        floatRow ("lowCut", "Distortion Low Cut", 20, 1000, 0.1f, 0.3f, 20).withText (120, "120 Hz"),
        floatRow ("highCut", "Distortion High Cut", 1000, 20000, 1, 0.3f, 20000).withText (2500, "2.5 kHz"),
        switchRow ("enabled", "Distortion On", true),
        floatRow ("focusLow", "Distortion Focus Low", 20, 20000, 0.1f, 0.19885139f, 20).withText (20, "20 Hz"),
        floatRow ("focusHigh", "Distortion Focus High", 20, 20000, 0.1f, 0.19885139f, 20000).withText (20000, "20.0 kHz"),
        switchRow ("focusCut", "Distortion Focus Cut", false),
    });
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
using namespace tolvar::test;

// Positions in the mode list above, counted from 0: Air is the last of the 18 entries and Crunch
// the fifteenth. A mode inserted before them would shift both numbers.
constexpr int airMode = 17;
constexpr int crunchMode = 14;

SlotEffectRun distortion() { return SlotEffectRun (pid::Distortion, test::parameterAdderOf (pid::Distortion)); }

// The input delayed by the reported latency, exactly, on both channels.
void expectDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency)
{
    // With a latency of 10, output samples 0 to 9 must be silent and sample 12 must match input
    // sample 2. ASSERT leaves this helper at the first mismatch, but the calling test goes on.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), i < latency ? 0.0f : input.getSample (c, i - latency), 1.0e-6f)
                << "channel " << c << " sample " << i;
}

TEST (Distortion, EngineModesRunTheMasterDriveWithScaledDriveAndTone)
{
    // These mode numbers are cast straight to the engine's DriveMode below, so the effect's list
    // and that enum must keep the same order for them.
    for (int mode : { 0, 1, 2, 3, 5, 9, 11 })
    {
        auto run = distortion();
        run.set ("mode", (float) mode).set ("drive", 70.0f).set ("tone", 30.0f);
        const auto input = noise (2, 4096, 3);
        const auto output = run.render (input, 48000.0);

        // The reference is a new engine for each mode, so no filter or envelope state carries over
        // from the mode before. Drive and tone are percentages in the effect and fractions in the
        // engine: 70 becomes 0.7 and 30 becomes 0.3.
        MasterSection::DriveEngine engine;
        engine.prepare (48000.0, 8192);
        auto expected = input;
        processInBlocks (expected, 512, [&] (auto& view) {
            engine.process (view, 0, static_cast<MasterSection::DriveMode> (mode), 70.0f * 0.01f, 30.0f * 0.01f);
        });
        // Sample i is compared with sample i, without a shift, so the effect must add no delay
        // beyond the engine's own. The float comparison allows only a few rounding steps.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4096; ++i)
                ASSERT_FLOAT_EQ (output.getSample (c, i), expected.getSample (c, i)) << "mode " << mode << " at " << i;
    }
}

TEST (Distortion, ReportedLatencyIsTheMeasuredDelayInEveryMode)
{
    // Two latency settings, four modes and two sample rates give 16 combinations. Drive 0 is set
    // in each, and the delay found with an impulse must equal the reported number to the sample.
    for (bool lowLatency : { false, true })
        for (int mode : { 0, 4, 12, 15 })
            for (double sampleRate : { 44100.0, 96000.0 })
            {
                auto run = distortion();
                run.set ("mode", (float) mode).set ("drive", 0.0f);
                const auto effect = run.create (sampleRate, 512, lowLatency);
                const int latency = effect->latencySamples();
                // Both directions are checked at once: normal operation must report some latency,
                // and the low latency setting must report exactly none.
                EXPECT_EQ (latency > 0, ! lowLatency);
                EXPECT_EQ (run.impulseDelay (sampleRate, lowLatency), latency) << "mode " << mode << (lowLatency ? " low latency" : "");
            }
}

TEST (Distortion, LowLatencyRequestTakesHoldAtTheNextBlock)
{
    auto run = distortion();
    auto effect = run.create (48000.0);
    const int normal = effect->latencySamples();
    ASSERT_GT (normal, 0);
    // The request alone must not change the reported latency, since the audio still runs through
    // the old path. The number drops to 0 once a block has been processed, so a host should read
    // it again after that block.
    effect->setLowLatency (true);
    EXPECT_EQ (effect->latencySamples(), normal);
    // JUCE leaves the samples of a new buffer unset, hence the clear before the block is
    // processed.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    effect->process (buffer);
    EXPECT_EQ (effect->latencySamples(), 0);
}

TEST (Distortion, ColourModesAtDriveZeroPassTheInputDelayedLikeTheEngine)
{
    for (bool lowLatency : { false, true })
        for (int mode = DistortionCore::firstColorMode; mode < DistortionCore::numModes; ++mode)
        {
            // Tone is set far from its centre to show that it has no effect at drive 0: the output
            // must still be a plain copy.
            auto run = distortion();
            run.set ("mode", (float) mode).set ("drive", 0.0f).set ("tone", 80.0f);
            const auto input = noise (2, 1500, 4);
            // The latency is read at a block size of 512, while the render uses 37. As 1500
            // samples make 40 blocks of 37 and one of 20, the delay must also hold across uneven
            // blocks.
            const int latency = run.create (48000.0, 512, lowLatency)->latencySamples();
            expectDelayedCopy (input, run.render (input, 48000.0, 37, lowLatency), latency);
        }
}

// Small signals: the clipper is normalised to unity slope, so between the shelf corners the gain is
// the row's drive and output gains.
TEST (Distortion, ColourModesSmallSignalGainFollowsTheirRows)
{
    struct Case
    {
        int mode;
        float drive;
        double frequency;
        float expectedDb;
    };
    // Each sum is the drive gain plus the output gain of a row, in dB: mode 12 at drive 50 expects
    // 0.721 + 6.231 = 6.952. The last case lies between two rows, so it takes the mean of their
    // sums, half of 8.652 + 11.651, or about 10.15 dB.
    const Case cases[] = {
        { 12, 50.0f, 620.0, 0.721f + 6.231f },  { 12, 25.0f, 620.0, -9.941f + 13.637f },
        { 12, 100.0f, 620.0, 14.561f - 4.501f }, { 14, 50.0f, 890.0, 11.974f - 4.139f },
        { 16, 75.0f, 990.0, 25.479f - 9.3f },    { 17, 62.5f, 940.0, 0.5f * (-3.817f + 12.469f + 6.105f + 5.546f) },
    };
    for (const auto& c : cases)
    {
        auto run = distortion();
        run.set ("mode", (float) c.mode).set ("drive", c.drive);
        // The amplitude of 0.0005 keeps the sine on the straight part of the clipper. A louder one
        // would be compressed and read below the row's gains.
        EXPECT_NEAR (run.sineGainDb (c.frequency, 48000.0, 0.0005f), c.expectedDb, 1.0f) << "mode " << c.mode << " drive " << c.drive;
    }
}

TEST (Distortion, ToneTiltsTheColourVoiceAroundOneKilohertz)
{
    // Each call measures on a run of its own. Subtracting the gain at tone 0 removes the voice's
    // own response, which leaves just the tilt: at tone 100, 6 dB less at 50 Hz and 6 dB more at
    // 15 kHz.
    auto gainAt = [] (float tone, double frequency) {
        auto run = distortion();
        run.set ("mode", 12.0f).set ("drive", 50.0f).set ("tone", tone);
        return run.sineGainDb (frequency, 48000.0, 0.0005f);
    };
    EXPECT_NEAR (gainAt (100.0f, 50.0) - gainAt (0.0f, 50.0), -6.0f, 0.5f);
    EXPECT_NEAR (gainAt (100.0f, 15000.0) - gainAt (0.0f, 15000.0), 6.0f, 0.5f);
    EXPECT_NEAR (gainAt (-100.0f, 15000.0) - gainAt (0.0f, 15000.0), -6.0f, 0.5f);
}

TEST (Distortion, CutsAndFocusBandLimits)
{
    struct Case
    {
        float lowCut, highCut, focusLow, focusHigh;
        bool focusCut;
        double frequency;
        float expectedDb, tolerance;
    };
    // The Butterworth figures follow from the distance to the corner: 50 Hz is a quarter of 200
    // Hz, so the loss is 10 log10 (1 + 4^4), about 24.1 dB. Going the other way, 500 Hz under a
    // 2000 Hz high cut loses only 0.02 dB. Focus edges left at 20 and 20000 count as no band, so
    // focusCut then removes nothing.
    const Case cases[] = {
        { 20.0f, 20000.0f, 20.0f, 20000.0f, true, 60.0f, 0.0f, 0.01f },      // all off, even with cut on
        { 200.0f, 20000.0f, 20.0f, 20000.0f, false, 200.0, -3.01f, 0.1f },   // second-order Butterworth
        { 200.0f, 20000.0f, 20.0f, 20000.0f, false, 50.0, -24.1f, 0.3f },
        { 20.0f, 2000.0f, 20.0f, 20000.0f, false, 2000.0, -3.01f, 0.1f },
        { 20.0f, 2000.0f, 20.0f, 20000.0f, false, 500.0, -0.02f, 0.1f },
        { 20.0f, 20000.0f, 1000.0f, 20000.0f, true, 1000.0, -3.58f, 0.05f }, // one-pole band edges
        { 20.0f, 20000.0f, 1000.0f, 20000.0f, true, 100.0, -20.6f, 0.1f },
        { 20.0f, 20000.0f, 20.0f, 2000.0f, true, 2000.0, -2.99f, 0.05f },
        { 20.0f, 20000.0f, 20.0f, 2000.0f, true, 200.0, 0.0f, 0.1f },
        { 20.0f, 20000.0f, 1000.0f, 2000.0f, false, 100.0, 0.0f, 0.05f },     // the rest comes back aligned
    };
    for (const auto& c : cases)
    {
        auto run = distortion();
        // Air at drive 0 adds no colour, so the gain measured below is that of the cuts and the
        // focus band.
        run.set ("mode", (float) airMode).set ("drive", 0.0f);
        run.set ("lowCut", c.lowCut).set ("highCut", c.highCut).set ("focusLow", c.focusLow).set ("focusHigh", c.focusHigh);
        run.set ("focusCut", c.focusCut ? 1.0f : 0.0f);
        EXPECT_NEAR (run.sineGainDb (c.frequency, 48000.0), c.expectedDb, c.tolerance)
            << c.lowCut << " " << c.highCut << " " << c.focusLow << " " << c.focusHigh << " at " << c.frequency;
    }
}

TEST (Distortion, FocusedBandAndRemainderStayAligned)
{
    // Drive 0 in a colour mode passes the band unchanged, so band plus rest is the input delayed.
    auto run = distortion();
    // focusCut stays at its default of off, so the rest of the spectrum is added back. If the band
    // came out even one sample later than the rest, the sum would cancel at some frequencies and
    // no longer match the input.
    run.set ("mode", (float) crunchMode).set ("drive", 0.0f).set ("focusLow", 300.0f).set ("focusHigh", 3000.0f);
    const auto input = noise (2, 2000, 5);
    const int latency = run.create (48000.0)->latencySamples();
    expectDelayedCopy (input, run.render (input, 48000.0), latency);
}

TEST (Distortion, ModeValuesOutsideTheListClampToTheEnds)
{
    // 20 lies past the last mode and becomes 17, and -3 becomes 0. 12.4 is inside the list and
    // must settle on a whole mode, 12, not on a blend with 13.
    const std::pair<float, float> cases[] = { { 20.0f, 17.0f }, { -3.0f, 0.0f }, { 12.4f, 12.0f } };
    for (const auto& [value, equivalent] : cases)
    {
        const auto input = noise (2, 2048, 6);
        auto run = distortion();
        const auto out = run.set ("mode", value).render (input, 48000.0);
        // The same run and the same input are used again with only the mode changed, so the two
        // renders must agree bit for bit.
        const auto expected = run.set ("mode", equivalent).render (input, 48000.0);
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (out.getSample (0, i), expected.getSample (0, i)) << value << " at " << i;
    }
}


// The Dynamic mode's detector hears the signal before the low cut (unless a focus band is driven).
TEST (Distortion, DynamicModeMeasuresTheSignalBeforeTheLowCut)
{
    constexpr int length = 4096;
    // Loud bass under quiet noise makes the two detector positions easy to tell apart. A
    // second-order low cut at 500 Hz takes a 60 Hz sine of 0.8 down to about 0.012, so a detector
    // placed after the cut would hear little of it.
    auto input = noise (2, length, 14);
    juce::AudioBuffer<float> bass (2, length);
    fillSine (bass, 60.0, 48000.0, 0.8f);
    for (int c = 0; c < 2; ++c)
    {
        input.applyGain (c, 0, length, 0.1f);
        input.addFrom (c, 0, bass, c, 0, length);
    }

    // What the low cut leaves: a colour mode at drive 0 without latency passes it unchanged.
    SlotEffectRun cut (pid::Distortion, test::parameterAdderOf (pid::Distortion),
                       { { "mode", (float) airMode }, { "drive", 0.0f }, { "lowCut", 500.0f } });
    // Low latency keeps the filtered signal in step with the input, which the reference engine
    // needs as its key. The whole length is rendered as one block, as in the run and the reference
    // below.
    const auto filtered = cut.render (input, 48000.0, length, true);

    SlotEffectRun run (pid::Distortion, test::parameterAdderOf (pid::Distortion),
                       { { "mode", 2.0f }, { "drive", 50.0f }, { "lowCut", 500.0f } });
    const auto output = run.render (input, 48000.0, length);

    auto expectedFrom = [&] (const juce::AudioBuffer<float>* key) {
        MasterSection::DriveEngine engine;
        engine.prepare (48000.0, 8192);
        // The engine is handed a pointer to the key, so the buffer has to outlive the process
        // call; input does, as it belongs to the test body.
        engine.envelopeKey = key;
        auto expected = filtered;
        const juce::ScopedNoDenormals noDenormals;
        engine.process (expected, 0, MasterSection::Dynamic, 50.0f * 0.01f, 0.0f);
        return expected;
    };
    const auto keyed = expectedFrom (&input);
    const auto unkeyed = expectedFrom (nullptr);
    float difference = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        ASSERT_NEAR (output.getSample (0, i), keyed.getSample (0, i), 1.0e-5f) << i;
        difference = std::max (difference, std::abs (keyed.getSample (0, i) - unkeyed.getSample (0, i)));
    }
    // Guards the comparison above: if keyed and unkeyed came out alike, matching the keyed result
    // would say nothing about where the detector listens.
    EXPECT_GT (difference, 0.01f);
}
} // namespace
} // namespace tolvar
