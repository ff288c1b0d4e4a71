/*
 * Maps raw slot type values to effect types and builds the effects. The creators sit in a table
 * indexed by type, filled from the registry, and createEffect looks one up there and calls it with
 * the slot's context.
 */
#include "EffectFactory.h"

#include "effects/EffectRegistry.h"

#include <array>
#include <cmath>

namespace tolvar
{
namespace
{
    using CreatorTable = std::array<EffectCreator, pid::numTypeEntries>;

    // The registry's creators indexed by type number; entry 0, the empty slot, stays null.
    CreatorTable makeCreatorTable()
    {
        CreatorTable t {};
        for (const auto& row : effectRegistry())
            t[static_cast<size_t> (row.type)] = row.create;
        return t;
    }
} // namespace

pid::EffectType effectTypeFromRaw (float rawValue) noexcept
{
    // The negated test also sends NaN to the empty slot.
    if (! (rawValue >= 1.0f))
        return pid::None;
    if (rawValue >= static_cast<float> (pid::numEffectTypes))
        return static_cast<pid::EffectType> (pid::numEffectTypes);
    // The value is in range by now, so 2.9 simply becomes type 2.
    return static_cast<pid::EffectType> (static_cast<int> (std::trunc (rawValue)));
}

EffectCreator effectCreatorFor (pid::EffectType type) noexcept
{
    // Filled on the first call and only read afterwards.
    static const CreatorTable table = makeCreatorTable();
    const auto index = static_cast<size_t> (type);
    // A negative type becomes a huge size_t and fails this test too.
    return index < table.size() ? table[index] : nullptr;
}

std::unique_ptr<Effect> createEffect (int slot, pid::EffectType type, ModulationEngine& modulation,
                                      const TempoProvider& tempo, SidechainInput* sidechain, bool lowLatency)
{
    const auto creator = effectCreatorFor (type);
    if (creator == nullptr)
        return {};
    auto effect = creator ({ modulation, pid::effectPrefix (slot, type), tempo, sidechain });
    if (effect != nullptr)
        effect->setLowLatency (lowLatency);
    return effect;
}
} // namespace tolvar
