#pragma once

#include "Sequencer.h"
#include "ui/ParameterEdit.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace tolvar::ui
{
// The sequencer page's top strip: scenes A to H with the playing one lit and a waiting one
// blinking, when a new scene takes over, Bare or Full rows, and copying patterns to another scene.
class SceneBar : public juce::Component, private SharedTimer
{
public:
    // The engine's edit lock, when given, is held around the copy of patterns.
    SceneBar (juce::AudioProcessorValueTreeState& state, Sequencer& sequencer, const juce::CriticalSection* editLock = nullptr);
    ~SceneBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Plays and edits scene i: one host gesture on the scene parameter, the edit scene at once.
    void selectScene (int scene);

    juce::PopupMenu buildCopyMenu() const;
    void showCopyMenu();

    // The patterns (steps, mute, ties, probabilities, ratchets) of every row of one scene into another.
    static void copyPatterns (Sequencer& sequencer, int source, int target, const juce::CriticalSection* editLock = nullptr);

    std::function<void (bool)> onFullChanged;
    juce::Label sceneLabel, switchLabel;
    juce::TextButton bareButton { "Bare" }, fullButton { "Full" };
    std::array<juce::TextButton, Sequencer::numScenes> sceneButtons;
    juce::ComboBox switchBox;
    std::unique_ptr<ChoiceBoxAttachment> switchAttachment;
    juce::TextButton copyButton { "Copy to" };

private:
    juce::AudioProcessorValueTreeState& state;
    Sequencer& sequencer;
    const juce::CriticalSection* lock;
};
} // namespace tolvar::ui
