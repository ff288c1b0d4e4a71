#pragma once

#include "SlotReadouts.h"
#include "ui/icons/SeededIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Vinyl: a record that turns with the effect's own platter phase, off-centre by the wow, with
// grooves that fade with wear, a tone arm that shakes with rumble and short-lived crackle dots.
class VinylIcon final : public SeededIcon
{
public:
    struct Crackle
    {
        float angle = 0.0f;    // radians, on the record
        float radius = 0.0f;   // of the record's radius
        float size = 0.0f;
        float life = 0.0f;     // 1 falling to 0 in 0.15 s
    };
    static constexpr int numCrackles = 12;

    VinylIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    float recordAngle() const noexcept { return spin; }
    float armOffset() const noexcept { return armJitter; }
    const std::array<Crackle, numCrackles>& crackleDots() const noexcept { return crackles; }

private:
    enum Parameter : size_t { crackle, rumble, wow, wear };
    float current (Parameter p) const noexcept;

    std::array<dyn::Bound, 4> parameters {};
    const SlotReadouts* phaseReadout = nullptr;   // the platter phase in turns
    float wowAmount = 0.0f, wearAmount = 0.0f;
    float spin = 0.0f;
    float lastPhase = 0.0f;
    float armJitter = 0.0f;
    int staleFrames = 100;
    std::array<Crackle, numCrackles> crackles {};
};
} // namespace tolvar::ui
