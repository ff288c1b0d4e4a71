#pragma once

#include "ui/icons/SeededIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// Noise: a trace whose roughness follows the chosen profile's octave bands, with a sine for its hum
// lines and spikes for its crackle, redrawn 20 times a second while the effect runs.
class NoiseIcon final : public SeededIcon
{
public:
    static constexpr int numPoints = 49;
    using Trace = std::array<float, numPoints>;

    // The recipe of a trace.
    struct Texture
    {
        std::array<float, 10> bands {};   // lowest octave first
        float tonal = 0.0f;               // weight of the hum's sine, 0..0.8
        float crackleRate = 0.0f;         // events per second
    };

    NoiseIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    // A profile's bands tilted by a tone in dB, its loudest hum line and its crackle rate.
    static Texture textureOf (int profile, float toneDb) noexcept;

    // Ten layers of smooth value noise, each about 1.5 times finer than the last, then the hum's sine.
    static void makeTrace (const Texture& texture, juce::Random& random, Trace& trace) noexcept;

    // The segments of band j's value noise across the trace.
    static int segmentsOf (int band) noexcept;

    const Trace& currentTrace() const noexcept { return trace; }

    // The trace's swing per unit value, as a fraction of the height.
    float amplitude() const noexcept;

private:
    bool running() const noexcept { return staleFrames <= 15; }
    bool retrace (float dtSeconds) noexcept;
    void crackle() noexcept;

    dyn::Value typeValue;
    dyn::Bound levelParam, toneParam;
    const SlotReadouts* feed = nullptr;   // 0: the effect's output gain, 1: its block counter
    float levelDb = -18.0f, levelOffsetDb = 0.0f, liveDb = 0.0f;
    int profile = 0;
    float appliedTone = 0.0f;
    float lastCounter = 0.0f;
    float retraceClock = 0.0f;
    int staleFrames = 100;
    Texture texture;
    Trace trace {};
};
} // namespace tolvar::ui
