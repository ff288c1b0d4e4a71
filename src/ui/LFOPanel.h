#pragma once

#include "ModulationEngine.h"
#include "ModulationSourceView.h"
#include "ui/FrameClock.h"
#include "ui/ModBadges.h"
#include "ui/ModRing.h"
#include "ui/ParameterEdit.h"
#include "ui/Touch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace tolvar::ui
{
// The editor of one LFO: shape, rate or tempo division, depth and phase, and a live picture of its
// recent output.
class LFOPanel : public juce::Component, public touch::LongPressTarget
{
public:
    // The combo box draws the chosen waveform instead of its name.
    class ShapeBox : public juce::ComboBox
    {
    public:
        ShapeBox();
        void paintOverChildren (juce::Graphics&) override;
    };

    // Tells a click by the user apart from a change by automation.
    class SyncButton : public juce::TextButton
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        std::function<void (bool)> onUserToggle;
    };

    class WaveView : public juce::Component
    {
    public:
        WaveView (const LFO& lfo, const std::atomic<float>* shape, const std::atomic<float>* depth, const std::atomic<float>* phase);
        void paint (juce::Graphics&) override;
        void paintAt (juce::Graphics&, double nowSeconds);
        // Whether the picture at this moment differs from the one last painted.
        bool hasMoved (double nowSeconds);

    private:
        // What a paint draws from: the leading phase, the span shown, the settings, the S&H step.
        struct Picture
        {
            double phase = 0.0, span = 0.0;
            int shape = 0, heldHead = 0;
            float depth = 0.0f, offset = 0.0f;
            bool operator== (const Picture& o) const
            {
                return phase == o.phase && span == o.span && shape == o.shape && heldHead == o.heldHead && depth == o.depth && offset == o.offset;
            }
        };
        Picture pictureAt (double nowSeconds);
        float levelAt (double phase, int shape, float offset) const;

        const LFO& lfoState;
        ModulationSourceView shown { lfoState.readers };   // the wave scrolls with the LFO's phase
        const std::atomic<float>* shape;
        const std::atomic<float>* depth;
        const std::atomic<float>* phase;
        float lastPhase = -1.0f;
        double lastPhaseTime = 0.0;
        Picture painted;
        bool everPainted = false;
    };

    struct Knob
    {
        juce::String parameterID;
        juce::Slider slider;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
        std::unique_ptr<NamedEditStep> editStep;
        std::unique_ptr<ModRing> ring;
        std::unique_ptr<ModBadges> badges;
    };

    LFOPanel (juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, int index);
    ~LFOPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void longPressed (const juce::MouseEvent&) override;

    // The parameter whose modulation menu a press on this component opens; empty for none.
    juce::String menuParameterFor (const juce::Component* pressed) const;

    // One display frame: repaints the wave if it moved and follows the sync switch, whoever moved
    // it. Says whether the wave moved on screen.
    bool refresh();

    // The waveform f(x) of shapes 0..4 at a phase in [0, 1).
    static float shapeValue (int shape, float x);

    ModulationEngine& engine;
    const juce::String prefix;
    const juce::String title;
    const std::atomic<float>* syncValue = nullptr;
    juce::RangedAudioParameter* rateParameter = nullptr;
    juce::RangedAudioParameter* divisionParameter = nullptr;
    std::unique_ptr<ShapeBox> shapeBox;
    std::unique_ptr<SyncButton> syncButton;
    std::unique_ptr<ChoiceBoxAttachment> shapeAttachment;
    std::unique_ptr<SwitchAttachment> syncAttachment;
    std::unique_ptr<WaveView> waveView;
    std::array<Knob, 3> knobs;
    juce::Slider divisionSlider;
    std::unique_ptr<FrameClock> frames;
    std::unique_ptr<juce::ParameterAttachment> divisionAttachment;
    bool syncShown = false;

private:
    void styleKnob (juce::Slider& slider);
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LFOPanel)
};
} // namespace tolvar::ui
