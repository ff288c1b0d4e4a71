#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/EqCurve.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// The four-band equaliser's response over 20 Hz to 20 kHz and +-18 dB, with a dot per enabled
// band on the curve; a band switched on or off fades in or out.
class EqIcon final : public AnimatedIcon
{
public:
    EqIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~EqIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The height fraction of a dB value: 0 dB in the middle, +-18 dB at 0.1 and 0.9.
    static float yOf (float dB) noexcept;

    struct Marker
    {
        float x = 0.0f;    // the band frequency's place on the axis, 0 .. 1
        float dB = 0.0f;   // the curve there
        float weight = 0.0f;
    };
    const eqcurve::Curve& curve() const noexcept { return response; }
    const std::array<Marker, 4>& markers() const noexcept { return dots; }

private:
    struct Band
    {
        dyn::Bound freqParam, gainParam, qParam;
        dyn::Value enabledRaw = nullptr;
        float pitch = 0.0f, gain = 0.0f, q = 0.0f;
        float pitchOffset = 0.0f, gainOffset = 0.0f, qOffset = 0.0f;
        float weight = 1.0f;
    };

    void compute();

    std::array<Band, 4> bands;
    eqcurve::Curve response {};
    std::array<Marker, 4> dots;
};
} // namespace tolvar::ui
