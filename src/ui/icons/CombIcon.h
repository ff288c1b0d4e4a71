#pragma once

#include "ui/AnimatedIcon.h"
#include "ui/icons/DynamicsIcons.h"

#include <array>

namespace tolvar::ui
{
// The comb filter's response on a linear 0 to 2000 Hz axis, so its teeth stand evenly spaced:
// the curve itself while they are far apart, a band between the peak and valley envelopes where
// they crowd. A spread shows a paler right picture; a polarity change cross-fades.
class CombIcon final : public AnimatedIcon
{
public:
    CombIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine);
    ~CombIcon() override = default;

    bool advance (float dtSeconds) override;
    void paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const override;

    struct Settings
    {
        float frequency = 220.0f, feedback = 0.5f, damping = 20000.0f, ff = 0.0f, tilt = 0.0f, lowCut = 0.0f;
        bool normalise = false, positive = true;
    };

    // Heights as fractions of the icon, 0 at the top.
    struct Picture
    {
        std::array<float, 385> curve {};   // at (i / 384) * span
        std::array<float, 97> top {}, bottom {}, fade {};   // at (j / 96) * span
    };

    void computePicture (Picture& out, const Settings& settings) const noexcept;
    // The output gain that keeps a normalised comb's loudness.
    static float wetGain (const Settings& settings) noexcept;

    const Picture& left() const noexcept { return pictures[0]; }
    const Picture& right() const noexcept { return pictures[1]; }

    float span = 2000.0f;   // Hz across the axis

private:
    struct Targets
    {
        float pitch, feedback, dampingPitch, spread, ff, tilt, lowCut;
        float pitchOffset, feedbackOffset, dampingPitchOffset, spreadOffset, ffOffset, tiltOffset;
        bool normalise, positive;
    };
    Targets read() const noexcept;
    Settings settingsFor (bool rightChannel, bool positive) const noexcept;
    void computePictures() noexcept;
    void paintPicture (juce::Graphics& g, juce::Rectangle<float> area, const Picture& picture, juce::Colour colour,
                       float strokeWidth) const;

    dyn::Bound frequencyParam, feedbackParam, dampingParam, spreadParam, ffParam, tiltParam;
    dyn::Value loopLowCut = nullptr, normaliseRaw = nullptr, positiveRaw = nullptr;
    Targets targets {};
    bool normalise = false, polarity = true, previousPolarity = true;
    float morph = 1.0f;
    std::array<Picture, 4> pictures;   // left, right, then both with the previous polarity
};
} // namespace tolvar::ui
