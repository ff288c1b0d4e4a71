/*
 * Checks the pan and MIDI controller dials in two ways: by the numbers the icons hold and by the
 * pixels they paint. An icon starts at rest on the parameter value it finds when it is made, so
 * the painting cases set the parameter first and need no frames. The motion cases change the
 * modulated value afterwards and step the icon with advance.
 */
#include "ui/icons/MidiCCIcon.h"
#include "ui/icons/PanIcon.h"

#include "icons/IconTypeRig.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
TEST (PanIcon, ConstantPowerGainsAndTheArcsTheyLight)
{
    struct Case
    {
        float p, left, right;
    };
    // Constant power means the squares of the two gains add up to 1. A pan of -0.5 lies an eighth
    // of a turn's half from the left end, at 22.5 degrees: cos gives 0.9239 and sin 0.3827. Input
    // beyond the range is held at the end, so 1.4 reads as 1.
    for (auto c : { Case { 0.0f, 0.7071f, 0.7071f }, Case { -1.0f, 1.0f, 0.0f }, Case { 1.0f, 0.0f, 1.0f },
                    Case { -0.5f, 0.9239f, 0.3827f }, Case { 1.4f, 0.0f, 1.0f } })
    {
        const auto g = PanIcon::gains (c.p);
        EXPECT_NEAR (g.left, c.left, 1e-4f) << c.p;
        EXPECT_NEAR (g.right, c.right, 1e-4f) << c.p;
    }
    // The right arc goes out at about -0.9745, where its gain falls below 0.02.
    EXPECT_GE (PanIcon::gains (-0.974f).right, 0.02f);
    // The right gain is sin ((p + 1) * pi / 4): about 0.0204 at -0.974 and 0.0196 at -0.975.
    EXPECT_LT (PanIcon::gains (-0.975f).right, 0.02f);
}

TEST (PanIcon, FollowsThePanAndItsModulationThenRests)
{
    test::IconTypeRig rig ({ pid::Pan });
    rig.set (pid::Pan, "pan", -0.5f);
    auto icon = rig.make (pid::Pan);
    auto& pan = dynamic_cast<PanIcon&> (*icon);
    EXPECT_NEAR (pan.position(), -0.5f, 1e-6f);   // starts at rest on the setting
    EXPECT_FALSE (pan.advance (1.0f / 60.0f));

    rig.modulate (pid::Pan, "pan", 1.4f);   // modulation past the end draws at the end
    EXPECT_GT (test::settle (pan), 0);
    EXPECT_EQ (pan.position(), 1.0f);

    // Slot 9 has no parameter: centred, still.
    auto lost = rig.make (pid::Pan, 9);
    EXPECT_EQ (dynamic_cast<PanIcon&> (*lost).position(), 0.0f);
    EXPECT_FALSE (lost->advance (0.1f));
}

TEST (PanIcon, TheNeedleTurnsClockwiseWithThePan)
{
    test::IconTypeRig rig ({ pid::Pan });
    const juce::Rectangle<float> area (0.0f, 0.0f, 100.0f, 100.0f);
    // Radius and centre have to agree with what the icon draws in a 100 by 100 area; a changed
    // layout needs new numbers here.
    const float r = 30.0f, cx = 50.0f, cy = 52.0f;
    struct Case
    {
        float pan, angle;   // the needle's angle clockwise from twelve o'clock
    };
    for (auto c : { Case { 0.0f, 0.0f }, Case { 1.0f, 2.3561945f }, Case { -1.0f, -2.3561945f } })
    {
        rig.set (pid::Pan, "pan", c.pan);
        auto icon = rig.make (pid::Pan);
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        icon->paint (g, area, juce::Colours::white);
        // Samples the needle half-way along its length. Image rows grow downwards, hence the minus
        // before the cosine: angle 0 reads pixel (50, 37), straight above the centre.
        const auto lit = [&] (float a) {
            return image.getPixelAt ((int) (cx + 0.5f * r * std::sin (a)), (int) (cy - 0.5f * r * std::cos (a))).getAlpha() > 128;
        };
        EXPECT_TRUE (lit (c.angle)) << c.pan;
        // A point about 86 degrees further on must be dark, or a filled dial would pass as well.
        EXPECT_FALSE (lit (c.angle + 1.5f)) << c.pan;
    }
}

TEST (MidiCCIcon, ThePinsFlashWhenTheWholeNumberSentChanges)
{
    test::IconTypeRig rig ({ pid::MidiCC });
    rig.set (pid::MidiCC, "value", 64.0f);
    auto icon = rig.make (pid::MidiCC);
    auto& cc = dynamic_cast<MidiCCIcon&> (*icon);
    EXPECT_EQ (cc.shownValue, 64);
    EXPECT_FALSE (cc.advance (1.0f / 60.0f));

    rig.modulate (pid::MidiCC, "value", 64.4f);   // rounds to the same number: no flash
    test::settle (cc);
    EXPECT_EQ (cc.flash, 0.0f);
    EXPECT_EQ (cc.shownValue, 64);

    rig.modulate (pid::MidiCC, "value", 64.6f);   // now 65
    EXPECT_TRUE (cc.advance (1.0f / 60.0f));
    EXPECT_EQ (cc.shownValue, 65);
    EXPECT_EQ (cc.flash, 1.0f);
    // The flash fades over 0.12 s, so 0.06 s leaves half. The next 0.1 s would take it below zero
    // and it stops at 0.
    EXPECT_TRUE (cc.advance (0.06f));
    EXPECT_NEAR (cc.flash, 0.5f, 1e-5f);
    EXPECT_TRUE (cc.advance (0.1f));
    EXPECT_EQ (cc.flash, 0.0f);

    rig.modulate (pid::MidiCC, "value", 300.0f);   // clamped to 127 for the test
    cc.advance (1.0f / 60.0f);
    EXPECT_EQ (cc.shownValue, 127);
}

TEST (MidiCCIcon, TheValueArcSpansUpTo270Degrees)
{
    test::IconTypeRig rig ({ pid::MidiCC });
    const juce::Rectangle<float> area (0.0f, 0.0f, 120.0f, 100.0f);
    // A point on the arc radius (45) at -100° clockwise from twelve: lit by the value arc only,
    // the track there is faint.
    const float a = juce::degreesToRadians (-100.0f);
    const int px = (int) (60.0f + 45.0f * std::sin (a)), py = (int) (50.0f - 45.0f * std::cos (a));
    struct Case
    {
        float value;
        bool lit;
    };
    // With a sweep from -135 to +135 degrees, 20 reaches 20 / 127 * 270 = 42.5 degrees in, to
    // -92.5, and covers the sample at -100. A value of 5 ends near -124 and does not.
    for (auto c : { Case { 0.0f, false }, Case { 127.0f, true }, Case { 20.0f, true }, Case { 5.0f, false } })
    {
        rig.set (pid::MidiCC, "value", c.value);
        auto icon = rig.make (pid::MidiCC);
        juce::Image image (juce::Image::ARGB, 120, 100, true);
        juce::Graphics g (image);
        icon->paint (g, area, juce::Colours::white);
        EXPECT_EQ (image.getPixelAt (px, py).getAlpha() > 128, c.lit) << c.value;
    }
}
} // namespace
} // namespace tolvar::ui
