#pragma once

#include "ui/ParameterEdit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tolvar::ui
{
// The three-way switch "Uni", "Bi", "♪" of an envelope's polarity; a click writes the parameter,
// and the shown segment follows the parameter whoever changed it.
class PolaritySwitch : public juce::Component, public juce::TooltipClient
{
public:
    // With an undo manager a click is an undo step named after the parameter.
    explicit PolaritySwitch (juce::RangedAudioParameter& polarity, juce::UndoManager* undo = nullptr);

    // The segment holding a point, or -1.
    int segmentAt (juce::Point<float> p) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;

    std::function<void (int)> onChange;
    juce::Colour accent { 0xff5aa9ff };
    int value = 0;
    int hover = -1;

private:
    juce::Rectangle<float> segment (int i) const;

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undo;
    juce::ParameterAttachment attachment;
};
} // namespace tolvar::ui
