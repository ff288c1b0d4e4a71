#pragma once

#include "ui/Meter.h"
#include "ui/ParameterEdit.h"
#include "ui/SharedPoll.h"
#include "ui/ValueTag.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::ui
{
// The master strip: input and output gains with meters, drive, compressor, clean bass, mix,
// recycle and magnitude, a compressor readout, a loudness-match readout, Lock and Match. One row at
// 920 units and wider; narrower it folds into two rows.
class MasterPanel : public juce::Component, public PollClient
{
public:
    struct Knob
    {
        juce::Slider slider;
        juce::Label label;
    };

    struct LockButton : juce::Button
    {
        LockButton() : juce::Button ("Lock") {}
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    struct MatchButton : juce::Button
    {
        MatchButton() : juce::Button ("Match") {}
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    explicit MasterPanel (TolvarAudioProcessor& processor);
    ~MasterPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void poll() override;
    void paintReadout (juce::Graphics&, juce::Rectangle<int> area, float dB);

    // Sets Output so the output is as loud as the input, as one undo step.
    void match();

    // The readout text of a value: one decimal, never "-0.0".
    static juce::String readoutText (float dB);

    static constexpr int foldWidth = 920;

    Knob input, drive, tone, compress, below, mix, magnitude, output, recycle;
    juce::ToggleButton driveOn, compressOn, cleanBassOn;
    juce::ComboBox driveMode, compressorMode;
    juce::TextButton drivePosition, solo { "Solo" };
    Meter inputLeft, inputRight, outputLeft, outputRight;
    LockButton lock;
    MatchButton matchButton;
    ValueTag valueTag;
    juce::Rectangle<int> compressorReadout, matchReadout;
    std::vector<juce::Rectangle<int>> dividers;
    float shownCompressor = 0.0f, shownDifference = 0.0f;
    float paintedCompressor = 1.0e9f, paintedDifference = 1.0e9f;   // as last drawn
    bool hovered = false;

private:
    void setupKnob (Knob& knob, const juce::String& text, const juce::String& id, const juce::String& tooltip);
    void setupPower (juce::ToggleButton& button, const juce::String& text, const juce::String& id, const juce::String& tooltip);
    void setupMode (juce::ComboBox& box, const juce::String& id, const juce::String& tooltip);

    TolvarAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<SwitchAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<NamedEditStep>> editSteps;   // after the attachments, so they go first
    std::vector<std::unique_ptr<ChoiceBoxAttachment>> boxAttachments;
    std::unique_ptr<juce::ParameterAttachment> positionAttachment;
};
} // namespace tolvar::ui
