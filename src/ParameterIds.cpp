/*
 * Builds the parameter identifiers from slot numbers and keys, finds the slot an identifier
 * belongs to, and implements the two parameter classes. The identifier functions do not check the
 * numbers they are given. The parameter part guards and caches the normalised reading.
 */
#include "ParameterIds.h"

#include <cstring>

namespace tolvar
{
namespace pid
{
    namespace
    {
        juce::String slotPrefix (int slot) { return "slot." + juce::String (slot) + "."; }
    }

    juce::String slotTypeID (int slot)    { return slotPrefix (slot) + "type"; }
    juce::String slotEnabledID (int slot) { return slotPrefix (slot) + "enabled"; }
    juce::String slotMixID (int slot)     { return slotPrefix (slot) + "mix"; }
    juce::String slotGainID (int slot)    { return slotPrefix (slot) + "gain"; }
    juce::String slotStereoID (int slot)  { return slotPrefix (slot) + "stereo"; }
    juce::String slotGlideID (int slot)   { return slotPrefix (slot) + "glide"; }
    juce::String slotDriftID (int slot)   { return slotPrefix (slot) + "drift"; }
    juce::String slotLawID (int slot)     { return slotPrefix (slot) + "law"; }

    juce::String slotControlID (int slot, int control)
    {
        return slotPrefix (slot) + "ctl." + juce::String (control);
    }

    juce::String effectPrefix (int slot, EffectType type)
    {
        // The subtraction is unsigned, so None wraps to a huge index and one comparison rejects it
        // along with types above the range. Slot 2 with None gives "slot.2.none.".
        const auto index = static_cast<unsigned int> (type) - 1u;
        const char* key = index < static_cast<unsigned int> (numEffectTypes) ? effectKeys[index] : "none";
        return slotPrefix (slot) + key + ".";
    }

    juce::String splitLevelID (int slot, int branch)
    {
        // The "split." root keeps these out of slotOfParameter, which returns -1 for them.
        return "split." + juce::String (slot) + ".level." + juce::String (branch);
    }

    juce::String splitCrossoverID (int slot, int crossover)
    {
        return "split." + juce::String (slot) + ".crossover." + juce::String (crossover);
    }

    int slotOfParameter (const juce::String& identifier)
    {
        // Only the nine single-digit prefixes exist; "slot.03." or "slot.10." belong to no slot.
        static const char* const prefixes[numSlots] = {
            "slot.0.", "slot.1.", "slot.2.", "slot.3.", "slot.4.", "slot.5.", "slot.6.", "slot.7.", "slot.8."
        };
        for (int slot = 0; slot < numSlots; ++slot)
            if (identifier.startsWith (prefixes[slot]))
                return slot;
        return -1;
    }
} // namespace pid

FiniteFloatParameter::~FiniteFloatParameter() = default;

float FiniteFloatParameter::getValue() const
{
    const float v = get();
    // Only NaN differs from itself. The default is asked for through the base class, where the
    // function is public.
    if (! (v == v))
        return static_cast<const juce::AudioProcessorParameter&> (*this).getDefaultValue();
    std::uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    const auto last = lastRead.load (std::memory_order_relaxed);
    float normalised;
    // The upper half holds the bits of the value and the lower half its result. The initial
    // all-ones upper half is a NaN pattern, which cannot match here since NaN has already
    // returned. Threads may overwrite each other's entry, but a pair is never torn, so relaxed
    // order is enough.
    if (static_cast<std::uint32_t> (last >> 32) == bits)
    {
        const auto low = static_cast<std::uint32_t> (last);
        std::memcpy (&normalised, &low, sizeof (normalised));
        return normalised;
    }
    normalised = convertTo0to1 (v);
    std::uint32_t low;
    std::memcpy (&low, &normalised, sizeof (low));
    lastRead.store (static_cast<std::uint64_t> (bits) << 32 | low, std::memory_order_relaxed);
    return normalised;
}

// The interval of 1 leaves only 0 and 1 as legal values, so a host's 0.7 lands on 1.
SnappedBool::SnappedBool (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultOn)
    : FiniteFloatParameter (identifier, displayName, juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f, 1.0f, false),
                            defaultOn ? 1.0f : 0.0f)
{
}

SnappedBool::~SnappedBool() = default;
} // namespace tolvar
