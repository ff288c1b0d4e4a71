#pragma once

#include "ui/AnimatedIcon.h"

namespace tolvar::ui
{
// Registers the icon class that serves a type; its constructor takes (slot, tree, engine). Icon
// files call it from the initialiser of a file-static flag.
template <typename Icon>
bool registerIconClass (pid::EffectType type)
{
    registerIcon (type, [] (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine) {
        return std::unique_ptr<AnimatedIcon> (std::make_unique<Icon> (slot, tree, engine));
    });
    return true;
}
} // namespace tolvar::ui
