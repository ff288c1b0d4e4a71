#include "effects/Modulation.h"

#include "effects/DivisionChoices.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

// Chorus, flanger and phaser share these seven, names included.
std::vector<ParameterRow> sharedParameters()
{
    return {
        floatRow ("rate", "Mod Rate", 0.05f, 12.0f, 0.001f, 0.4f, 1.2f).withText (1.2f, "1.200"),
        switchRow ("sync", "Mod Sync", false),
        choiceRow ("division", "Mod Division", divisionItems, 8),
        floatRow ("depth", "Mod Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("feedback", "Mod Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("stereo", "Mod Stereo", 0.0f, 180.0f, 0.1f, 1.0f, 90.0f).withText (90.0f, "90.0"),
        switchRow ("enabled", "Mod On", true),
    };
}

std::vector<ParameterRow> phaserParameters()
{
    auto rows = sharedParameters();
    rows.push_back (choiceRow ("stages", "Phaser Stages", "2|4|6|8|10|12", 2));
    rows.push_back (floatRow ("center", "Phaser Center", 100.0f, 8000.0f, 0.1f, 0.35157427f, 1200.0f)
                        .withText (1200.0f, "1200.0"));
    rows.push_back (switchRow ("notch", "Phaser Notch", false));
    return rows;
}

TEST (ModulationParameters, EachTypeGetsItsListInCreationOrder)
{
    struct Case
    {
        Modulation::Type type;
        pid::EffectType effect;
        std::vector<ParameterRow> rows;
    };
    const Case cases[] = {
        { Modulation::Type::chorus, pid::Chorus, sharedParameters() },
        { Modulation::Type::flanger, pid::Flanger, sharedParameters() },
        { Modulation::Type::phaser, pid::Phaser, phaserParameters() },
    };
    for (const auto& c : cases)
    {
        const auto prefix = pid::effectPrefix (2, c.effect);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { Modulation::parameters (c.type).addTo (layout, prefix); }, prefix, c.rows);
    }
}

TEST (ModulationParameters, PhaserCenterSitsAtMidTravel)
{
    ParameterLayoutFixture fixture ([] (auto& layout) {
        Modulation::parameters (Modulation::Type::phaser).addTo (layout, "slot.0.phaser.");
    });
    const auto* center = fixture.tree().getParameter ("slot.0.phaser.center");
    ASSERT_NE (center, nullptr);
    EXPECT_NEAR (center->convertFrom0to1 (0.5f), 1200.0f, 0.01f);
}
struct ModulationCase
{
    const char* name;
    pid::EffectType effect;
    Modulation::Type type;
};

constexpr ModulationCase allTypes[] = {
    { "chorus", pid::Chorus, Modulation::Type::chorus },
    { "flanger", pid::Flanger, Modulation::Type::flanger },
    { "phaser", pid::Phaser, Modulation::Type::phaser },
};

MotionRig rigFor (pid::EffectType effect, Modulation::Type type)
{
    return MotionRig (effect, [type] (auto& layout, const auto& prefix) { Modulation::parameters (type).addTo (layout, prefix); });
}

TEST (Modulation, PhaserStageCountFollowsTheChoiceClamped)
{
    const std::pair<int, int> cases[] = { { -3, 2 }, { 0, 2 }, { 1, 4 }, { 2, 6 }, { 5, 12 }, { 9, 12 } };
    for (const auto& [choice, stages] : cases)
        EXPECT_EQ (Modulation::phaserStageCount (choice), stages) << choice;
}

// A slow ramp through a linearly interpolated delay comes out exactly the delay behind, so the
// difference shows the delay time sample by sample.
TEST (Modulation, DelaySweepsAroundTheCentreByDepth)
{
    struct Case
    {
        pid::EffectType effect;
        Modulation::Type type;
        float depth, rate, stereo;
        double centreMs, swingMs;
    };
    const Case cases[] = {
        { pid::Chorus, Modulation::Type::chorus, 0.4f, 1.2f, 90.0f, 12.0, 3.2 },
        { pid::Chorus, Modulation::Type::chorus, 1.0f, 3.0f, 180.0f, 12.0, 8.0 },
        { pid::Flanger, Modulation::Type::flanger, 1.0f, 2.0f, 45.0f, 3.0, 2.0 },
        { pid::Flanger, Modulation::Type::flanger, 0.0f, 5.0f, 90.0f, 3.0, 0.0 },
    };
    constexpr double rate = 48000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.centreMs) + " ms, depth " + juce::String (c.depth));
        auto rig = rigFor (c.effect, c.type);
        setAll (rig, { { "depth", c.depth }, { "rate", c.rate }, { "stereo", c.stereo } });
        auto effect = rig.create (rate, 512);
        const int length = 48000;
        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, 0.001f * static_cast<float> (i));
        processInBlocks (*effect, buffer, 512);

        double worst = 0.0;
        for (int i = 2000; i < length; i += 7)
            for (int ch = 0; ch < 2; ++ch)
            {
                const double offset = ch == 0 ? 0.0 : c.stereo * juce::MathConstants<double>::pi / 180.0;
                const double lfo = std::sin (juce::MathConstants<double>::twoPi * c.rate * i / rate + offset
                                             - juce::MathConstants<double>::pi);
                const double expected = c.centreMs + c.swingMs * lfo;
                const double measured = (0.001 * i - buffer.getSample (ch, i)) / 0.001 / (rate / 1000.0);
                worst = std::max (worst, std::abs (measured - expected));
            }
        // The single-precision phase drifts a little over a second.
        EXPECT_LT (worst, 0.05);
    }
}

// An impulse through a fixed delay: every pass comes back inverted and scaled by the clamped feedback,
// one sample later than the delay since the feedback enters with the next input.
TEST (Modulation, FeedbackIsInvertedAndHeldAtTheTypeLimit)
{
    struct Case
    {
        pid::EffectType effect;
        Modulation::Type type;
        float feedback, expectedRatio;
        int delaySamples;
    };
    const Case cases[] = {
        { pid::Chorus, Modulation::Type::chorus, 0.5f, -0.5f, 576 },
        { pid::Chorus, Modulation::Type::chorus, 0.95f, -0.6f, 576 },
        { pid::Flanger, Modulation::Type::flanger, 0.95f, -0.92f, 144 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        auto rig = rigFor (c.effect, c.type);
        setAll (rig, { { "depth", 0.0f }, { "feedback", c.feedback } });
        auto effect = rig.create (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 2048);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, 1.0f);
        processInBlocks (*effect, buffer, 512);
        const int d = c.delaySamples;
        EXPECT_NEAR (buffer.getSample (0, d), 1.0f, 1e-3f);
        EXPECT_NEAR (buffer.getSample (0, 2 * d + 1), c.expectedRatio, 1e-3f);
        EXPECT_NEAR (buffer.getSample (1, 3 * d + 2), c.expectedRatio * c.expectedRatio, 1e-3f);
        EXPECT_NEAR (buffer.getSample (0, d + 2), 0.0f, 1e-6f);
        EXPECT_NEAR (buffer.getSample (0, 2 * d + 3), 0.0f, 1e-6f);
    }
}

TEST (Modulation, TailFollowsTheClampedFeedback)
{
    struct Case
    {
        pid::EffectType effect;
        Modulation::Type type;
        float feedback;
        double tail;
    };
    const auto tail = [] (double base, double g) { return base * (std::log (0.001) / std::log (g) + 1.0); };
    const Case cases[] = {
        { pid::Chorus, Modulation::Type::chorus, 0.0f, 0.02 },
        { pid::Chorus, Modulation::Type::chorus, 0.6f, tail (0.02, 0.6) },
        { pid::Chorus, Modulation::Type::chorus, 0.95f, tail (0.02, 0.6) },
        { pid::Flanger, Modulation::Type::flanger, 0.95f, tail (0.005, 0.92) },
        { pid::Phaser, Modulation::Type::phaser, 0.95f, tail (0.002, 0.95) },
        { pid::Phaser, Modulation::Type::phaser, 0.0005f, 0.002 },
    };
    EXPECT_NEAR (tail (0.02, 0.6), 0.29, 0.005);
    for (const auto& c : cases)
    {
        auto rig = rigFor (c.effect, c.type);
        setAll (rig, { { "feedback", c.feedback } });
        auto effect = rig.create();
        EXPECT_NEAR (effect->tailSeconds(), c.tail, 1e-6) << c.feedback;
    }
}

// The LFO phase lands in readout 0 after each block; its advance shows the rate, free or synced.
TEST (Modulation, LfoRateIsFreeOrOneCyclePerDivisionWithinLimits)
{
    struct Case
    {
        float sync, rate, division;
        double bpm, expectedHz;
    };
    const Case cases[] = {
        { 0.0f, 1.2f, 8.0f, 120.0, 1.2 },
        { 0.0f, 7.5f, 0.0f, 120.0, 7.5 },
        { 1.0f, 1.2f, 8.0f, 120.0, 2.0 },
        { 1.0f, 1.2f, 0.0f, 300.0, 12.0 },
        { 1.0f, 1.2f, 13.0f, 20.0, 1.0 / 12.0 },
        { 1.0f, 1.2f, 13.0f, 5.0, 1.0 / 12.0 },
        { 1.0f, 1.2f, 11.7f, 120.0, 1.0 },
    };
    for (const auto& type : allTypes)
        for (const auto& c : cases)
            for (int channels : { 1, 2 })
            {
                SCOPED_TRACE (juce::String (type.name) + " " + juce::String (c.expectedHz) + " Hz, channels "
                              + juce::String (channels));
                auto rig = rigFor (type.effect, type.type);
                setAll (rig, { { "sync", c.sync }, { "rate", c.rate }, { "division", c.division } });
                rig.tempo.bpm = c.bpm;
                auto effect = rig.create (48000.0, 2400);
                juce::AudioBuffer<float> buffer (channels, 2400);
                buffer.clear();
                effect->process (buffer);
                const double cycles = c.expectedHz * 0.05;
                const double expected = juce::MathConstants<double>::twoPi * (cycles - std::floor (cycles));
                EXPECT_NEAR (rig.readout (0), expected, 2e-3);
            }
}

// With depth 0 every stage sits at the centre; with the input added, the response is the sum of
// the input and n first-order all-passes, 2 |cos (theta / 2)| for their total phase theta.
TEST (Modulation, PhaserChainsTheChosenNumberOfStagesAroundTheCentre)
{
    constexpr double rate = 44100.0;
    const float centres[] = { 1000.0f, 8000.0f, 40.0f };
    for (float centre : centres)
        for (int choice = 0; choice < 6; ++choice)
        {
            const int stages = Modulation::phaserStageCount (choice);
            SCOPED_TRACE (juce::String (centre) + " Hz, " + juce::String (stages) + " stages");
            const double corner = std::max (100.0f, centre);
            for (double hz : { 0.5 * corner, corner, 1.7 * corner })
            {
                auto rig = rigFor (pid::Phaser, Modulation::Type::phaser);
                setAll (rig, { { "depth", 0.0f }, { "center", centre }, { "stages", (float) choice }, { "notch", 1.0f } });
                auto effect = rig.create (rate, 512);
                auto buffer = sine (2, 16384, hz, rate);
                processInBlocks (*effect, buffer, 512);
                const double theta = -2.0 * stages
                                     * std::atan (std::tan (juce::MathConstants<double>::pi * hz / rate)
                                                  / std::tan (juce::MathConstants<double>::pi * corner / rate));
                const double expected = 0.5 * 2.0 * std::abs (std::cos (theta / 2.0));
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_NEAR (magnitudeAt (buffer, ch, hz, rate, 8192, 8192), expected, 0.01) << hz;
            }
        }
}

TEST (Modulation, OutputStaysFiniteAndBoundedWithoutAllocating)
{
    for (const auto& type : allTypes)
    {
        SCOPED_TRACE (type.name);
        auto rig = rigFor (type.effect, type.type);
        expectFiniteAndBoundedOverRandomSettings (rig, 100.0f);
    }
}
} // namespace
} // namespace tolvar
