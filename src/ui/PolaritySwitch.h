#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tolvar::ui
{
// The three-way switch "Uni", "Bi", "♪" of an envelope's polarity; a click writes the parameter,
// and the shown segment follows the parameter whoever changed it.
class PolaritySwitch : public juce::Component, public juce::TooltipClient
{
public:
    explicit PolaritySwitch (juce::RangedAudioParameter& polarity);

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

    juce::ParameterAttachment attachment;
};
} // namespace tolvar::ui
