/*
 * Checks the trains of echo bars that the delay, dub echo and echo chamber icons derive from their
 * parameters and the tempo. A table first compares the computed taps with worked-out ones, mode by
 * mode. Later tests follow the train an icon is showing while a mode, the tempo or the input level
 * changes between frames. A last one samples painted pixels. The tests run on a processor rig
 * whose tempo is set directly, and the bars cover a window of 2 s.
 */
#include "ui/icons/DelayIcon.h"
#include "ui/icons/DubEchoIcon.h"
#include "ui/icons/EchoChamberIcon.h"

#include "effects/EchoChamber.h"
#include "support/IconProcessorRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tolvar::ui
{
namespace
{
using Tap = EchoTrainIcon::Tap;

// One parameter of the effect under test, by name and in its real units: milliseconds for time, an
// index for mode or division.
struct Setting
{
    const char* name;
    float value;
};

struct TrainCase
{
    const char* name;
    pid::EffectType type;
    std::vector<Setting> settings;
    // In order of output: delay in seconds, gain, side (1 right, -1 left, 0 centre) and whether
    // the second head plays it.
    std::vector<Tap> expected;
};

TEST (EchoIcons, TrainsOfTheirModes)
{
    // Taken from the effect itself, so the expected gains follow its feedback curve instead of
    // repeating a number.
    const float fb35 = EchoChamberEffect::feedbackGain (0.35f);
    // At 120 bpm a beat lasts 0.5 s, so 1/1 is 2 s, which still fits since the window includes its
    // end. Rhythm mode divides its length by the repeats: 3 beats are 1.5 s, and over 4 repeats
    // that gives 0.375 s a tap. A length of 3000 ms gives 0.75 s, and the taps at 2.25 and 3 s
    // drop out. Its loop gain is reached at the last tap, so with 0.2 over three taps the middle
    // one is sqrt (0.2). Freeze holds the gain at 1 whatever the feedback.
    const TrainCase cases[] = {
        { "delay 500 ms, feedback 0.5, stereo", pid::Delay, { { "time", 500.0f }, { "feedback", 0.5f }, { "mode", 1.0f } },
          { { 0.5f, 1.0f, 0, false }, { 1.0f, 0.5f, 0, false }, { 1.5f, 0.25f, 0, false }, { 2.0f, 0.125f, 0, false } } },
        { "delay ping-pong", pid::Delay, { { "time", 800.0f }, { "feedback", 0.5f }, { "mode", 0.0f } },
          { { 0.8f, 1.0f, 1, false }, { 1.6f, 0.5f, -1, false } } },
        { "delay synced: the time knob picks a division", pid::Delay,
          { { "sync", 1.0f }, { "time", 2000.0f }, { "feedback", 0.0f }, { "mode", 1.0f } }, { { 2.0f, 1.0f, 0, false } } },   // 1/1
        { "dub echo synced 1/4", pid::DubEcho, { { "division", 8.0f }, { "feedback", 0.5f } },
          { { 0.5f, 1.0f, 0, false }, { 1.0f, 0.5f, 0, false }, { 1.5f, 0.25f, 0, false }, { 2.0f, 0.125f, 0, false } } },
        { "dub echo free, frozen, ping-pong", pid::DubEcho,
          { { "sync", 0.0f }, { "time", 1000.0f }, { "feedback", 0.1f }, { "freeze", 1.0f }, { "pingpong", 1.0f } },
          { { 1.0f, 1.0f, 1, false }, { 2.0f, 1.0f, -1, false } } },
        { "echo chamber single", pid::EchoChamber, { { "time", 1000.0f }, { "feedback", 0.35f } },
          { { 1.0f, 1.0f, 0, false }, { 2.0f, fb35, 0, false } } },
        { "echo chamber synced to 1/1", pid::EchoChamber, { { "sync", 1.0f }, { "division", 13.0f } },
          { { 2.0f, 1.0f, 0, false } } },
        { "echo chamber dual", pid::EchoChamber, { { "mode", 1.0f }, { "time", 1000.0f }, { "time2", 1500.0f }, { "feedback", 0.0f } },
          { { 1.0f, 1.0f, 0, false }, { 2.0f, EchoChamberEffect::feedbackGain (0.0f), 0, false }, { 1.5f, 0.8f, 0, true } } },
        { "echo chamber ping-pong", pid::EchoChamber, { { "mode", 2.0f }, { "time", 1000.0f }, { "feedback", 0.35f } },
          { { 1.0f, 1.0f, 1, false }, { 2.0f, fb35, -1, false } } },
        { "echo chamber rhythm, one repeat", pid::EchoChamber, { { "mode", 3.0f }, { "repeats", 1.0f }, { "rhythmLength", 800.0f } },
          { { 0.8f, 1.0f, 0, false } } },
        { "echo chamber rhythm, weak loop counts as 0.2", pid::EchoChamber,
          { { "mode", 3.0f }, { "repeats", 3.0f }, { "rhythmLength", 1500.0f }, { "feedback", 0.0f } },
          { { 0.5f, 1.0f, 0, false }, { 1.0f, std::sqrt (0.2f), 0, false }, { 1.5f, 0.2f, 0, false } } },
        { "echo chamber rhythm synced to 3 beats", pid::EchoChamber,
          { { "mode", 3.0f }, { "sync", 1.0f }, { "repeats", 4.0f }, { "lengthBeats", 2.0f }, { "feedback", 1.0f } },
          { { 0.375f, 1.0f, 0, false }, { 0.75f, 1.0f, 0, false }, { 1.125f, 1.0f, 0, false }, { 1.5f, 1.0f, 0, false } } },
        { "echo chamber rhythm, taps past 2 s skipped", pid::EchoChamber,
          { { "mode", 3.0f }, { "repeats", 4.0f }, { "rhythmLength", 3000.0f }, { "feedback", 1.0f } },
          { { 0.75f, 1.0f, 0, false }, { 1.5f, 1.0f, 0, false } } },
    };
    test::IconProcessorRig rig;
    rig.processor.tempo.bpm = 120.0;
    for (const auto& c : cases)
    {
        // The cases share one rig and several share a type, so a mode or sync setting left by one
        // must not reach the next.
        rig.reset (0, c.type);
        for (const auto& s : c.settings)
            rig.set (0, c.type, s.name, s.value);
        auto icon = rig.icon (c.type);
        auto* echo = dynamic_cast<EchoTrainIcon*> (icon.get());
        // A fatal check, because the pointer is used right after it; the size check below guards
        // the indexing in the same way.
        ASSERT_NE (echo, nullptr) << c.name;
        const auto taps = echo->train();
        ASSERT_EQ (taps.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < taps.size(); ++i)
        {
            // The times and gains are computed, so they get a tolerance; side and head are
            // discrete and must match exactly.
            EXPECT_NEAR (taps[i].delaySeconds, c.expected[i].delaySeconds, 1e-4f) << c.name << " tap " << i;
            EXPECT_NEAR (taps[i].gain, c.expected[i].gain, 1e-4f) << c.name << " tap " << i;
            EXPECT_EQ (taps[i].side, c.expected[i].side) << c.name << " tap " << i;
            EXPECT_EQ (taps[i].secondHead, c.expected[i].secondHead) << c.name << " tap " << i;
        }
    }
}

TEST (EchoIcons, ExtraNotesOfTheChamberAndTheDelaysSyncedDivision)
{
    test::IconProcessorRig rig;
    rig.processor.tempo.bpm = 120.0;
    rig.set (0, pid::EchoChamber, "sync", 1.0f);
    rig.set (0, pid::EchoChamber, "division", 14.0f);   // 1/64T: 1/24 beat
    auto chamber = rig.icon (pid::EchoChamber);
    const auto taps = dynamic_cast<EchoTrainIcon&> (*chamber).train();
    ASSERT_FALSE (taps.empty());
    // A beat is 0.5 s at 120 bpm, which makes this tap about 20.8 ms.
    EXPECT_NEAR (taps.front().delaySeconds, 0.5f / 24.0f, 1e-6f);

    rig.set (0, pid::Delay, "sync", 1.0f);
    // In sync the delay's time knob selects a division by zone, so the test asks the effect for a
    // time that falls into the wanted one.
    rig.set (0, pid::Delay, "time", Delay::timeForDivision (8));   // the zone of 1/4
    auto delay = rig.icon (pid::Delay);
    EXPECT_NEAR (dynamic_cast<EchoTrainIcon&> (*delay).train().front().delaySeconds, 0.5f, 1e-6f);
}

TEST (EchoIcons, AModeSwitchOrANewTempoRedrawsTheTrainWithoutAKnobMoving)
{
    test::IconProcessorRig rig;
    rig.processor.tempo.bpm = 120.0;
    rig.set (0, pid::Delay, "mode", 1.0f);
    auto icon = rig.icon (pid::Delay);
    auto& delay = dynamic_cast<EchoTrainIcon&> (*icon);
    // Settling first means that the change seen in the next frame can only come from the mode.
    EXPECT_GE (test::framesToSettle (delay), 0);
    rig.set (0, pid::Delay, "mode", 0.0f);   // ping-pong
    EXPECT_TRUE (delay.advance (1.0f / 60.0f));
    EXPECT_EQ (delay.shownTrain().front().side, 1);

    auto dub = rig.icon (pid::DubEcho);   // synced by default, to 1/8D
    auto& echo = dynamic_cast<EchoTrainIcon&> (*dub);
    const float period = echo.shownTrain().front().delaySeconds;
    // Takes the wow out of the picture, so that the icon can come to rest before the tempo
    // changes.
    rig.set (0, pid::DubEcho, "wow", 0.0f);
    EXPECT_GE (test::framesToSettle (echo), 0);
    rig.processor.tempo.bpm = 60.0;
    EXPECT_TRUE (echo.advance (1.0f / 60.0f));
    // The period is a fixed number of beats, so half the tempo doubles it: 1/8D goes from 0.375 s
    // to 0.75 s.
    EXPECT_NEAR (echo.shownTrain().front().delaySeconds, 2.0f * period, 1e-6f);
}

TEST (EchoIcons, OnsetsLightTheBarsAndAFrozenLoopPulsesWithoutInput)
{
    test::IconProcessorRig rig;
    auto delay = rig.icon (pid::Delay);
    EXPECT_FALSE (dynamic_cast<EchoTrainIcon&> (*delay).shownTrain().empty());   // paintable before a frame
    EXPECT_FALSE (delay->advance (1.0f / 60.0f));

    // An onset keeps it repainting for 2.6 s, then it rests.
    rig.levels (0, -10.0f, -10.0f);
    EXPECT_TRUE (delay->advance (0.1f));
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE (delay->advance (0.1f)) << i;
    // The frames up to here add up to 2.6 s. A longer last step goes clearly past that limit
    // instead of landing on it, where rounding could decide the result.
    EXPECT_FALSE (delay->advance (0.2f));

    rig.set (0, pid::DubEcho, "freeze", 1.0f);
    rig.set (0, pid::DubEcho, "wow", 0.0f);
    auto frozen = rig.icon (pid::DubEcho);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE (frozen->advance (1.0f / 60.0f)) << i;
}

TEST (EchoIcons, TheBaselineShowsUpTo80PixelsHigh)
{
    test::IconProcessorRig rig;
    // At 1.9 s of 2 s the only bar stands far to the right of column 40, so a pixel lit there
    // belongs to the baseline.
    rig.set (0, pid::Delay, "time", 1900.0f);   // one bar, near the right end
    rig.set (0, pid::Delay, "feedback", 0.0f);
    auto delay = rig.icon (pid::Delay);
    delay->advance (1.0f / 60.0f);
    for (auto [height, shown] : { std::pair { 80, true }, { 81, false } })
    {
        juce::Image image (juce::Image::ARGB, 200, height, true);
        juce::Graphics g (image);
        delay->paint (g, { 0.0f, 0.0f, 200.0f, (float) height }, juce::Colours::white);
        // Both heights sample the same pixel, since 0.9 * 80 = 72 and 0.9 * 81 = 72.9 is cut to
        // 72. Only the height limit can tell them apart.
        EXPECT_EQ (image.getPixelAt (40, (int) (0.9f * (float) height)).getAlpha() > 0, shown) << height;
    }
}
} // namespace
} // namespace tolvar::ui
