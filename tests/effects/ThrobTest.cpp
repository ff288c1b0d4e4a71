/*
 * Checks an effect that multiplies audio by a repeating gain pattern, first through its parameter
 * layout and then through rendered sound. The layout tests build a parameter tree and compare
 * order, ranges and texts without processing audio. The sound tests set up a rig's parameters and
 * host transport, let the rig create an effect and feed it block by block. With a constant input
 * of one the output is the pattern gain itself, so timing can be read from its edges. Settings go
 * in before rendering, because the render helper creates its effect at that point.
 */
#include "effects/Throb.h"

#include "dsp/Conversions.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

const juce::String prefix = pid::effectPrefix (3, pid::Throb);

// Gives the layout helpers the callback they take, with the parameters placed under the one shared
// prefix.
void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { ThrobEffect::parameters().addTo (layout, prefix); }

TEST (ThrobParameters, IdentifiersRunThroughTheTwoCustomPointBlocks)
{
    const ParameterLayoutFixture fixture (build);

    juce::StringArray expected { "shape", "rhythm", "sync", "rate", "depth", "groove", "accent", "width", "feel",
                                 "style", "input", "output", "dynMode", "threshold", "attack", "release", "rateMod",
                                 "depthMod" };
    // Points c0 to c63 take positions 18 to 81, and the two settings after them take 82 and 83.
    // From c64 on, a point's position is thus its number plus 20, which puts c255 at 275 and
    // "enabled" last at 276.
    for (int point = 0; point < 64; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "cstep", "cpoints" });
    for (int point = 64; point < 256; ++point)
        expected.add ("c" + juce::String (point));
    expected.add ("enabled");

    juce::StringArray actual;
    // The cast is to a reference, so a parameter without an identifier throws instead of being
    // skipped. An identifier that lacks the prefix becomes an empty string and shows up as a
    // mismatch.
    for (auto* parameter : fixture.parameters())
        actual.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID.fromFirstOccurrenceOf (prefix, false, false));
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (fixture.parameters().size(), 277);
}

TEST (ThrobParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutFixture fixture (build);
    // The point blocks are sampled at their ends and a few places between. The defaults listed
    // from the first block follow 0.5 + 0.5 cos(2 pi n / 64): n = 5 gives 0.941, n = 16 gives 0.5
    // and n = 32 gives 0. Those listed from the second block are 1.
    const std::pair<int, ParameterRow> rows[] = {
        { 0, choiceRow ("shape", "Throb Shape", "Soft Square|Inv Square|Pulse|Inv Pulse|Saw Up|Saw Down|Amp 1|Amp 2|"
                "Amp 3|Amp 4|Amp 5|Amp 6|Sine|Triangle|Ramp Up|Ramp Down|Trapezoid|"
                "Square|Custom", 12) },
        { 1, choiceRow ("rhythm", "Throb Rhythm", "1/64|1/32|1/16|1/8|1/4|3/8|1/2|1 Bar|2 Bars|4 Bars|8 Bars|12 Bars|"
                "16 Bars", 3) },
        { 2, switchRow ("sync", "Throb Sync", true) },
        { 3, floatRow ("rate", "Throb Rate", 30, 240, 0.01f, 1, 120).withText (30, "30.0 BPM") },
        { 4, floatRow ("depth", "Throb Depth", 0, 1, 0.001f, 1, 0.8f).withText (0.8f, "80 %") },
        { 5, floatRow ("groove", "Throb Groove", -0.25f, 0.25f, 0.001f, 1, 0).withText (-0.25f, "Shuffle 100 %") },
        { 6, floatRow ("accent", "Throb Accent", -20, 20, 0.01f, 1, 0).withText (-20, "-20.0 dB") },
        { 7, floatRow ("width", "Throb Width", 0, 1, 0.001f, 1, 0).withText (0, "0 %") },
        { 8, floatRow ("feel", "Throb Feel", -0.5f, 0.5f, 0.001f, 1, 0).withText (0.5f, "Drag 100 %") },
        { 9, choiceRow ("style", "Throb Style", "Digital|Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 4) },
        { 10, floatRow ("input", "Throb Input", -24, 24, 0.01f, 1, 0).withText (0, "0.0 dB") },
        { 11, floatRow ("output", "Throb Output", -24, 24, 0.01f, 1, 0).withText (24, "24.0 dB") },
        { 12, choiceRow ("dynMode", "Throb Dynamics", "Env|Gate", 0) },
        { 13, floatRow ("threshold", "Throb Threshold", -80, 0, 0.01f, 1, -20).withText (-20, "-20.0 dB") },
        { 14, floatRow ("attack", "Throb Attack", 0, 1, 0.001f, 1, 0.8f).withText (0.4f, "7.6 ms") },
        { 15, floatRow ("release", "Throb Release", 0, 1, 0.001f, 1, 0.8f).withText (0.5f, "22 ms") },
        { 16, floatRow ("rateMod", "Throb Rate Mod", -6, 6, 0.01f, 1, 0).withText (-6, "-6.00") },
        { 17, floatRow ("depthMod", "Throb Depth Mod", -1, 1, 0.001f, 1, 0).withText (-1, "-100 %") },
        { 18, floatRow ("c0", "Throb Custom 1", 0, 1, 0.001f, 1, 1).withText (1, "100 %") },
        { 23, floatRow ("c5", "Throb Custom 6", 0, 1, 0.001f, 1, 0.94096063f).withText (0.941f, "94 %") },
        { 34, floatRow ("c16", "Throb Custom 17", 0, 1, 0.001f, 1, 0.5f) },
        { 50, floatRow ("c32", "Throb Custom 33", 0, 1, 0.001f, 1, 0) },
        { 81, floatRow ("c63", "Throb Custom 64", 0, 1, 0.001f, 1, 0.99759236f) },
        { 82, switchRow ("cstep", "Throb Custom Steps", false) },
        { 83, choiceRow ("cpoints", "Throb Custom Points", "64|128|256", 0) },
        { 84, floatRow ("c64", "Throb Custom 65", 0, 1, 0.001f, 1, 1) },
        { 275, floatRow ("c255", "Throb Custom 256", 0, 1, 0.001f, 1, 1).withText (0.5f, "50 %") },
        { 276, switchRow ("enabled", "Throb On", true) },
    };
    for (const auto& [position, row] : rows)
    {
        // Ends the test here if the layout is too short, before the lookup below is dereferenced.
        ASSERT_LT (position, fixture.parameters().size());
        expectRow (*fixture.parameters()[position], prefix, row);
    }
}
TEST (ThrobParameters, ShowTheirValuesAsTheirTextsSay)
{
    // The sign picks the word and the size is a share of the half range: a feel of -0.1 out of 0.5
    // reads "Rush 20 %". Zero has neither word nor percentage.
    expectTexts (build, prefix, {
        { "attack", 0, "0.1 ms" },
        { "attack", 1, "5000 ms" },
        { "groove", 0.25f, "Swing 100 %" },
        { "groove", 0, "0" },
        { "feel", -0.1f, "Rush 20 %" },
        { "feel", 0, "0" },
        { "rate", 240, "240.0 BPM" },
        { "rateMod", 6, "6.00" },
        { "c16", 0.5f, "50 %" },
    });
}
// The sample counts in the tests follow from this rate: at 120 BPM an eighth note lasts 0.25 s,
// which is 12000 samples.
constexpr double rate = 48000.0;
constexpr int block = 128;

MotionRig throbRig() { return { pid::Throb, parameterAdderOf (pid::Throb) }; }

// A host playing at 120 BPM from the song's start.
void play (MotionRig& rig, double ppq = 0.0)
{
    // The render helper moves the position on by two quarter notes a second, which is right at
    // this tempo only. Another value here would make the host's tempo and position disagree.
    rig.tempo.bpm = 120.0;
    rig.tempo.playing = true;
    rig.tempo.positionValid = true;
    rig.tempo.ppq = ppq;
}

// Runs a constant (or the given) input through a new effect in 128-sample blocks, moving the host
// position on with every block.
juce::AudioBuffer<float> render (MotionRig& rig, juce::AudioBuffer<float> buffer)
{
    auto effect = rig.create (rate, block);
    // Read once, because the loop overwrites the position with every block.
    const double start = rig.tempo.ppq.load();
    for (int i = 0; i < buffer.getNumSamples(); i += block)
    {
        // Set before the process call, so that the block sees the position of its own first
        // sample. A full block of 128 samples adds 0.00533 quarter notes, and 48000 samples add 2.
        rig.tempo.ppq = start + 2.0 * i / rate;
        // The view holds no samples of its own but points into the buffer at offset i, so
        // processing writes straight into the result. The last block may be short: 60000 samples
        // end on one of 96.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), i,
                                       std::min (block, buffer.getNumSamples() - i));
        effect->process (view);
    }
    return buffer;
}

juce::AudioBuffer<float> renderOnes (MotionRig& rig, int numSamples, int channels = 2)
{
    juce::AudioBuffer<float> ones (channels, numSamples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, numSamples);
    return render (rig, ones);
}

// Where the pattern gain rises through one half, after the first cycle's start.
std::vector<int> risingEdges (const juce::AudioBuffer<float>& out, int channel)
{
    std::vector<int> edges;
    // An edge is the first sample at or above one half, so its place is rounded up to a whole
    // sample and a measured spacing can differ from the true one by almost a sample.
    for (int i = 100; i < out.getNumSamples(); ++i)
        if (out.getSample (channel, i - 1) < 0.5f && out.getSample (channel, i) >= 0.5f)
            edges.push_back (i);
    return edges;
}

// The "Square" shape's rise through one half, as a fraction of its cycle.
double squareRise()
{
    const float* row = throb::shapes[17];
    // The mask wraps entry 255 to entry 0, and the crossing is placed between two entries by
    // linear interpolation. A crossing in the upper half of the table counts as lying just before
    // the cycle's start, so it comes out slightly negative instead of near one.
    for (int k = 0; k < 256; ++k)
        if (row[k] < 0.5f && row[(k + 1) & 255] >= 0.5f)
            return (k + (0.5 - row[k]) / (row[(k + 1) & 255] - row[k])) / 256.0 - (k >= 128 ? 1.0 : 0.0);
    return 0.0;
}

void digitalSquare (MotionRig& rig)
{
    // Digital style, Square shape, an eighth note, synced, at full depth. Tests that need another
    // value, such as depth 0, must set it after this call, or it is overwritten.
    setAll (rig, { { "style", 0 }, { "shape", 17 }, { "rhythm", 3 }, { "sync", 1 }, { "depth", 1 } });
    play (rig);
}

TEST (ThrobTiming, TheSyncedPeriodIsAnEighthAndEveryBlockStartsAtTheHostPosition)
{
    auto rig = throbRig();
    digitalSquare (rig);
    const auto out = renderOnes (rig, 60000);
    const auto edges = risingEdges (out, 0);
    ASSERT_GE (edges.size(), 4u);
    for (size_t i = 1; i < edges.size(); ++i)
        EXPECT_NEAR (edges[i] - edges[i - 1], 12000, 1);

    auto effect = rig.create (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    for (const double ppq : { 0.0, 3.3, 17.125, 0.71, 1000.9 })
    {
        rig.tempo.ppq = ppq;
        effect->process (buffer);
        // An eighth is half a quarter note, so the phase is the fractional part of ppq / 0.5:
        // position 3.3 gives 6.6 and therefore 0.6. The positions jump forwards and backwards, so
        // a phase that merely ran on from the last block would fail.
        EXPECT_NEAR (rig.readout (0), ppq / 0.5 - std::floor (ppq / 0.5), 1.0e-5) << ppq;
        // The pattern's speed in cycles per second: 48000 / 12000 = 4.
        EXPECT_NEAR (rig.readout (1), 4.0f, 1.0e-6f);
    }
}

TEST (ThrobTiming, GrooveStretchesTheFirstCycleOfEachPairAndShortensTheSecond)
{
    auto rig = throbRig();
    digitalSquare (rig);
    rig.set ("groove", 0.25f);
    const auto edges = risingEdges (renderOnes (rig, 72000), 0);
    ASSERT_GE (edges.size(), 5u);
    // Full groove moves 0.2375 of a cycle from the second to the first, giving 14850 and 9150
    // samples. The pair still lasts 24000, so it stays aligned with the beat.
    const double u = squareRise(), longCycle = 1.2375 * 12000.0, shortCycle = 0.7625 * 12000.0;
    for (size_t i = 1; i < edges.size(); ++i)
    {
        // Each edge sits u into its cycle; the first cycle of each 24000-sample pair is the long one.
        const bool fromLong = std::fmod (edges[i - 1], 24000.0) < longCycle;
        // From an edge at u in one cycle, 1 - u of that cycle remains, followed by u of the next,
        // which has the other length.
        const double expected = fromLong ? longCycle * (1.0 - u) + shortCycle * u : shortCycle * (1.0 - u) + longCycle * u;
        EXPECT_NEAR (edges[i] - edges[i - 1], expected, 3.0) << i;
    }
}

TEST (ThrobTiming, AccentSetsTheFirstCycleOfEveryEightApart)
{
    struct Case { float accent; bool firstLower; };
    for (const auto& c : { Case { 6.0f, false }, Case { -6.0f, true } })
    {
        auto rig = throbRig();
        digitalSquare (rig);
        // Depth 0 flattens the pattern, which leaves the accent as the only thing that changes the
        // level from cycle to cycle.
        setAll (rig, { { "depth", 0 }, { "accent", c.accent } });
        const auto out = renderOnes (rig, 16 * 12000);
        for (int cycle = 0; cycle < 16; ++cycle)
        {
            const float level = out.getSample (0, cycle * 12000 + 6000);
            const bool first = cycle % 8 == 0;
            // The accent only lowers: at +6 the first of eight cycles stays at 0 dB and the other
            // seven drop to -6 dB, while at -6 the first drops and the others stay. Sixteen cycles
            // cover the group twice.
            const float expectedDb = first == c.firstLower ? -6.0f : 0.0f;
            EXPECT_NEAR (20.0f * std::log10 (level), expectedDb, 0.05f) << c.accent << ", cycle " << cycle;
        }
    }
}

TEST (ThrobTiming, WidthOneGatesTheChannelsAlternately)
{
    auto rig = throbRig();
    digitalSquare (rig);
    rig.set ("width", 1.0f);
    const auto out = renderOnes (rig, 48000);
    for (int cycle = 0; cycle < 4; ++cycle)
        for (const auto& [at, left] : { std::pair { 0.25, 1.0f }, { 0.75, 0.0f } })
        {
            // A quarter into the cycle is the middle of Square's high half and three quarters the
            // middle of its low half, away from both edges. At full width the right channel must
            // show the opposite gain.
            const int i = static_cast<int> ((cycle + at) * 12000.0);
            EXPECT_NEAR (out.getSample (0, i), left, 1.0e-4f) << cycle << ", " << at;
            EXPECT_NEAR (out.getSample (1, i), 1.0f - left, 1.0e-4f) << cycle << ", " << at;
        }
}

TEST (ThrobLevels, TheClosedPulseSitsAtTheStylesFloor)
{
    struct Case { float style; double closedDb; };
    for (const auto& c : { Case { 1, -90.0 }, Case { 5, -43.2 } })
    {
        auto rig = throbRig();
        setAll (rig, { { "style", c.style }, { "shape", 2 }, { "rhythm", 4 }, { "depth", 1 } });
        play (rig);
        const auto out = render (rig, sine (2, 48000, 1000.0, rate, 0.1f));
        // Cycle 1 of 24000 samples: open from 1/8 to 1/4, closed from 3/8 on.
        const double open = magnitudeAt (out, 0, 1000.0, rate, 24000 + 3300, 2400);
        const double closed = magnitudeAt (out, 0, 1000.0, rate, 24000 + 10800, 12000);
        EXPECT_NEAR (20.0 * std::log10 (closed / open), c.closedDb, 0.3) << c.style;
    }
}

TEST (ThrobLevels, DigitalAtDepthZeroIsTheInputTimesBothGains)
{
    auto rig = throbRig();
    setAll (rig, { { "style", 0 }, { "depth", 0 }, { "input", 6 }, { "output", -3 } });
    const float gi = dsp::dbToGain (6.0f), go = dsp::dbToGain (-3.0f);
    // No deviation is allowed, so the order of the multiplications matters: input gain first, then
    // output gain. Multiplying the two gains together first could round differently.
    expectOutputOfNoise (rig, rate, block, 4096, [&] (const auto& in, int c, int i) { return in.getSample (c, i) * gi * go; }, 0.0f);
}

TEST (ThrobModulation, RateModAtFullDynamicsSpeedsOrSlowsThePattern)
{
    // The two directions are not mirror images: +6 multiplies the speed by about 6.5, and -6 by
    // about 0.47. From 4 cycles a second that gives about 26 and 1.87.
    for (const auto& [mod, factor] : { std::pair { 6.0f, std::exp2 (2.7) }, { -6.0f, std::exp2 (-1.1) } })
    {
        auto rig = throbRig();
        setAll (rig, { { "style", 0 }, { "sync", 0 }, { "rate", 120 }, { "rhythm", 3 }, { "rateMod", mod },
                       { "threshold", -80 }, { "attack", 0 } });
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> ones (2, 512);
        // The first two rounds let the dynamics reach their top, helped by the lowest threshold
        // and the fastest attack; only the third is measured.
        for (int round = 0; round < 3; ++round)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 512);
            const float before = rig.readout (0);
            effect->process (ones);
            if (round == 2)
            {
                EXPECT_NEAR (rig.readout (1), 4.0 * factor, 1.0e-3 * factor) << mod;
                // The phase wraps at one, so the difference may be negative. Comparing fractional
                // parts removes the wrap: at +6 a block of 512 samples moves the phase by about
                // 0.277 whether or not it passes the cycle's start.
                const double moved = rig.readout (0) - before;
                const double expected = 512.0 * 4.0 * factor / rate;
                EXPECT_NEAR (moved - std::floor (moved), expected - std::floor (expected), 1.0e-4) << mod;
            }
        }
    }
}

TEST (ThrobModulation, CustomStepsHoldEachPointForSevenEighthsThenGlide)
{
    auto rig = throbRig();
    // Shape 18 is Custom, rhythm 7 is one bar and cpoints 0 selects 64 points.
    setAll (rig, { { "style", 0 }, { "shape", 18 }, { "cstep", 1 }, { "cpoints", 0 }, { "rhythm", 7 }, { "depth", 1 } });
    for (int point = 0; point < 64; ++point)
        rig.set ("c" + juce::String (point), point % 2 == 0 ? 0.9f : 0.2f);
    play (rig);
    const auto out = renderOnes (rig, 96000, 1);
    constexpr int step = 1500;   // a bar at 120 BPM over 64 points
    for (int j = 1; j < 20; ++j)
    {
        const float here = j % 2 == 0 ? 0.9f : 0.2f, next = j % 2 == 0 ? 0.2f : 0.9f;
        // The offsets are samples 150, 750 and 1290 of a step, all before the glide starts at
        // 1312.5. The first is about ten times the 14.4-sample smoothing time, long enough for the
        // lag of the previous glide to fade.
        for (const double at : { 0.1, 0.5, 0.86 })
            EXPECT_NEAR (out.getSample (0, j * step + static_cast<int> (at * step)), here, 1.0e-4f) << j << ", " << at;
        // Halfway through the glide, behind by the 0.3 ms smoothing.
        const double glideRate = (next - here) / (step / 8.0);
        // A smoothed ramp trails by its slope times the smoothing time. Here the slope is 0.7 over
        // 187.5 samples and the time 14.4 samples, a lag of 0.054, so a falling glide reads about
        // 0.604 at its middle and a rising one 0.496 instead of 0.55.
        EXPECT_NEAR (out.getSample (0, j * step + static_cast<int> (0.9375 * step)), 0.5f * (here + next) - glideRate * 0.0003 * rate, 0.01f) << j;
    }
}

TEST (ThrobEffect, AMonoBufferIsTheStereoLeftAndOnlyChannelZero)
{
    auto rig = throbRig();
    // Width makes left and right differ, so a mono result taken from the wrong channel, or from a
    // mix of both, would not match.
    setAll (rig, { { "width", 0.5f }, { "depthMod", 0.5f } });
    expectMonoIsTheStereoLeft (rig, block);
}

TEST (ThrobEffect, StaysFiniteOverRandomParametersWithoutAllocating)
{
    auto rig = throbRig();
    expectFiniteAndBoundedOverRandomSettings (rig, 300.0f, 2);
}
} // namespace
} // namespace tolvar
