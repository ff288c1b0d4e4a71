#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EqCurve.h"

namespace tolvar::ui
{
// Tone EQ: the response of the low cut, the high cut and the tone sections as the effect designs
// them. A switch change morphs the curve from the old shape to the new one.
class ToneEqIcon final : public AnimatedIcon
{
public:
    struct Setting
    {
        float tone;   // dB
        int mode;     // 0 tilt, 1 mid
        float lowCutHz;
        bool lowHard;
        float highCutHz;
        bool highHard;
    };

    ToneEqIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    static float yOf (float db) noexcept;

    // The effect's own sections at 48 kHz, summed in dB; a hard high cut counts twice.
    static void computeCurve (eqcurve::Curve& out, const Setting& setting) noexcept;

    const eqcurve::Curve& shown() const noexcept { return shownDb; }

private:
    int readSwitches() const noexcept;
    Setting currentSetting() const noexcept;

    dyn::Knob toneKnob, lowCutKnob, highCutKnob;
    dyn::Value modeValue, lowHardValue, highHardValue;
    int switchBits = 0;
    float morph = 1.0f;
    eqcurve::Curve fromDb {}, toDb {}, shownDb {};
};
} // namespace tolvar::ui
