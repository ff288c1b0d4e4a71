#pragma once

#include "SlotReadouts.h"
#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>
#include <atomic>

namespace tolvar::ui
{
// The resonator's four voices as strings on a baseline: spaced by the chord's intervals, shorter
// for higher notes, fanned by the spread and swinging with each voice's live output level.
class ResonatorIcon final : public AnimatedIcon
{
public:
    static constexpr int numVoices = 4;

    ResonatorIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // Where each string stands, in fractions of the area: its foot on the baseline, its height
    // and the sideways lean of its top.
    struct Standing
    {
        float foot, height, lean;
    };
    std::array<Standing, numVoices> strings() const noexcept;

    // The voices' pitches of a chord choice on a note (a slightly detuned unison for choice 0).
    static std::array<float, numVoices> chordTargets (float note, int chord) noexcept;

    dyn::Bound noteParam, brightnessParam, spreadParam;
    const std::atomic<float>* chordRaw = nullptr;
    const SlotReadouts* feeds = nullptr;   // the voices' output peaks, linear; null without a slot
    std::array<float, numVoices> pitches {};
    std::array<float, numVoices> levels {};
    float brightness = 0.0f;
    float spread = 0.0f;
    float unison = 0.0f;
    float note = 0.0f;
    std::array<float, numVoices> lastFeed {};
    std::array<int, numVoices> staleFrames {};
    float clock = 0.0f;

private:
    struct Targets
    {
        float note;
        int chord;
        float brightness, spread;
    };
    Targets targets() const noexcept;
};
} // namespace tolvar::ui
