#include "effects/Magnetic.h"

#include "dsp/CellClock.h"

#include "support/EffectRig.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (MagneticParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Magnetic);
    expectParameters ([&prefix] (auto& layout) { MagneticEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("amount", "Magnetic Amount", 0, 100, 0.1f, 1, 30).withText (30, "30.0").withLabel ("%"),
        floatRow ("balance", "Magnetic Wear/Flutter", 0, 100, 0.1f, 1, 0).withText (0, "0.0").withLabel ("%"),
        floatRow ("rate", "Magnetic Flutter Rate", 6, 30, 0.01f, 0.706695f, 15).withText (15, "15.00").withLabel ("Hz"),
        floatRow ("dropouts", "Magnetic Dropouts", 0, 100, 0.1f, 1, 0).withText (50, "50.0").withLabel ("%"),
        switchRow ("stereo", "Magnetic Stereo", true),
        switchRow ("enabled", "Magnetic On", true),
    });
}
TEST (Magnetic, DepthsFollowTheirTableAndTheBalance)
{
    const struct { float amount, balance, wear, dip, peak; } rows[] = {
        { 0.0f, 0.5f, 0.0f, 0.0f, 0.0f },   { 0.25f, 0.5f, 2.4f, 1.1f, 0.6f }, { 0.125f, 0.5f, 1.2f, 0.55f, 0.3f },
        { 0.75f, 0.0f, 18.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 0.0f, 9.5f, 2.2f },  { 0.5f, 0.25f, 6.0f, 1.4f, 0.6f },
        { 2.0f, 0.5f, 30.0f, 9.5f, 2.2f },
    };
    for (const auto& row : rows)
    {
        const auto d = MagneticEffect::depths (row.amount, row.balance);
        EXPECT_NEAR (d.wear, row.wear, 1.0e-5f) << row.amount << " " << row.balance;
        EXPECT_NEAR (d.dip, row.dip, 1.0e-5f) << row.amount << " " << row.balance;
        EXPECT_NEAR (d.peak, row.peak, 1.0e-5f) << row.amount << " " << row.balance;
    }
}

constexpr int slot = 7;

SlotEffect makeMagnetic (const std::map<juce::String, float>& values)
{
    return makeSlotEffect (pid::Magnetic, test::parameterAdderOf (pid::Magnetic), slot, values);
}

// The gain the effect applies to each sample of each channel, over some seconds at 48 kHz, in calls
// of the given lengths in turn.
juce::AudioBuffer<float> gains (SlotEffect& run, double seconds, const std::vector<int>& callLengths = { 512 })
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * 48000.0));
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, buffer.getNumSamples());
    processInCalls (buffer, callLengths, [&] (auto& view) { run.effect->process (view); });
    return buffer;
}

TEST (Magnetic, AtAmountAndDropoutsZeroLeavesBufferAndReadoutsAlone)
{
    auto run = makeMagnetic ({ { "amount", 0.0f }, { "dropouts", 0.0f } });
    auto& readouts = run.rig->rig.engine().readouts (slot);
    fillReadouts (readouts, -7.0f);
    auto buffer = noise (2, 512, 4);
    const auto in = buffer;
    run.effect->process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), in.getSample (c, i));
    for (float value : readouts.snapshot())
        EXPECT_EQ (value, -7.0f);
}

TEST (Magnetic, WearAloneSagsTheLevelOncePerGridCellWithinItsDepth)
{
    auto run = makeMagnetic ({ { "amount", 100.0f }, { "balance", 0.0f } });
    const auto g = gains (run, 20.0, { 517, 3, 100 });
    float lowest = 1.0f;
    for (int c = 0; c < 2; ++c)
        for (int start = 0; start < g.getNumSamples(); start += dsp::cellSamples)
        {
            const auto range = g.findMinMax (c, start, dsp::cellSamples);
            const float low = range.getStart(), high = range.getEnd();
            ASSERT_EQ (low, high) << "gain moves inside a cell";
            lowest = std::min (lowest, low);
            ASSERT_LE (high, 1.0f);
        }
    EXPECT_GE (lowest, juce::Decibels::decibelsToGain (-30.0f));
    EXPECT_LT (lowest, juce::Decibels::decibelsToGain (-3.0f));
}

TEST (Magnetic, FlutterAloneDipsMoreThanItRisesAtItsRate)
{
    auto run = makeMagnetic ({ { "amount", 100.0f }, { "balance", 100.0f }, { "rate", 20.0f } });
    const auto g = gains (run, 10.0);
    const auto range = g.findMinMax (0, 0, g.getNumSamples());
    const float low = range.getStart(), high = range.getEnd();
    EXPECT_GE (juce::Decibels::gainToDecibels (low), -9.5f - 1.0e-3f);
    EXPECT_LT (juce::Decibels::gainToDecibels (low), -6.0f);
    EXPECT_LE (juce::Decibels::gainToDecibels (high), 2.2f + 1.0e-3f);
    EXPECT_GT (juce::Decibels::gainToDecibels (high), 1.4f);
    int rises = 0;
    for (int i = 1; i < g.getNumSamples(); ++i)
        rises += g.getSample (0, i - 1) < 1.0f && g.getSample (0, i) >= 1.0f ? 1 : 0;
    EXPECT_NEAR (rises, 200, 1);
    for (int i = 0; i < g.getNumSamples(); ++i)
        ASSERT_EQ (g.getSample (0, i), g.getSample (1, i)) << "flutter is shared";
}

// Dropouts: events per second of undisturbed tape, and their median length, from the gain crossing 1/2.
TEST (Magnetic, DropoutsComeAtTheirRateWithTheirMedianLength)
{
    const struct { float dropouts, perSecond, medianMs; } rows[] = { { 100.0f, 5.1f, 120.0f }, { 50.0f, 1.128f, 56.25f } };
    for (const auto& row : rows)
    {
        auto run = makeMagnetic ({ { "amount", 0.0f }, { "dropouts", row.dropouts }, { "stereo", 0.0f } });
        const auto g = gains (run, 120.0);
        std::vector<int> lengths;
        int below = 0, idle = 0;
        for (int i = 0; i < g.getNumSamples(); ++i)
        {
            const float x = g.getSample (0, i);
            ASSERT_EQ (x, g.getSample (1, i));
            if (x < 0.5f)
                ++below;
            else
            {
                if (below > 0)
                    lengths.push_back (below);
                below = 0;
                idle += x > 0.999f ? 1 : 0;
            }
        }
        ASSERT_GT (lengths.size(), 20u);
        std::sort (lengths.begin(), lengths.end());
        EXPECT_NEAR (lengths.size() / (idle / 48000.0), row.perSecond, 0.2 * row.perSecond) << row.dropouts;
        EXPECT_NEAR (lengths[lengths.size() / 2] / 48.0, row.medianMs, 0.2 * row.medianMs) << row.dropouts;
    }
}

// Wear, flutter and dropouts draw from one generator: the draws fall on the same samples whatever
// lengths the calls have, so a host's blocks change nothing.
TEST (Magnetic, SoundsTheSameHoweverTheCallsAreCut)
{
    const std::map<juce::String, float> values { { "amount", 100.0f }, { "balance", 50.0f }, { "dropouts", 60.0f } };
    auto reference = makeMagnetic (values);
    const auto expected = gains (reference, 12.0, { 32 });
    for (const auto& lengths : { std::vector<int> { 517 }, std::vector<int> { 2048 }, std::vector<int> { 1, 4000, 77, 31, 900 } })
    {
        auto run = makeMagnetic (values);
        const auto g = gains (run, 12.0, lengths);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < g.getNumSamples(); ++i)
                ASSERT_EQ (g.getSample (c, i), expected.getSample (c, i))
                    << "calls of " << lengths.front() << " first differ at channel " << c << " sample " << i;
    }
}

TEST (Magnetic, StereoGivesEachChannelItsOwnWearAndDropouts)
{
    for (const float stereo : { 0.0f, 1.0f })
    {
        auto run = makeMagnetic ({ { "amount", 100.0f }, { "balance", 50.0f }, { "dropouts", 60.0f }, { "stereo", stereo } });
        const auto g = gains (run, 10.0);
        int differing = 0;
        for (int i = 0; i < g.getNumSamples(); ++i)
            differing += g.getSample (0, i) != g.getSample (1, i) ? 1 : 0;
        if (stereo > 0.5f)
            EXPECT_GT (differing, g.getNumSamples() / 2);
        else
            EXPECT_EQ (differing, 0);
    }
}

TEST (Magnetic, PublishesGainsAndBlockCounterEvenForAnEmptyBlock)
{
    auto run = makeMagnetic ({ { "amount", 100.0f }, { "dropouts", 100.0f } });
    auto& readouts = run.rig->rig.engine().allReadouts();
    for (auto& entry : readouts)
        fillReadouts (entry, 0.0f);
    juce::AudioBuffer<float> buffer (2, 512), empty (2, 0);
    run.effect->process (buffer);
    run.effect->process (empty);
    EXPECT_GT (readouts[slot].get (0), 0.0f);
    EXPECT_LE (readouts[slot].get (0), 1.0f);
    EXPECT_GT (readouts[slot].get (1), 0.0f);
    EXPECT_EQ (readouts[slot].get (2), 2.0f);
    EXPECT_EQ (readouts[slot].get (3), 0.0f);
    for (int n = 0; n < pid::numSlots; ++n)
        EXPECT_EQ (readouts[(size_t) n].get (2) != 0.0f, n == slot) << n;
}

TEST (Magnetic, StaysFiniteBoundedAndAllocationFree)
{
    expectFiniteOverRandomParameters (pid::Magnetic, test::parameterAdderOf (pid::Magnetic), 1.5f, true);
}
} // namespace
} // namespace tolvar
