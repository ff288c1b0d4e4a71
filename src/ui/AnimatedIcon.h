#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// The moving picture of an effect, bound to one slot's parameters and live values. Hosts call
// advance once per display frame and repaint when it returns true; paint draws the state advance
// left and changes nothing.
class AnimatedIcon
{
public:
    virtual ~AnimatedIcon() = default;
    virtual bool advance (float dtSeconds) = 0;
    virtual void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const = 0;
    virtual void reseed (long long seed);

    float valueMs = 90.0f;   // knob value smoothing
    float morphMs = 160.0f;  // shape morphs on a choice change
    float modMs = 25.0f;     // modulation offsets and live levels

protected:
    // The frame's smoothing coefficients; a time of 0 or less jumps straight to the target.
    struct Coefficients
    {
        float value, mod;
    };
    Coefficients coefficients (float dtSeconds) const noexcept;
};

using IconFactory = std::function<std::unique_ptr<AnimatedIcon> (int slot, juce::AudioProcessorValueTreeState& tree,
                                                                   ModulationEngine& engine)>;

// Called from icon files' static initialisers only; a second factory for a type replaces the first.
void registerIcon (pid::EffectType type, IconFactory factory);

// Registers the class's (slot, tree, engine) constructor as the type's factory; true, so that an
// icon file can run it from the initialiser of a file-static flag.
template <typename Icon>
bool registerIconClass (pid::EffectType type)
{
    registerIcon (type, [] (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
                  -> std::unique_ptr<AnimatedIcon> { return std::make_unique<Icon> (slot, tree, engine); });
    return true;
}

// The icon of a type bound to a slot, or null for the empty type, a type outside 1 to 87 or one
// without a registered icon.
std::unique_ptr<AnimatedIcon> makeAnimatedIcon (pid::EffectType type, int slot,
                                                juce::AudioProcessorValueTreeState& tree,
                                                ModulationEngine& engine);

// 1 - exp(-dt / time), or 1 when the time is 0 or less.
float smoothingCoefficient (float dtSeconds, float timeMs) noexcept;
} // namespace tolvar::ui
