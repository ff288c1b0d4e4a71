#pragma once

#include "Sequencer.h"
#include "ui/GlyphButton.h"
#include "ui/StepGrid.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace tolvar::ui
{
// The editor of one sequencer row: a caption and the step grid, and a control line with the mute,
// the lanes, direction, length, division, gate length or smoothing and amount, swing, vary,
// remove, randomise and the pattern tools. Row-wide settings go to all eight scenes; the mute and
// the pattern to the edit scene only.
class RowStrip : public juce::Component
{
public:
    // A combo box whose menu names each direction beside its arrow.
    class DirectionBox : public juce::ComboBox
    {
    public:
        void showPopup() override;
    };

    // The engine's edit lock, when given, is held around every edit of the scenes.
    RowStrip (juce::AudioProcessorValueTreeState& state, juce::AudioProcessorValueTreeState& effectState, Sequencer& sequencer,
              int row, const juce::CriticalSection* editLock = nullptr);
    ~RowStrip() override;

    // Rereads the caption, the accent and the mute; true when the caption text changed.
    bool refresh();
    void setFull (bool shown);

    void paint (juce::Graphics&) override;
    void resized() override;

    // A new pattern of steps and a new seed for the row.
    void randomise();

    // The height the strip wants with its view mode and cell size.
    int preferredHeight() const;

    juce::AudioProcessorValueTreeState& state;
    juce::AudioProcessorValueTreeState& effectState;
    Sequencer& sequencer;
    const int row;
    const juce::CriticalSection* const lock;
    bool gateRow = false;
    juce::String dest;
    juce::uint32 accentColour = 0;
    // The caption and colour follow the destination slot's type alone: made again only when it changes.
    const std::atomic<float>* slotTypeValue = nullptr;
    int shownType = -2;
    bool full = true;
    int captionWidth = 120;
    int cellSize = 36;
    std::vector<juce::Component*> compactHidden;

    juce::TextButton muteButton { "M" };
    juce::Label caption;
    juce::ComboBox lengthBox, divisionBox;
    juce::TextButton smoothButton { "Smooth" };
    juce::Slider amountSlider;
    juce::Label gateLabel, amountLabel;
    juce::Slider gateSlider;
    GlyphButton patternButton { "Pattern", GlyphButton::Glyph::more };
    juce::TextButton removeButton;
    std::array<juce::TextButton, 3> laneButtons;
    DirectionBox directionBox;
    juce::Label swingLabel, varyLabel;
    juce::Slider swingSlider, varySlider;
    GlyphButton randomiseButton { "Randomise", GlyphButton::Glyph::dice };
    std::unique_ptr<StepGrid> grid;

private:
    template <typename Change>
    void writeAllScenes (Change&& change);
    bool refreshCaption (int type);
    void refreshMute();
    void styleCaption (juce::Label& label, const juce::String& text);
    void setUpSlider (juce::Slider& slider, juce::Label& label, const juce::String& name, double maximum, double value,
                      const juce::String& tooltip, std::function<void (float)> write);
    void chooseLane (StepGrid::Lane lane);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowStrip)
};
} // namespace tolvar::ui
