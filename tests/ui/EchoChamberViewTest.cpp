#include "PluginProcessor.h"
#include "effects/EchoChamber.h"
#include "support/UiHarness.h"
#include "ui/EchoChamberView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
const juce::Colour teal (0xff4fd1c5), orange (0xfff2b46b);

struct ViewRig
{
    explicit ViewRig (int height = 122) : view (processor.effectParameters, &processor.tempo.bpm, prefix)
    {
        view.setSize (400, height);
    }

    void set (const char* name, float value)
    {
        auto* p = processor.effectParameters.getParameter (prefix + name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    std::vector<EchoChamberView::Echo> echoes (float& horizon) const { return view.train (horizon, view.bpm()); }

    TolvarAudioProcessor processor;
    juce::String prefix = pid::effectPrefix (0, pid::EchoChamber);
    EchoChamberView view;
};

int countNear (juce::Image image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 10)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test::coloursNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return n;
}

TEST (EchoChamberView, PollsRepaintOnlyForWatchedChangesAndTheTempo)
{
    ViewRig rig;
    EXPECT_TRUE (rig.view.poll());
    EXPECT_FALSE (rig.view.poll());
    rig.set ("primeShift", 10.0f);
    EXPECT_FALSE (rig.view.poll());
    rig.processor.tempo.bpm = 97.0;
    EXPECT_TRUE (rig.view.poll());
    rig.set ("highDecay", 0.9f);
    EXPECT_TRUE (rig.view.poll());
    EXPECT_FALSE (rig.view.poll());
}

TEST (EchoChamberView, TrainsOfTheFourModes)
{
    {
        // Ping-Pong at feedback 0: left at 0 dB, right at -26 dB, then the chain ends.
        ViewRig rig;
        rig.set ("mode", 2.0f);
        rig.set ("feedback", 0.0f);
        rig.set ("time", 300.0f);
        rig.set ("time2", 200.0f);
        float horizon = 0.0f;
        const auto e = rig.echoes (horizon);
        ASSERT_EQ (e.size(), 2u);
        EXPECT_NEAR (e[0].time, 0.3f, 1.0e-5f);
        EXPECT_NEAR (e[0].left, 1.0f, 1.0e-5f);
        EXPECT_EQ (e[0].right, 0.0f);
        EXPECT_NEAR (e[1].time, 0.5f, 1.0e-5f);
        EXPECT_NEAR (20.0f * std::log10 (e[1].right), -26.02f, 0.01f);
        EXPECT_NEAR (horizon, 8.5f * 0.5f / 2.0f, 1.0e-5f);
    }
    {
        // Single with a 20 ms offset: left 10 ms early, right 10 ms late; prime scales the offset.
        ViewRig rig;
        rig.set ("time", 250.0f);
        rig.set ("offset", 20.0f);
        rig.set ("feedback", 0.5f);
        float horizon = 0.0f;
        for (const auto& e : rig.echoes (horizon))
        {
            const float k = std::round (e.time / 0.25f);
            EXPECT_NEAR (e.time - k * 0.25f, e.left > 0.0f ? -0.01f : 0.01f, 1.0e-4f) << e.time;
        }
        rig.set ("prime", 1.0f);
        const auto primed = rig.echoes (horizon);
        EXPECT_NEAR (primed[0].time, 0.25f - 0.004875f - 0.00757f, 1.0e-5f);
    }
    {
        // Dual with fbMix at 1: every repeat crosses over, so voice 0 never repeats at 2 x t1.
        ViewRig rig;
        rig.set ("mode", 1.0f);
        rig.set ("time", 300.0f);
        rig.set ("time2", 500.0f);
        rig.set ("fbMix", 1.0f);
        rig.set ("fbBal", 0.5f);
        rig.set ("feedback", 0.5f);
        float horizon = 0.0f;
        const auto e = rig.echoes (horizon);
        ASSERT_GE (e.size(), 4u);
        for (const auto& echo : e)
            EXPECT_GT (std::abs (echo.time - 0.6f), 0.001f);
        EXPECT_NEAR (e[2].time, 0.8f, 1.0e-5f);
        EXPECT_GT (e[2].right, 0.0f);   // voice 0's echo crossed into voice 1
        EXPECT_NEAR (e[3].time, 0.8f, 1.0e-5f);
        EXPECT_GT (e[3].left, 0.0f);
    }
    {
        // Feel swings every echo by up to a sixteenth, held at 0.25 s; a strong loop repeats at 0.999.
        ViewRig rig;
        rig.set ("feel", 1.0f);
        rig.set ("feedback", 0.7f);
        float horizon = 0.0f;
        rig.processor.tempo.bpm = 120.0;
        const auto at120 = rig.echoes (horizon);
        EXPECT_NEAR (at120[0].time, 0.375f + 0.125f, 1.0e-5f);
        rig.processor.tempo.bpm = 30.0;
        EXPECT_NEAR (rig.echoes (horizon)[0].time, 0.375f + 0.25f, 1.0e-5f);
        EXPECT_EQ (rig.view.infoText(), juce::String (juce::CharPointer_UTF8 ("Single  \xc2\xb7  375 ms  \xc2\xb7  each repeat as loud (or louder)")));
        EXPECT_NEAR (at120[2].left / at120[0].left, 0.999f, 1.0e-4f);
    }
    {
        // Rhythm: the taps of one pass, then the loop's own repeat at half level one length later.
        ViewRig rig;
        rig.set ("mode", 3.0f);
        rig.set ("feedback", 0.3f);
        rig.set ("rhythmLength", 800.0f);
        float horizon = 0.0f;
        const auto e = rig.echoes (horizon);
        EXPECT_NEAR (horizon, 2.25f * 0.8f, 1.0e-4f);
        const float gc = EchoChamberEffect::feedbackGain (0.3f);
        const auto repeat = std::find_if (e.begin(), e.end(), [] (const auto& echo) { return std::abs (echo.time - 0.8f) < 1.0e-4f; });
        ASSERT_NE (repeat, e.end());
        EXPECT_NEAR (repeat->left, 0.5f * gc, 1.0e-4f);
        EXPECT_NEAR (repeat->right, 0.5f * gc, 1.0e-4f);
    }
}

TEST (EchoChamberView, EchoBarsAndEqCurvesFollowTheirParametersAtBothScales)
{
    ViewRig rig;
    rig.set ("mode", 2.0f);
    rig.set ("feedback", 0.0f);
    // Content box (12, 8, 376, 106); plot from x 26, y 22, 362 by 80; centre line at 62. The first
    // (left) echo stands above it at the first delay time.
    const auto firstX = [&] (float t1, float t2) {
        rig.set ("time", t1);
        rig.set ("time2", t2);
        float horizon = 0.0f;
        rig.echoes (horizon);
        return 26.0f + (t1 / 1000.0f) * 362.0f / horizon;
    };
    for (float scale : { 1.0f, 2.0f })
    {
        const float before = firstX (300.0f, 600.0f);
        test::Snapshot shot (rig.view, scale);
        EXPECT_TRUE (test::coloursNear (shot.at (before, 45.0f), teal, 8)) << scale;
        EXPECT_FALSE (test::coloursNear (shot.at (before, 75.0f), teal, 40)) << scale;
        const float after = firstX (600.0f, 300.0f);
        ASSERT_GT (after - before, 10.0f);
        test::Snapshot moved (rig.view, scale);
        EXPECT_TRUE (test::coloursNear (moved.at (after, 45.0f), teal, 8)) << scale;
        EXPECT_FALSE (test::coloursNear (moved.at (before, 45.0f), teal, 40)) << scale;
    }

    // The EQ page: at 0.5 the gains give a flat output curve on the 0 dB line, the decays a flat
    // loop curve drawn over it.
    rig.view.showEq = true;
    for (const char* name : { "lowGain", "midGain", "highGain" })
        rig.set (name, 0.5f);
    for (const char* name : { "lowDecay", "midDecay", "highDecay" })
        rig.set (name, 0.0f);
    // Plot: x from 38, y from 22, 350 by 80: the 0 dB line at y 62.
    const float x1k = 38.0f + 350.0f * std::log (50.0f) / std::log (1000.0f);
    EchoChamberEffect::EqKnobs flat;
    flat.lowGain = flat.midGain = flat.highGain = 0.5f;
    ASSERT_NEAR (EchoChamberEffect::eqResponseDb (flat, false, 1000.0, 48000.0), 0.0f, 0.01f);
    for (float scale : { 1.0f, 2.0f })
    {
        test::Snapshot shot (rig.view, scale);
        EXPECT_TRUE (test::coloursNear (shot.at (x1k + 20.0f, 62.0f), teal, 12)) << scale;
        EXPECT_GT (countNear (shot.image, orange, shot.image.getBounds()), 0) << scale;
    }
    for (const char* name : { "lowDecay", "midDecay", "highDecay" })
        rig.set (name, 0.5f);
    test::Snapshot both (rig.view, 2.0f);   // the thinner line covers whole pixels at twice the size
    EXPECT_TRUE (test::coloursNear (both.at (x1k + 20.0f, 62.0f), orange, 12));
}

TEST (EchoChamberView, CompactViewsHaveNoLabelsAndSegmentsFollowTheWidth)
{
    ViewRig rig (46);
    rig.set ("mode", 2.0f);
    rig.set ("feedback", 0.0f);
    test::Snapshot shot (rig.view);
    // No info line, no "L": the top band is plain background; the plot's centre line is at 4 + 19.
    const auto text = juce::Colour (0xff7e8290);
    EXPECT_EQ (countNear (shot.image, text, { 6, 4, 388, 6 }, 30), 0);
    EXPECT_TRUE (test::coloursNear (shot.at (200.0f, 23.0f), juce::Colour (0xff2a2c36), 12));

    EXPECT_EQ (EchoChamberView::segmentsFor (200.0f), 100);
    EXPECT_EQ (EchoChamberView::segmentsFor (100.0f), 64);
    EXPECT_EQ (EchoChamberView::segmentsFor (0.0f), 64);
}
} // namespace
} // namespace tolvar::ui
