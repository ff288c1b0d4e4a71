/*
 * Shows one slider per crossover frequency, each tied to its parameter by an attachment. The
 * constructor builds the rows and sets the size, which triggers the layout in resized. The panel
 * also listens to the mouse on its sliders, so a popup click on one of them reaches mouseDown
 * here, which finds the row and opens the modulation menu for that row's parameter id.
 */
#include "ui/CrossoverPanel.h"

#include "ParameterIds.h"
#include "ui/MenuShow.h"
#include "ui/ModulationMenu.h"
#include "ui/PopupClick.h"

namespace tolvar::ui
{
CrossoverPanel::CrossoverPanel (juce::AudioProcessorValueTreeState& state, ModulationEngine& modulation, int firstSlot,
                                int branches)
    : engine (modulation)
{
    // Two branches need one crossover and three need two; the count stops at two.
    const auto count = branches < 3 ? 1 : 2;
    for (int k = 0; k < count; ++k)
    {
        // Rows live on the heap, so their sliders keep their addresses while the vector grows;
        // listeners and attachments depend on that.
        auto& row = *rows.emplace_back (std::make_unique<Row>());
        row.id = pid::splitCrossoverID (firstSlot, k);
        row.label.setText (branches < 3 ? "Crossover" : k == 0 ? "Low / mid" : "Mid / high", juce::dontSendNotification);
        row.label.setColour (juce::Label::textColourId, juce::Colour (0xffe0e2ea));
        row.slider.setSliderStyle (juce::Slider::LinearHorizontal);
        row.slider.setTextBoxStyle (juce::Slider::TextBoxRight, true, 70, 20);
        row.slider.setTextValueSuffix (" Hz");
        row.slider.setTooltip ("Crossover: frequency separating adjacent branches");
        row.slider.addMouseListener (this, false);
        row.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, row.id, row.slider);
        row.editStep = std::make_unique<NamedEditStep> (row.slider, state, row.id);
        addAndMakeVisible (row.label);
        addAndMakeVisible (row.slider);
    }
    // Comes last because it calls resized, which needs the rows. Two rows give a height of 76,
    // leaving 60 after the 8 pixel margins.
    setSize (320, 30 * count + 16);
}

CrossoverPanel::~CrossoverPanel()
{
    for (auto& row : rows)
        row->slider.removeMouseListener (this);
}

void CrossoverPanel::resized()
{
    auto area = getLocalBounds().reduced (8);
    // Keeps the size from going negative when the panel is smaller than its margins.
    area.setSize (std::max (area.getWidth(), 0), std::max (area.getHeight(), 0));
    for (auto& row : rows)
    {
        auto strip = area.removeFromTop (std::min (30, area.getHeight()));
        row->label.setBounds (strip.removeFromLeft (std::min (80, strip.getWidth())));
        row->slider.setBounds (strip);
    }
}

void CrossoverPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! isPopupClick (e.mods))
        return;
    // A click on the panel itself matches no row, so no menu opens.
    for (auto& row : rows)
        if (e.eventComponent == &row->slider)
        {
            juce::PopupMenu menu;
            addModulationItems (menu, engine, row->id, false);
            // The answer holds the engine and the id, so it still applies after the panel closed.
            auto& modulation = engine;
            showContextMenu (menu, row->slider, [&modulation, id = row->id] (int result) { handleModulationItem (result, modulation, id); });
            return;
        }
}

void CrossoverPanel::longPressed (const juce::MouseEvent& e)
{
    mouseDown (e);
}
} // namespace tolvar::ui
