#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ChoiceMorph.h"
#include "ui/icons/IconBindings.h"

#include <array>
#include <vector>

namespace tolvar::ui
{
// Throb's gain over its last cycles, scrolled by the phase the running effect publishes: a fixed
// shape from the effect's own table or the custom steps, scaled by the depth. It keeps no clock,
// so the trace stands still when the effect stops.
class ThrobIcon final : public AnimatedIcon
{
public:
    static constexpr int numShapes = 18;   // fixed shapes; index 18 is the custom pattern
    static constexpr int maxSteps = 256;

    ThrobIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The custom step levels as paint reads them.
    struct Steps
    {
        std::array<float, maxSteps> levels;
        int count;
    };
    Steps steps() const noexcept;

    // The gain at a phase in cycles with the current morphs.
    float gain (double phase, const Steps& s, float depth) const noexcept;

    // One shape's value at a phase, the custom pattern stepped or not.
    static float levelOf (int shape, bool stepped, double phase, const Steps& s) noexcept;

    // Cycles of the trace for a published rate in cycles per second (0 or less: none published).
    static float cyclesShown (float rate) noexcept;

    // The x fractions of the trace at a newest phase: the grid plus every custom step edge.
    std::vector<float> tracePositions (double phase, float cycles, int stepCount) const;

    ScaledKnob depthKnob, widthKnob;
    RawValue shapeValue, cstepValue, cpointsValue;
    std::array<const std::atomic<float>*, maxSteps> stepValues {};
    Steps shownSteps {};
    ChoiceMorph shapeMorph, steppedMorph;
    LiveFeed phaseFeed, rateFeed;

private:
    bool isCustom() const noexcept { return shapeMorph.from >= numShapes || shapeMorph.to >= numShapes; }
    juce::Path trace (juce::Rectangle<float> area, double phase, float cycles, const Steps& s, float depth) const;
};
} // namespace tolvar::ui
