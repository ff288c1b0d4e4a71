#pragma once

#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace tolvar::ui
{
// The echo chamber's picture above its controls: where the echoes of one input fall (left up,
// right down) over a beat grid, or, on the EQ page, the output and loop EQ curves. Drawn from the
// parameters alone; a 66 ms poll repaints only when a value it draws from changed.
class EchoChamberView : public juce::Component, private SharedTimer
{
public:
    struct Echo
    {
        float time, left, right;
    };

    EchoChamberView (juce::AudioProcessorValueTreeState& effectTree, const std::atomic<double>* tempo, juce::String prefix);
    ~EchoChamberView() override;

    void paint (juce::Graphics&) override;

    // One poll; true when it asked for a repaint.
    bool poll();

    // The echoes of one input in the current settings, and the span to draw.
    std::vector<Echo> train (float& horizon, double bpm) const;
    juce::String infoText() const;
    double bpm() const;

    // The curve segments for a plot this wide: about one every two units, at least 64.
    static int segmentsFor (float plotWidth);

    bool showEq = false;

private:
    void timerCallback() override { poll(); }
    float value (const char* name) const;
    void paintTrain (juce::Graphics& g, juce::Rectangle<float> box, bool compact) const;
    void paintEq (juce::Graphics& g, juce::Rectangle<float> box, bool compact) const;

    juce::AudioProcessorValueTreeState* tree;
    const std::atomic<double>* tempo;
    juce::String prefix;
    std::vector<float> lastValues;
};
} // namespace tolvar::ui
