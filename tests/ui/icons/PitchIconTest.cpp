/*
 * Checks which voices the pitch shift and octaver icons report, as semitones with a level, and how
 * loud the dry signal is. Each case sets or modulates parameters and then makes a new icon, which
 * takes the values up at once.
 */
#include "ui/icons/OctaverIcon.h"
#include "ui/icons/PitchShiftIcon.h"

#include "support/IconRig.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (PitchIcons, VoicesOfThePitchShift)
{
    test::IconRig rig (pid::Pitch);
    const struct
    {
        // Fine counts in hundredths of a semitone: 7 with -50 gives 7 - 0.5 = 6.5.
        float pitch, fine, semitones;
    } cases[] = { { 7, -50, 6.5f }, { 24, 0, 24 }, { -24, 0, -24 }, { 0, 0, 0 } };
    for (const auto& c : cases)
    {
        rig.set ("pitch", c.pitch);
        rig.set ("fine", c.fine);
        auto icon = rig.makeAs<PitchShiftIcon>();
        ASSERT_NE (icon, nullptr);
        const auto voices = icon->voices();
        ASSERT_EQ (voices.size(), 1u);
        EXPECT_NEAR (voices[0].semitones, c.semitones, 1e-5f) << c.pitch << " " << c.fine;
        EXPECT_EQ (voices[0].level, 1.0f);
        EXPECT_EQ (icon->dryLevel(), 1.0f);
    }
}

TEST (PitchIcons, TheOctaversIntervalVoiceSitsOnWholeSemitones)
{
    test::IconRig rig (pid::Octaver);
    auto icon = rig.makeAs<OctaverIcon>();
    ASSERT_NE (icon, nullptr);
    auto voices = icon->voices();
    // Silent voices stay in the list at level 0, so the interval voice keeps index 2. A wrong size
    // ends the test before the indexing below.
    ASSERT_EQ (voices.size(), 3u);
    EXPECT_EQ (voices[0].semitones, -12.0f);
    EXPECT_NEAR (voices[0].level, 0.7f, 1e-6f);
    EXPECT_EQ (voices[1].semitones, -24.0f);
    EXPECT_EQ (voices[1].level, 0.0f);
    EXPECT_EQ (voices[2].semitones, 7.0f);
    EXPECT_EQ (voices[2].level, 0.0f);
    EXPECT_EQ (icon->dryLevel(), 1.0f);

    // Rounds to the nearest whole semitone with ties going to the even one: 6.5 falls to 6 while
    // 7.5 rises to 8.
    const std::pair<float, float> intervals[] = { { 6.5f, 6.0f }, { 6.51f, 7.0f }, { 7.5f, 8.0f }, { -0.4f, 0.0f } };
    for (auto [knob, semitones] : intervals)
    {
        rig.modulate ("interval", knob);
        icon = rig.makeAs<OctaverIcon>();
        EXPECT_EQ (icon->voices()[2].semitones, semitones) << knob;
    }
    // Modulation can carry the dry level past its range; it is held between 0 and 1.
    rig.modulate ("dry", 1.4f);
    EXPECT_EQ (rig.makeAs<OctaverIcon>()->dryLevel(), 1.0f);
    rig.modulate ("dry", -0.2f);
    EXPECT_EQ (rig.makeAs<OctaverIcon>()->dryLevel(), 0.0f);
}
} // namespace
} // namespace tolvar::ui
