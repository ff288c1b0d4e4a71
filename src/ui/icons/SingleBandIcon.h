#pragma once

#include "effects/SingleBandEQ.h"
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EqCurve.h"

namespace tolvar::ui
{
// Low shelf, bell and high shelf: the band's response across the audible range.
class SingleBandIcon final : public AnimatedIcon
{
public:
    using Shape = SingleBandEQCore::Shape;

    SingleBandIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, Shape shape);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // ±24 dB spans 0.1 to 0.9 of the height.
    static float yOf (float db) noexcept;

    // The response of the matching pre-warped bilinear biquad at 48 kHz, whatever the host's rate.
    static void computeResponse (eqcurve::Curve& out, Shape shape, float hz, float gainDb, float q) noexcept;

    const eqcurve::Curve& response() const noexcept { return responseDb; }

private:
    void update() noexcept;

    Shape shape;
    dyn::Knob freqKnob, gainKnob, qKnob;
    eqcurve::Curve responseDb {};
};
} // namespace tolvar::ui
