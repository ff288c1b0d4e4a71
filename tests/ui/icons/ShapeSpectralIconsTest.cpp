/*
 * Tests the icons that show a spectrum as bars or bands. The bar tests work on the static
 * selection functions: a fixed height profile ranks sixteen bars, and Corrupt and Lofi remove some
 * of them by that rank or by random numbers. The Lofi tests also follow the state of the random
 * generator, which shows exactly how many values were drawn. The Bandpass and Cascade tests paint
 * an icon and measure lit rows or count lit pixels.
 */
#include "icons/EngineIconRig.h"
#include "ui/icons/BandpassIcon.h"
#include "ui/icons/CascadeIcon.h"
#include "ui/icons/CorruptIcon.h"
#include "ui/icons/LofiIcon.h"
#include "ui/icons/SpectralIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tolvar::ui
{
namespace
{
using test::EngineIconRig;
constexpr float frame = 1.0f / 60.0f;

// Turns the kept flags into the indices of the removed bars. They come out in rising order, not in
// the order of removal, so expected lists have to be sorted by index.
std::vector<int> gone (const specicon::Bars& kept)
{
    std::vector<int> bars;
    for (int i = 0; i < specicon::numBars; ++i)
        if (! kept[(size_t) i])
            bars.push_back (i);
    return bars;
}

TEST (SpectralBars, TheProfileOrdersTheBarsAndCorruptTakesTheLoudestOrQuietestFirst)
{
    const std::array<int, 16> tallestFirst { 4, 8, 2, 1, 0, 9, 3, 6, 5, 12, 7, 11, 13, 10, 14, 15 };
    EXPECT_EQ (specicon::barsByProfile (true), tallestFirst);

    struct Case
    {
        float amount;
        int mode;
        std::vector<int> removed;
    };
    // Mode 0 takes bars from the front of the order above, mode 1 from its end. An amount of 0.25
    // removes four: 4, 8, 2 and 1 from the front, or 13, 10, 14 and 15 from the end, listed here
    // by index. A negative amount removes none.
    const Case cases[] = {
        { 0.0f, 0, {} },
        { 0.05f, 0, { 4 } },
        { 0.05f, 1, { 15 } },
        { 0.25f, 0, { 1, 2, 4, 8 } },
        { 0.25f, 1, { 10, 13, 14, 15 } },
        { -1.0f, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (gone (CorruptIcon::keptBars (c.amount, c.mode)), c.removed) << c.amount << " mode " << c.mode;
    EXPECT_EQ (gone (CorruptIcon::keptBars (0.5f, 0)).size(), 8u);   // round (7.84)
    EXPECT_EQ (gone (CorruptIcon::keptBars (1.0f, 1)).size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_GE (specicon::barProfile (i), 0.0f);
        EXPECT_LE (specicon::barProfile (i), 1.0f);
    }
}

TEST (LofiIcon, PicksDrawSixteenValuesAndRandomnessZeroTakesTheShortestBars)
{
    // Both generators start in the same default state, so stepping one by hand shows how many
    // values a pick has used.
    specicon::Random random, reference;
    const auto kept = LofiIcon::pick (0.25f, 0.0f, random);
    EXPECT_EQ (gone (kept), (std::vector<int> { 10, 13, 14, 15 }));
    // Sixteen values are used even at randomness 0, where they do not affect the choice. The
    // sequence therefore advances equally for any setting.
    for (int i = 0; i < 16; ++i)
        reference.next();
    EXPECT_EQ (random.state, reference.state);
    EXPECT_EQ (gone (LofiIcon::pick (0.99f, 0.7f, random)).size(), 16u);

    // A copy of the generator repeats the choice; the next draw differs.
    auto copy = random;
    // The copy has to be taken before this pick, because picking moves the generator on.
    const auto first = LofiIcon::pick (0.5f, 1.0f, random);
    EXPECT_EQ (LofiIcon::pick (0.5f, 1.0f, copy), first);
    EXPECT_NE (LofiIcon::pick (0.5f, 1.0f, random), first);
}

TEST (LofiIcon, DrawsAnewOnlyWhileTheEffectRunsAndKnobsReSortTheLastDraw)
{
    EngineIconRig rig { pid::Lofi };
    const auto prefix = pid::effectPrefix (0, pid::Lofi);
    rig.set (prefix + "speed", 1.0f);   // a draw every 0.0667 s
    rig.set (prefix + "randomness", 0.5f);
    auto icon = rig.make (pid::Lofi);
    auto& lofi = rig.as<LofiIcon> (icon);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    const auto idle = lofi.random().state;
    for (int i = 0; i < 30; ++i)
        icon->advance (frame);
    EXPECT_EQ (lofi.random().state, idle) << "an idle effect draws nothing";

    // Running: at 60 frames a second a draw falls due every fourth frame, 16 values each.
    auto& counter = rig.engine->readouts (0);
    // A copy from before the effect runs; it is stepped forward below to measure how far the
    // icon's generator has moved.
    specicon::Random expected = lofi.random();
    for (int i = 0; i < 16; ++i)
    {
        counter.count (0, 4096.0f);
        icon->advance (frame);
    }
    // Steps a copy until its state matches the icon's and returns the number of steps. If the
    // states never meet it stops at 400, which the upper bound below rejects.
    const auto draws = [&] {
        int n = 0;
        for (auto r = expected; r.state != lofi.random().state && n < 400; ++n)
            r.next();
        return n;
    }();
    // Sixteen frames with a draw on every fourth make about four draws. One more or less is
    // allowed, since the time left over at the start is not known; the remainder check insists on
    // whole draws.
    EXPECT_GE (draws, 3 * 16);
    EXPECT_LE (draws, 5 * 16);
    EXPECT_EQ (draws % 16, 0);

    // A knob move re-sorts the last draw's numbers: the generator stays where it is.
    const auto before = lofi.random().state;
    rig.set (prefix + "factor", 0.2f);
    // With a time step of 0 no new draw can fall due, so the repaint comes from the knob alone.
    EXPECT_TRUE (icon->advance (0.0f));
    EXPECT_EQ (lofi.random().state, before);
}

// Two octaves around 1 kHz reach one octave to each side, from 500 Hz to 2 kHz. 250 Hz and 4 kHz
// lie well outside, while 530 and 470 Hz bracket the lower edge closely.
TEST (BandpassIcon, TheBandSpansWidthOctavesAroundTheCentre)
{
    EngineIconRig rig { pid::Bandpass };
    const auto prefix = pid::effectPrefix (0, pid::Bandpass);
    rig.set (prefix + "center", 1000.0f);
    rig.set (prefix + "width", 2.0f);
    auto icon = rig.make (pid::Bandpass);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    const auto image = test::paintIcon (*icon, 400, 100);
    const auto column = [] (float hz) { return juce::roundToInt (400.0f * specicon::axis (hz)); };
    EXPECT_NEAR (test::firstRowLit (image, column (1000.0f)), 21, 1) << "the pass band's top";
    EXPECT_NEAR (test::firstRowLit (image, column (250.0f)), 89, 1) << "the floor outside the band";
    EXPECT_NEAR (test::firstRowLit (image, column (4000.0f)), 89, 1);
    EXPECT_NEAR (test::firstRowLit (image, column (530.0f)), 21, 1);
    EXPECT_NEAR (test::firstRowLit (image, column (470.0f)), 89, 1);

    EXPECT_FLOAT_EQ (specicon::axis (20.0f), 0.05f);
    EXPECT_FLOAT_EQ (specicon::axis (20000.0f), 0.95f);
    EXPECT_FLOAT_EQ (specicon::axis (5.0f), 0.05f);
}

TEST (CascadeIcon, TimeZeroHangsNothingAndFeedbackAddsFainterPasses)
{
    EngineIconRig rig { pid::Cascade };
    const auto prefix = pid::effectPrefix (0, pid::Cascade);
    rig.set (prefix + "time", 0.0f);
    auto flat = rig.make (pid::Cascade);
    const auto still = test::paintIcon (*flat, 400, 100);
    for (int x : { 40, 200, 350 })
    {
        int lowest = -1;
        for (int y = 0; y < 100; ++y)
            if (still.getPixelAt (x, y).getAlpha() > 64)
                lowest = y;
        EXPECT_LE (lowest, 12) << x;
    }

    rig.set (prefix + "time", 1.0f);
    const auto litPixels = [&] (float feedback) {
        // Each count sets the feedback first and then makes a fresh icon, which starts on that
        // setting, so no frames are needed. Time stays at 1 from above.
        rig.set (prefix + "feedback", feedback);
        auto icon = rig.make (pid::Cascade);
        const auto image = test::paintIcon (*icon, 400, 100);
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x)
                n += image.getPixelAt (x, y).getAlpha() > 8;
        return n;
    };
    // The low alpha limit of 8 in the count lets faint passes register. Each step up in feedback
    // has to add more than 100 lit pixels.
    const int one = litPixels (0.0f), two = litPixels (0.1f), three = litPixels (0.5f);
    EXPECT_GT (two, one + 100);
    EXPECT_GT (three, two + 100);
}
} // namespace
} // namespace tolvar::ui
