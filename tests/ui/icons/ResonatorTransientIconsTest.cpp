#include "ui/icons/ResonatorIcon.h"
#include "ui/icons/TransientIcon.h"

#include "icons/IconTypeRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
TEST (TransientIcon, ShapingRaisesTheAttackAndLowersTheTail)
{
    struct Case
    {
        float t, attack, sustain, expected;
    };
    const float e25 = std::exp (-5.0f * 0.01f), e50 = std::exp (-5.0f * 0.26f), e40 = std::exp (-5.0f * 0.16f);
    for (auto c : { Case { 0.1f, 1.0f, 1.0f, 0.0f },                      // before the onset
                    Case { 0.21f, 0.0f, 0.0f, 0.5f },                      // half way up the attack
                    Case { 0.25f, 0.0f, 0.0f, e25 },                       // the peak, 0.951
                    Case { 0.25f, 1.0f, 0.0f, e25 * 2.8183829f },          // +9 dB in the attack window
                    Case { 0.5f, 0.0f, -1.0f, e50 * 0.3548134f },          // -9 dB in the tail
                    Case { 0.4f, 0.0f, -1.0f, e40 * std::pow (10.0f, -9.0f * 0.48f / 20.0f) },   // easing in
                    Case { 0.3f, 0.0f, -1.0f, std::exp (-5.0f * 0.06f) } })                     // tail not begun
        EXPECT_NEAR (TransientIcon::shaped (c.t, c.attack, c.sustain), c.expected, 1e-5f) << c.t << " " << c.attack;
    EXPECT_NEAR (TransientIcon::envelope (0.25f), 0.951f, 1e-3f);
}

TEST (TransientIcon, PulsesWhileTheInputMovesAndQuietensWhenItRepeats)
{
    test::IconTypeRig rig ({ pid::Transient });
    auto icon = rig.make (pid::Transient);
    auto& shaper = dynamic_cast<TransientIcon&> (*icon);
    auto& peaks = rig.peaks();

    // Changing readings at about -6 dBFS: the activity reaches 1 within 0.1 s and the pulse follows.
    for (int frame = 0; frame < 30; ++frame)
    {
        peaks[0] = frame % 2 == 0 ? -6.0f : -5.5f;
        peaks[1] = -8.0f;
        EXPECT_TRUE (shaper.advance (1.0f / 60.0f)) << frame;
    }
    EXPECT_EQ (shaper.activity, 1.0f);
    EXPECT_GT (shaper.pulse, 0.97f);

    // The same pair for 15 frames: the activity then eases out over 0.3 s and the icon comes to rest.
    for (int frame = 0; frame < 14; ++frame)
        shaper.advance (1.0f / 60.0f);
    EXPECT_EQ (shaper.activity, 1.0f);
    for (int frame = 0; frame < 30; ++frame)
        shaper.advance (1.0f / 60.0f);
    EXPECT_EQ (shaper.activity, 0.0f);
    test::settle (shaper);
    EXPECT_LT (shaper.pulse, 0.01f);
    EXPECT_FALSE (shaper.advance (1.0f / 60.0f));

    // Input at -60 dB or below counts as none.
    peaks[0] = -61.0f;
    for (int frame = 0; frame < 10; ++frame)
    {
        peaks[1] = -70.0f - (float) frame;
        shaper.advance (1.0f / 60.0f);
    }
    EXPECT_EQ (shaper.activity, 0.0f);

    // Slot 9 has no levels: it never pulses.
    auto lost = rig.make (pid::Transient, 9);
    EXPECT_FALSE (lost->advance (1.0f / 60.0f));
}

TEST (ResonatorIcon, StringsStandByTheChordsIntervalsAndPitches)
{
    test::IconTypeRig rig ({ pid::Resonator });
    struct Case
    {
        int chord;
        float feet[4], heights[4];
    };
    const Case cases[] = {
        { 4, { 0.38f, 0.44f, 0.52f, 0.62f }, { 0.655f, 0.639375f, 0.618542f, 0.592500f } },   // Minor
        { 1, { 0.14f, 0.38f, 0.62f, 0.86f }, { 0.655f, 0.5925f, 0.53f, 0.4675f } },             // Octaves
        { 0, { 0.4086f, 0.4700f, 0.5286f, 0.5914f }, { 0.655f, 0.654635f, 0.655365f, 0.654271f } },   // Unison
    };
    for (const auto& c : cases)
    {
        rig.set (pid::Resonator, "note", 48.0f);
        rig.set (pid::Resonator, "chord", (float) c.chord);
        auto icon = rig.make (pid::Resonator);
        const auto strings = dynamic_cast<ResonatorIcon&> (*icon).strings();
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR (strings[k].foot, c.feet[k], 1e-4f) << c.chord << " voice " << k;
            EXPECT_NEAR (strings[k].height, c.heights[k], 1e-4f) << c.chord << " voice " << k;
        }
    }

    // Slot 9: the Minor chord on note 48 with the spread's fallback fanning the tops.
    rig.set (pid::Resonator, "chord", 0.0f);
    auto lost = rig.make (pid::Resonator, 9);
    const auto strings = dynamic_cast<ResonatorIcon&> (*lost).strings();
    const float feet[] = { 0.38f, 0.44f, 0.52f, 0.62f }, leans[] = { -0.03f, -0.01f, 0.01f, 0.03f };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (strings[k].foot, feet[k], 1e-5f);
        EXPECT_NEAR (strings[k].lean, leans[k], 1e-5f);
    }
    EXPECT_FALSE (lost->advance (1.0f / 60.0f));
}

TEST (ResonatorIcon, EachStringSwingsWithItsVoiceUntilTheFeedRepeats)
{
    test::IconTypeRig rig ({ pid::Resonator });
    auto icon = rig.make (pid::Resonator);
    auto& resonator = dynamic_cast<ResonatorIcon&> (*icon);
    auto& feed = rig.readouts();
    EXPECT_FALSE (resonator.advance (1.0f / 60.0f));

    // Voice 0 at -20 dB (full swing), voice 1 at -35 dB (half), voice 2 at -60 dB (still), voice 3 silent.
    for (int frame = 0; frame < 40; ++frame)
    {
        const float wobble = frame % 2 == 0 ? 1.0f : 1.0001f;
        feed.set (0, 0.1f * wobble);
        feed.set (1, std::pow (10.0f, -35.0f / 20.0f) * wobble);
        feed.set (2, 0.001f * wobble);
        EXPECT_TRUE (resonator.advance (1.0f / 60.0f));
    }
    EXPECT_NEAR (resonator.levels[0], 1.0f, 1e-3f);
    EXPECT_NEAR (resonator.levels[1], 0.5f, 2e-3f);
    EXPECT_EQ (resonator.levels[2], 0.0f);
    EXPECT_EQ (resonator.levels[3], 0.0f);
    EXPECT_GT (resonator.clock, 0.6f);

    // The same values from now on: after 15 frames the levels fall with 120 ms and the clock stops.
    EXPECT_GT (test::settle (resonator), 15);
    EXPECT_EQ (resonator.levels[0], 0.0f);
    const float stopped = resonator.clock;
    EXPECT_FALSE (resonator.advance (1.0f / 60.0f));
    EXPECT_EQ (resonator.clock, stopped);
}
} // namespace
} // namespace tolvar::ui
