#include "support/IconRig.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

namespace tolvar::ui
{
namespace
{
// The icons that follow a published phase or sweep do their frame's work without allocating, while
// knobs glide, choices cross-fade and the feed moves.
TEST (FeedIcons, AdvanceAllocatesNothing)
{
    const std::pair<pid::EffectType, std::pair<const char*, float>> cases[] = {
        { pid::Throb, { "shape", 17.0f } }, { pid::Phaser, { "stages", 5.0f } }, { pid::Swirl, { "style", 3.0f } },
    };
    for (const auto& [type, change] : cases)
    {
        test::IconRig rig (type);
        auto icon = rig.make();
        ASSERT_NE (icon, nullptr) << type;
        rig.set (change.first, change.second);
        rig.modulate (type == pid::Swirl ? "frequency" : "depth", 0.1f);
        test::RealtimeGuard guard;
        for (int frame = 0; frame < 30; ++frame)
        {
            rig.readouts().set (0, 0.01f * (float) frame);
            icon->advance (1.0f / 60.0f);
        }
        EXPECT_TRUE (guard.isClean()) << type << ": " << guard.describe();
    }
}
} // namespace
} // namespace tolvar::ui
