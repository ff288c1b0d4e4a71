#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/ResponsePair.h"

namespace tolvar::ui
{
// The single filters' response (clean, ladder, diode, Sallen-Key, 101) as a light model with each
// type's knee, resonance peak and pass-band loss, at the cutoff the effect uses (its envelope
// included), with a paler right curve while the channels' cutoffs differ.
class FilterIcon final : public AnimatedIcon
{
public:
    FilterIcon (pid::EffectType type, int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~FilterIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    struct Settings
    {
        float cutoff = 1200.0f;   // Hz
        float resonance = 0.0f;
        int mode = 0;             // 0 low-pass, 1 high-pass, 2 band-pass
        int order = 2;
    };
    static float responseDb (float hz, const Settings& settings, pid::EffectType type) noexcept;

    const ResponsePair& curves() const noexcept { return pair; }

private:
    struct Targets
    {
        float pitch, resonance;
        int mode, order;
        float leftOffset, rightOffset;
    };
    Targets read() const noexcept;
    void computeCurves() noexcept;

    pid::EffectType type;
    dyn::Value cutoff = nullptr, resonance = nullptr, mode = nullptr, slope = nullptr;
    const ModulationEngine::Slot* cutoffPair = nullptr;
    float pitch = 0.0f, res = 0.0f;
    int modeNow = 0, order = 2;
    float leftOffset = 0.0f, rightOffset = 0.0f;
    ResponsePair pair;
};
} // namespace tolvar::ui
