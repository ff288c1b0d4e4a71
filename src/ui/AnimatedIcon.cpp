#include "ui/AnimatedIcon.h"

namespace tolvar::ui
{
std::unique_ptr<AnimatedIcon> makeAnimatedIcon (pid::EffectType, int, juce::AudioProcessorValueTreeState&,
                                                ModulationEngine&)
{
    // No type has an animated icon yet.
    return nullptr;
}
} // namespace tolvar::ui
