#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/ResponsePair.h"

namespace tolvar::ui
{
// The dual filter's two resonant peaks a spacing apart, or its band between two resonant edges,
// with a paler right curve while the channels' frequencies differ.
class DualFilterIcon final : public AnimatedIcon
{
public:
    DualFilterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~DualFilterIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    const ResponsePair& curves() const noexcept { return pair; }

    struct Targets
    {
        float pitch = 0.0f, spacing = 0.0f, resonance = 0.0f;
        float pitchOffset = 0.0f, leftOffset = 0.0f, rightOffset = 0.0f, spacingOffset = 0.0f, resonanceOffset = 0.0f;
        int style = 0;
        bool slope = false;   // 24 dB/oct
    };

private:
    Targets read() const noexcept;
    void computeCurve (ResponsePair::Curve& out, float channelHz, float centreHz) const noexcept;
    void computeCurves() noexcept;

    dyn::Bound freqParam, spacingParam, resonanceParam;
    dyn::Value styleRaw = nullptr, slopeRaw = nullptr;
    const ModulationEngine::Slot* freqPair = nullptr;
    Targets targets;
    int styleNow = 0;
    bool slopeNow = false;
    ResponsePair pair;
};
} // namespace tolvar::ui
