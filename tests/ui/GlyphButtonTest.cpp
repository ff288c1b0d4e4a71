/*
 * Draws glyph buttons off screen and checks where their ink falls, which colour each state gives
 * and how the pulse moves. The tests share a fixture that installs a look and feel as JUCE's
 * default. Shape tests switch the background off so that inkOf() measures the glyph alone, while
 * colour tests mostly ask glyphColour() directly. The pulse test swaps the global clock source for
 * a local variable and fires the timer callback by hand, so it depends on no real time.
 */
#include "support/UiHarness.h"
#include "ui/Clock.h"
#include "ui/GlyphButton.h"
#include "ui/LookAndFeel.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
using test::coloursNear;

struct GlyphFixture : ::testing::Test
{
    GlyphFixture() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    // The body runs before lnf is destroyed, so the default pointer is cleared while its target
    // still exists.
    ~GlyphFixture() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // The ink of a glyph drawn without background: the columns and rows that hold any pixel.
    static juce::Rectangle<int> inkOf (GlyphButton& button, float scale = 4.0f)
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, scale);
        // The bounds start inverted. If no pixel passes the threshold, the width comes out
        // negative: -120 for an image 120 pixels wide.
        int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    x0 = std::min (x0, x);
                    y0 = std::min (y0, y);
                    x1 = std::max (x1, x);
                    y1 = std::max (y1, y);
                }
        // x1 and y1 are the last inked column and row, hence the + 1: columns 8 to 11 make a width
        // of 4.
        return { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
    }

    LookAndFeel lnf;
};

TEST_F (GlyphFixture, GlyphsScaleWithTheShortSideAndStayCentred)
{
    GlyphButton square ("Menu", GlyphButton::Glyph::menu), wide ("Menu", GlyphButton::Glyph::menu);
    for (auto* b : { &square, &wide })
        b->drawsBackground = false;
    // Both buttons have a short side of 30, so the glyph keeps its size and the 8 extra units
    // split into 4 on each side. That is a whole number of pixels, which lets the two inks be
    // compared exactly.
    square.setSize (30, 30);
    wide.setSize (38, 30);
    EXPECT_EQ (inkOf (wide), inkOf (square).translated (16, 0));   // 4 units at scale 4

    // undo on 26 x 16: the arrow spans min(0.48 * 26, 0.75 * 16) = 12 units, from x 7 to 19.
    GlyphButton undo ("Undo", GlyphButton::Glyph::undo);
    undo.drawsBackground = false;
    undo.setSize (26, 16);
    // With the tolerances below, the left edge may lie from 6 to 7 and the right from 19 to 20:
    // ink may spill outwards but not fall short.
    const auto ink = inkOf (undo);
    // The 1.2-unit stroke and its mitred tip reach a little past the path.
    EXPECT_NEAR (ink.getX() / 4.0f, 7.0f - 0.5f, 0.5f);
    EXPECT_NEAR (ink.getRight() / 4.0f, 19.0f + 0.5f, 0.5f);
}

TEST_F (GlyphFixture, BandGlyphIsABellCentredOverItsBaseline)
{
    GlyphButton band ("Follower filter", GlyphButton::Glyph::band);
    band.drawsBackground = false;
    band.setSize (40, 40);
    const auto ink = inkOf (band).toFloat() / 4.0f;
    EXPECT_NEAR (ink.getCentreX(), 20.0f, 0.5f);
    EXPECT_GT (ink.getWidth(), 1.5f * ink.getHeight());
    // 20 + 5.6 - 12 puts the peak at 13.6, and the baseline below comes to 20 + 7.2 + 1 = 28.2.
    EXPECT_NEAR (ink.getY(), 20.0f + 0.14f * 40.0f - 0.3f * 40.0f, 1.0f);   // the peak
    EXPECT_NEAR (ink.getBottom(), 20.0f + 0.18f * 40.0f + 1.0f, 0.5f);      // the baseline
}

TEST_F (GlyphFixture, GlyphColourFollowsStateAccentAndPulse)
{
    juce::Component panel;
    GlyphButton button ("Routing", GlyphButton::Glyph::routing);
    panel.addAndMakeVisible (button);
    EXPECT_EQ (button.glyphColour (false, false).getARGB(), 0xff7e8290u);
    EXPECT_EQ (button.glyphColour (true, false).getARGB(), 0xffe0e2eau);
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.glyphColour (false, false).getARGB(), 0xff5aa9ffu);
    // The accent is set on the parent, so the button has to look it up there. The cast keeps the
    // value positive inside the var.
    panel.getProperties().set ("accent", (juce::int64) 0xfff2b46b);
    EXPECT_EQ (button.glyphColour (false, false).getARGB(), 0xfff2b46bu);
    // The button is still toggled on and accented, yet being disabled outranks both, and both
    // state flags too.
    button.setEnabled (false);
    EXPECT_EQ (button.glyphColour (true, true).getARGB(), 0xff2a2c36u);

    // A framed flat button keeps its unlit outline under the pointer while disabled.
    GlyphButton framed ("Undo", GlyphButton::Glyph::undo);
    framed.flat = true;
    framed.getProperties().set ("master", true);
    framed.setBounds (0, 0, 26, 16);
    framed.setEnabled (false);
    EXPECT_EQ (framed.glyphColour (true, false).getARGB(), 0xff5c5c62u);
    EXPECT_TRUE (coloursNear (test::Snapshot (framed, 2.0f).at (13.0f, 0.5f), juce::Colour (0xff3d3d42), 4));
}

TEST_F (GlyphFixture, PulseRisesFromZeroOverItsPeriodAndStopsPlain)
{
    double now = 5000.0;
    clock::setSource ([&] { return now; });
    GlyphButton button ("Sequence", GlyphButton::Glyph::sequence);
    button.setPulsing (true);
    now += 100.0;
    button.setPulsing (true);   // keeps the first start
    // The start is at 5000 and the time is now 5300, a quarter of 1200 ms. Had the second call
    // restarted the pulse, only 200 ms would have passed and the sine would stand near 0.87.
    now += 200.0;               // a quarter period after the start: the peak
    button.timerCallback();
    EXPECT_NEAR (button.pulseLevel(), 1.0f, 1.0e-4f);
    EXPECT_EQ (button.glyphColour (false, false), juce::Colour (0xff7e8290).brighter (0.35f));
    // 900 ms after the start is three quarters of the period, the trough.
    now += 600.0;
    button.timerCallback();
    EXPECT_NEAR (button.pulseLevel(), -1.0f, 1.0e-4f);
    EXPECT_EQ (button.glyphColour (false, false), juce::Colour (0xff7e8290).darker (0.3f));
    button.setPulsing (false);
    EXPECT_EQ (button.pulseLevel(), 0.0f);
    EXPECT_FALSE (button.isTimerRunning());
    // The source captures now by reference, so it must be dropped before now goes out of scope.
    clock::setSource ({});
}
} // namespace
} // namespace tolvar::ui
