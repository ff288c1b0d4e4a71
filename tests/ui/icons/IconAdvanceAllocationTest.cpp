#include "support/IconRig.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// The icons whose frame work is arithmetic on fixed members allocate nothing in advance, while
// knobs glide, choices cross-fade, onsets strike and the published phase moves.
TEST (IconAdvance, AllocatesNothing)
{
    const std::pair<pid::EffectType, std::pair<const char*, float>> cases[] = {
        { pid::Throb, { "shape", 17.0f } },   { pid::Phaser, { "stages", 5.0f } }, { pid::Swirl, { "style", 3.0f } },
        { pid::Reverb, { "size", 0.9f } },    { pid::Reflect, { "size", 0.9f } },  { pid::Shimmer, { "shimmer", 0.9f } },
        { pid::Plate, { "decay", 0.9f } },    { pid::Spring, { "drip", 0.1f } },   { pid::Stutter, { "gate", 0.3f } },
        { pid::Shuffle, { "chance", 0.9f } }, { pid::Pitch, { "pitch", 5.0f } },   { pid::Octaver, { "dry", 0.2f } },
    };
    for (const auto& [type, change] : cases)
    {
        test::IconRig rig (type);
        auto icon = rig.make();
        ASSERT_NE (icon, nullptr) << type;
        rig.set (change.first, change.second);
        test::RealtimeGuard guard;
        for (int frame = 0; frame < 60; ++frame)
        {
            rig.readouts().set (0, 0.01f * (float) frame);
            rig.peaks()[0] = frame % 20 == 0 ? -3.0f : -30.0f - (float) (frame % 2);
            icon->advance (1.0f / 60.0f);
        }
        EXPECT_TRUE (guard.isClean()) << type << ": " << guard.describe();
    }
}
} // namespace
} // namespace tolvar::ui
