#include "support/IconRig.h"
#include "ui/icons/NotchIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
float xOf (float hz) { return 0.05f + 0.9f * std::log (hz / 20.0f) / std::log (1000.0f); }

const juce::Point<float>& lowest (const NotchIcon::Curve& curve)
{
    return *std::max_element (curve.begin(), curve.end(), [] (auto a, auto b) { return a.y < b.y; });
}

// The engine's left/right pair of "freq", as its tick leaves it for an unmodulated slot.
void publishPair (test::IconRig& rig, float left, float right)
{
    auto& record = *rig.engine().findRecord (rig.prefix + "freq");
    ASSERT_TRUE (record.pairRequested.load());   // the icon asked for the pair, as the effect does
    record.left = left;
    record.right = right;
}

TEST (NotchIcon, TheNotchPointIsInsertedAtItsFrequencyUnlessItSitsOnAnEnd)
{
    struct Case
    {
        float hz, depth;
        bool inserted;
        float deepest;
    };
    for (auto c : { Case { 1000.0f, 1.0f, true, 0.95f }, Case { 347.0f, 0.5f, true, 0.3f - (0.65f / 24.0f) * 20.0f * std::log10 (0.5f) },
                    Case { 20.0f, 1.0f, false, 0.95f }, Case { 20000.0f, 1.0f, false, 0.95f } })
    {
        test::IconRig rig (pid::Notch);
        rig.set ("depth", c.depth);
        auto icon = rig.make();
        NotchIcon::Curve curve {};
        dynamic_cast<NotchIcon&> (*icon).computeCurve (curve, c.hz);
        const bool found = std::any_of (curve.begin(), curve.end() - 1, [&] (auto p) { return std::abs (p.x - xOf (c.hz)) < 1e-5f && std::abs (p.y - c.deepest) < 1e-4f; });
        EXPECT_NEAR (lowest (curve).y, c.deepest, 1e-4f) << c.hz;
        // An inserted point lies between grid points; at an end the grid's own point is the notch.
        if (c.inserted)
            EXPECT_TRUE (found) << c.hz;
        else
            EXPECT_EQ (curve[97], curve[96]) << c.hz;
        for (size_t i = 1; i < curve.size(); ++i)
            EXPECT_GE (curve[i].x, curve[i - 1].x) << c.hz << " " << i;
    }

    // The drawn notch follows the channel's frequency from the engine's pair.
    test::IconRig rig (pid::Notch);
    rig.set ("freq", 347.0f);
    rig.set ("depth", 0.5f);
    auto icon = rig.make();
    publishPair (rig, 347.0f, 347.0f);
    test::framesToSettle (*icon);
    EXPECT_NEAR (lowest (dynamic_cast<NotchIcon&> (*icon).curve (0)).x, xOf (347.0f), 1e-4f);

    // No depth: flat at 0.3; no parameters at all: a full notch one octave wide at 1000 Hz.
    rig.set ("depth", 0.0f);
    auto flat = rig.make();
    for (auto p : dynamic_cast<NotchIcon&> (*flat).curve (0))
        EXPECT_NEAR (p.y, 0.3f, 1e-6f);
    auto bare = rig.makeFor (9);
    const auto& curve = dynamic_cast<NotchIcon&> (*bare).curve (0);
    EXPECT_TRUE (std::any_of (curve.begin(), curve.end(), [] (auto p) { return std::abs (p.x - xOf (1000.0f)) < 1e-5f && p.y == 0.95f; }));
}

TEST (NotchIcon, ChannelsModulatedApartShowTheRightCurve)
{
    struct Case
    {
        float octavesApart, share;
    };
    for (auto c : { Case { 0.0f, 0.0f }, Case { 0.02f, 0.0f }, Case { 0.045f, 0.5f }, Case { 0.07f, 1.0f }, Case { 0.5f, 1.0f } })
    {
        test::IconRig rig (pid::Notch);
        rig.set ("freq", 1000.0f);
        rig.set ("depth", 0.5f);   // a single deepest point
        auto icon = rig.make();
        publishPair (rig, 1000.0f, 1000.0f * std::exp2 (c.octavesApart));
        test::framesToSettle (*icon);
        auto& notch = dynamic_cast<NotchIcon&> (*icon);
        EXPECT_NEAR (notch.rightCurveShare(), c.share, 2e-3f) << c.octavesApart;
        EXPECT_NEAR (lowest (notch.curve (1)).x, xOf (1000.0f * std::exp2 (c.octavesApart)), 1e-4f) << c.octavesApart;
    }
}
} // namespace
} // namespace tolvar::ui
