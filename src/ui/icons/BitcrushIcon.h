#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// One cycle of a 1 kHz sine as the crusher renders it: held at its sample rate, quantised to its
// bits and, with smoothing, low-passed in the frequency domain so the picture does not shift.
class BitcrushIcon final : public AnimatedIcon
{
public:
    using Wave = std::array<float, 257>;   // 256 points of the cycle and sample 0 again

    BitcrushIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    static void computeWave (Wave& out, float bits, float rate, float smooth);

    const Wave& shownWave() const noexcept { return wave; }

private:
    // The rate is smoothed as log2 of 20 to 48000 Hz.
    static float rateDomain (float hz) noexcept;
    void recompute();

    const std::atomic<float>* bitsRaw = nullptr;
    const std::atomic<float>* rateRaw = nullptr;
    const std::atomic<float>* smoothRaw = nullptr;
    const std::atomic<float>* bitsMod = nullptr;
    const std::atomic<float>* rateMod = nullptr;
    const std::atomic<float>* smoothMod = nullptr;
    float bits = 8.0f, rate = 0.0f, smooth = 0.0f;
    float bitsOffset = 0.0f, rateOffset = 0.0f, smoothOffset = 0.0f;
    Wave wave {};
};
} // namespace tolvar::ui
