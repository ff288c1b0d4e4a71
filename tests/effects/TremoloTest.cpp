/*
 * Checks the tremolo and the auto-pan, two types of one effect, from their parameter layouts to
 * their output. Most tests take a MotionRig from rigFor, set parameters by name, create the effect
 * and feed it a constant level, so that the output reads directly as gain per channel. The pan
 * position is also tested by itself through the static veerixPan, without audio. The sync test
 * sets the rig's tempo and reads the cycle position back from readout 0 instead of listening to
 * the sound.
 */
#include "effects/Tremolo.h"

#include "effects/DivisionChoices.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"

#include <list>

namespace tolvar
{
namespace
{
using namespace test;

TEST (TremoloParameters, TremoloHasEight)
{
    const auto prefix = pid::effectPrefix (0, pid::Tremolo);
    expectParameters ([&] (auto& layout) { Tremolo::parameters (Tremolo::Type::tremolo).addTo (layout, prefix); }, prefix, {
        floatRow ("rate", "Tremolo Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f).withText (4.0f, "4.000"),
        switchRow ("sync", "Tremolo Sync", true),
        choiceRow ("division", "Tremolo Division", divisionItems, 5),
        floatRow ("depth", "Tremolo Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        choiceRow ("shape", "Tremolo Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        floatRow ("smooth", "Tremolo Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("stereo", "Tremolo Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        switchRow ("enabled", "Tremolo On", true),
    });
}

TEST (TremoloParameters, AutoPanHasThirtyFour)
{
    std::vector<ParameterRow> expected {
        floatRow ("rate", "Auto-pan Rate", 0.05f, 20.0f, 0.001f, 0.4f, 4.0f).withText (4.0f, "4.000"),
        switchRow ("sync", "Auto-pan Sync", true),
        choiceRow ("division", "Auto-pan Division", divisionItems, 11),
        floatRow ("depth", "Auto-pan Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f).withText (0.8f, "0.800"),
        choiceRow ("shape", "Auto-pan Shape", "Sine|Triangle|Square|Saw Up|Saw Down", 0),
        floatRow ("smooth", "Auto-pan Smooth", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        switchRow ("enabled", "Auto-pan On", true),
        choiceRow ("voicing", "Auto-pan Voicing", "Classic|Veerix", 0),
        floatRow ("morph", "Auto-pan Morph", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        floatRow ("offset", "Auto-pan Offset", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("width", "Auto-pan Width", 0.0f, 7.0f / 6.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        choiceRow ("direction", "Auto-pan Direction", "Both|Left|Right", 0),
        floatRow ("steps", "Auto-pan Steps", 0.0f, 16.0f, 1.0f, 1.0f, 0.0f).withText (0.0f, "0"),
        choiceRow ("length", "Auto-pan Length", "1x|2x|4x", 0),
        floatRow ("input", "Auto-pan Input", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        floatRow ("output", "Auto-pan Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f).withText (0.0f, "0.0"),
        switchRow ("analog", "Auto-pan Analog", true),
        switchRow ("pattern", "Auto-pan Pattern", false),
    };
    // The rows point into these texts, so they must outlive the check.
    std::list<juce::String> texts;
    // The 18 rows above and these 16 points make the 34 parameters. A list keeps its elements in
    // place as it grows, so suffix still refers to a live string after name is added; a vector
    // could reallocate between the two calls.
    for (int point = 1; point <= 16; ++point)
    {
        const auto& suffix = texts.emplace_back ("pt" + juce::String (point));
        const auto& name = texts.emplace_back ("Auto-pan Point " + juce::String (point));
        expected.push_back (floatRow (suffix.toRawUTF8(), name.toRawUTF8(), -1.0f, 1.0f, 0.001f, 1.0f, 0.0f)
                                .withText (0.0f, "0.000"));
    }

    const auto prefix = pid::effectPrefix (8, pid::AutoPan);
    expectParameters ([&] (auto& layout) { Tremolo::parameters (Tremolo::Type::autoPan).addTo (layout, prefix); }, prefix,
                      expected);
}
MotionRig rigFor (Tremolo::Type type)
{
    // The identifier and the parameter adder must describe the same type, so both are derived from
    // the one argument here.
    return MotionRig (type == Tremolo::Type::tremolo ? pid::Tremolo : pid::AutoPan,
                      [type] (auto& layout, const auto& prefix) { Tremolo::parameters (type).addTo (layout, prefix); });
}

// Gains on a constant input of 1, one second at 48 kHz with the LFO at 1 Hz.
juce::AudioBuffer<float> gainsOverOneCycle (MotionRig& rig, int samples = 48000)
{
    // The effect is created here, after the caller has set the rig's parameters, so each
    // measurement starts from the beginning of a cycle with its settings already in place.
    auto effect = rig.create (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, samples);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, samples);
    processInBlocks (*effect, buffer, 512);
    return buffer;
}

TEST (Tremolo, EachShapeSetsTheGainAcrossTheCycle)
{
    struct Case
    {
        float shape;
        std::array<float, 4> atEighths; // at 1/8, 3/8, 5/8, 7/8 of the cycle
    };
    // The sine shape is a raised cosine that starts at its crest: at 1/8 of the cycle its gain is
    // 0.5 + 0.5 * cos (45 degrees), about 0.854, and at 3/8 it is one minus that, about 0.146.
    const float c = 0.5f + 0.5f * std::cos (juce::MathConstants<float>::pi / 4.0f);
    // The eighths lie away from the jumps of the square and the saws, where a small timing
    // difference would change the gain completely. The last row asks for shape 9, past the five
    // choices, and expects the gains of the last one, Saw Down.
    const Case cases[] = {
        { 0.0f, { c, 1.0f - c, 1.0f - c, c } },
        { 1.0f, { 0.75f, 0.25f, 0.25f, 0.75f } },
        { 2.0f, { 1.0f, 1.0f, 0.0f, 0.0f } },
        { 3.0f, { 0.125f, 0.375f, 0.625f, 0.875f } },
        { 4.0f, { 0.875f, 0.625f, 0.375f, 0.125f } },
        { 9.0f, { 0.875f, 0.625f, 0.375f, 0.125f } },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.shape);
        auto rig = rigFor (Tremolo::Type::tremolo);
        // Sync is turned off so that rate counts in Hz. Smoothing is zero because it would round
        // the corners that the table takes as sharp.
        setAll (rig, { { "sync", 0.0f }, { "rate", 1.0f }, { "depth", 1.0f }, { "smooth", 0.0f }, { "shape", row.shape } });
        const auto gains = gainsOverOneCycle (rig);
        // 48000 samples hold one cycle, so 6000 + 12000 * k lands on 1/8, 3/8, 5/8 and 7/8. Both
        // channels share the row because stereo keeps its default of 0 degrees.
        for (int k = 0; k < 4; ++k)
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_NEAR (gains.getSample (ch, 6000 + 12000 * k), row.atEighths[static_cast<size_t> (k)], 2e-3f) << k;
    }
}

TEST (Tremolo, DepthScalesTheSwingAndStereoShiftsTheRightChannel)
{
    {
        auto rig = rigFor (Tremolo::Type::tremolo);
        // The square shape would swing between 1 and 0 at full depth, so an exact gain of 1 here
        // shows that depth 0 removes the modulation entirely.
        setAll (rig, { { "sync", 0.0f }, { "depth", 0.0f }, { "shape", 2.0f } });
        const auto gains = gainsOverOneCycle (rig);
        for (int i = 0; i < gains.getNumSamples(); i += 101)
            ASSERT_EQ (gains.getSample (0, i), 1.0f);
    }
    auto rig = rigFor (Tremolo::Type::tremolo);
    setAll (rig, { { "sync", 0.0f }, { "rate", 1.0f }, { "depth", 1.0f }, { "smooth", 0.0f }, { "stereo", 180.0f } });
    const auto gains = gainsOverOneCycle (rig);
    // At half cycle the left channel is in the sine's trough, while the right, shifted by 180
    // degrees, is at its crest. Two raised cosines half a cycle apart add up to 1 at any phase,
    // which the loop below relies on.
    EXPECT_NEAR (gains.getSample (0, 24000), 0.0f, 1e-3f);
    EXPECT_NEAR (gains.getSample (1, 24000), 1.0f, 1e-3f);
    for (int i = 500; i < gains.getNumSamples(); i += 97)
        ASSERT_NEAR (gains.getSample (0, i) + gains.getSample (1, i), 1.0f, 1e-3f) << i;
}

TEST (Tremolo, ClassicAutoPanIsEqualPowerAroundAUnityCentre)
{
    {
        auto rig = rigFor (Tremolo::Type::autoPan);
        setAll (rig, { { "sync", 0.0f }, { "depth", 0.0f } });
        const auto gains = gainsOverOneCycle (rig);
        EXPECT_NEAR (gains.getSample (0, 12345), 1.0f, 1e-6f);
        EXPECT_NEAR (gains.getSample (1, 12345), 1.0f, 1e-6f);
    }
    auto rig = rigFor (Tremolo::Type::autoPan);
    setAll (rig, { { "sync", 0.0f }, { "rate", 1.0f }, { "depth", 1.0f }, { "smooth", 0.0f } });
    const auto gains = gainsOverOneCycle (rig);
    // The cycle starts with the sound fully on the right and reaches the left at half cycle. Equal
    // power around a centre gain of 1 means l * l + r * r = 2, so a channel that carries
    // everything has a gain of sqrt (2), about 3 dB above the centre.
    EXPECT_NEAR (gains.getSample (0, 200), 0.0f, 2e-3f);
    EXPECT_NEAR (gains.getSample (1, 200), std::sqrt (2.0f), 2e-3f);
    EXPECT_NEAR (gains.getSample (0, 24000), std::sqrt (2.0f), 2e-3f);
    for (int i = 500; i < gains.getNumSamples(); i += 97)
    {
        const float l = gains.getSample (0, i), r = gains.getSample (1, i);
        ASSERT_NEAR (l * l + r * r, 2.0f, 2e-3f) << i;
    }
}

TEST (Tremolo, VeerixPanFollowsSweepsAndSteps)
{
    struct Case
    {
        // Steps 0 and 1 both give the continuous sweep. Direction follows the choice order: 0 is
        // both ways, 1 moves left and 2 moves right. Positions run from -1, hard left, to 1, hard
        // right.
        int steps, direction;
        float morph, width, offset;
        std::vector<std::pair<double, float>> points; // phase, position
    };
    // Phase wraps, so 1.25 reads like 0.25. Morph 0.5 spends half of the travel time waiting at
    // the ends, so 0.2 is still -1 and 0.375 is the centre. Width scales the sweep before offset
    // is added and the sum is clamped: -1 * 0.5 + 0.7 = 0.2, while 0.5 + 0.7 = 1.2 becomes 1. Four
    // steps both ways take six slots, since the ends are not repeated on the way back; one way
    // takes four. Those points are read mid-slot, clear of the jumps.
    const Case cases[] = {
        { 0, 0, 1.0f, 1.0f, 0.0f, { { 0.0, -1.0f }, { 0.25, 0.0f }, { 0.5, 1.0f }, { 0.75, 0.0f }, { 1.25, 0.0f } } },
        { 1, 0, 1.0f, 1.0f, 0.0f, { { 0.0, -1.0f }, { 0.25, 0.0f }, { 0.5, 1.0f } } },
        { 0, 0, 0.5f, 1.0f, 0.0f, { { 0.2, -1.0f }, { 0.375, 0.0f }, { 0.6, 1.0f }, { 0.875, 0.0f } } },
        { 0, 2, 1.0f, 1.0f, 0.0f, { { 0.0, -1.0f }, { 0.5, 0.0f }, { 0.75, 0.5f } } },
        { 0, 2, 0.5f, 1.0f, 0.0f, { { 0.3, -1.0f }, { 0.75, 0.0f } } },
        { 0, 1, 1.0f, 1.0f, 0.0f, { { 0.0, 1.0f }, { 0.75, -0.5f } } },
        { 0, 0, 1.0f, 0.5f, 0.7f, { { 0.0, 0.2f }, { 0.5, 1.0f } } },
        { 4, 0, 1.0f, 1.0f, 0.0f,
          { { 0.5 / 6, -1.0f }, { 1.5 / 6, -1.0f / 3 }, { 2.5 / 6, 1.0f / 3 }, { 3.5 / 6, 1.0f }, { 4.5 / 6, 1.0f / 3 },
            { 5.5 / 6, -1.0f / 3 } } },
        { 4, 1, 1.0f, 1.0f, 0.0f, { { 0.125, 1.0f }, { 0.375, 1.0f / 3 }, { 0.625, -1.0f / 3 }, { 0.875, -1.0f } } },
        { 4, 2, 1.0f, 1.0f, 0.0f, { { 0.125, -1.0f }, { 0.875, 1.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.steps) + " steps, direction " + juce::String (c.direction) + ", morph "
                      + juce::String (c.morph));
        for (const auto& [phase, position] : c.points)
            EXPECT_NEAR (Tremolo::veerixPan (phase, c.steps, c.direction, c.morph, c.width, c.offset), position, 1e-5f)
                << phase;
    }
}

TEST (Tremolo, WideSweepDwellsAtEachSide)
{
    // Width 7/6 pushes the triangle past the ends, and clamping holds it there. It is clamped to
    // the right while the unscaled triangle is above 6/7, which is (1 - 6/7) / 2 = 1/14 of the
    // cycle, or 10000 of the 140000 points. The clamp yields exactly 1 or -1, so comparing floats
    // with == works.
    int atRight = 0, atLeft = 0;
    constexpr int points = 140000;
    for (int i = 0; i < points; ++i)
    {
        const float p = Tremolo::veerixPan ((i + 0.5) / points, 0, 0, 1.0f, 7.0f / 6.0f, 0.0f);
        atRight += p == 1.0f ? 1 : 0;
        atLeft += p == -1.0f ? 1 : 0;
    }
    EXPECT_NEAR (atRight / double (points), 1.0 / 14.0, 1e-4);
    EXPECT_NEAR (atLeft / double (points), 1.0 / 14.0, 1e-4);
}

TEST (Tremolo, VeerixGainsSitBelowUnityAndFollowThePatternOrSweep)
{
    {
        // Defaults sweep as a triangle: hard left at the start, hard right at half cycle.
        auto rig = rigFor (Tremolo::Type::autoPan);
        // The analog stage is switched off because its high-pass would drain the constant input,
        // and the output would no longer read as gain.
        setAll (rig, { { "voicing", 1.0f }, { "sync", 0.0f }, { "rate", 1.0f }, { "analog", 0.0f } });
        const auto gains = gainsOverOneCycle (rig);
        // At sample 300 the phase is 0.00625 and the position -0.975, so the right gain is already
        // about 0.019; this is why its tolerance is as wide as 0.02. The centre value 0.6918 is
        // 0.97836 * cos (45 degrees).
        EXPECT_NEAR (gains.getSample (0, 300), 0.97836f, 1e-3f);
        EXPECT_NEAR (gains.getSample (1, 300), 0.0f, 2e-2f);
        EXPECT_NEAR (gains.getSample (0, 12000), 0.6918f, 3e-3f);
        EXPECT_NEAR (gains.getSample (1, 12000), 0.6918f, 3e-3f);
        EXPECT_NEAR (gains.getSample (0, 24000), 0.0f, 1e-2f);
        EXPECT_NEAR (gains.getSample (1, 24000), 0.97836f, 1e-3f);
    }
    {
        // A flat pattern holds the centre; the levels scale the signal.
        auto rig = rigFor (Tremolo::Type::autoPan);
        // The points keep their default of 0, which is the centre. The levels add in decibels, 6 -
        // 12 = -6, so each channel ends near 0.6918 * 0.501 = 0.347.
        setAll (rig, { { "voicing", 1.0f }, { "pattern", 1.0f }, { "analog", 0.0f }, { "input", 6.0f }, { "output", -12.0f } });
        const auto gains = gainsOverOneCycle (rig, 4800);
        const float expected = 0.6918f * juce::Decibels::decibelsToGain (-6.0f);
        EXPECT_NEAR (gains.getSample (0, 4000), expected, 1e-3f);
        EXPECT_NEAR (gains.getSample (1, 4000), expected, 1e-3f);
    }
    {
        // Point 5 at the right, the rest centred: the position rises with a cosine to it and falls back.
        auto rig = rigFor (Tremolo::Type::autoPan);
        // At 0.25 Hz a cycle lasts 192000 samples, which gives each of the 16 points 12000. Points
        // count from 1, so pt5 is reached at 4 * 12000 = 48000.
        setAll (rig, { { "voicing", 1.0f }, { "pattern", 1.0f }, { "analog", 0.0f }, { "sync", 0.0f }, { "rate", 0.25f },
                       { "pt5", 1.0f } });
        const auto gains = gainsOverOneCycle (rig, 4 * 48000);
        // Maps position -1..1 onto an angle of 0..90 degrees. Position 0.5 gives 67.5 degrees, so
        // left is about 0.374 and right about 0.904.
        const auto gainsAt = [] (float p) {
            const float angle = (p + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
            return std::pair { 0.97836f * std::cos (angle), 0.97836f * std::sin (angle) };
        };
        // The samples at 6000 past a point are halfway along a cosine, where the position is the
        // mean of its two neighbours: 0.5 on the way up to pt5 and on the way down. At 2 * 12000
        // the neighbours are centred too.
        const std::pair<int, float> samples[] = { { 4 * 12000, 1.0f }, { 3 * 12000 + 6000, 0.5f }, { 4 * 12000 + 6000, 0.5f },
                                                  { 2 * 12000, 0.0f } };
        for (const auto& [sample, position] : samples)
        {
            const auto [l, r] = gainsAt (position);
            // The 0.5 ms gain smoothing lags the moving position a little.
            EXPECT_NEAR (gains.getSample (0, sample), l, 4e-3f) << sample;
            EXPECT_NEAR (gains.getSample (1, sample), r, 4e-3f) << sample;
        }
    }
}

TEST (Tremolo, AnalogStageShapesAndBlocksDc)
{
    auto rig = rigFor (Tremolo::Type::autoPan);
    // A flat pattern fixes the pan at the centre, so the output changes over time through the
    // analog stage alone, which is on by default.
    setAll (rig, { { "voicing", 1.0f }, { "pattern", 1.0f } });
    auto effect = rig.create (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 48000);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 48000);
    processInBlocks (*effect, buffer, 512);
    // A step through the shaper decays with the 5 Hz high-pass.
    const double shaped = 0.891 * std::tanh ((0.5 + 0.096 * 0.25) / 0.891) * 0.6918;
    // Over 240 samples, or 5 ms, a 5 Hz high-pass falls to exp (-0.157), about 0.855. The shaped
    // step of about 0.326 should therefore read about 0.278. After a full second nothing
    // measurable is left.
    const double decay = std::exp (-juce::MathConstants<double>::twoPi * 5.0 / 48000.0 * 240.0);
    EXPECT_NEAR (buffer.getSample (0, 240), shaped * decay, 1e-3);
    EXPECT_LT (std::abs (buffer.getSample (0, 47999)), 1e-3f);
}

// With the host playing, the cycle follows its song position; stopped, it runs on at the host tempo.
TEST (Tremolo, SyncedCycleLocksToTheHostPosition)
{
    struct Case
    {
        Tremolo::Type type;
        std::vector<std::pair<const char*, float>> settings;
        bool playing;
        double ppq, expectedPosition;
        int samples;
    };
    // Division 8 with length 4x makes a cycle of 4 beats, so ppq 9 is 2.25 cycles and reads 0.25.
    // Stopped, ppq 3 is ignored: 48000 samples at 120 bpm are 2 beats, half a cycle. Four steps
    // both ways make six one-beat slots, so ppq 3 is again half. The tremolo rows fit a cycle of
    // half a beat, where -0.25 must wrap up to 0.5 and not give a negative position.
    const Case cases[] = {
        { Tremolo::Type::autoPan, { { "voicing", 1.0f }, { "division", 8.0f }, { "length", 2.0f } }, true, 1.0, 0.25, 1 },
        { Tremolo::Type::autoPan, { { "voicing", 1.0f }, { "division", 8.0f }, { "length", 2.0f } }, true, 3.0, 0.75, 1 },
        { Tremolo::Type::autoPan, { { "voicing", 1.0f }, { "division", 8.0f }, { "length", 2.0f } }, true, 9.0, 0.25, 1 },
        { Tremolo::Type::autoPan, { { "voicing", 1.0f }, { "division", 8.0f }, { "length", 2.0f } }, false, 3.0, 0.5, 48000 },
        { Tremolo::Type::autoPan, { { "voicing", 1.0f }, { "division", 8.0f }, { "steps", 4.0f } }, true, 3.0, 0.5, 1 },
        { Tremolo::Type::tremolo, { { "division", 5.0f } }, true, 0.75, 0.5, 1 },
        { Tremolo::Type::tremolo, { { "division", 5.0f } }, true, -0.25, 0.5, 1 },
        { Tremolo::Type::autoPan, { { "division", 11.0f } }, false, 0.0, 0.25, 12000 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ppq) + (c.playing ? " playing" : " stopped"));
        auto rig = rigFor (c.type);
        for (const auto& [name, value] : c.settings)
            EXPECT_TRUE (rig.set (name, value)) << name;
        rig.tempo.bpm = 120.0;
        rig.tempo.playing = c.playing;
        rig.tempo.positionValid = true;
        rig.tempo.ppq = c.ppq;
        // The block size equals the whole length, so one process call covers the case. The rows of
        // a single sample move the position by at most 1 / 24000 of a beat, which stays inside the
        // tolerance of 1e-4 even for a half-beat cycle.
        auto effect = rig.create (48000.0, c.samples);
        juce::AudioBuffer<float> buffer (2, c.samples);
        buffer.clear();
        effect->process (buffer);
        EXPECT_NEAR (rig.readout (0), c.expectedPosition, 1e-4);
    }
}

TEST (Tremolo, MonoPassesUnchangedAndLeavesTheReadout)
{
    for (auto type : { Tremolo::Type::tremolo, Tremolo::Type::autoPan })
    {
        auto rig = rigFor (type);
        setAll (rig, { { "depth", 1.0f } });
        auto effect = rig.create (48000.0, 512);
        // -3 can't be a cycle position, so finding it afterwards shows that a mono block did not
        // write the readout.
        rig.readouts().set (0, -3.0f);
        auto buffer = noise (1, 512, 3);
        const auto input = buffer;
        effect->process (buffer);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        EXPECT_EQ (rig.readout (0), -3.0f);
    }
}

TEST (Tremolo, OutputStaysFiniteAndBoundedWithoutAllocating)
{
    for (auto type : { Tremolo::Type::tremolo, Tremolo::Type::autoPan })
    {
        // 24 dB in and 24 dB out make 48 dB, a factor of about 251, so the bound of 260 leaves a
        // small margin above the largest level gain.
        auto rig = rigFor (type);
        // Up to 24 dB in and out around the shaper-free path.
        expectFiniteAndBoundedOverRandomSettings (rig, 260.0f);
    }
}
} // namespace
} // namespace tolvar
