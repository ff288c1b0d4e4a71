#pragma once

#include "ui/ParameterEdit.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

namespace tolvar::ui::filterGlyph
{
enum Pass : int
{
    lowPass = 0,
    highPass,
    bandPass,
    notch,
    twoPeaks,
    band
};

// The response in dB at the frequency ratio r to the centre; order counts 6 dB per octave.
double responseDb (Pass pass, int order, double r) noexcept;

// One response curve over three octaves either side of the centre, 0 dB at a tenth of the height.
void draw (juce::Graphics& g, juce::Rectangle<float> area, Pass pass, int order, juce::Colour colour);
} // namespace tolvar::ui::filterGlyph

namespace tolvar::ui
{
// Every choice of a choice parameter at once, as a small grid of picture tiles; a click selects
// one. The pictures may follow a second parameter, the live value, polled every 66 ms.
class ChoiceStack : public juce::Component, public juce::TooltipClient, private SharedTimer
{
public:
    using Picture = std::function<void (juce::Graphics&, juce::Rectangle<float>, int, juce::Colour, float)>;

    ChoiceStack (juce::RangedAudioParameter& parameter, juce::UndoManager* undoManager, Picture picture,
                 juce::StringArray items, std::atomic<float>* liveValue);
    ~ChoiceStack() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    juce::String getTooltip() override;
    void timerCallback() override;

    // Tile i as drawn and the area that takes its clicks.
    juce::Rectangle<float> tileBounds (int i) const;
    juce::Rectangle<float> hitArea (int i) const;
    int tileAt (juce::Point<float> p) const;
    int numTiles() const noexcept { return numItems; }
    int selected() const noexcept { return current; }

private:
    void grid (int& cols, int& rows, float& tw, float& th) const;

    juce::ParameterAttachment attachment;
    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undo;
    Picture picture;
    juce::StringArray items;
    std::atomic<float>* liveValue = nullptr;
    float lastLive = -1.0f;
    int numItems = 1;
    int current = 0;
    int hover = -1;
};
} // namespace tolvar::ui
