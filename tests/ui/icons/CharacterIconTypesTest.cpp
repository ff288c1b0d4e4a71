/*
 * Runs one table of effect types through two checks: that the icon made for a type has the
 * expected class, and that advancing it neither touches the heap nor takes a lock. Each type gets
 * its own rig, so no state carries over from one case to the next.
 */
#include "support/IconRig.h"
#include "support/RealtimeGuard.h"
#include "ui/icons/MagneticIcon.h"
#include "ui/icons/MultibandIcon.h"
#include "ui/icons/NoiseIcon.h"
#include "ui/icons/NotchIcon.h"
#include "ui/icons/OverloadIcon.h"
#include "ui/icons/PummelIcon.h"
#include "ui/icons/SatIcon.h"
#include "ui/icons/SingleBandIcon.h"
#include "ui/icons/StereoIcon.h"
#include "ui/icons/TapeReelsIcon.h"
#include "ui/icons/ToneEqIcon.h"
#include "ui/icons/TwinFilterIcon.h"
#include "ui/icons/ValveIcon.h"
#include "ui/icons/VinylIcon.h"
#include "ui/icons/WavefolderIcon.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar::ui
{
namespace
{
struct TypeCase
{
    // A null knob means that the type has no parameter moved; its readouts and peaks still change.
    pid::EffectType type;
    const char* knob;   // moved while the icon advances
    std::function<bool (const AnimatedIcon&)> isItsClass;
};

// Casting a pointer gives null on a mismatch, where a reference cast would throw. A class derived
// from Icon would pass as well.
template <typename Icon>
std::function<bool (const AnimatedIcon&)> classIs()
{
    return [] (const AnimatedIcon& icon) { return dynamic_cast<const Icon*> (&icon) != nullptr; };
}

std::vector<TypeCase> typeCases()
{
    return {
        { pid::Sat, "drive", classIs<SatIcon>() },
        { pid::Wavefolder, "fold", classIs<WavefolderIcon>() },
        { pid::Pummel, "crush", classIs<PummelIcon>() },
        { pid::Overload, "drive", classIs<OverloadIcon>() },
        { pid::Valve, "input", classIs<ValveIcon>() },
        { pid::Noise, "tone", classIs<NoiseIcon>() },
        { pid::Multiband, "lowFreq", classIs<MultibandIcon>() },
        { pid::TwinFilter, "freq1", classIs<TwinFilterIcon>() },
        { pid::Vinyl, "wow", classIs<VinylIcon>() },
        { pid::Tape, "hiss", classIs<TapeReelsIcon>() },
        { pid::Magnetic, "balance", classIs<MagneticIcon>() },
        { pid::Utility, nullptr, classIs<StereoIcon>() },
        { pid::LowShelf, "gain", classIs<SingleBandIcon>() },
        { pid::Bell, "freq", classIs<SingleBandIcon>() },
        { pid::HighShelf, "q", classIs<SingleBandIcon>() },
        { pid::ToneEQ, "tone", classIs<ToneEqIcon>() },
        { pid::Notch, "width", classIs<NotchIcon>() },
    };
}

TEST (CharacterIconTypes, EachTypeMakesItsOwnIconClass)
{
    for (const auto& c : typeCases())
    {
        test::IconRig rig (c.type);
        const auto icon = rig.make();
        // The keys start with the type whose value is 1, hence the - 1.
        ASSERT_NE (icon, nullptr) << pid::effectKeys[(size_t) c.type - 1];
        EXPECT_TRUE (c.isItsClass (*icon)) << pid::effectKeys[(size_t) c.type - 1];
    }
}

// Knobs moving, the live feed running and the slot playing: no frame allocates or locks.
TEST (CharacterIconTypes, AdvanceAllocatesNothingWhileEverythingMoves)
{
    for (const auto& c : typeCases())
    {
        test::IconRig rig (c.type);
        auto icon = rig.make();
        std::size_t allocations = 0, locks = 0;
        for (int frame = 0; frame < 90; ++frame)
        {
            // Mixes large jumps with a slow drift: for a value of 1, frame 9 gives 0.5 + 0.09 =
            // 0.59 and frame 10 gives 1.5 + 0.10 = 1.60.
            if (c.knob != nullptr)
                rig.modulate (c.knob, rig.value (c.knob) * (frame % 20 < 10 ? 0.5f : 1.5f) + (float) (frame % 20) * 0.01f);
            for (int i = 0; i < SlotReadouts::size; ++i)
                rig.readouts().set (i, 0.1f * (float) (i + 1) + 0.01f * (float) (frame % 7));
            // Knob, readouts and peaks repeat after 20, 7 and 5 frames, so their combinations keep
            // changing through all 90 frames.
            rig.setPeaks (-10.0f + 0.1f * (float) (frame % 5), -12.0f);
            // Created after the inputs are set, so that only the work of advance is counted and
            // not the rig's own.
            test::RealtimeGuard guard;
            icon->advance (1.0f / 60.0f);
            // Frees count too, since releasing memory in a frame is as unwelcome as allocating it.
            allocations += guard.allocations() + guard.frees();
            locks += guard.locks();
        }
        EXPECT_EQ (allocations, 0u) << pid::effectKeys[(size_t) c.type - 1];
        EXPECT_EQ (locks, 0u) << pid::effectKeys[(size_t) c.type - 1];
    }
}
} // namespace
} // namespace tolvar::ui
