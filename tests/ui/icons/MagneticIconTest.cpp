#include "effects/Magnetic.h"
#include "icons/IconPictures.h"
#include "support/IconRig.h"
#include "ui/icons/MagneticIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::IconRig;

void publish (SlotReadouts& readouts, float left, float right)
{
    readouts.set (0, left);
    readouts.set (1, right);
    readouts.count (2, 65536.0f);
}

TEST (MagneticIcon, StripHeights)
{
    struct Case
    {
        float gain, offsetDb, height;
    };
    for (auto c : { Case { 1.0f, 0.0f, 0.36f }, Case { 0.5f, 0.0f, 0.36f * (1.0f - 6.0206f / 36.0f) }, Case { 1.0f, 3.0f, 0.36f },
                    Case { 1.0f, -9.0f, 0.27f }, Case { 0.0158f, 0.0f, 0.0f }, Case { 0.009f, 30.0f, 0.0f } })
        EXPECT_NEAR (MagneticIcon::stripHeight (c.gain, c.offsetDb), c.height, 1e-4f) << c.gain << " " << c.offsetDb;
}

TEST (MagneticIcon, ScrollsOneStepPerSixtiethOfASecondWhileTheEffectRuns)
{
    IconRig rig (pid::Magnetic);
    publish (rig.readouts(), 0.5f, 1.0f);
    auto icon = rig.make();
    auto& magnetic = dynamic_cast<MagneticIcon&> (*icon);
    EXPECT_NEAR (magnetic.strip().front().top, MagneticIcon::stripHeight (0.5f, 0.0f), 1e-6f);   // flat at the gains

    // Balance 0 (the default): no flutter, so the strip shows the published gains alone.
    publish (rig.readouts(), 0.1f, 1.0f);
    EXPECT_TRUE (icon->advance (1.0f / 60.0f));
    EXPECT_NEAR (magnetic.strip().back().top, MagneticIcon::stripHeight (0.1f, 0.0f), 1e-6f);
    EXPECT_NEAR (magnetic.strip()[58].top, MagneticIcon::stripHeight (0.5f, 0.0f), 1e-6f);

    // 30 frames a second: two steps a frame; a short frame adds no step and asks for no repaint.
    publish (rig.readouts(), 0.2f, 0.3f);
    EXPECT_TRUE (icon->advance (2.0f / 60.0f));
    EXPECT_NEAR (magnetic.strip()[57].top, MagneticIcon::stripHeight (0.1f, 0.0f), 1e-6f);
    EXPECT_NEAR (magnetic.strip()[58].bottom, MagneticIcon::stripHeight (0.3f, 0.0f), 1e-6f);
    publish (rig.readouts(), 0.2f, 0.3f);
    EXPECT_FALSE (icon->advance (0.5f / 60.0f));

    // Stopped for 16 frames: the strip freezes where it is.
    for (int frame = 0; frame < 15; ++frame)
        icon->advance (1.0f / 60.0f);
    const auto frozen = magnetic.strip();
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    EXPECT_EQ (std::memcmp (&frozen, &magnetic.strip(), sizeof (frozen)), 0);
}

TEST (MagneticIcon, FlutterWobblesWithinTheEffectsDepthsAtAThirdOfItsRate)
{
    IconRig rig (pid::Magnetic);
    rig.set ("amount", 100.0f);
    rig.set ("balance", 100.0f);
    rig.set ("rate", 15.0f);
    auto icon = rig.make();
    auto& magnetic = dynamic_cast<MagneticIcon&> (*icon);
    const auto depths = MagneticEffect::depths (1.0f, 1.0f);
    float highest = 0.0f, lowest = 1.0f;
    int crossings = 0;
    float previous = 0.36f;
    for (int frame = 0; frame < 120; ++frame)   // two seconds: ten wobble cycles of 5 a second
    {
        publish (rig.readouts(), 1.0f, 1.0f);
        icon->advance (1.0f / 60.0f);
        const float h = magnetic.strip().back().top;
        highest = std::max (highest, h);
        lowest = std::min (lowest, h);
        crossings += (previous >= 0.36f) != (h >= 0.36f) ? 1 : 0;
        previous = h;
    }
    // Gains of 0 dB already fill the strip: swells clamp there, dips reach down by up to 9.5 dB.
    EXPECT_FLOAT_EQ (highest, 0.36f);
    EXPECT_GE (lowest, MagneticIcon::stripHeight (1.0f, -depths.dip) - 1e-5f);
    EXPECT_LT (lowest, MagneticIcon::stripHeight (1.0f, -0.25f * depths.dip));
    EXPECT_GE (crossings, 16);
    EXPECT_LE (crossings, 22);
}

TEST (MagneticIcon, OutsideTheChainTheStripStaysFlat)
{
    IconRig rig (pid::Magnetic);
    auto icon = rig.makeFor (9);
    for (int frame = 0; frame < 30; ++frame)
    {
        publish (rig.readouts(), 0.1f, 0.1f);
        EXPECT_FALSE (icon->advance (1.0f / 60.0f));
    }
    for (const auto& step : dynamic_cast<MagneticIcon&> (*icon).strip())
        EXPECT_FLOAT_EQ (step.top, 0.36f);
}
} // namespace
} // namespace tolvar::ui
