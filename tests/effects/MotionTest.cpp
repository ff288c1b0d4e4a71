/*
 * Pins down the Rotary and Shuffle effects: their stored parameters, the motion they produce and
 * their limits. Each audio test builds a new rig with one effect type in slot 0, sets parameters
 * by name, creates the effect at a rate and block size and runs a buffer through it in place.
 * Rotary is read mostly through its readouts: horn and drum angle in 0 and 1, their speeds in 2
 * and 3. Shuffle is fed a frame line, whose samples tell which input frame they came from, and
 * compared with decisions worked out again here. Settings meant to hold from the first sample must
 * be set before create.
 */
#include "effects/Motion.h"

#include "effects/DivisionChoices.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ShuffleParameters, MatchTheStoredLayout)
{
    // The same prefix adds the parameters and looks them up, so a row fails if either the suffix
    // or the prefix scheme changes.
    const auto prefix = pid::effectPrefix (3, pid::Shuffle);
    expectParameters ([&] (auto& layout) { ShuffleEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("division", "Shuffle Division", divisionItems, 2),
        choiceRow ("length", "Shuffle Length", "1/2 bar|1 bar|2 bars", 1),
        floatRow ("chance", "Shuffle Chance", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f).withText (0.5f, "0.500"),
        floatRow ("reverse", "Shuffle Reverse", 0.0f, 1.0f, 0.001f, 1.0f, 0.25f).withText (0.25f, "0.250"),
        floatRow ("seed", "Shuffle Seed", 0.0f, 99.0f, 1.0f, 1.0f, 0.0f).withText (0.0f, "0"),
        switchRow ("enabled", "Shuffle On", true),
    });

    // The tempo arithmetic uses beats, the stored choice only an index, so the two lists have to
    // keep the same order: index 1 is "1 bar" and must mean 4 beats.
    const double beats[] = { 2.0, 4.0, 8.0 };
    for (size_t i = 0; i < std::size (beats); ++i)
        EXPECT_EQ (ShuffleEffect::lengths[i].beats, beats[i]) << ShuffleEffect::lengths[i].name;
}

TEST (RotaryParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Rotary);
    expectParameters ([&] (auto& layout) { RotaryEffect::parameters().addTo (layout, prefix); }, prefix, {
        switchRow ("fast", "Rotary Fast", false),
        floatRow ("ramp", "Rotary Ramp", 0.05f, 4.0f, 0.001f, 0.5f, 0.8f).withText (0.8f, "0.800"),
        floatRow ("drive", "Rotary Drive", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("balance", "Rotary Balance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Rotary Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        switchRow ("enabled", "Rotary On", true),
    });
}

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The braces construct the returned rig in place, without a copy or move. That matters because
// MotionRig holds a reference to the tempo in its own base.
MotionRig rotaryRig() { return { pid::Rotary, test::parameterAdderOf (pid::Rotary) }; }

// Readouts are written at the start of a block, so an empty block brings them up to date.
void refreshReadouts (Effect& effect)
{
    // With no samples in the block no time passes, so the angles read afterwards are those reached
    // by the last real sample.
    juce::AudioBuffer<float> empty (2, 0);
    effect.process (empty);
}

TEST (RotaryEffect, RotorsStartAtTheirSettingsSpeedAndTurn)
{
    constexpr double rate = 48000.0;
    // Speeds are in turns per second for the slow and the fast setting.
    struct Case
    {
        float fast;
        double horn, drum;
    };
    for (const auto& c : { Case { 0.0f, 0.8, 0.67 }, Case { 1.0f, 6.8, 5.9 } })
    {
        auto rig = rotaryRig();
        // Set before create, so the rotors start at this speed; changed later, it would be reached
        // by a glide.
        setAll (rig, { { "fast", c.fast } });
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> buffer (2, 10000);
        buffer.clear();
        // 10000 frames are 19 blocks of 512 and one of 272, so the readouts lag by that last short
        // block until they are refreshed.
        processInBlocks (*effect, buffer, 512);
        refreshReadouts (*effect);
        EXPECT_NEAR (rig.readout (2), c.horn, 1.0e-5) << c.fast;
        EXPECT_NEAR (rig.readout (3), c.drum, 1.0e-5) << c.fast;
        // At 0.8 turns per second, 10000 frames (0.2083 s) make a sixth of a turn, 1.047 rad. At
        // 6.8 they make 1.417 turns, which wraps to 0.417 turns or 2.618 rad. The drum is expected
        // to start a quarter turn ahead.
        EXPECT_NEAR (rig.readout (0), std::fmod (twoPi * c.horn * 10000 / rate, twoPi), 1.0e-3) << c.fast;
        EXPECT_NEAR (rig.readout (1), std::fmod (juce::MathConstants<double>::halfPi + twoPi * c.drum * 10000 / rate, twoPi), 1.0e-3)
            << c.fast;
    }
}

TEST (RotaryEffect, SpeedsGlideWithTheDrumFourTimesSlower)
{
    constexpr double rate = 48000.0;
    auto rig = rotaryRig();
    setAll (rig, { { "fast", 0.0f }, { "ramp", 0.8f } });
    auto effect = rig.create (rate, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    buffer.clear();
    // One block at the slow speed first, so the switch to fast below meets a running effect and
    // has to glide.
    effect->process (buffer);
    setAll (rig, { { "fast", 1.0f } });
    // 10 ms blocks: 63 % of the way after one ramp time for the horn and four for the drum.
    int played = 0;
    for (const auto& [blocks, horn, drum] : { std::tuple { 80, 6.8 - 6.0 * std::exp (-1.0), 5.9 - 5.23 * std::exp (-0.25) },
                                              std::tuple { 320, 6.8 - 6.0 * std::exp (-4.0), 5.9 - 5.23 * std::exp (-1.0) } })
    {
        // The count carries over between the rows: the second plays 240 more blocks to reach 320,
        // not 320 more. At block 80 (0.8 s) the horn should be at 4.593 and the drum at 1.827
        // turns per second.
        for (; played < blocks; ++played)
            effect->process (buffer);
        refreshReadouts (*effect);
        EXPECT_NEAR (rig.readout (2), horn, 1.0e-3) << blocks;
        EXPECT_NEAR (rig.readout (3), drum, 1.0e-3) << blocks;
    }
}

TEST (RotaryEffect, BalanceChoosesTheRotor)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float balance;
        double hz;
        bool heard;
    };
    // At -1 just the drum is left, which carries 80 Hz and not 5 kHz; at 1 just the horn, the
    // other way round; at 0 both are heard.
    const Case cases[] = {
        { -1.0f, 5000.0, false }, { -1.0f, 80.0, true },  { 1.0f, 80.0, false },
        { 1.0f, 5000.0, true },   { 0.0f, 80.0, true },   { 0.0f, 5000.0, true },
    };
    for (const auto& c : cases)
    {
        auto rig = rotaryRig();
        setAll (rig, { { "balance", c.balance }, { "drive", 0.0f } });
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> buffer (2, 24000);
        fillSine (buffer, c.hz, rate, 0.1f);
        processInBlocks (*effect, buffer, 512);
        // The level is relative to the input: a sine of peak 0.1 has an RMS of -23 dB, which is
        // taken off. Only the second half of the buffer counts, past the filters' start.
        const float level = rmsDb (buffer, 0, 12000, 12000) - 20.0f * std::log10 (0.1f / std::sqrt (2.0f));
        if (c.heard)
            EXPECT_GT (level, -12.0f) << c.balance << " " << c.hz;
        else
            EXPECT_LT (level, -40.0f) << c.balance << " " << c.hz;
    }
}

TEST (RotaryEffect, WidthZeroPutsBothMicrophonesInOnePlace)
{
    auto rig = rotaryRig();
    setAll (rig, { { "width", 0.0f }, { "fast", 1.0f } });
    auto effect = rig.create (44100.0, 37);
    auto buffer = noise (2, 8000, 4);
    processInBlocks (*effect, buffer, 37);
    // The comparison is exact, so at width 0 both channels must go through the same arithmetic,
    // not merely similar delays.
    for (int i = 0; i < 8000; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;
}

TEST (RotaryEffect, StaysFiniteAndBoundedWithoutAllocating)
{
    auto rig = rotaryRig();
    // Rotary owns readouts 0 to 3; the shared check requires those after them to stay 0.
    expectFiniteAndBoundedOverRandomSettings (rig, 8.0f, 4);
}

MotionRig shuffleRig() { return { pid::Shuffle, test::parameterAdderOf (pid::Shuffle) }; }

// Where each slice's middle frame came from on a frame line, in slices back from itself (0 for a
// live slice); negative for a slice played backwards.
std::vector<double> sourcesOf (const juce::AudioBuffer<float>& out, int sliceFrames)
{
    std::vector<double> sources;
    // A last slice that does not fit whole is left out. For 6000-frame slices, slice 3 has its
    // middle at 21000; if frame 9000 is found there, the slice came from 2 back.
    for (int start = 0; start + sliceFrames <= out.getNumSamples(); start += sliceFrames)
    {
        const int middle = start + sliceFrames / 2;
        const double here = frameOf (out, 0, middle);
        const double next = frameOf (out, 0, middle + 1);
        const double back = (middle - here) / sliceFrames;
        // Frame numbers that fall from one sample to the next mean backwards playing, which is
        // returned as the sign.
        sources.push_back (next < here ? -back : back);
    }
    return sources;
}

// The expected draws, written out independently of the effect: SplitMix64's finish on the slice hash.
ShuffleEffect::Decision expectedDecision (std::int64_t slice, int seed, std::int64_t candidates, double chance, double reverse)
{
    // The product is formed before the exclusive or. A negative slice would wrap modulo 2^64 in
    // the cast, which is well defined.
    auto h = static_cast<std::uint64_t> (slice) * 0x9e3779b97f4a7c15ULL ^ (static_cast<std::uint64_t> (seed) << 32);
    h ^= h >> 30;
    // Each key gives a separate draw from the same slice hash: 1 decides on replacing, 2 the
    // distance, 3 the direction. Changing one setting therefore leaves the other draws as they
    // were.
    auto draw = [h] (std::uint64_t key) {
        std::uint64_t z = (h ^ key) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    // The top 53 bits over 2^53 give a value from 0 up to but not including 1. Chance 1 thus
    // always replaces, and reverse 0 never plays backwards.
    auto uniform = [&] (std::uint64_t key) { return static_cast<double> (draw (key) >> 11) / 9007199254740992.0; };
    ShuffleEffect::Decision d;
    d.replaced = candidates >= 1 && chance > uniform (1);
    d.backwards = uniform (3) < reverse;
    // The distance runs from 1 to candidates: with two candidates an even draw gives 1 and an odd
    // one 2. The max avoids a remainder by zero for the first slice, whose distance is not used
    // because replaced is false.
    d.back = static_cast<std::int64_t> (draw (2) % static_cast<std::uint64_t> (std::max<std::int64_t> (candidates, 1))) + 1;
    return d;
}

TEST (ShuffleEffect, SlicesFollowTheTempoAndTheSeededDraws)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        const char* name;
        double bpm;
        float division, length, chance, reverse, seed;
        int sliceFrames;
        std::int64_t span;
    };
    // Slice lengths follow from the tempo: at 90 BPM a beat is 32000 frames, so 1/8 is 16000, and
    // 2 bars hold 16 of them. A 1/1 slice is longer than half a bar, yet the span stays at least
    // 1.
    const Case cases[] = {
        { "1/16 over 1 bar at 120", 120.0, 2.0f, 1.0f, 1.0f, 0.0f, 0.0f, 6000, 16 },
        { "1/8 over 2 bars at 90, seed 42", 90.0, 5.0f, 2.0f, 0.7f, 0.5f, 42.0f, 16000, 16 },
        { "1/1 over 1/2 bar: always the previous slice", 120.0, 13.0f, 0.0f, 1.0f, 1.0f, 3.0f, 96000, 1 },
        { "1/4 over 1/2 bar, all backwards", 150.0, 8.0f, 0.0f, 1.0f, 1.0f, 7.0f, 19200, 2 },
    };
    for (const auto& c : cases)
    {
        auto rig = shuffleRig();
        rig.tempo.bpm = c.bpm;
        setAll (rig, { { "division", c.division }, { "length", c.length }, { "chance", c.chance }, { "reverse", c.reverse },
                   { "seed", c.seed } });
        auto effect = rig.create (rate, 512);
        // Only the 96000-frame row hits the frame limit and runs 4 slices; the others run 20.
        const int slices = std::min (20, 400000 / c.sliceFrames);
        auto buffer = frameLine (2, slices * c.sliceFrames);
        processInBlocks (*effect, buffer, 512);
        const auto sources = sourcesOf (buffer, c.sliceFrames);
        for (int k = 0; k < slices; ++k)
        {
            // Slice k has k slices before it, so slice 0 is always live and the choice widens
            // until the span is reached. Distances count slices of the input: replaying a slice
            // that was itself replaced still gives its original frames.
            const auto d = expectedDecision (k, static_cast<int> (c.seed), std::min<std::int64_t> (c.span, k), c.chance, c.reverse);
            double expected = 0.0;
            if (d.replaced)
                expected = d.backwards ? -static_cast<double> (d.back) : static_cast<double> (d.back);
            // A backwards slice's middle reads its source's middle mirrored: one slice-length back less one frame.
            EXPECT_NEAR (sources[static_cast<size_t> (k)], expected, 0.01) << c.name << ", slice " << k;
        }
        // The right channel follows the same decisions.
        for (int i = 0; i < buffer.getNumSamples(); i += 101)
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << c.name;
    }
}

TEST (ShuffleEffect, ChanceZeroPassesTheInput)
{
    auto rig = shuffleRig();
    setAll (rig, { { "chance", 0.0f } });
    // A tolerance of 0 demands the input back bit for bit.
    expectOutputOfNoise (rig, 44100.0, 37, 30000, [] (const auto& in, int c, int i) { return in.getSample (c, i); }, 0.0f);
    EXPECT_EQ (rig.create()->tailSeconds(), 0.0);
}

TEST (ShuffleEffect, TailIsTheSpanUpToTwelveSeconds)
{
    auto rig = shuffleRig();
    auto effect = rig.create();
    // One bar at 120 BPM is 2 s. Two bars at 20 BPM would be 24 s and stop at 12. Half a bar at 5
    // BPM gives 6 s, the length at 20 BPM, so slower tempos count as 20.
    for (const auto& [bpm, length, tail] : { std::tuple { 120.0, 1.0f, 2.0 }, std::tuple { 120.0, 0.0f, 1.0 },
                                             std::tuple { 20.0, 2.0f, 12.0 }, std::tuple { 5.0, 0.0f, 6.0 } })
    {
        rig.tempo.bpm = bpm;
        setAll (rig, { { "length", length } });
        EXPECT_DOUBLE_EQ (effect->tailSeconds(), tail) << bpm;
    }
}

TEST (ShuffleEffect, FollowsTheHostPosition)
{
    // Playing from beat 1 at 1/4: the slice boundaries sit on whole beats of the host, not of the
    // effect's own clock, so the first boundary comes after half a beat here (beat 1.5 start).
    auto rig = shuffleRig();
    setAll (rig, { { "division", 8.0f }, { "length", 0.0f }, { "chance", 1.0f }, { "reverse", 0.0f } });
    auto effect = rig.create (48000.0, 480);
    rig.tempo.playing = true;
    rig.tempo.positionValid = true;
    auto buffer = frameLine (2, 96000);
    int start = 0;
    processInBlocks (buffer, 480, [&] (auto& view) {
        // The position is that of the block's first frame, so start may advance only after
        // process. A beat is 24000 frames: frame 0 is beat 1.5, frame 12000 beat 2 and frame 36000
        // beat 3.
        rig.tempo.ppq = 1.5 + start / 24000.0;
        effect->process (view);
        start += view.getNumSamples();
    });
    // The partial first slice (12000 frames) is live; the next, starting at 12000, has fewer than a
    // whole slice recorded before it and stays live; the one at 36000 replays the one before it.
    EXPECT_NEAR (frameOf (buffer, 0, 20000), 20000.0, 0.1);
    // Frame 48000 lies 12000 into the slice that began at 36000, so it replays frame 12000 +
    // 12000. Two slices back would reach before the recording, which leaves a single candidate.
    EXPECT_NEAR (frameOf (buffer, 0, 48000), 24000.0, 0.1);
}

TEST (ShuffleEffect, StaysFiniteAndBoundedWithoutAllocating)
{
    auto rig = shuffleRig();
    // Shuffle owns no readouts, so all of them must stay 0.
    expectFiniteAndBoundedOverRandomSettings (rig, 2.0f, 0);
}
} // namespace
} // namespace tolvar
