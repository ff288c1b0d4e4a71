#pragma once

#include "ModulationEngine.h"
#include "ui/CurveEditor.h"
#include "ui/GlyphButton.h"
#include "ui/ParameterEdit.h"
#include "ui/PolaritySwitch.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tolvar::ui
{
// The editor of one slot envelope: title, mode and the mode's settings in two rows above the
// curve editor. Every setting is a parameter of the main tree; the curve is edited through the
// curve editor, the shapes menu and the shuffle drag.
class SlotEnvelopePanel : public juce::Component, private SharedTimer
{
public:
    SlotEnvelopePanel (juce::AudioProcessorValueTreeState& state, ModulationEngine& engine, int slot, int envelope);
    ~SlotEnvelopePanel() override;

    void setAccent (juce::Colour accent);
    void updateModeVisibility();
    bool isFreeRate() const;
    int followLaw() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // The shapes menu and its answer; the generator is seeded afresh for every answer outside tests.
    juce::PopupMenu buildShapesMenu() const;
    void showShapesMenu();
    void shapesChosen (int item, juce::Random& random);
    void openFilterPanel();

    // "1.5 s", "250 ms", "2.5 ms"; without the unit below a second when asked.
    static juce::String compactMs (double ms, bool unit);

    enum { freeRunId = 1000, randomiseItem = 1000 };

    juce::AudioProcessorValueTreeState& state;
    const juce::String prefix;
    const juce::String titleText;
    juce::Label titleLabel;
    juce::ComboBox modeBox, rateBox, gridBox;
    juce::TextButton snapButton { "Snap" };
    juce::Label shuffleLabel;
    GlyphButton pencilButton { "Pencil", GlyphButton::Glyph::pencil };
    juce::ComboBox lawBox;
    std::unique_ptr<PolaritySwitch> polaritySwitch;
    juce::ComboBox scaleBox;
    juce::Slider shuffleSlider, freeRateSlider, attackSlider, releaseSlider, followGainSlider, thresholdSlider, smoothSlider,
        followThresholdSlider, adsrAttackSlider, adsrDecaySlider, adsrSustainSlider, adsrReleaseSlider;
    GlyphButton shapesButton { "Shapes", GlyphButton::Glyph::wave };
    GlyphButton filterButton { "Follower filter", GlyphButton::Glyph::band };

    using ComboAttachment = ChoiceBoxAttachment;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<ComboAttachment> modeAttachment, gridAttachment, scaleAttachment, lawAttachment;
    std::unique_ptr<SwitchAttachment> snapAttachment;
    std::array<std::unique_ptr<SliderAttachment>, 12> sliderAttachments;
    std::array<std::unique_ptr<NamedEditStep>, 12> editSteps;
    std::unique_ptr<juce::ParameterAttachment> rateAttachment, freeRunAttachment;
    int rateIndex = 10;
    bool freeRunOn = false;
    std::unique_ptr<CurveEditor> curveEditor;
    int shownMode = -1;
    int shownLaw = -1;
    bool shownFree = false;

private:
    // The timer reads these eight times a second: looked up once.
    const std::atomic<float>* modeValue = nullptr;
    const std::atomic<float>* rateValue = nullptr;
    const std::atomic<float>* lawValue = nullptr;
    const std::atomic<float>* triggerFilterOn = nullptr;
    const std::atomic<float>* followFilterOn = nullptr;

    std::array<juce::Slider*, 12> sliders();
    float raw (const juce::String& name, float fallback) const;
    void setUpCombo (juce::ComboBox& box, const juce::String& name, std::unique_ptr<ComboAttachment>& attachment);
    void setUpSlider (juce::Slider& slider, const juce::String& name, const juce::String& tooltip);
    void showRate();
    void rateChosen();
    void refreshWidthTexts();
    void shuffleDragStarted();
    void shuffleDragEnded();

    SlotEnvelope& envelope;
    const juce::CriticalSection& editLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotEnvelopePanel)
};
} // namespace tolvar::ui
