#include "ui/icons/ChoiceMorph.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (ChoiceMorph, AChangeFadesOverTheMorphTimeFromWhereItStarted)
{
    auto m = ChoiceMorph::at (12);
    EXPECT_FALSE (m.step (12, 0.016f, 160.0f));

    EXPECT_TRUE (m.step (17, 0.04f, 160.0f));   // Sine to Square
    EXPECT_EQ (m.from, 12);
    EXPECT_EQ (m.to, 17);
    EXPECT_FLOAT_EQ (m.progress, 0.25f);
    EXPECT_FLOAT_EQ (m.weight(), 0.25f * 0.25f * 2.5f);

    // A second change before half-way still fades from the first picture.
    EXPECT_TRUE (m.step (3, 0.016f, 160.0f));
    EXPECT_EQ (m.from, 12);
    EXPECT_EQ (m.to, 3);
    EXPECT_TRUE (m.step (3, 0.08f, 160.0f));
    EXPECT_GE (m.progress, 0.5f);
    // After half-way the fade starts from the picture it was heading for.
    EXPECT_TRUE (m.step (5, 0.016f, 160.0f));
    EXPECT_EQ (m.from, 3);
    EXPECT_EQ (m.to, 5);

    int frames = 0;
    while (m.step (5, 0.016f, 160.0f))
        ++frames;
    EXPECT_NEAR (frames, 9, 1);   // the rest of 160 ms in 16 ms frames
    EXPECT_TRUE (m.done());
    EXPECT_EQ (m.weight(), 1.0f);
}

TEST (ChoiceMorph, AFrameOfNoTimeMovesNothingAndATimeOfZeroJumps)
{
    auto m = ChoiceMorph::at (0);
    EXPECT_TRUE (m.step (1, 0.0f, 160.0f));
    EXPECT_EQ (m.progress, 0.0f);
    EXPECT_FALSE (m.step (1, 0.0f, 160.0f));

    auto jump = ChoiceMorph::at (0);
    EXPECT_TRUE (jump.step (1, 0.016f, 0.0f));   // counts as 1 ms
    EXPECT_TRUE (jump.done());
}
} // namespace
} // namespace tolvar::ui
