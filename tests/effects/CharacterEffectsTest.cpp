#include "support/CharacterTypes.h"

namespace tolvar
{
namespace
{
using namespace test;

// No character type here has an icon readout: running one leaves every slot's readouts alone.
TEST (CharacterEffects, WriteNoReadouts)
{
    for (const auto& [type, adder] : characterTypes)
    {
        SlotEffectRun run (type, adder);
        auto& readouts = run.rig.engine().readouts;
        for (auto& entry : readouts)
            entry.fill (-7.0f);
        auto effect = run.make (48000.0);
        auto buffer = noise (2, 512, 8);
        effect->process (buffer);
        for (const auto& entry : readouts)
            for (float value : entry)
                EXPECT_EQ (value, -7.0f) << pid::effectKeys[type - 1];
    }
}
} // namespace
} // namespace tolvar
