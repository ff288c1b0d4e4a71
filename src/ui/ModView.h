#pragma once

#include "ui/LFOPanel.h"
#include "ui/SequencerPanel.h"

#include <memory>
#include <vector>

namespace tolvar::ui
{
// The modulation page: the eight LFO panels in four columns and two rows, or the sequencer page.
class ModView : public juce::Component
{
public:
    ModView (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessorValueTreeState& effectTree, ModulationEngine& engine);
    ~ModView() override;

    // 0 shows the LFO panels, 1 the sequencer.
    void setMode (int newMode);
    int getMode() const noexcept { return mode; }

    void paint (juce::Graphics&) override;
    void resized() override;

    std::vector<std::unique_ptr<LFOPanel>> lfoPanels;
    std::unique_ptr<SequencerPanel> sequencerPanel;

private:
    int mode = 1;
};
} // namespace tolvar::ui
