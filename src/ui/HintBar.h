#pragma once

#include "ui/GlyphButton.h"
#include "ui/HintText.h"
#include "ui/ParameterEdit.h"
#include "ui/WindowListener.h"
#include "ui/SharedPoll.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
class TolvarAudioProcessor;
}

namespace tolvar::ui
{
// The bottom bar: undo and redo, the hint line, four snapshot slots and the Bypass switch. The
// snapshots live in the processor; the bar shows and edits them.
class HintBar : public juce::Component, public juce::TooltipClient, private SharedTimer
{
public:
    explicit HintBar (TolvarAudioProcessor& processor);
    ~HintBar() override;

    static constexpr int noTarget = -1, addSlot = -2, deleteBadge = -3;

    // The snapshot-area target at a point in bar coordinates.
    int hit (juce::Point<int> p) const;
    // Applies a snapshot's state (an empty tree only refreshes the fingerprint), keeping bypass.
    void load (const juce::ValueTree& state);
    void refreshHint();
    void rememberTouch (const juce::MouseEvent& event);

    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<int> p) const;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void click (int target);

    void paint (juce::Graphics&) override;
    void resized() override;
    // The 100 ms refresh, public so tests can run it without waiting.
    void timerCallback() override;

    GlyphButton undo { "Undo", GlyphButton::Glyph::undo };
    GlyphButton redo { "Redo", GlyphButton::Glyph::redo };
    juce::TextButton bypass { "Bypass" };
    juce::Rectangle<int> textArea, snapshotArea;
    HintText hintText;
    int hovered = noTarget;

    // The last pointer event in the editor was a touch: hints then follow the touched component.
    bool touchMode = false;

    void parentHierarchyChanged() override;

private:
    // Every pointer event in the editor's window. They say where the pointer is: asking JUCE for
    // the position would ask the X server, ten times a second.
    struct PointerListener : juce::MouseListener
    {
        explicit PointerListener (HintBar& b) : bar (b) {}
        void mouseMove (const juce::MouseEvent& e) override { bar.rememberTouch (e); }
        void mouseDown (const juce::MouseEvent& e) override { bar.rememberTouch (e); }
        void mouseDrag (const juce::MouseEvent& e) override { bar.rememberTouch (e); }
        HintBar& bar;
    };

    juce::String letterOf (int slot) const;
    bool hasPendingCopy() const;
    void saveIntoCurrent();

    PointerListener pointerListener { *this };
    WindowListener pointerEvents { pointerListener };
    TolvarAudioProcessor& processor;
    std::unique_ptr<SwitchAttachment> bypassAttachment;
    juce::Component::SafePointer<juce::Component> touched;
    juce::uint64 shownFingerprint = 0;
};
} // namespace tolvar::ui
