/*
 * Checks that each dynamics or time effect type gets its own icon class, and that a running icon
 * does not allocate. Both tests walk the same table of types and build their icons through a rig
 * with a processor. The second one pushes changing levels and readouts before every advance.
 */
#include "ui/icons/BitcrushIcon.h"
#include "ui/icons/ClipperIcon.h"
#include "ui/icons/CompIcon.h"
#include "ui/icons/CompressIcon.h"
#include "ui/icons/DelayIcon.h"
#include "ui/icons/DoublerIcon.h"
#include "ui/icons/DubEchoIcon.h"
#include "ui/icons/DuckIcon.h"
#include "ui/icons/EchoChamberIcon.h"
#include "ui/icons/FreqShiftIcon.h"
#include "ui/icons/GainIcon.h"
#include "ui/icons/GateIcon.h"
#include "ui/icons/GranularIcon.h"
#include "ui/icons/LimiterIcon.h"
#include "ui/icons/LoudnessIcon.h"

#include "support/IconProcessorRig.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace tolvar::ui
{
namespace
{
// Effect type and the exact class expected for it. A type added here is covered by both tests.
const std::pair<pid::EffectType, const std::type_info*> cases[] = {
        { pid::Comp, &typeid (CompIcon) },         { pid::Compress, &typeid (CompressIcon) },
        { pid::Gate, &typeid (GateIcon) },         { pid::Limiter, &typeid (LimiterIcon) },
        { pid::Loudness, &typeid (LoudnessIcon) }, { pid::Clipper, &typeid (ClipperIcon) },
        { pid::Gain, &typeid (GainIcon) },         { pid::Duck, &typeid (DuckIcon) },
        { pid::Crush, &typeid (BitcrushIcon) },    { pid::Delay, &typeid (DelayIcon) },
        { pid::DubEcho, &typeid (DubEchoIcon) },   { pid::EchoChamber, &typeid (EchoChamberIcon) },
        { pid::Granular, &typeid (GranularIcon) }, { pid::Doubler, &typeid (DoublerIcon) },
        { pid::FreqShift, &typeid (FreqShiftIcon) },
};

TEST (IconClasses, DynamicsAndTimeTypesGetTheirOwnClass)
{
    test::IconProcessorRig rig;
    for (auto [type, expected] : cases)
        for (int slot : { 0, 8, 9 })
        {
            auto icon = rig.icon (type, slot);
            ASSERT_NE (icon, nullptr) << pid::effectKeys[(size_t) type - 1];
            const auto& made = *icon;
            // typeid on a reference to a polymorphic object gives its real class, so a base or
            // derived class would not match. Keys are indexed from type 1, hence the minus one.
            EXPECT_EQ (typeid (made), *expected) << pid::effectKeys[(size_t) type - 1] << " in slot " << slot;
        }
}
// A frame with moving live data and still knobs, once the icon has made its picture.
TEST (IconFrames, DynamicsAndTimeIconsAdvanceWithoutAllocating)
{
    test::IconProcessorRig rig;
    rig.set (0, pid::Granular, "freeze", 1.0f);   // grains keep coming
    for (auto [type, expected] : cases)
    {
        auto icon = rig.icon (type);
        const auto frame = [&] (int i) {
            // Two loud frames in every 20, with a slightly moving floor between them: frame 21 is
            // at -6 dB, frame 25 at -30.01 dB. The values keep changing, so the icon cannot skip
            // its work.
            const float db = (i % 20) < 2 ? -6.0f : -30.0f - 0.01f * (float) (i % 3);
            rig.levels (0, db, db - 1.0f);
            rig.readout (0, 0, 0.5f + 0.01f * (float) (i % 5));
            rig.readout (0, 1, (float) (i % 60) / 60.0f);
            icon->advance (1.0f / 60.0f);
        };
        // The warm-up already contains two bursts, so buffers that grow on first use have done so
        // before counting starts.
        for (int i = 0; i < 30; ++i)
            frame (i);
        test::RealtimeGuard guard;
        // The index carries on from 30, so the data continues without a jump. These 120 frames
        // hold six more bursts.
        for (int i = 30; i < 150; ++i)
            frame (i);
        EXPECT_EQ (guard.allocations(), 0u) << pid::effectKeys[(size_t) type - 1];
    }
}
} // namespace
} // namespace tolvar::ui
