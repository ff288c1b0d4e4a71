#pragma once

#include "Sequencer.h"
#include "ui/SharedPoll.h"
#include "ui/Touch.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvar::ui
{
// One sequencer row as 32 cells in one lane: its steps, probabilities or ratchet counts, with the
// playhead. Edits go straight to the edit scene; the grid keeps no copy of the row.
class StepGrid : public juce::Component, public juce::SettableTooltipClient, public touch::LongPressTarget, private PollClient
{
public:
    enum Lane { mainLane = 0, probabilityLane, ratchetLane };

    // The engine's edit lock, when given, is held around every edit of the scenes.
    StepGrid (Sequencer& sequencer, int row, const juce::CriticalSection* editLock = nullptr);
    ~StepGrid() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void longPressed (const juce::MouseEvent&) override;
    void poll() override;

    void setLaneAt (juce::Point<float> p);
    void paintCell (int cell);

    float cellWidth() const { return (float) getWidth() / 32.0f; }
    int cellAt (float x) const;

    Lane lane = mainLane;
    bool painting = false;
    bool paintOn = true;

private:
    SequencerRow shownRow() const;

    // What the last frame showed; the timer repaints only what differs from it.
    struct Look
    {
        SequencerRow row;
        Lane lane = mainLane;
        juce::uint32 accent = 0;
        juce::Rectangle<int> bounds;

        bool samePattern (const Look& other) const;
    };
    Look currentLook() const;
    void repaintPlayhead (const SequencerRow& row);

    Look shownLook;

    Sequencer& sequencer;
    const int row;
    const juce::CriticalSection* lock;
};
} // namespace tolvar::ui
