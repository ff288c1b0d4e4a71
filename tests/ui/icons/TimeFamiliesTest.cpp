/*
 * Drives a ripple, a wave and a tape icon without an effect behind them, by subclassing each icon
 * and supplying its parameters from plain fields. A test writes decibels into the engine's peak
 * meter for slot 0, calls advance with a time step and then reads either the icon's state or the
 * pixels it paints. The order matters: a level counts from the next advance, and paint shows the
 * state which that advance left. Painting takes a const icon, so several pictures can be compared
 * at one moment.
 */
#include "ui/icons/PitchWavesIcon.h"
#include "ui/icons/RippleIcon.h"
#include "ui/icons/TapeIcon.h"

#include "support/ModulationTrees.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
constexpr float frame = 1.0f / 60.0f;
const juce::Colour accent (0xffffffff);

// The overrides return fields, so a test changes a parameter between two frames by assigning it.
// stepKnobs answers false, so the values move only when the test writes them.
struct TestRipple : RippleIcon
{
    TestRipple (const ModulationEngine& engine, int slot) : RippleIcon (engine, slot) {}
    float tailSeconds() const override { return tail; }
    float preDelaySeconds() const override { return preDelay; }
    float size() const override { return 1.0f; }
    float shimmer() const override { return shimmerAmount; }
    bool stepKnobs (float, float) override { return false; }
    float tail = 1.0f, preDelay = 0.0f, shimmerAmount = 0.0f;
};

struct TestWaves : PitchWavesIcon
{
    TestWaves (const ModulationEngine& engine, int slot) : PitchWavesIcon (engine, slot) {}
    std::vector<Voice> voices() const override { return list; }
    bool stepKnobs (float, float) override { return false; }
    float dryLevel() const override { return 0.0f; }
    std::vector<Voice> list;
};

struct TestTape : TapeIcon
{
    TestTape (const ModulationEngine& engine, int slot) : TapeIcon (engine, slot) {}
    int slices() const override { return n; }
    // The tape maps each position to itself, so no slice is rearranged. A gain of 0 flattens the
    // drawn tape and a gain of 1 leaves it at full height.
    float sourceOf (float position, float& gain) const override
    {
        gain = silent ? 0.0f : 1.0f;
        return position;
    }
    bool stepKnobs (float, float) override { return false; }
    int n = 0;
    bool silent = false;
};

// The image starts cleared to transparent, so the pixel counts below can take alpha as proof that
// the icon drew there.
juce::Image paintOf (const AnimatedIcon& icon, int w = 160, int h = 100)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    icon.paint (g, { 0.0f, 0.0f, (float) w, (float) h }, accent);
    return image;
}

// Both row limits are included, so rows 14 to 40 are 27 pixels. A pixel exactly at the threshold
// does not count.
int litInColumn (const juce::Image& image, int x, int y0, int y1, int threshold = 40)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        n += image.getPixelAt (x, y).getAlpha() > threshold ? 1 : 0;
    return n;
}

// An onset on the slot's input, then frames of steady (and soon stale) level.
void onset (test::ModulationTrees& trees, AnimatedIcon& icon, int slot = 0)
{
    // The low frame has to come first: the meters outlive an icon, so a level left at -6 dB by the
    // previous case would otherwise hide the rise that makes an onset.
    trees.engine->peakMeters (slot)[0] = -100.0f;
    icon.advance (frame);
    trees.engine->peakMeters (slot)[0] = -6.0f;
    icon.advance (frame);
}

TEST (RippleIcon, RepaintsForTheTailPlusPreDelayAfterAnOnset)
{
    test::ModulationTrees trees;
    struct Case
    {
        const char* name;
        float tail, preDelay;
        float stillAt, doneAt;   // seconds after the onset
    };
    // The window is the longer of tail and 0.45 s, plus the pre-delay: 1.0 + 0.1 gives 1.1 s,
    // bracketed by 1.08 and 1.12. The 0.02 s on each side is four steps of 0.005 s, which absorbs
    // the step size.
    const Case cases[] = {
        { "a short tail counts as 0.45 s", 0.2f, 0.0f, 0.43f, 0.47f },
        { "a 1 s tail", 1.0f, 0.0f, 0.98f, 1.02f },
        { "pre-delay lengthens the window", 1.0f, 0.1f, 1.08f, 1.12f },
    };
    for (const auto& c : cases)
    {
        TestRipple ripple (*trees.engine, 0);
        ripple.tail = c.tail;
        ripple.preDelay = c.preDelay;
        onset (trees, ripple);
        // onset() has just advanced the frame that recorded the hit, so this is the hit's own time
        // on the detector's clock.
        const float start = ripple.detector().now;
        while (ripple.detector().now - start < c.stillAt)
            EXPECT_TRUE (ripple.advance (0.005f)) << c.name;
        while (ripple.detector().now - start < c.doneAt)
            ripple.advance (0.005f);
        EXPECT_FALSE (ripple.advance (0.005f)) << c.name;
    }
}

TEST (RippleIcon, RingsStartAfterThePreDelayAndShimmerOnlyAboveOnePercent)
{
    test::ModulationTrees trees;
    TestRipple ripple (*trees.engine, 0);
    ripple.preDelay = 0.1f;
    onset (trees, ripple);
    // Counts every pixel with any alpha, so even a very faint ring raises the number. It paints
    // without advancing, so two counts in a row show the same instant.
    const auto ringPixels = [&ripple] {
        const auto image = paintOf (ripple);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return n;
    };
    // Taken at the onset itself, inside the pre-delay, when the dot is all there is to see. It is
    // the baseline for both ring checks.
    const int dotOnly = ringPixels();
    for (int i = 0; i < 5; ++i)
        ripple.advance (frame);   // 0.083 s
    EXPECT_EQ (ringPixels(), dotOnly);
    // Eleven frames make 0.183 s, so the ring is about 0.083 s old, large enough to add more than
    // 20 pixels.
    for (int i = 0; i < 6; ++i)
        ripple.advance (frame);   // 0.18 s
    const int withRing = ringPixels();
    EXPECT_GT (withRing, dotOnly + 20);

    // Exactly one percent must still draw nothing extra. Time stands still between these counts,
    // so a difference can come only from the shimmer.
    ripple.shimmerAmount = 0.01f;
    EXPECT_EQ (ringPixels(), withRing);
    ripple.shimmerAmount = 0.5f;
    EXPECT_GT (ringPixels(), withRing);
}

TEST (PitchWavesIcon, WavesTravelOnlyWhileTheInputSoundsAtTheirIntervals)
{
    test::ModulationTrees trees;
    TestWaves waves (*trees.engine, 0);
    EXPECT_FALSE (waves.advance (frame));   // silent: still
    EXPECT_EQ (waves.wavePhase(), 0.0f);
    // At loudness 0 the waves still travel: the phase gained in this step is 0.5 * 2 * 0.1 = 0.1.
    trees.engine->peakMeters (0)[0] = -45.0f;   // loudness 0
    EXPECT_TRUE (waves.advance (0.1f));
    EXPECT_NEAR (waves.wavePhase(), 0.5f * 2.0f * 0.1f, 1e-6f);

    // Cycles across the icon: count the wave's upward crossings of the middle line.
    const auto crossings = [&waves] (float semitones) {
        waves.list = { { semitones, 1.0f } };
        const auto image = paintOf (waves, 400, 100);
        int n = 0;
        bool above = false;
        // Finds the topmost clearly drawn pixel of each column, leaving out the columns near both
        // edges. An empty column keeps top at 100 and so counts as below. Since above starts
        // false, a wave that is already high at column 21 counts as a crossing, which is how a
        // part cycle can add one.
        for (int x = 21; x < 379; ++x)
        {
            int top = 100;
            for (int y = 0; y < 100; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 100)
                {
                    top = y;
                    break;
                }
            const bool nowAbove = top < 48;
            n += nowAbove && ! above ? 1 : 0;
            above = nowAbove;
        }
        return n;
    };
    // Twelve semitones double the number of cycles and minus twelve halve it: 2.5 becomes 5 or
    // 1.25.
    EXPECT_EQ (crossings (0.0f), 3);    // 2.5 cycles
    EXPECT_EQ (crossings (12.0f), 5);   // five cycles
    EXPECT_EQ (crossings (-12.0f), 2);  // one and a quarter
}

TEST (TapeIcon, DividersForTwoToSixteenSlicesAndAPlayheadOnTheBeat)
{
    test::ModulationTrees trees;
    TestTape tape (*trees.engine, 0);
    tape.silent = true;   // the tape lies on the middle line, so the column shows only dividers
    // Column 80 is the middle of the 160 pixel picture, where a divider falls only for an even
    // number of slices: two slices meet there, while three meet near columns 53 and 107. Rows 14
    // to 40 stay clear of the tape on row 50.
    const auto dividerAtCentre = [&tape] (int slices) {
        tape.n = slices;
        return litInColumn (paintOf (tape), 80, 14, 40, 5) > 10;   // faint and thin
    };
    EXPECT_TRUE (dividerAtCentre (2));
    EXPECT_FALSE (dividerAtCentre (1));
    EXPECT_FALSE (dividerAtCentre (17));
    EXPECT_FALSE (dividerAtCentre (3));
    EXPECT_TRUE (dividerAtCentre (16));

    // The gated tape is flat on the middle line.
    tape.n = 0;
    const auto flat = paintOf (tape);
    EXPECT_EQ (litInColumn (flat, 100, 10, 45), 0);
    EXPECT_GT (litInColumn (flat, 100, 46, 54), 0);

    // The playhead sweeps once per four beats; silence stops the free clock.
    EXPECT_FALSE (tape.advance (frame));
    trees.engine->peakMeters (0)[0] = -20.0f;
    // Two of the four beats put the playhead at half the width, column 80. With n at 0 there are
    // no dividers, so what is lit there near the top must be the playhead.
    EXPECT_TRUE (tape.advance (1.0f));   // two beats at 120 BPM
    EXPECT_NEAR (tape.beatClock(), 2.0, 1e-6);
    const auto image = paintOf (tape);
    EXPECT_GT (litInColumn (image, 80, 9, 14), 3);   // the playhead half-way along
}
} // namespace
} // namespace tolvar::ui
