#pragma once

#include "ui/AnimatedIcon.h"

#include <memory>

namespace tolvar::ui
{
// Registers the icon class for a type from a file's static initialiser; true, for the file's flag.
template <typename Icon>
bool registerIconClass (pid::EffectType type)
{
    registerIcon (type, [] (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine) -> std::unique_ptr<AnimatedIcon> {
        return std::make_unique<Icon> (slot, tree, engine);
    });
    return true;
}
} // namespace tolvar::ui
