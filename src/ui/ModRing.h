#pragma once

#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <limits>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// An arc around a knob from its set value to the value modulation currently gives its parameter.
// Polls every 33 ms and repaints only when the offset moved. Clicks go through to the knob.
class ModRing : public juce::Component, private PollClient
{
public:
    ModRing (juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, juce::String parameterID);
    ~ModRing() override;

    void paint (juce::Graphics&) override;
    void poll() override;

    // The ring's radius on a component of this size.
    static float radiusFor (float width, float height);
    float shownOffset() const noexcept { return lastOffset; }

    juce::Colour colour { 0xff5aa9ff };

private:
    struct Positions
    {
        float set, modulated;   // both normalised
    };
    bool read (Positions& positions) const;

    juce::AudioProcessorValueTreeState& tree;
    ModulationEngine& engine;
    juce::String parameterID;
    // The record list never changes, so the parameter and its display value are looked up once.
    juce::RangedAudioParameter* parameter;
    const std::atomic<float>* display;
    const std::atomic<float>* value;
    float lastOffset = 0.0f;
    // The two values the last poll converted: most rings never move, and then a poll converts nothing.
    float seenValue = std::numeric_limits<float>::quiet_NaN(), seenDisplay = std::numeric_limits<float>::quiet_NaN();
};
} // namespace tolvar::ui
