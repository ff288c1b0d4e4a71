/*
 * Checks how the three-band icon maps gain changes and crossover frequencies to the picture, and
 * how its bands move over time. The mapping laws are called directly, while the timing test
 * publishes a gain change per band through the readouts and counts frames.
 */
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/MultibandIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;

TEST (MultibandIcon, HeightsAndCrossoverPositions)
{
    struct Height
    {
        float db, height;
    };
    // The height is 0.45 - 0.018 x dB, held to 0.06..0.92: -6 dB gives 0.558, while 21.7 dB would
    // give 0.0594.
    for (auto c : { Height { 0.0f, 0.45f }, Height { -6.0f, 0.558f }, Height { 21.7f, 0.06f }, Height { 40.0f, 0.06f },
                    Height { -26.2f, 0.92f } })
        EXPECT_NEAR (MultibandIcon::heightOf (c.db), c.height, 1e-4f) << c.db;
    struct Position
    {
        float hz, x;
    };
    // Logarithmic from 20 Hz at 0.05 to 20 kHz at 0.95. 632.456 Hz is their geometric mean and so
    // lands in the middle.
    for (auto c : { Position { 20.0f, 0.05f }, Position { 10.0f, 0.05f }, Position { 632.456f, 0.5f }, Position { 20000.0f, 0.95f },
                    Position { 30000.0f, 0.95f } })
        EXPECT_NEAR (MultibandIcon::positionOf (c.hz), c.x, 1e-4f) << c.hz;
}

TEST (MultibandIcon, CompressionDropsFastRecoversSlowlyAndFadesWhenTheEffectStops)
{
    IconRig rig (pid::Multiband);
    auto icon = rig.make();
    auto& multiband = dynamic_cast<MultibandIcon&> (*icon);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    // Counts the frames band 1 needs to come within the given distance of the feed, giving up at
    // 200. Without fresh the readout is left untouched, as for a stopped effect.
    const auto framesTo = [&] (float feed, float within, bool fresh) {
        int frames = 0;
        for (; frames < 200 && std::abs (multiband.shownChangeDb (1) - feed) > within; ++frames)
        {
            if (fresh)
                rig.readouts().set (1, feed + (frames % 2) * 1e-4f);   // a live effect's feed keeps moving
            icon->advance (1.0f / 60.0f);
        }
        return frames;
    };
    // Going from 0 to within 0.1 of -6 dB takes ln(60) = 4.1 time constants: about 7 frames at 25
    // ms, and about 22 for the way back at 90 ms.
    const int drop = framesTo (-6.0f, 0.1f, true);
    EXPECT_NEAR (multiband.shownChangeDb (0), 0.0f, 1e-6f);
    const int recovery = framesTo (0.0f, 0.1f, true);
    EXPECT_GT (recovery, 2 * drop);   // 90 ms against 25 ms

    // A band held at -6 dB, then the feed stops: 14 frames more it holds, then eases back to 0.
    framesTo (-6.0f, 0.05f, true);
    // Makes this frame the last one with a new value, so the hold below is counted from a known
    // point.
    rig.readouts().set (1, -6.0f);
    icon->advance (1.0f / 60.0f);
    for (int f = 0; f < 14; ++f)
        icon->advance (1.0f / 60.0f);
    EXPECT_NEAR (multiband.shownChangeDb (1), -6.0f, 0.1f);
    icon->advance (1.0f / 60.0f);
    EXPECT_GT (multiband.shownChangeDb (1), -6.0f + 0.5f);
    // One frame covers 0.17 of the 6 dB, about 1 dB, so the band stands near -5 dB.
    EXPECT_LT (multiband.shownChangeDb (1), -6.0f + 1.5f);   // 1 - exp(-16.7 / 90) of the way
    // A distance of 0 ends the loop only at exactly 0 dB. Easing alone would still be a tiny step
    // away after 200 frames, so the icon has to snap to its target.
    EXPECT_EQ (framesTo (0.0f, 0.0f, false) < 200, true);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    auto outside = rig.makeFor (9);
    rig.readouts().set (0, -12.0f);
    for (int f = 0; f < 20; ++f)
        EXPECT_FALSE (outside->advance (1.0f / 60.0f));
}

TEST (MultibandIcon, BandsSplitAtTheCrossoversAndVanishWhenTheyMeet)
{
    struct Case
    {
        float lowHz, highHz;
        std::array<bool, 3> drawn;
    };
    // A band also vanishes when it is very narrow: 21 Hz lies at 0.0564, just 0.006 from the left
    // end at 0.05, and 19 kHz at 0.943 is as close to the right end.
    for (auto c : { Case { 200.0f, 2500.0f, { true, true, true } }, Case { 1000.0f, 900.0f, { true, false, true } },
                    Case { 200.0f, 19000.0f, { true, true, false } }, Case { 21.0f, 2500.0f, { false, true, true } } })
    {
        IconRig rig (pid::Multiband);
        // Past the parameters' own ranges, as modulation can carry them.
        rig.set ("lowFreq", 200.0f);
        auto icon = rig.make();
        rig.modulate ("lowFreq", c.lowHz);
        rig.modulate ("highFreq", c.highHz);
        test::framesToSettle (*icon);
        auto& multiband = dynamic_cast<MultibandIcon&> (*icon);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ (multiband.spanOf (b).drawn(), c.drawn[(size_t) b]) << c.lowHz << " " << c.highHz << " " << b;
    }
}
} // namespace
} // namespace tolvar::ui
