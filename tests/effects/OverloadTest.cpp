/*
 * Tests the whole effect: its parameters, its gain staging, and what it does to sines, noise,
 * bursts and silence in each style. OwnValues stands in for the host's parameters and hands the
 * effect pointers to its values; render then sends a buffer through in blocks, and levels, peaks
 * or means of input and output are compared. The order is the same throughout: set values, build
 * the effect from the lookup, prepare it for a rate and block size, then process. Two tests look
 * past the sound, at the committed network tables and their rest states.
 */
#include "effects/Overload.h"

#include "support/ParameterLayoutFixture.h"
#include "support/RealtimeGuard.h"
#include "support/TestSignals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

// The texts pin the display scales. Drive shows ten times its value, so 0.3 reads 3.0; tone shows
// its distance from the centre, so 0.25 is halfway to the dark end and reads Dark 50; output spans
// 24 dB, so 0.5 reads -12.0 dB.
TEST (OverloadParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Overload);
    expectParameters ([&prefix] (auto& layout) { OverloadEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("drive", "Overload Drive", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "3.0"),
        choiceRow ("style", "Overload Style", "Tape|Console|Germanium|Triode|Pentode", 0),
        switchRow ("punish", "Overload Punish", false),
        floatRow ("lowCut", "Overload Low Cut", 0, 1, 0.001f, 1, 0).withText (0, "Off"),
        switchRow ("thump", "Overload Thump", false),
        floatRow ("tone", "Overload Tone", 0, 1, 0.001f, 1, 0.5f).withText (0.25f, "Dark 50"),
        floatRow ("highCut", "Overload High Cut", 0, 1, 0.001f, 1, 1).withText (0.5f, "50 %"),
        switchRow ("steep", "Overload Steep", false),
        floatRow ("output", "Overload Output", 0, 1, 0.001f, 1, 1).withText (0.5f, "-12.0 dB"),
        switchRow ("auto", "Overload Auto", false),
        switchRow ("enabled", "Overload On", true),
    });
}

// The order in which the effect asks its lookup. It differs from the creation order above: punish
// comes before style, and enabled is not asked for. A name's index here is also its index in
// OwnValues::values and in the list of defaults.
constexpr const char* lookupOrder[] { "drive", "punish", "style", "lowCut", "thump", "tone", "highCut", "steep", "output", "auto" };

// The ten values an effect built from a lookup reads, at their defaults.
struct OwnValues
{
    // The effect keeps pointers into this array and reads through them while it processes, so an
    // OwnValues has to stay in place and outlive its effect. The tests declare it first for that
    // reason.
    std::array<std::atomic<float>, 10> values {};
    std::vector<juce::String> asked;

    OwnValues()
    {
        const float defaults[] { 0.3f, 0, 0, 0, 0, 0.5f, 1, 0, 1, 0 };
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = defaults[i];
    }

    // Returns itself so that calls can be chained. A name that is not in lookupOrder changes
    // nothing, so a misspelt one would leave the default in force.
    OwnValues& set (const char* name, float v)
    {
        for (size_t i = 0; i < values.size(); ++i)
            if (juce::String (lookupOrder[i]) == name)
                values[i] = v;
        return *this;
    }

    // Notes each name before answering it, so asked holds the full sequence of questions,
    // including any that get a null answer.
    OverloadEffect::Lookup lookup()
    {
        return [this] (const juce::String& name) -> const std::atomic<float>* {
            asked.push_back (name);
            for (size_t i = 0; i < values.size(); ++i)
                if (name == lookupOrder[i])
                    return &values[i];
            return nullptr;
        };
    }
};

// Takes the buffer by value, so the input a caller passes by name keeps its samples and can be
// compared with the result. Each view shares the copy's memory and is processed in place; the last
// one is shorter when the length is no multiple of block. The block size must not exceed what the
// effect was prepared for.
juce::AudioBuffer<float> render (OverloadEffect& effect, juce::AudioBuffer<float> buffer, int block = 256)
{
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                       std::min (block, buffer.getNumSamples() - start));
        effect.process (view);
    }
    return buffer;
}

// Gives 0 when start lies at or past the end, so a caller that expects silence has to leave
// samples to look at.
float peakFrom (const juce::AudioBuffer<float>& b, int start)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = start; i < b.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (b.getSample (c, i)));
    return peak;
}

TEST (OverloadEffect, BuildsFromALookupInItsOrderAndFromNoLookupAtAll)
{
    OwnValues own;
    OverloadEffect effect (own.lookup());
    ASSERT_EQ (own.asked.size(), 10u);
    for (size_t i = 0; i < own.asked.size(); ++i)
        EXPECT_EQ (own.asked[i], lookupOrder[i]);

    // An empty lookup binds nothing: the effect runs at its parameters' defaults, as one whose
    // lookup answers with the defaults does.
    OverloadEffect unbound { OverloadEffect::Lookup {} };
    effect.prepare (48000.0, 256);
    unbound.prepare (48000.0, 256);
    const auto in = noise (2, 2048, 3);
    const auto a = render (effect, in), b = render (unbound, in);
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;
    EXPECT_EQ (effect.latencySamples(), 1);
    EXPECT_EQ (effect.tailSeconds(), 0.3);
}

TEST (OverloadGains, StageFromTheStyleTables)
{
    struct Case
    {
        const char* what;
        int style;
        OverloadCore::Settings s;
        float inputDb, outputDb;
    };
    const auto at = [] (float drive, float punish, float output, float automatic) {
        OverloadCore::Settings s;
        s.drive = drive, s.punish = punish, s.output = output, s.automatic = automatic;
        return s;
    };
    // Expected values worked from the drive, punish, trim and automatic-output tables by hand.
    const Case cases[] {
        { "Tape at drive 0: the first trim", 0, at (0, 0, 1, 0), 0.0f, -0.156439f },
        { "Triode at drive 0", 3, at (0, 0, 1, 0), 0.0f, 0.217257f },
        { "Tape punished at drive 0", 0, at (0, 1, 1, 0), 13.5708f, 0.268337f },
        { "Tape at drive 0.55", 0, at (0.55f, 0, 1, 0), 18.56645f, 0.373840f },
        { "Tape auto at drive 1", 0, at (1, 0, 1, 1), 34.1074f, -15.645934f },
        { "Germanium between its second and third trims", 2, at (0.4f, 0, 1, 0), 12.5325f, 0.659770f },
        { "Germanium beyond its last trim pair", 2, at (1, 1, 1, 0), 31.4551f + 15.2992f, 0.83777f },
        { "Triode punished, auto at drive 0.7", 3, at (0.7f, 1, 1, 1), 34.0410f, -5.620670f },
        { "output 0.5 and below its range", 1, at (0, 0, -1, 0), 0.0f, -24.0f + 0.0937305f },
        { "out-of-range drive and style", 9, at (7, 0, 0.5f, 0), 31.4588f, -12.0f + 0.365930f },
    };
    // The output setting is held to 0 to 1 and spans 24 dB, with the style's trim added: -1 counts
    // as 0 and gives -24 + 0.0937305 = -23.9063 dB, while 0.5 gives -12 dB plus trim. Punish adds
    // to the input side, as in 31.4551 + 15.2992 dB for Germanium at full drive.
    for (const auto& c : cases)
    {
        const auto g = OverloadCore::gains (c.style, c.s);
        EXPECT_NEAR (g.inputDb, c.inputDb, 1e-4f) << c.what;
        EXPECT_NEAR (g.outputDb, c.outputDb, 1e-4f) << c.what;
    }

    OwnValues own;
    own.set ("drive", 0.0f);
    OverloadEffect effect (own.lookup());
    effect.prepare (48000.0, 256);
    // Read before the first block, so prepare itself must have put both gains on their targets.
    // The silent blocks that follow must not move them either.
    EXPECT_EQ (effect.processing().inputGain(), 1.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (effect.processing().outputGain()), -0.156439f, 1e-4f);   // trimmed from the start
    juce::AudioBuffer<float> block (2, 2048);
    block.clear();
    render (effect, block);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (effect.processing().outputGain()), -0.156439f, 1e-4f);
}

TEST (OverloadEffect, SmallSignalsPassAtDriveZeroOneSampleLate)
{
    for (int style = 0; style < 5; ++style)
    {
        OwnValues own;
        own.set ("drive", 0.0f).set ("style", (float) style);
        OverloadEffect effect (own.lookup());
        effect.prepare (48000.0, 256);
        juce::AudioBuffer<float> in (2, 24000);
        fillSine (in, 1000.0, 48000.0, 0.01f);
        const auto out = render (effect, in);
        // Measures the second half of the buffer, after the start has settled. An RMS over 250
        // cycles hardly notices the one-sample delay, so this checks the gain and the noise below
        // checks the timing.
        EXPECT_NEAR (rmsDb (out, 0, 12000, 12000) - rmsDb (in, 0, 12000, 12000), 0.0f, 0.5f) << style;

        // Low-level noise correlates best one sample later.
        effect.reset();
        auto noiseIn = noise (2, 8192, 5);
        noiseIn.applyGain (0.01f);
        const auto noiseOut = render (effect, noiseIn);
        int bestLag = -1;
        double best = 0.0;
        for (int lag = 0; lag < 4; ++lag)
        {
            double sum = 0.0;
            for (int i = 0; i + lag < noiseIn.getNumSamples(); ++i)
                sum += (double) noiseIn.getSample (1, i) * noiseOut.getSample (1, i + lag);
            // Starts from 0 and accepts larger sums only. An output with its polarity turned over
            // has a negative sum at its true lag and so cannot pass for a match.
            if (sum > best)
                best = sum, bestLag = lag;
        }
        EXPECT_EQ (bestLag, 1) << style;
    }
}

// Quiet signals keep the gain the effect stages for them, down to -100 dBFS, at drive 0 and the default
// drive: each network's small-signal gain is what its first trim takes back.
TEST (OverloadEffect, QuietSignalsKeepTheirStagedGain)
{
    for (int style = 0; style < 5; ++style)
        for (const float drive : { 0.0f, 0.3f })
        {
            OwnValues own;
            own.set ("drive", drive).set ("style", (float) style);
            const auto staged = OverloadCore::gains (style, [drive] { OverloadCore::Settings s; s.drive = drive; return s; }());
            for (float level = -100.0f; level <= -40.0f; level += 10.0f)
            {
                OverloadEffect effect (own.lookup());
                effect.prepare (48000.0, 256);
                juce::AudioBuffer<float> in (2, 12000);
                // The -200 is needed because decibelsToGain returns 0 at or below its floor, which
                // is -100 dB by default; the quietest level would otherwise be a silent input.
                fillSine (in, 440.0, 48000.0, juce::Decibels::decibelsToGain (level, -200.0f));
                const auto out = render (effect, in);
                // The staged output gain already holds a trim, and a quiet signal meets the
                // network's own gain, the inverse of the first trim. For Tape at drive 0 the
                // expected sum is 0 - 0.156439 + 0.156439 = 0 dB.
                const float firstTrim = overload::styles[(size_t) style].trim[1];
                EXPECT_NEAR (rmsDb (out, 0, 6000, 6000) - rmsDb (in, 0, 6000, 6000), staged.inputDb + staged.outputDb - firstTrim, 0.5f)
                    << style << " at drive " << drive << ", " << level << " dBFS";
            }
        }
}

TEST (OverloadEffect, AutomaticOutputKeepsTheLevelOverTheDriveRange)
{
    for (int style = 0; style < 5; ++style)
        for (int step = 0; step <= 20; ++step)
        {
            OwnValues own;
            own.set ("drive", (float) step / 20.0f).set ("style", (float) style).set ("auto", 1.0f);
            OverloadEffect effect (own.lookup());
            effect.prepare (48000.0, 256);
            juce::AudioBuffer<float> in (2, 12000);
            fillSine (in, 1000.0, 48000.0, juce::Decibels::decibelsToGain (-18.0f));
            const auto out = render (effect, in);
            // The staging alone does not make the levels meet. For Tape at drive 1 it adds 34.1 -
            // 15.6 = 18.5 dB, which the network's compression of the driven sine has to take back
            // to within 1 dB.
            EXPECT_NEAR (rmsDb (out, 0, 6000, 6000), rmsDb (in, 0, 6000, 6000), 1.0f) << style << " at drive " << step / 20.0;
        }
}

// Every gain starts at its target, at preparing and at a reset while playing: the first 40 ms of a
// -18 dBFS sine peak as the settled sine does, whatever the staging. The window leaves out the first
// cycle, whose first half-wave Tape's network, starting from rest, plays up to 1.4 dB hotter.
TEST (OverloadEffect, StartsAtItsSettledLevelAfterPrepareAndAfterAReset)
{
    struct Staging
    {
        float drive, punish, automatic;
    };
    const Staging stagings[] {
        { 0, 0, 0 }, { 0.5f, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0.5f, 1, 0 }, { 1, 1, 0 },
        { 0, 0, 1 }, { 0.5f, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 }, { 0.5f, 1, 1 }, { 1, 1, 1 },
    };
    constexpr int second = 48000, cycle = 48, start = 1920;   // 1 kHz; 40 ms
    const auto peakDb = [] (const juce::AudioBuffer<float>& b, int from, int length) {
        return juce::Decibels::gainToDecibels (b.getMagnitude (0, from, length), -200.0f);
    };
    for (int style = 0; style < 5; ++style)
        for (const auto& g : stagings)
        {
            OwnValues own;
            own.set ("style", (float) style).set ("drive", g.drive).set ("punish", g.punish).set ("auto", g.automatic);
            OverloadEffect effect (own.lookup());
            effect.prepare (48000.0, 256);
            juce::AudioBuffer<float> played (1, second + second / 2);
            fillSine (played, 1000.0, 48000.0, juce::Decibels::decibelsToGain (-18.0f));
            // Both parts are views into played, so processing writes there and all peaks can be
            // read from one buffer. The split after 48000 samples falls on a whole number of
            // cycles, so the sine begins at phase zero after the reset just as it did at the
            // start.
            juce::AudioBuffer<float> first (played.getArrayOfWritePointers(), 1, 0, second);
            juce::AudioBuffer<float> afterReset (played.getArrayOfWritePointers(), 1, second, second / 2);
            const auto run = [&effect] (juce::AudioBuffer<float>& b) { processInBlocks (b, 256, [&effect] (auto& v) { effect.process (v); }); };
            run (first);
            {
                // The guard's scope takes in the reset alone, which happens here between two
                // blocks of a playing signal.
                RealtimeGuard guard;
                effect.reset();
                EXPECT_TRUE (guard.isClean()) << guard.describe();
            }
            run (afterReset);

            // The settled level comes from the second half of the first second. It is compared
            // with samples 48 to 1920 for the start and 48048 to 49920 for the reset.
            const float settled = peakDb (played, second / 2, second / 2);
            const auto what = [&] { return testing::Message() << "style " << style << " at drive " << g.drive << ", punish " << g.punish << ", auto " << g.automatic; };
            EXPECT_NEAR (peakDb (played, cycle, start - cycle), settled, 1.0f) << what() << ", from prepare";
            EXPECT_NEAR (peakDb (played, second + cycle, start - cycle), settled, 1.0f) << what() << ", after a reset";
        }
}

// Quiet playing right after a loud note keeps its level: a -40 dBFS sine 50 to 150 ms after a 100 ms
// -3 dBFS burst against the same sine with no burst before it.
TEST (OverloadEffect, QuietPlayingAfterALoudNoteKeepsItsLevel)
{
    constexpr int burst = 4800, length = burst + 7200;
    for (int style = 0; style < 5; ++style)
        for (const float drive : { 0.3f, 0.5f })
        {
            float level[2] {};
            for (const bool loud : { false, true })
            {
                OwnValues own;
                own.set ("drive", drive).set ("style", (float) style);
                OverloadEffect effect (own.lookup());
                effect.prepare (48000.0, 256);
                juce::AudioBuffer<float> in (2, length);
                fillSine (in, 1000.0, 48000.0, juce::Decibels::decibelsToGain (-40.0f));
                // Raising the first 4800 samples by 37 dB turns the -40 dBFS sine into the -3 dBFS
                // burst, with no break in its phase.
                if (loud)
                    in.applyGain (0, burst, juce::Decibels::decibelsToGain (37.0f));
                // The bool serves as the index: level[0] is the run without a burst, level[1] the
                // one with it. The window runs from sample 7200 to 12000, while the burst ends at
                // 4800.
                level[loud] = rmsDb (render (effect, in), 0, burst + 2400, 4800);
            }
            EXPECT_NEAR (level[1], level[0], 1.0f) << style << " at drive " << drive;
        }
}

// No DC from a symmetric input at any drive, nor once a loud note has ended: below -80 dBFS, also
// for Triode and Pentode, whose even harmonics the built-in DC blocker takes away.
TEST (OverloadEffect, NoDcFromASymmetricInputNorAfterANote)
{
    const auto mean = [] (const juce::AudioBuffer<float>& b, int start, int length) {
        double sum = 0.0;
        for (int i = start; i < start + length; ++i)
            sum += b.getSample (0, i);
        return std::abs (sum / length);
    };
    const double limit = juce::Decibels::decibelsToGain (-80.0);
    for (int style = 0; style < 5; ++style)
    {
        for (const float drive : { 0.0f, 0.5f, 1.0f })
        {
            OwnValues own;
            own.set ("drive", drive).set ("style", (float) style);
            OverloadEffect effect (own.lookup());
            effect.prepare (48000.0, 256);
            juce::AudioBuffer<float> in (2, 48000);
            // The mean is later taken over 12000 samples, exactly 250 cycles of 1 kHz, so the sine
            // and its harmonics cancel and what is left is DC. A window that cut a cycle short
            // would leave a remainder of its own.
            fillSine (in, 1000.0, 48000.0, juce::Decibels::decibelsToGain (-18.0f));
            EXPECT_LT (mean (render (effect, in), 36000, 12000), limit) << style << " at drive " << drive;
        }

        OwnValues own;
        own.set ("drive", 1.0f).set ("style", (float) style);
        OverloadEffect effect (own.lookup());
        effect.prepare (48000.0, 256);
        juce::AudioBuffer<float> note (2, 24000);
        fillSine (note, 220.0, 48000.0, juce::Decibels::decibelsToGain (-6.0f));
        // The note keeps 4800 samples, 22 whole cycles of 220 Hz, so it stops at a zero crossing
        // and the cut adds no click. The mean is taken from sample 19200 on, 300 ms after the
        // note.
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::clear (note.getWritePointer (c, 4800), 19200);
        EXPECT_LT (mean (render (effect, note), 19200, 4800), limit) << style << " after a note";
    }
}

// Both kernels step silence bit for bit alike (OverloadNetwork's tests), so the effect runs with the
// one it picks; ten seconds at 48 kHz, one at the other rates. After a burst the output is silent
// again once the input has been silent for the tail (and the chunk of 32 samples it is counted in).
TEST (OverloadEffect, SilenceStaysSilentAtEveryRateAndAfterABurst)
{
    for (int style = 0; style < 5; ++style)
        for (const double sr : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            OwnValues own;
            // Full drive with punish stages a large input gain, 46.8 dB for Germanium, and steep
            // and thump bring in their own filter settings. Even so the output has to be exactly
            // 0, not just very small.
            own.set ("drive", 1.0f).set ("style", (float) style).set ("punish", 1.0f).set ("steep", 1.0f).set ("thump", 1.0f);
            OverloadEffect effect (own.lookup());
            effect.prepare (sr, 512);
            const int second = (int) sr;
            juce::AudioBuffer<float> zeros (2, sr == 48000.0 ? 10 * second : second);
            zeros.clear();
            EXPECT_EQ (peakFrom (render (effect, zeros, 512), 0), 0.0f) << style << " at " << sr;

            auto burst = noise (2, second / 10 + second, 9);
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::clear (burst.getWritePointer (c, second / 10), second);
            // At 44.1 kHz the tail is 13230 samples, so the check starts at 4410 + 13230 + 32 =
            // 17672 of 48510 and still covers more than half a second.
            const int tail = (int) std::ceil (effect.tailSeconds() * sr);
            EXPECT_EQ (peakFrom (render (effect, burst, 512), second / 10 + tail + 32), 0.0f) << style << " at " << sr << " after a burst";
        }
}

// Stored presets and the kernel's working storage are sized for these networks; what each step
// costs follows the units its recurrent product takes (Console's and Germanium's references have no
// memory, and only four of their unit pairs keep recurrent weights; Triode's and Pentode's blocker
// units have none, nor the unit Triode keeps at zero).
TEST (OverloadEffect, StylesHaveTheirHiddenSizes)
{
    const int expected[] { 24, 32, 48, 24, 24 };
    // The second list is what makes the larger networks affordable: Console has 32 units, but its
    // recurrent product takes 8 of them, so 8 * 96 = 768 weights instead of 3072.
    const int recurrent[] { 24, 8, 8, 21, 22 };
    ASSERT_EQ (overload::styles.size(), std::size (expected));
    for (size_t s = 0; s < overload::styles.size(); ++s)
    {
        const auto& model = overload::styles[s];
        EXPECT_EQ (model.hidden, expected[s]) << s;
        EXPECT_LE (model.hidden, overload::maxHidden) << s;
        ASSERT_EQ (model.unitCount, recurrent[s]) << s;
        // Each unit owns 3 * hidden weights in a row. As m rises, i moves on at each unit with a
        // weight other than zero, so the list must name these units in rising order and skip none
        // of them.
        for (int m = 0, i = 0; m < model.hidden; ++m)
        {
            const bool any = std::any_of (model.whhT + m * 3 * model.hidden, model.whhT + (m + 1) * 3 * model.hidden,
                                          [] (float w) { return w != 0.0f; });
            if (any)
            {
                EXPECT_EQ (model.units[i++], m) << s;
            }
        }
    }
}

TEST (OverloadEffect, CommittedRestStatesAreFixedPointsOnEveryKernel)
{
    for (const auto kernel : { overload::Kernel::portable, overload::Kernel::wide })
    {
        if (! overload::kernelAvailable (kernel))
            continue;
        for (size_t s = 0; s < overload::styles.size(); ++s)
        {
            const auto& model = overload::styles[s];
            overload::Network network (kernel);
            network.restart (model);
            const float silence[2] {};
            float out[2] {};
            for (int i = 0; i < 1000; ++i)
                network.step (model, silence, out, 2);
            // Exact equality, where SmallModel's rest state is allowed a few epsilons. A committed
            // state that drifted by one bit could leave a faint output under a silent input.
            EXPECT_EQ (out[0], 0.0f) << s;
            EXPECT_EQ (out[1], 0.0f) << s;
            const float* h = network.channel (0).history[network.channel (0).newest];
            for (int j = 0; j < model.hidden; ++j)
                EXPECT_EQ (h[j], model.rest[j]) << s << " unit " << j;
        }
    }
}

// Stepped automation of the tone: the output's largest one-sample step while the tilt changes stays
// near that of the steady signal, for a step up and a step down.
TEST (OverloadEffect, AToneStepGlidesWithoutAJump)
{
    struct Step { float from, to; };
    for (const auto& [from, to] : { Step { 0.0f, 1.0f }, Step { 1.0f, 0.0f } })
    {
        OwnValues own;
        own.set ("drive", 0.0f).set ("style", 1.0f).set ("tone", from);
        OverloadEffect effect (own.lookup());
        effect.prepare (48000.0, 64);
        // The change at 9600 is block 150 of 64 samples. It has to be a multiple of the block
        // size, because the loop compares it with block starts for equality.
        const int length = 19200, change = 9600;
        juce::AudioBuffer<float> in (2, length);
        fillSine (in, 200.0, 48000.0, 0.5f);
        for (int start = 0; start < length; start += 64)
        {
            if (start == change)
                own.set ("tone", to);
            juce::AudioBuffer<float> block (in.getArrayOfWritePointers(), 2, start, 64);
            effect.process (block);
        }
        // The effect has processed in place, so in holds the output by now. Comparing with i - 1
        // includes the step from the last sample before the change to the first one after it.
        const auto largestStep = [&in] (int first, int last) {
            float largest = 0.0f;
            for (int i = first; i < last; ++i)
                largest = std::max (largest, std::abs (in.getSample (0, i) - in.getSample (0, i - 1)));
            return largest;
        };
        // The two tones pass the sine at different levels, so the bound takes the larger of the
        // steady steps before the change and at the end. For scale, the input's own largest step
        // is 0.5 * 2 pi * 200 / 48000, about 0.013.
        const float steady = std::max (largestStep (change - 2400, change), largestStep (length - 2400, length));
        EXPECT_LT (largestStep (change, change + 2400), 1.5f * steady) << from << " to " << to;
    }
}

TEST (OverloadEffect, AStyleChangeRestartsTheNetworkAndKeepsFiltersAndRamps)
{
    OwnValues own;
    own.set ("tone", 0.2f).set ("lowCut", 0.4f);
    OverloadEffect effect (own.lookup());
    effect.prepare (48000.0, 64);
    render (effect, noise (2, 512, 2), 64);
    // Held by value, so later processing cannot alter it. Style and drive are no filter controls,
    // so after the change the same section must show identical coefficients.
    const auto before = effect.processing().filters().coefficients (1);

    own.set ("style", 2.0f).set ("drive", 1.0f);
    juce::AudioBuffer<float> quiet (2, 64);
    quiet.clear();
    effect.process (quiet);
    EXPECT_EQ (effect.processing().currentStyle(), 2);
    const auto after = effect.processing().filters().coefficients (1);
    EXPECT_EQ (before.b0, after.b0);
    EXPECT_EQ (before.a1, after.a1);
    // The input gain ramps over 20 ms rather than jumping with the style.
    const float gin = effect.processing().inputGain();
    // The 64 samples processed are a fifteenth of the 960 in a 20 ms ramp. Germanium at drive 1
    // stages 31.4551 dB, so a gain that had jumped there would break the upper bound.
    EXPECT_GT (gin, juce::Decibels::decibelsToGain (9.0f));
    EXPECT_LT (gin, juce::Decibels::decibelsToGain (31.0f));
}
} // namespace
} // namespace tolvar
