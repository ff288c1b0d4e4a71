#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/ShaperWave.h"

namespace tolvar::ui
{
// Wavefolder: one cycle of a biased sine through the triangle or sine folder, centred and scaled to
// a peak of 1. A shape change cross-fades.
class WavefolderIcon final : public AnimatedIcon
{
public:
    WavefolderIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // The folded wave of fold 0..1 and bias -1..1.
    static void computeWave (shaper::Wave& out, bool sine, float fold, float bias) noexcept;

    // Fold 0..1 as the folder's gain, 1..7 with the top compressed.
    static float folderGain (float fold) noexcept;

    const shaper::Wave& shown() const noexcept { return wave.shownWave; }

private:
    shaper::KnobPair knobs;   // fold, bias
    dyn::Value shapeValue;
    shaper::MorphingWave wave;   // choice 1: the sine folder
};
} // namespace tolvar::ui
