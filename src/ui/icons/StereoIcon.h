#pragma once

#include "SlotReadouts.h"
#include "ui/AnimatedIcon.h"

#include <array>

namespace tolvar::ui
{
// Stereo: a goniometer cloud. The utility publishes its output's mid and side powers and their
// product per block; the icon draws short-lived dots from a normal distribution of that shape, so
// a mono signal stands upright, a wide one spreads sideways and correlation tilts the cloud.
class StereoIcon final : public AnimatedIcon
{
public:
    struct Dot
    {
        float x = 0.0f, y = 0.0f;   // -1..1 of the diamond's half width and height, y up
        float age = 0.0f;           // seconds
        bool extra = false;         // drawn only above 80 pixels
    };
    static constexpr int maxDots = 192;
    static constexpr float dotLife = 0.2f;

    StereoIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;
    void reseed (long long seed) override;

    struct Image
    {
        float sideShare, midShare, correlation, loudness;
    };
    Image image() const noexcept { return { sideShare, midShare, correlation, loudness }; }
    const Dot* begin() const noexcept { return dots.data(); }
    const Dot* end() const noexcept { return dots.data() + dotCount; }

private:
    void takeStatistics (float dtSeconds) noexcept;
    void spawn (juce::Random& generator, bool extra) noexcept;

    const SlotReadouts* readouts = nullptr;   // mid power, side power, their product, block counter
    float lastCounter = 0.0f;
    int staleFrames = 16;
    float midPower = 0.0f, sidePower = 0.0f, crossPower = 0.0f;
    bool primed = false;
    float sideShare = 0.0f, midShare = 1.0f, correlation = 0.0f, loudness = 0.0f;
    std::array<Dot, maxDots> dots {};
    int dotCount = 0;
    float spawnClock = 0.0f;
    juce::Random random { 9 }, extraRandom { 10 };
};
} // namespace tolvar::ui
