/*
 * Tests an effect that captures a slice of its input and repeats it, from its parameters and
 * timing to the shape of each repeat, recapture, release and free mode. Timing tests mostly feed
 * frameLine, where a sample's value stands for its own index, so frameOf tells which input sample
 * is heard and at what gain. StutterRig stores the settings, creates the effect in one slot and
 * prepares it, and the effect then works on the buffers in place. Where a test sets neither tempo,
 * rate nor division, a slice is 6000 samples and its ramp 120, and the expected positions are
 * counted from these.
 */
#include "effects/Stutter.h"

#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>
#include <random>

namespace tolvar
{
namespace
{
using namespace test;

// The tests below choose slices by their index in this list: 2 is 1/16, 8 is 1/4, 13 is 1/1 and 18
// is 1/256. The short slices come after 1/1 rather than in order of length, so inserting or
// sorting entries would shift what a stored index means.
constexpr const char* sliceItems = "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1"
                                   "|1/64|1/64T|1/128|1/128T|1/256";

TEST (StutterParameters, MatchTheStoredLayout)
{
    // "Off" comes first, so an index into this list is one higher than for the same slice above:
    // 1/4 is 8 for "division" but 9 for "every".
    const juce::String every = juce::String ("Off|") + sliceItems;
    const auto prefix = pid::effectPrefix (5, pid::Stutter);
    expectParameters ([&] (auto& layout) { Stutter::parameters().addTo (layout, prefix); }, prefix, {
        switchRow ("repeat", "Stutter Repeat", false),
        choiceRow ("division", "Stutter Slice", sliceItems, 2),
        floatRow ("gate", "Stutter Gate", 0.05f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("fade", "Stutter Fade", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("pitch", "Stutter Pitch/Repeat", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        switchRow ("reverse", "Stutter Reverse", false),
        switchRow ("enabled", "Stutter On", true),
        choiceRow ("every", "Stutter Every", every.toRawUTF8(), 0),
        switchRow ("free", "Stutter Free", false),
        // Mapped by functions rather than an interval and a skew (checked below).
        floatRow ("freq", "Stutter Freq", 5.0f, 1600.0f, 0.0f, 1.0f, 90.0f),
    });
}

TEST (StutterParameters, FrequencyIsEvenInOctaves)
{
    ParameterLayoutFixture fixture ([] (auto& layout) { Stutter::parameters().addTo (layout, "slot.0.stutter."); });
    const auto* freq = fixture.tree().getParameter ("slot.0.stutter.freq");
    ASSERT_NE (freq, nullptr);
    const auto& range = freq->getNormalisableRange();

    // The mapping is 5 * 320^x, as 1600 / 5 = 320. The middle of the knob is therefore 5 * sqrt
    // (320) = 89.4 Hz, not the 802.5 Hz of an even scale.
    const std::pair<float, float> points[] = {
        { 0.0f, 5.0f }, { 0.5f, 5.0f * std::sqrt (320.0f) }, { 0.25f, 5.0f * std::pow (320.0f, 0.25f) }, { 1.0f, 1600.0f },
    };
    for (const auto& [normalised, hertz] : points)
    {
        EXPECT_NEAR (range.convertFrom0to1 (normalised), hertz, hertz * 1e-5f) << normalised;
        EXPECT_NEAR (range.convertTo0to1 (hertz), normalised, 1e-5f) << hertz;
    }

    // Values outside the range are pulled to its ends, and one inside stays exactly as it is,
    // since there is no interval to round to.
    const std::pair<float, float> snaps[] = { { 1.0f, 5.0f }, { 90.37f, 90.37f }, { 2000.0f, 1600.0f } };
    for (const auto& [value, snapped] : snaps)
        EXPECT_EQ (range.snapToLegalValue (value), snapped) << value;

    EXPECT_NEAR (freq->convertFrom0to1 (freq->getDefaultValue()), 90.0f, 1e-3f);
}

TEST (StutterParameters, ExtraSlicesAreTheShortOnes)
{
    // Lengths are in quarter-note beats: 1/64 is 4 / 64 = 0.0625, and a triplet is two thirds of
    // that, 1 / 24.
    const std::pair<const char*, float> rows[] = {
        { "1/64", 0.0625f }, { "1/64T", 1.0f / 24.0f }, { "1/128", 0.03125f }, { "1/128T", 1.0f / 48.0f },
        { "1/256", 0.015625f },
    };
    ASSERT_EQ (Stutter::extraSlices.size(), std::size (rows));
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        EXPECT_STREQ (Stutter::extraSlices[i].name, rows[i].first);
        EXPECT_EQ (Stutter::extraSlices[i].beats, rows[i].second);
    }
}

constexpr int slot = 4;
const juce::String prefix = pid::effectPrefix (slot, pid::Stutter);

struct StutterRig
{
    EffectRig rig { [] (auto& layout) { Stutter::parameters().addTo (layout, prefix); } };

    // The values are stored before the effect is created and prepared, so its first block already
    // runs with them. An empty list keeps whatever the rig holds.
    std::unique_ptr<Effect> make (std::initializer_list<std::pair<const char*, float>> values, double sampleRate = 48000.0)
    {
        set (values);
        auto effect = rig.create (slot, pid::Stutter);
        effect->prepare (sampleRate, 512);
        return effect;
    }

    void set (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [suffix, value] : values)
            rig.set (prefix + suffix, value);
    }

    // The left and right values of "freq" as the engine's stereo spread leaves them.
    void setFreqPair (float left, float right)
    {
        // Writes the engine's record directly, because the parameter itself carries a single value
        // and could not set the two sides apart.
        auto* record = rig.engine().findRecord (prefix + "freq");
        record->left = left;
        record->right = right;
    }
};


// Replaces the buffer's contents with the output. Several tests pass a block size of 37, which
// divides none of their slice lengths, so the slice boundaries they check fall inside a block.
void run (Effect& effect, juce::AudioBuffer<float>& buffer, int blockSize = 512)
{
    processInBlocks (buffer, blockSize, [&] (auto& view) { effect.process (view); });
}

// Armed from a reset with the host stopped, the stutter captures from the first sample and repeats
// the slice, whose length follows the division and the tempo.
TEST (Stutter, CapturesOneSliceOnTheGridAndRepeatsIt)
{
    // The slice is beats * 60 / bpm * rate: 1/16 at 120 BPM is 0.25 * 0.5 s * 48000 = 6000
    // samples. The ramp is 2.5 ms, or a quarter of the slice where that is shorter.
    const struct
    {
        float division;
        double bpm, rate;
        int slice, ramp;
    } cases[] = {
        { 2.0f, 120.0, 48000.0, 6000, 120 },    // 1/16
        { 8.0f, 120.0, 44100.0, 22050, 110 },   // 1/4; 110.25 rounds to 110
        { 14.0f, 120.0, 96000.0, 3000, 240 },   // 1/64
        { 18.0f, 450.0, 48000.0, 100, 25 },     // 1/256: the ramp is a quarter of the slice
        { 13.0f, 40.0, 48000.0, 192000, 120 },  // 1/1 of 6 s is cut at the 4 s capture
    };
    for (const auto& c : cases)
    {
        StutterRig stutter;
        stutter.rig.tempo.bpm = c.bpm;
        auto effect = stutter.make ({ { "repeat", 1.0f }, { "division", c.division } }, c.rate);
        const auto in = frameLine (2, 3 * c.slice);
        auto out = in;
        run (*effect, out, 37);

        // Integer halving makes the gain at this point differ from a half for odd ramps: 25 / 2 =
        // 12 gives 12 / 25 = 0.48, hence the separate halfGain.
        const int middle = c.slice / 2, half = c.ramp / 2;
        const double halfGain = static_cast<double> (half) / c.ramp;
        EXPECT_EQ (out.getSample (0, middle), in.getSample (0, middle)) << "the capture passes the input";
        // For the 1/16 case this is sample 5940, 60 before the end of the capture, heard at half
        // gain as 2970.
        EXPECT_NEAR (frameOf (out, 0, c.slice - half), halfGain * (c.slice - half), 0.01) << "and fades it out over the last ramp";
        for (const int repeat : { 1, 2 })
        {
            EXPECT_DOUBLE_EQ (frameOf (out, 0, repeat * c.slice + middle), middle) << c.division << " " << repeat;
            EXPECT_DOUBLE_EQ (frameOf (out, 1, repeat * c.slice + middle), middle);
            EXPECT_NEAR (frameOf (out, 0, repeat * c.slice + half), halfGain * half, 0.01) << "each repeat fades in";
        }
        EXPECT_EQ (effect->tailSeconds(), 1.0e6) << "a repeat at full level never dies away";
    }
}

// Pitch, fade, gate and reverse shape each repeat; a repeat lasts one slice whatever its pitch.
TEST (Stutter, ShapesEachRepeat)
{
    constexpr int slice = 6000;
    const struct
    {
        // Repeats count from 1, after the capture. Pitch adds up, so an octave per repeat plays at
        // 2, 4 and 8 times the speed: 1000 samples into repeat 2 is frame 4000. Past the end the
        // read wraps, 4000 * 2 - 6000 = 2000. Fade multiplies per repeat, so 0.5 gives 0.5 * 3000
        // = 1500 and then 0.25 * 3000 = 750. A gate of 0.05 closes after 300 samples, and
        // backwards counts from frame 5999.
        const char* what;
        float pitch, fade, gate, reverse;
        int repeat, at;
        double frame; // frame of the capture played there, times the repeat's level
    } cases[] = {
        { "octave up", 12.0f, 0.0f, 1.0f, 0.0f, 1, 1000, 2000.0 },
        { "two octaves", 12.0f, 0.0f, 1.0f, 0.0f, 2, 1000, 4000.0 },
        { "clamped at eight times", 12.0f, 0.0f, 1.0f, 0.0f, 3, 500, 4000.0 },
        { "wraps inside the slice", 12.0f, 0.0f, 1.0f, 0.0f, 1, 4000, 2000.0 },
        { "octave down", -12.0f, 0.0f, 1.0f, 0.0f, 1, 3000, 1500.0 },
        { "halved", 0.0f, 0.5f, 1.0f, 0.0f, 1, 3000, 1500.0 },
        { "quartered", 0.0f, 0.5f, 1.0f, 0.0f, 2, 3000, 750.0 },
        { "gated off", 0.0f, 0.0f, 0.05f, 0.0f, 1, 400, 0.0 },
        { "inside the gate", 0.0f, 0.0f, 0.05f, 0.0f, 1, 150, 150.0 },
        { "backwards", 0.0f, 0.0f, 1.0f, 1.0f, 1, 1000, 4999.0 },
    };
    for (const auto& c : cases)
    {
        StutterRig stutter;
        auto effect = stutter.make ({ { "repeat", 1.0f }, { "pitch", c.pitch }, { "fade", c.fade }, { "gate", c.gate }, { "reverse", c.reverse } });
        auto out = frameLine (2, 4 * slice);
        run (*effect, out);
        EXPECT_NEAR (frameOf (out, 0, c.repeat * slice + c.at), c.frame, 1.0e-2) << c.what;
    }
}

TEST (Stutter, GateNeverShorterThanTwoRamps)
{
    StutterRig stutter;
    stutter.rig.tempo.bpm = 450.0; // 1/256 at 48 kHz: 100 samples, ramp 25, gate 50 rather than 5
    auto effect = stutter.make ({ { "repeat", 1.0f }, { "division", 18.0f }, { "gate", 0.05f } });
    auto out = frameLine (1, 400);
    run (*effect, out);
    // One sample before the gate closes, the closing ramp has 1 of its 25 steps left, so frame 49
    // is heard at 1 / 25. The next sample is exactly silent.
    EXPECT_NEAR (frameOf (out, 0, 100 + 49), 49.0 / 25.0, 1.0e-3);
    EXPECT_EQ (out.getSample (0, 100 + 50), 0.0f);
}

TEST (Stutter, FadingRepeatsReportTheirDecay)
{
    StutterRig stutter;
    auto effect = stutter.make ({ { "repeat", 1.0f }, { "fade", 0.5f } });
    // Although repeat is switched on, nothing has been captured yet, so there is no tail to
    // report.
    EXPECT_EQ (effect->tailSeconds(), 0.0) << "idle";
    // 7000 samples take the effect past its capture of 6000 and into the first repeat, where the
    // tail starts to count.
    auto out = frameLine (2, 7000);
    run (*effect, out);
    // At half the level each time, 60 dB take ln 0.001 / ln 0.5 = 9.97 repeats. One more slice is
    // added, which gives 0.125 s * 10.97 = 1.37 s.
    EXPECT_NEAR (effect->tailSeconds(), 6000.0 / 48000.0 * (std::log (0.001) / std::log (0.5) + 1.0), 1.0e-6);
    effect->reset();
    EXPECT_EQ (effect->tailSeconds(), 0.0);
}

TEST (Stutter, WaitsForTheNextSliceBoundaryWhenArmedMidSlice)
{
    StutterRig stutter;
    auto effect = stutter.make ({ { "repeat", 0.0f } });
    const auto in = frameLine (2, 13000);
    auto out = in;
    // This view and the one called rest share the memory of out, so the effect sees one unbroken
    // signal with the switch thrown between two calls, at sample 3000 in the middle of a slice.
    juce::AudioBuffer<float> first (out.getArrayOfWritePointers(), 2, 0, 3000);
    effect->process (first);
    stutter.set ({ { "repeat", 1.0f } });
    juce::AudioBuffer<float> rest (out.getArrayOfWritePointers(), 2, 3000, 10000);
    run (*effect, rest);
    // Nothing may change before the boundary at 6000. The capture then runs to 12000, so 500
    // samples into the first repeat plays frame 6500.
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
    EXPECT_DOUBLE_EQ (frameOf (out, 0, 12000 + 500), 6000 + 500) << "the slice from the boundary repeats";
}

TEST (Stutter, EveryRecapturesOnItsGridFromTheBarLine)
{
    // Each frame tells when the slice being heard was captured, and the extra 200 samples lie
    // beyond the 120-sample ramp. In the 3-beat bar the steps fall at 0 and 48000, and the bar
    // line at 72000 restarts the grid, cutting the second step short. A step of 1/32 is 3000
    // samples, less than the slice, so no repeat begins and the input is heard.
    const struct
    {
        float every;
        double beatsPerBar;
        int at;
        double frame;
    } cases[] = {
        { 9.0f, 4.0, 24000 + 6000 + 200, 24000 + 200 },  // 1/4: a fresh slice every quarter note
        { 12.0f, 3.0, 66000 + 200, 48000 + 200 },        // 1/2 in a 3-beat bar: steps at beats 0 and 2 ...
        { 12.0f, 3.0, 72000 + 6000 + 200, 72000 + 200 }, // ... and the next bar line
        { 1.0f, 4.0, 30000 + 200, 30000 + 200 },         // shorter than the slice: always capturing
    };
    for (const auto& c : cases)
    {
        StutterRig stutter;
        stutter.rig.tempo.beatsPerBar = c.beatsPerBar;
        auto effect = stutter.make ({ { "repeat", 1.0f }, { "every", c.every } });
        auto out = frameLine (1, 90000);
        run (*effect, out, 37);
        EXPECT_NEAR (frameOf (out, 0, c.at), c.frame, 1.0e-2) << c.every << " " << c.at;
    }
}

// Retriggering from a repeat hands over through a crossfade from where the repeat was cut.
TEST (Stutter, RetriggerCrossfadesFromTheEndingRepeat)
{
    StutterRig stutter;
    // 1/16D slices of 9000 samples, recaptured every quarter note (24000): cut 6000 into the second repeat.
    auto effect = stutter.make ({ { "repeat", 1.0f }, { "division", 3.0f }, { "every", 9.0f } });
    auto out = frameLine (1, 24200);
    run (*effect, out);
    EXPECT_NEAR (frameOf (out, 0, 24000), 6000.0, 1.0e-2);
    // Halfway through the 120-sample ramp both signals count half. The old repeat keeps running
    // during the fade, so it has moved on from frame 6000 to 6060.
    EXPECT_NEAR (frameOf (out, 0, 24060), 0.5 * 24060 + 0.5 * 6060, 1.0e-2);
    EXPECT_NEAR (frameOf (out, 0, 24150), 24150, 1.0e-2);
}

TEST (Stutter, LetsGoOverOneRampWhenTheSlotGoesInactive)
{
    StutterRig stutter;
    auto effect = stutter.make ({ { "repeat", 1.0f } });
    const auto in = noise (2, 9000, 8);
    auto out = in;
    // The first 8000 samples hold the capture and 2000 samples of the first repeat, so the slot
    // goes inactive while a repeat is sounding.
    juce::AudioBuffer<float> first (out.getArrayOfWritePointers(), 2, 0, 8000);
    run (*effect, first);
    effect->setInputGated (true);
    juce::AudioBuffer<float> rest (out.getArrayOfWritePointers(), 2, 8000, 1000);
    effect->process (rest);
    // In the middle of the ramp the repeat must still be heard; without this check an abrupt cut
    // to the input would pass as well.
    EXPECT_NE (out.getSample (0, 8000 + 60), in.getSample (0, 8000 + 60));
    for (int i = 8000 + 120; i < 9000; ++i)
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
    EXPECT_EQ (effect->tailSeconds(), 0.0);
}

// In free mode the loop is one period of "freq" from a high-passed copy of the input, per channel.
TEST (Stutter, FreeModeLoopsOnePeriodPerChannel)
{
    // A period is the rate divided by the frequency: 48000 / 100 = 480 samples, and from 1600 Hz
    // to 5 Hz it runs from 30 to 9600. The two channels loop independently.
    const struct { float left, right; int leftPeriod, rightPeriod; } cases[] = {
        { 100.0f, 100.0f, 480, 480 },
        { 100.0f, 200.0f, 480, 240 },
        { 1600.0f, 5.0f, 30, 9600 },
    };
    for (const auto& c : cases)
    {
        StutterRig stutter;
        auto effect = stutter.make ({ { "repeat", 1.0f }, { "free", 1.0f } });
        stutter.setFreqPair (c.left, c.right);
        auto out = noise (2, 40000, 6);
        run (*effect, out, 37);
        const int periods[] = { c.leftPeriod, c.rightPeriod };
        for (int ch = 0; ch < 2; ++ch)
        {
            const int p = periods[ch];
            // Comparing starts after two periods, when the capture and the fade into the loop are
            // over. From there each sample checked must match the one a period later.
            for (int i = 2 * p; i < 40000 - p; i += 7)
                ASSERT_NEAR (out.getSample (ch, i), out.getSample (ch, i + p), 1.0e-6f) << ch << " " << i;
            // Silence would also repeat perfectly, so the loop has to have some level.
            EXPECT_GT (out.getRMSLevel (ch, 2 * p, 40000 - 2 * p), 0.01f);
        }
        EXPECT_NEAR (effect->tailSeconds(), 1.0e6, 0.0);

        // Switching free mode off drops the loop at once.
        stutter.set ({ { "free", 0.0f }, { "repeat", 0.0f } });
        const auto in = noise (2, 100, 7);
        auto after = in;
        effect->process (after);
        EXPECT_EQ (after.getSample (0, 0), in.getSample (0, 0));
        EXPECT_EQ (effect->tailSeconds(), 0.0);
    }
}

TEST (Stutter, OneChannelPlaysAsTheLeftOfAStereoPair)
{
    for (const float free : { 0.0f, 1.0f })
    {
        StutterRig stutter;
        stutter.set ({ { "repeat", 1.0f }, { "free", free }, { "every", 6.0f }, { "pitch", 3.0f } });
        // Both effects come from one rig and share its settings, so the channel count is the only
        // thing that differs. Exact equality means the right channel must have no influence on the
        // left.
        auto mono = stutter.make ({}), stereo = stutter.make ({});
        auto one = noise (1, 30000, 3);
        juce::AudioBuffer<float> two (2, 30000);
        two.copyFrom (0, 0, one, 0, 0, 30000);
        two.copyFrom (1, 0, one, 0, 0, 30000);
        run (*mono, one, 37);
        run (*stereo, two, 37);
        for (int i = 0; i < one.getNumSamples(); ++i)
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << free << " " << i;
    }
}

// Random settings at every rate and block size: the output stays finite and bounded, process never
// allocates, no latency is reported and no slot readouts are written.
TEST (Stutter, StaysFiniteAndBoundedWithoutAllocating)
{
    // A fixed seed makes each run draw the same settings, so a failure can be repeated.
    std::mt19937 random (23);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int blockSize : { 1, 37, 512 })
        {
            StutterRig stutter;
            stutter.rig.tempo.bpm = 40.0 + 200.0 * unit (random);
            stutter.rig.tempo.beatsPerBar = 1.0 + static_cast<int> (7.0f * unit (random));
            auto effect = stutter.make ({}, rate);
            auto buffer = noise (2, static_cast<int> (rate * 0.4), 5);
            size_t allocations = 0;
            processInBlocks (buffer, blockSize, [&] (auto& view) {
                // Settings change in about 3 % of the blocks, often in the middle of a capture or
                // repeat, so the test covers the changes between states as well as the states
                // themselves.
                if (unit (random) < 0.03f)
                {
                    // The factors cover the whole lists: below 19 for the 19 slices and below 20
                    // for "every", which has "Off" as well.
                    stutter.set ({ { "repeat", unit (random) }, { "division", 19.0f * unit (random) }, { "gate", unit (random) },
                                   { "fade", unit (random) }, { "pitch", 24.0f * unit (random) - 12.0f }, { "reverse", unit (random) },
                                   { "every", 20.0f * unit (random) }, { "free", unit (random) < 0.2f ? 1.0f : 0.0f } });
                    stutter.setFreqPair (5.0f + 1595.0f * unit (random), 5.0f + 1595.0f * unit (random));
                }
                effect->setInputGated (unit (random) < 0.05f);
                // Created after the settings are stored, so that allocations made by the rig are
                // not counted against process.
                const AllocationCounter counter;
                effect->process (view);
                allocations += counter.count();
            });
            EXPECT_EQ (allocations, 0u);
            EXPECT_EQ (effect->latencySamples(), 0);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_LE (std::abs (buffer.getSample (c, i)), 4.0f) << rate << " " << blockSize << " " << i;
            for (const float r : stutter.rig.engine().readouts (slot).snapshot())
                EXPECT_EQ (r, 0.0f);
        }
}
} // namespace
} // namespace tolvar
