#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/ResponsePair.h"

namespace tolvar::ui
{
// The formant filter's vowel response over 80 Hz to 6 kHz from the effect's own vowel model, in
// its sung and two four-formant styles, with a paler right curve while the channels' vowels differ.
class FormantIcon final : public AnimatedIcon
{
public:
    FormantIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~FormantIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    struct Settings
    {
        int style = 0;             // 0 Sung, 1 Four A, 2 Four B
        float vowel = 0.0f;        // 0 .. 4
        float shift = 0.0f;        // semitones
        float shiftHz = 0.0f;
        float resonance = 0.5f;
    };
    static float formantDb (float hz, const Settings& settings) noexcept;

    const ResponsePair& curves() const noexcept { return pair; }

private:
    struct Values
    {
        float vowel = 0.0f, shift = 0.0f, shiftHz = 0.0f, resonance = 0.5f;
        float leftOffset = 0.0f, rightOffset = 0.0f, shiftOffset = 0.0f, shiftHzOffset = 0.0f, resonanceOffset = 0.0f;
        int style = 0;
    };
    Values read() const noexcept;
    void computeCurves() noexcept;

    dyn::Value vowelRaw = nullptr, styleRaw = nullptr;
    dyn::Bound shiftParam, shiftHzParam, resonanceParam;
    const ModulationEngine::Slot* vowelPair = nullptr;
    Values smoothed;
    int styleNow = 0;
    ResponsePair pair;
};
} // namespace tolvar::ui
