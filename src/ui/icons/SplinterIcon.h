#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/TimeIcons.h"

#include <cstdint>
#include <vector>

namespace tolvar::ui
{
// Splinter's recycled splices as shards across the icon: each pass at the time it sounds after an
// onset, as high and as steep as its accumulated transposition, as bright as the recycle leaves it,
// lit while it sounds after the newest onset of the slot's input.
class SplinterIcon final : public AnimatedIcon
{
public:
    static constexpr int maxShards = 6;

    struct Settings
    {
        float cents, spliceMs, delayMs, recycle;
        bool reverse;
    };

    struct Shard
    {
        float centre, half;   // seconds after the onset
        float x0, x1, y0, y1; // fractions of the area
        float weight;
    };

    SplinterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    Settings settings() const noexcept;
    static std::vector<Shard> shards (const Settings& s);

    dyn::Knob pitchKnob, spliceKnob, delayKnob, recycleKnob;
    RawValue reverseValue, syncValue;
    const TempoProvider* tempo = nullptr;
    timefx::Hits hits;
    float lastOnset = -100.0f;
    std::uint32_t litMask = 0xffffffffu;

private:
    // The switches as last drawn: a change of them alone repaints too.
    bool shownReverse = false, shownSync = false;
};
} // namespace tolvar::ui
