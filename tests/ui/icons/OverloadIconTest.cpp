/*
 * Checks that the overload icon draws one cycle of the effect's own output and keeps that picture
 * in step with the knobs. Expected pictures come from renderFresh, which runs a new effect for
 * each call, so they carry no history. The tests compare them with a reused effect, with a new
 * icon's first picture and with an icon stepped through advance, whose return value tells whether
 * the picture is still changing.
 */
#include "effects/Overload.h"
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/OverloadIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;
using test::largestGap;

shaper::Wave renderFresh (const OverloadIcon::Settings& settings)
{
    // Declared before the effect that is built on them, so the parameters are destroyed after it.
    OverloadIcon::Parameters parameters {};
    auto effect = OverloadIcon::makeEffect (parameters);
    effect->prepare (48000.0, 960);
    shaper::Wave out {};
    OverloadIcon::render (*effect, parameters, settings, out);
    return out;
}

TEST (OverloadIcon, RendersTheSameCycleForTheSameSettingsWhateverCameBefore)
{
    // The two sets differ in all ten fields, so anything left over from the mild render would show
    // in the second hot one.
    const OverloadIcon::Settings hot { 0.9f, 1, 3, 0.2f, 1, 0.7f, 0.8f, 0, 0.6f, 0 };
    const OverloadIcon::Settings mild { 0.2f, 0, 1, 0.0f, 0, 0.5f, 1.0f, 1, 1.0f, 1 };
    OverloadIcon::Parameters parameters {};
    auto effect = OverloadIcon::makeEffect (parameters);
    effect->prepare (48000.0, 960);
    shaper::Wave first {}, between {}, again {};
    OverloadIcon::render (*effect, parameters, hot, first);
    OverloadIcon::render (*effect, parameters, mild, between);
    OverloadIcon::render (*effect, parameters, hot, again);
    EXPECT_EQ (first, again);
    EXPECT_NE (first, between);
    EXPECT_EQ (first, renderFresh (hot));

    // Mean removed, peak 1, and the fundamental starts rising at the left edge.
    for (const auto& wave : { first, between })
    {
        float mean = 0.0f, peak = 0.0f, c = 0.0f, s = 0.0f;
        for (size_t l = 0; l < 256; ++l)
        {
            const float angle = juce::MathConstants<float>::twoPi * (float) l / 256.0f;
            mean += wave[l] / 256.0f;
            peak = std::max (peak, std::abs (wave[l]));
            // Correlating with one cosine and one sine cycle gives the fundamental's phase; c / s
            // is the tangent of its offset from a pure sine, so 0.03 allows about 1.7 degrees.
            c += wave[l] * std::cos (angle);
            s += wave[l] * std::sin (angle);
        }
        EXPECT_NEAR (mean, 0.0f, 0.01f);
        EXPECT_FLOAT_EQ (peak, 1.0f);
        // The ratio below would also accept a cycle shifted by half, where both sums change sign;
        // this rules that out.
        EXPECT_GT (s, 0.0f);
        EXPECT_NEAR (c / s, 0.0f, 0.03f);
        EXPECT_EQ (wave[256], wave[0]);
    }
}

TEST (OverloadIcon, StartsOnTheCurrentValuesAndWithoutParametersDrawsTheBareTapeStyle)
{
    IconRig rig (pid::Overload);
    rig.set ("drive", 0.8f);
    rig.set ("style", 2.0f);
    rig.set ("punish", 1.0f);
    rig.modulate ("tone", 0.9f);
    auto icon = rig.make();
    // Drive comes first, punish second, style third and tone sixth; tone is expected at its
    // modulated 0.9.
    const auto expected = renderFresh ({ 0.8f, 1, 2, 0.0f, 0, 0.9f, 1.0f, 0, 1.0f, 0 });
    EXPECT_EQ (dynamic_cast<OverloadIcon&> (*icon).shown(), expected);
    EXPECT_FALSE (icon->advance (1.0f / 60.0f));

    auto bare = rig.makeFor (9);
    EXPECT_EQ (dynamic_cast<OverloadIcon&> (*bare).shown(), renderFresh ({}));
}

TEST (OverloadIcon, ASwitchCrossFadesAKnobReRendersUntilSettledAndASettledIconRendersNothing)
{
    IconRig rig (pid::Overload);
    rig.set ("drive", 0.5f);
    auto icon = rig.make();
    auto& overload = dynamic_cast<OverloadIcon&> (*icon);
    const auto tape = overload.shown();

    rig.set ("style", 1.0f);
    // Half of the 160 ms fade, where the old and new pictures weigh the same.
    ASSERT_TRUE (icon->advance (0.08f));
    const auto console = renderFresh ({ 0.5f, 0, 1, 0.0f, 0, 0.5f, 1.0f, 0, 1.0f, 0 });
    for (size_t n = 0; n < 257; n += 8)
        EXPECT_NEAR (overload.shown()[n], 0.5f * (tape[n] + console[n]), 1e-5f) << n;
    ASSERT_TRUE (icon->advance (0.08f));
    EXPECT_LT (largestGap (overload.shown(), console), 1e-6f);
    EXPECT_FALSE (icon->advance (0.08f));

    // A knob draws its current smoothed value at once, without a fade, until it lands.
    rig.set ("drive", 0.9f);
    // The cap turns a knob that never settles into a failure instead of an endless loop.
    int frames = 0;
    while (icon->advance (1.0f / 60.0f) && frames < 200)
        ++frames;
    EXPECT_GT (frames, 5);
    EXPECT_LT (frames, 200);
    EXPECT_LT (largestGap (overload.shown(), renderFresh ({ 0.9f, 0, 1, 0.0f, 0, 0.5f, 1.0f, 0, 1.0f, 0 })), 1e-6f);
    const auto settled = overload.shown();
    for (int f = 0; f < 10; ++f)
        EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    EXPECT_EQ (overload.shown(), settled);
}
} // namespace
} // namespace tolvar::ui
