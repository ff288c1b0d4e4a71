#pragma once

#include "ui/ParameterEdit.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tolvar
{
class ModulationEngine;
}

namespace tolvar::ui
{
// The crossover sliders of a Frequency split, shown in a call-out box from the split menu. A popup
// click on a slider opens its modulation menu.
class CrossoverPanel : public juce::Component, public touch::LongPressTarget
{
public:
    struct Row
    {
        juce::String id;
        juce::Label label;
        juce::Slider slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;   // goes before the slider
        std::unique_ptr<NamedEditStep> editStep;
    };

    CrossoverPanel (juce::AudioProcessorValueTreeState& state, ModulationEngine& engine, int firstSlot, int branches);
    ~CrossoverPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void longPressed (const juce::MouseEvent&) override;

    const std::vector<std::unique_ptr<Row>>& getRows() const noexcept { return rows; }

private:
    ModulationEngine& engine;
    std::vector<std::unique_ptr<Row>> rows;
};
} // namespace tolvar::ui
