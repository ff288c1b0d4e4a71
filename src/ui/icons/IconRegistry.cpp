// The registry is filled by the icon files' static initialisers. The icon files are linked whole
// into every program (see src/CMakeLists.txt), or the linker would drop them: nothing refers to them.
#include "ui/AnimatedIcon.h"

#include <array>
#include <cmath>

namespace tolvar::ui
{
namespace
{
    // Constructed on first use, so a registration from any file's initialiser finds it ready.
    std::array<IconFactory, pid::numTypeEntries>& makers()
    {
        static std::array<IconFactory, pid::numTypeEntries> list;
        return list;
    }
} // namespace

void AnimatedIcon::reseed (long long) {}

float smoothingCoefficient (float dtSeconds, float timeMs) noexcept
{
    // A frame time that is no number jumps, as a smoothing state must never take it in.
    return timeMs <= 0.0f || ! std::isfinite (dtSeconds) ? 1.0f : 1.0f - std::exp (-1000.0f * dtSeconds / timeMs);
}

AnimatedIcon::Coefficients AnimatedIcon::coefficients (float dtSeconds) const noexcept
{
    return { smoothingCoefficient (dtSeconds, valueMs), smoothingCoefficient (dtSeconds, modMs) };
}

void registerIcon (pid::EffectType type, IconFactory factory)
{
    const auto index = static_cast<unsigned int> (type);
    if (index == 0 || index > static_cast<unsigned int> (pid::numEffectTypes))
        return;
    auto& entry = makers()[index];
    entry = nullptr;   // the old factory goes before the new one moves in
    entry = std::move (factory);
}

std::unique_ptr<AnimatedIcon> makeAnimatedIcon (pid::EffectType type, int slot,
                                                juce::AudioProcessorValueTreeState& tree,
                                                ModulationEngine& engine)
{
    const auto index = static_cast<unsigned int> (type);
    if (index > static_cast<unsigned int> (pid::numEffectTypes))
        return nullptr;
    const auto& factory = makers()[index];
    return factory ? factory (slot, tree, engine) : nullptr;
}
} // namespace tolvar::ui
