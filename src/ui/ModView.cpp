/*
 * Owns the LFO panels and the sequencer panel and switches between them by visibility alone. Both
 * pages live as long as the view and are laid out together, so changing the mode needs no new
 * layout.
 */
#include "ui/ModView.h"

namespace tolvar::ui
{
ModView::ModView (juce::AudioProcessorValueTreeState& tree, juce::AudioProcessorValueTreeState& effectTree, ModulationEngine& engine)
{
    for (int i = 0; i < ModulationEngine::numLfos; ++i)
    {
        lfoPanels.push_back (std::make_unique<LFOPanel> (tree, engine, i));
        addAndMakeVisible (*lfoPanels.back());
    }
    sequencerPanel = std::make_unique<SequencerPanel> (tree, effectTree, engine);
    addAndMakeVisible (*sequencerPanel);
}

ModView::~ModView()
{
    // The panels go in the reverse of the order they were made.
    sequencerPanel.reset();
    while (! lfoPanels.empty())
        lfoPanels.pop_back();
}

void ModView::setMode (int newMode)
{
    mode = newMode;
    for (auto& panel : lfoPanels)
        panel->setVisible (mode == 0);
    if (sequencerPanel != nullptr)
        sequencerPanel->setVisible (mode == 1);
}

void ModView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0a0b0e));
}

void ModView::resized()
{
    const int W = getWidth(), H = getHeight();
    // Three gaps of 2 make the 6: a width of 806 gives columns of 200 at x = 0, 202, 404 and 606.
    // A view smaller than its gaps gives negative sizes, which jmax below turns into 0.
    const int e = (W - 6) / 4, f = (H - 2) / 2;
    for (size_t i = 0; i < lfoPanels.size(); ++i)
        lfoPanels[i]->setBounds ((int) (i % 4) * (e + 2), (int) (i / 4) * (f + 2), juce::jmax (e, 0), juce::jmax (f, 0));
    if (sequencerPanel != nullptr)
        sequencerPanel->setBounds (0, 0, W, H);
}
} // namespace tolvar::ui
