/*
 * Runs the same two checks over a table of effect types: that the factory returns the expected
 * icon class, and that advancing an icon allocates no memory. Each table row pairs a type with a
 * class check and the name of a parameter to move. The second test keeps one rig for the whole
 * table and drives readouts, a peak meter and that parameter while a guard watches advance alone.
 */
#include "ui/icons/MidiCCIcon.h"
#include "ui/icons/MirrorIcon.h"
#include "ui/icons/PanIcon.h"
#include "ui/icons/ResonatorIcon.h"
#include "ui/icons/RingModIcon.h"
#include "ui/icons/RotateIcon.h"
#include "ui/icons/RotaryIcon.h"
#include "ui/icons/ScatterIcon.h"
#include "ui/icons/SmearIcon.h"
#include "ui/icons/SpecCompressIcon.h"
#include "ui/icons/SpecReverbIcon.h"
#include "ui/icons/SpecShiftIcon.h"
#include "ui/icons/SpreadIcon.h"
#include "ui/icons/StretchIcon.h"
#include "ui/icons/TransientIcon.h"
#include "ui/icons/TremoloIcon.h"
#include "ui/icons/TwistIcon.h"
#include "ui/icons/VocoderIcon.h"
#include "ui/icons/WobbleIcon.h"

#include "icons/IconTypeRig.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar::ui
{
namespace
{
// Turns a class into a plain function pointer that fits the table. A null icon gives false as
// well, since dynamic_cast of null is null.
template <typename Icon>
bool is (const AnimatedIcon* icon)
{
    return dynamic_cast<const Icon*> (icon) != nullptr;
}

struct TypeClass
{
    pid::EffectType type;
    bool (*check) (const AnimatedIcon*);
    const char* changedParameter;   // one the icon reads
};

// A new row also needs its type in the rig of the allocation test, or the parameter lookup there
// returns null and stops the test.
const TypeClass typeClasses[] = {
    { pid::Tremolo, is<TremoloIcon>, "depth" },         { pid::Pan, is<PanIcon>, "pan" },
    { pid::RingMod, is<RingModIcon>, "freq" },          { pid::Rotary, is<RotaryIcon>, "balance" },
    { pid::Wobble, is<WobbleIcon>, "amount" },          { pid::Mirror, is<MirrorIcon>, "pivot" },
    { pid::Rotate, is<RotateIcon>, "rotate" },          { pid::Twist, is<TwistIcon>, "amount" },
    { pid::SpShift, is<SpecShiftIcon>, "scale" },       { pid::Scatter, is<ScatterIcon>, "speed" },
    { pid::Smear, is<SmearIcon>, "time" },              { pid::Spread, is<SpreadIcon>, "amount" },
    { pid::Stretch, is<StretchIcon>, "stretch" },       { pid::SpComp, is<SpecCompressIcon>, "ratio" },
    { pid::SpReverb, is<SpecReverbIcon>, "freeze" },    { pid::Vocoder, is<VocoderIcon>, "bands" },
    { pid::Resonator, is<ResonatorIcon>, "chord" },     { pid::MidiCC, is<MidiCCIcon>, "value" },
    { pid::Transient, is<TransientIcon>, "sustain" },
};

TEST (ModulationAndSpectralIcons, EachTypeGetsItsOwnClassInAnySlot)
{
    // No effect parameters are registered, so the factory has to build the icon in these slots
    // without finding one.
    test::IconTypeRig rig ({});
    for (const auto& c : typeClasses)
        for (int slot : { 0, 8, 9 })
        {
            const auto icon = rig.make (c.type, slot);
            EXPECT_TRUE (c.check (icon.get())) << pid::effectNames[(size_t) c.type - 1] << " in slot " << slot;
        }
}

// Frames with every input moving: the slot's readouts and peaks, then a parameter of each icon.
TEST (ModulationAndSpectralIcons, AdvanceAllocatesNothing)
{
    test::IconTypeRig rig ({ pid::Tremolo, pid::Pan, pid::RingMod, pid::Rotary, pid::Wobble, pid::Mirror, pid::Rotate,
                             pid::Twist, pid::SpShift, pid::Scatter, pid::Smear, pid::Spread, pid::Stretch, pid::SpComp,
                             pid::SpReverb, pid::Vocoder, pid::Resonator, pid::MidiCC, pid::Transient });
    for (const auto& c : typeClasses)
    {
        auto icon = rig.make (c.type);
        auto* parameter = rig.effectTree->getParameter (pid::effectPrefix (0, c.type) + c.changedParameter);
        ASSERT_NE (parameter, nullptr) << c.changedParameter;
        for (int frame = 0; frame < 120; ++frame)
        {
            // Jumps to the far side of the normalised range, a move of at least 0.4 from any
            // start, which leaves 90 watched frames for whatever it sets off.
            if (frame == 30)
                parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.1f : 0.9f);
            // Each readout takes a new value on each frame, and all but the first also jump back:
            // for k = 3, frame 49 gives 196000 and frame 50 gives 0.
            for (int k = 0; k < 4; ++k)
                rig.readouts().set (k, (float) (frame * (k + 1) % 200) * 1000.0f);
            rig.peaks()[0] = -20.0f + (float) (frame % 7);
            // Created after the inputs are written, so that only what advance does falls within
            // its scope.
            test::RealtimeGuard guard;
            icon->advance (1.0f / 60.0f);
            ASSERT_TRUE (guard.isClean()) << pid::effectNames[(size_t) c.type - 1] << " frame " << frame << ": "
                                          << guard.describe();
        }
    }
}
} // namespace
} // namespace tolvar::ui
