/*
 * Checks the Swirl effect's parameter list, the sound of its filter network and the behaviour of
 * its controls. The parameter tests build a layout and compare identifiers, ranges and texts under
 * one shared prefix. The sound tests set up a MotionRig first; impulseResponse then creates an
 * effect from it and sends one impulse through in blocks. What comes out is held against
 * SwirlEffect::responseDb, a second rig set up another way, or the reported latency. The step
 * source test drives SwirlCore directly instead, because it reads the core's step counter and step
 * value.
 */
#include "effects/Swirl.h"

#include "dsp/Conversions.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"
#include "support/Spectrum.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

const juce::String prefix = pid::effectPrefix (3, pid::Swirl);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { SwirlEffect::parameters().addTo (layout, prefix); }

TEST (SwirlParameters, IdentifiersPlaceTheCustomPointsBeforeTheStepSource)
{
    const ParameterLayoutFixture fixture (build);

    // The order counts as much as the names: 19 identifiers, then c0 to c31 at positions 19 to 50,
    // then four more at 51 to 54, which makes 55. The table test below relies on the same
    // positions.
    juce::StringArray expected { "style", "frequency", "resonance", "depth", "freqMod", "shape", "sync", "rate",
                                 "division", "lrOffset", "lrReverse", "resMod", "resModRev", "resOfsMod", "resOfsRev",
                                 "analog", "input", "output", "mix" };
    for (int point = 0; point < 32; ++point)
        expected.add ("c" + juce::String (point));
    expected.addArray ({ "source", "stepThreshold", "stepGlide", "enabled" });

    juce::StringArray actual;
    // An identifier without the prefix becomes an empty string here and so fails the comparison.
    // The cast to a reference throws if a parameter carries no identifier.
    for (auto* parameter : fixture.parameters())
        actual.add (dynamic_cast<juce::AudioProcessorParameterWithID&> (*parameter).paramID.fromFirstOccurrenceOf (prefix, false, false));
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (fixture.parameters().size(), 55);
}

TEST (SwirlParameters, MatchTheirTableAtTheirPositions)
{
    const ParameterLayoutFixture fixture (build);
    // Each row is tied to its position, so inserting a parameter shifts those behind it and fails
    // here. Of the 32 custom points five are sampled: c0, c4, c8, c16 and c31, whose defaults
    // differ from each other. A choice's default is an index counted from 0, so style 35 is "PM
    // 4".
    const std::pair<int, ParameterRow> rows[] = {
        { 0, choiceRow ("style", "Swirl Style", "Super 12|Super 8|Super 7x5L|Super 7x5|Super 7-1|Super 7|Super 6|"
                "Super 5-|Super 5|Super 4|Super 3-|Super 3|Super 2|Rezo 6 Hi|"
                "Rezo 6 Mid|Rezo 7 Low|Rezo 6 Low|PM 24|PM 23x12|PM 16|PM 12x10|PM 12|"
                "PM 11x6|PM 11|PM 8x6|PM 8|PM 7x15|PM 7x5|PM 7x3|PM 6x9|PM 6 Peak|PM 6|"
                "PM 5x6|PM 5 High|PM 4x2|PM 4|PM 3x17|PM 3x14|PM 2x4|PM 2|Classic 12|"
                "Classic 9|Classic 7|Classic 6|Classic 5|Classic 4|Classic 3|Classic 2|"
                "WishWash|Vacuum|ThinMan|ThinFace|The Trine|Squeezer|SeeSaw|Scoopy|"
                "Primes|Ninety|Jet 4|OuterIn|HiWay|Ombrin 12|FatFace|FatBottom|"
                "Two-Oh-One|Breath 4|Dual 6|Basement|Custom|Custom 7x22|Custom 8x18", 35) },
        { 1, floatRow ("frequency", "Swirl Frequency", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "316.228 Hz") },
        { 2, floatRow ("resonance", "Swirl Resonance", 0, 1, 0.001f, 1, 0.2f).withText (0.2f, "20") },
        { 3, floatRow ("depth", "Swirl Depth", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "50 %") },
        { 4, floatRow ("freqMod", "Swirl Freq Mod", -10, 10, 0.01f, 1, 8).withText (8, "8.0 oct") },
        { 5, choiceRow ("shape", "Swirl Shape", "Triangle|Peak|Ramp Up|Ramp Down|Trapezoid|Square|Sine|Custom", 0) },
        { 6, switchRow ("sync", "Swirl Sync", false) },
        { 7, floatRow ("rate", "Swirl Rate", 0, 1, 0.001f, 1, 0.5f).withText (0.75f, "20.8449 Hz") },
        { 8, choiceRow ("division", "Swirl Division", "1/32|1/16|1/8|1/4|1/2|1 Bar|2 Bars|4 Bars", 3) },
        { 9, floatRow ("lrOffset", "Swirl L/R Offset", -2, 2, 0.01f, 1, 0).withText (0, "0.00 oct") },
        { 10, switchRow ("lrReverse", "Swirl L/R Reverse", false) },
        { 11, floatRow ("resMod", "Swirl Res Mod", -60, 60, 0.1f, 1, 0).withText (-60, "-60.0 dB") },
        { 12, switchRow ("resModRev", "Swirl Res Mod Rev", false) },
        { 13, floatRow ("resOfsMod", "Swirl Res Ofs Mod", -12, 12, 0.01f, 1, 0).withText (12, "12.0 oct") },
        { 14, switchRow ("resOfsRev", "Swirl Res Ofs Rev", false) },
        { 15, choiceRow ("analog", "Swirl Analog", "Digital|Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 1) },
        { 16, floatRow ("input", "Swirl Input", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB") },
        { 17, floatRow ("output", "Swirl Output", -24, 24, 0.01f, 1, 0).withText (0, "0.0 dB") },
        { 18, floatRow ("mix", "Swirl Mix", 0, 1, 0.001f, 1, 1).withText (1, "100 %") },
        { 19, floatRow ("c0", "Swirl Custom 1", 0, 1, 0.001f, 1, 0).withText (0, "0 %") },
        { 23, floatRow ("c4", "Swirl Custom 5", 0, 1, 0.001f, 1, 0.25f).withText (0.25f, "25 %") },
        { 27, floatRow ("c8", "Swirl Custom 9", 0, 1, 0.001f, 1, 0.5f) },
        { 35, floatRow ("c16", "Swirl Custom 17", 0, 1, 0.001f, 1, 1) },
        { 50, floatRow ("c31", "Swirl Custom 32", 0, 1, 0.001f, 1, 0.0625f) },
        { 51, choiceRow ("source", "Swirl Source", "LFO|Step", 0) },
        { 52, floatRow ("stepThreshold", "Swirl Step Threshold", -60, 0, 0.1f, 1, -29).withText (-29, "-29.0 dB") },
        { 53, floatRow ("stepGlide", "Swirl Step Glide", 1, 500, 0.1f, 1, 45).withText (45, "45 ms") },
        { 54, switchRow ("enabled", "Swirl On", true) },
    };
    for (const auto& [position, row] : rows)
    {
        // This has to be an ASSERT, because the next line dereferences the parameter at that
        // position.
        ASSERT_LT (position, fixture.parameters().size());
        expectRow (*fixture.parameters()[position], prefix, row);
    }
}
TEST (SwirlParameters, ShowTheirValuesAsTheirTextsSay)
{
    // The frequency texts follow 5 × 4000^v Hz: v = 0.25 gives 39.76, shown as "39.8 Hz", and v =
    // 0.75 gives 2514.9, shown as "2.51 kHz".
    expectTexts (build, prefix, {
        { "frequency", 0, "5.0 Hz" },
        { "frequency", 0.25f, "39.8 Hz" },
        { "frequency", 0.75f, "2.51 kHz" },
        { "frequency", 1, "20.0 kHz" },
        { "rate", 0, "0.02 Hz" },
        { "rate", 0.5f, "1.3 Hz" },
        { "rate", 1, "100 Hz" },
        { "rate", 0.3f, "0.14 Hz" },
        { "resonance", 1, "100" },
        { "lrOffset", -2, "-2.00 oct" },
    });
}
constexpr double rate = 48000.0;
constexpr int block = 128;

MotionRig swirlRig() { return { pid::Swirl, parameterAdderOf (pid::Swirl) }; }

// The network standing still: no sweep, no analog stage, fully wet.
void still (MotionRig& rig, float style, float resonance)
{
    // Frequency is left at its default of 0.5, which is 5 × 4000^0.5 = 316.23 Hz. The response
    // test passes that same figure to responseDb, so a new default would have to be changed there
    // too.
    setAll (rig, { { "style", style }, { "resonance", resonance }, { "depth", 0 }, { "analog", 0 }, { "mix", 1 } });
}

// Creates a fresh effect for each call, so no filter state carries over from an earlier one, but
// the rig must be fully set before. Both channels get the same impulse at sample "at", which lets
// a caller compare left with right.
juce::AudioBuffer<float> impulseResponse (MotionRig& rig, int length, double sampleRate = rate, int at = 0)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    buffer.setSample (0, at, 1.0f);
    buffer.setSample (1, at, 1.0f);
    auto effect = rig.create (sampleRate, block);
    processInBlocks (*effect, buffer, block);
    return buffer;
}

TEST (SwirlResponse, TheStillNetworkMatchesItsOwnResponseFunction)
{
    // The styles are indices into styleNames: 45 is "Classic 4", 35 "PM 4", 1 "Super 8", 18 "PM
    // 23x12" and 67 "Basement".
    for (const float style : { 45.0f, 35.0f, 1.0f, 18.0f, 67.0f })
        for (const float resonance : { 0.0f, 0.5f })
        {
            SCOPED_TRACE (SwirlEffect::styleNames()[static_cast<int> (style)] + ", resonance " + juce::String (resonance));
            auto rig = swirlRig();
            still (rig, style, resonance);
            const auto ir = impulseResponse (rig, 32768);
            int compared = 0;
            for (double hz = 20.0; hz <= 16000.0; hz *= 1.1)
            {
                const float expected = SwirlEffect::responseDb (static_cast<int> (style), 316.22777f, resonance, static_cast<float> (hz));
                // Close to a notch a tiny shift in frequency changes the level by many decibels,
                // so points expected below -20 dB are left out of the 0.5 dB comparison.
                if (expected < -20.0f)
                    continue;
                EXPECT_NEAR (responseDb (ir, hz, rate), expected, 0.5) << hz << " Hz";
                ++compared;
            }
            // The sweep from 20 Hz to 16 kHz in steps of 10 % has 71 points. Requiring more than
            // 40 keeps the skip above from emptying the test unnoticed.
            EXPECT_GT (compared, 40);
        }
}

// The frequency of the deepest point of the response between two frequencies, to 1 Hz.
double notchBetween (const juce::AudioBuffer<float>& ir, double low, double high)
{
    // With the strict comparison the lowest frequency wins a tie. If the response only falls or
    // only rises across the range, the result is one of its ends, so the range should enclose a
    // single notch with room on both sides.
    double best = low, bestDb = 1.0e9;
    for (double hz = low; hz <= high; hz += 1.0)
        if (const double db = responseDb (ir, hz, rate); db < bestDb)
        {
            bestDb = db;
            best = hz;
        }
    return best;
}

TEST (SwirlResponse, ClassicFourAtOneKilohertzNotchesWhereItsPhaseReachesOddPis)
{
    auto rig = swirlRig();
    still (rig, 45.0f, 0.0f);
    rig.set ("frequency", static_cast<float> (std::log (200.0) / std::log (4000.0)));   // 5 × 4000^v = 1 kHz
    const auto ir = impulseResponse (rig, 16384);
    // The 2 % tolerances accept 401.8 to 418.2 Hz and 2254 to 2346 Hz. Both lie well inside their
    // search ranges, so a minimum found at an end of the range fails.
    EXPECT_NEAR (notchBetween (ir, 300.0, 550.0), 410.0, 0.02 * 410.0);
    EXPECT_NEAR (notchBetween (ir, 1900.0, 2700.0), 2300.0, 0.02 * 2300.0);
}

TEST (SwirlControls, ResonanceKnobPointsGiveTheirAmounts)
{
    // The point at 0.6 tests the interpolation between its neighbours: two fifths of the way from
    // 0.5 to 0.75 gives 10 + 0.4 × 10 = 14.
    const std::pair<float, float> points[] = { { 0.0f, 0.0f }, { 0.25f, 3.0f }, { 0.5f, 10.0f }, { 0.6f, 14.0f },
                                               { 0.75f, 20.0f }, { 0.95f, 45.0f }, { 1.0f, 180.0f } };
    for (const auto& [knob, amount] : points)
        EXPECT_NEAR (SwirlCore::resonanceAmount (knob), amount, 1.0e-4f) << knob;
    // Style numbers out of range are clamped: -3 answers as style 0 and 100 as style 70, the last
    // of the 71 names.
    EXPECT_EQ (SwirlEffect::responseDb (-3, 316.0f, 0.2f, 1000.0f), SwirlEffect::responseDb (0, 316.0f, 0.2f, 1000.0f));
    EXPECT_EQ (SwirlEffect::responseDb (100, 316.0f, 0.2f, 1000.0f), SwirlEffect::responseDb (70, 316.0f, 0.2f, 1000.0f));
}

TEST (SwirlControls, TheStepSourceAdvancesPerOnsetAndReArmsOneAndAHalfDecibelsLower)
{
    SwirlCore core;
    SwirlCore::Settings s;
    s.source = 1.0f;
    core.prepare (rate, 4800, s);
    // Levels in dB and how many onsets have counted after each: a dip to -30 dB stays armed-off,
    // one to -32 dB re-arms (below -30.5).
    const std::pair<float, long long> stretches[] = { { -25.0f, 1 }, { -30.0f, 1 }, { -25.0f, 1 }, { -32.0f, 1 },
                                                      { -25.0f, 2 }, { -80.0f, 2 }, { -27.0f, 3 } };
    juce::AudioBuffer<float> buffer (2, 4800);
    for (const auto& [db, count] : stretches)
    {
        // Three rounds of 4800 samples hold each level for 300 ms. The buffer is refilled each
        // time because process works in place. The count is read after the third round, so a level
        // held across several calls must still count as one onset.
        for (int round = 0; round < 3; ++round)
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), dsp::dbToGain (db), 4800);
            core.process (buffer, s);
        }
        EXPECT_EQ (core.stepCount(), count) << db;
    }
    EXPECT_NEAR (core.stepValue(), 0.673f, 1.0e-3f);   // the third level, reached through the 45 ms glide
}

TEST (SwirlControls, OneBarAtOneTwentyIsATwoSecondSweepLockedToTheHost)
{
    auto rig = swirlRig();
    setAll (rig, { { "sync", 1 }, { "division", 5 }, { "shape", 2 } });   // "Ramp Up": the modulator is the phase
    rig.tempo.bpm = 120.0;
    rig.tempo.playing = true;
    rig.tempo.positionValid = true;
    auto effect = rig.create (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    // The sweep's width depends on the base frequency: log2 (316.23 / 400) is -0.339, so scale is
    // 0.557 + 0.0334 = 0.5904. With the defaults of 8 octaves and half depth, the full ramp spans
    // 8 × 0.5 × 0.5904 = 2.36.
    const float scale = 0.557f - 0.0985f * std::log2 (316.22777f / 400.0f);
    // The positions jump between single blocks, so a phase that merely ran on from block to block
    // would miss them. At 403 quarter notes the phase is the fraction of 100.75, which is 0.75,
    // and the readout 1.77. One block moves the ramp by about 0.003, more than the tolerance, so
    // the readout must belong to the block's start.
    for (const double ppq : { 0.0, 1.0, 2.5, 7.9, 403.0 })
    {
        rig.tempo.ppq = ppq;
        buffer.clear();
        effect->process (buffer);
        const double phase = ppq / 4.0 - std::floor (ppq / 4.0);
        EXPECT_NEAR (rig.readout (0), 8.0 * 0.5 * scale * phase, 1.0e-3) << ppq;
    }
}

TEST (SwirlControls, LrOffsetOnePutsTheRightChannelAnOctaveHigher)
{
    auto offset = swirlRig();
    still (offset, 35.0f, 0.5f);
    offset.set ("lrOffset", 1.0f);
    const auto both = impulseResponse (offset, 4096);

    auto higher = swirlRig();
    still (higher, 35.0f, 0.5f);
    // As frequency is 5 × 4000^v, adding log 2 / log 4000 = 0.0836 to v doubles it, here to 632.46
    // Hz. The left channel of this rig, whose offset stays 0, is then the reference for the right
    // channel of the other.
    higher.set ("frequency", 0.5f + static_cast<float> (std::log (2.0) / std::log (4000.0)));
    const auto reference = impulseResponse (higher, 4096);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (both.getSample (1, i), reference.getSample (0, i), 1.0e-4f) << i;
}

TEST (SwirlLatency, MixZeroIsTheInputDelayedByTheReportedLatency)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto rig = swirlRig();
        rig.set ("mix", 0.0f);
        auto effect = rig.create (sampleRate, block);
        const int latency = effect->latencySamples();
        if (sampleRate >= 70000.0)
        {
            EXPECT_EQ (latency, 0);
        }
        const auto out = impulseResponse (rig, 4096, sampleRate, 10);
        // The delay at low frequencies, from the phase slope between 200 and 400 Hz.
        const auto h1 = dftAt (out.getReadPointer (0), 4096, 200.0, sampleRate), h2 = dftAt (out.getReadPointer (0), 4096, 400.0, sampleRate);
        // A delay of D samples turns the phase by -2π × 200 × D / sampleRate between the two
        // frequencies; 10 samples at 48 kHz give -0.262. The remainder undoes the wrap of the two
        // arguments, which is unambiguous only while D stays below sampleRate / 400, about 110
        // samples at 44.1 kHz.
        const double phase = std::remainder (std::arg (h2) - std::arg (h1), juce::MathConstants<double>::twoPi);
        const double delay = -phase / (juce::MathConstants<double>::twoPi * 200.0) * sampleRate;
        EXPECT_NEAR (delay, 10.0 + latency, 0.5);
        if (sampleRate >= 70000.0)
        {
            // Without latency the dry path must return the impulse bit for bit, not merely close
            // to it.
            EXPECT_EQ (out.getSample (0, 10), 1.0f);
        }
    }
}

TEST (SwirlEffect, AMonoBufferIsTheStereoLeftAndOnlyChannelZero)
{
    auto rig = swirlRig();
    // Analog 4 is "Dirt", so the mono comparison also runs through the analog stage that still()
    // switches off.
    setAll (rig, { { "analog", 4 }, { "lrReverse", 1 } });
    expectMonoIsTheStereoLeft (rig, block);
}

TEST (SwirlEffect, StaysFiniteOverRandomParametersWithoutAllocating)
{
    auto rig = swirlRig();
    expectFiniteAndBoundedOverRandomSettings (rig, 200.0f, 1);
}
} // namespace
} // namespace tolvar
