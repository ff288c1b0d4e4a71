#pragma once

#include "ModulationEngine.h"
#include "ui/RowStrip.h"
#include "ui/SceneBar.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tolvar::ui
{
// The step-sequencer page: the scene bar, and below it a scrolling list of one strip per row,
// slot by slot with each slot's On row first. The list is rebuilt only when the rows' destinations,
// gate flags or order change.
class SequencerPanel : public juce::Component, private SharedTimer
{
public:
    SequencerPanel (juce::AudioProcessorValueTreeState& state, juce::AudioProcessorValueTreeState& effectState,
                    ModulationEngine& engine);
    ~SequencerPanel() override;

    void rebuildIfChanged();
    void layoutRows();
    // Brings the row of the parameter to the top of the list; nothing when no row has it.
    void showRowFor (const juce::String& parameterID);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // The order strips are shown in: by slot (rows outside every slot last), a slot's On row
    // first, otherwise the sequencer's order.
    static std::vector<int> displayOrder (const Sequencer& sequencer);

    juce::AudioProcessorValueTreeState& state;
    juce::AudioProcessorValueTreeState& effectState;
    Sequencer& sequencer;
    const juce::CriticalSection& editLock;
    std::unique_ptr<SceneBar> sceneBar;
    juce::Viewport viewport;
    juce::Component content;
    juce::String signature { "-" };
    std::vector<std::unique_ptr<RowStrip>> rows;

private:
    void setFullView (bool full);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerPanel)
};
} // namespace tolvar::ui
