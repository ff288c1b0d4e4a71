/*
 * Draws and runs a list column that is both the ListBox and its own model. Painting and mouse
 * handling query the callbacks at the moment of use, so the list has to be updated or repainted
 * after the data behind them changes. Where isStarred is set, rows carry a StarToggle whose click
 * goes straight to onStar with the toggle's row, without selecting that row.
 */
#include "ui/Fonts.h"
#include "ui/PresetBrowser.h"

namespace tolvar::ui
{
namespace
{
    const juce::Colour starColour { 0xfff2b46b };

    juce::Path star (juce::Point<float> centre, float outer, float inner)
    {
        // addStar takes the inner radius before the outer, the reverse of this helper's order.
        juce::Path path;
        path.addStar (centre, 5, inner, outer, 0.0f);
        return path;
    }
} // namespace

PresetBrowser::Column::Column()
{
    setModel (this);
    setRowHeight (26);
    getViewport()->setSingleStepSizes (20, 26);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff21232c));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff2a2c36));
    setOutlineThickness (1);
    setMultipleSelectionEnabled (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
}

int PresetBrowser::Column::getNumRows() { return numRows ? numRows() : 0; }

void PresetBrowser::Column::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0xff23354c));
    // isCurrent outranks selection for the text colour: a row that is both shows blue text on the
    // selected background.
    auto colour = juce::Colour (rowIsSelected ? 0xffe0e2ea : 0xff7e8290);
    if (isCurrent && isCurrent (row))
        colour = juce::Colour (0xff5aa9ff);

    int x = 12;
    if (hasStar && hasStar (row))
    {
        g.setColour (starColour);
        g.fillPath (star ({ 17.0f, (float) height * 0.5f }, 5.5f, 2.475f));
        x = 30;
    }
    g.setColour (colour);
    g.setFont (baseFont (14.0f, false));
    // The gap of 30 matches the StarToggle strip. At width 200 a row with both stars leaves 200 -
    // 30 - 30 = 140 for text, one with neither 200 - 12 - 6 = 182; jmax keeps a narrow column from
    // going negative.
    const auto right = isStarred ? 30 : 6;
    g.drawText (rowText ? rowText (row) : juce::String(), juce::Rectangle<int> (x, 0, juce::jmax (0, width - x - right), height),
                juce::Justification::centredLeft, true);
}

juce::Component* PresetBrowser::Column::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // The list hands over ownership of existing, so it must be either returned or deleted here.
    // The list can also ask for rows past the end, which get no toggle.
    if (! isStarred || ! juce::isPositiveAndBelow (row, getNumRows()))
    {
        delete existing;
        return nullptr;
    }
    if (auto* toggle = dynamic_cast<StarToggle*> (existing))
    {
        toggle->row = row;
        toggle->repaint();
        return toggle;
    }
    delete existing;
    return new StarToggle (*this, row);
}

void PresetBrowser::Column::selectedRowsChanged (int row)
{
    // A cleared selection arrives as row -1 and is not reported.
    if (row < 0 || (suppress != nullptr && *suppress))
        return;
    if (onSelect)
        onSelect (row);
}

void PresetBrowser::Column::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (row >= 0 && onDoubleClick)
        onDoubleClick (row);
}

// Runs after the row components are painted, so they cannot cover the outline.
void PresetBrowser::Column::paintOverChildren (juce::Graphics& g)
{
    const auto thickness = getOutlineThickness();
    if (thickness > 0)
    {
        g.setColour (findColour (juce::ListBox::outlineColourId));
        g.drawRect (getLocalBounds(), thickness);
    }
    if (getNumRows() == 0 && emptyText.isNotEmpty())
    {
        g.setColour (juce::Colour (0xff7e8290));
        g.setFont (baseFont (13.0f, false));
        g.drawFittedText (emptyText, juce::Rectangle<int> (24, 24, juce::jmax (0, getWidth() - 48), juce::jmax (0, getHeight() - 48)),
                          juce::Justification::centred, 3);
    }
}

//==============================================================================
bool PresetBrowser::Column::StarToggle::hitTest (int x, int) { return x >= getWidth() - 30; }

void PresetBrowser::Column::StarToggle::mouseDown (const juce::MouseEvent&)
{
    if (owner.onStar)
        owner.onStar (row);
}

void PresetBrowser::Column::StarToggle::paint (juce::Graphics& g)
{
    const bool starred = owner.isStarred && owner.isStarred (row);
    // At width 200 the strip is 30 wide and the star's centre lies at 185, the middle of the area
    // hitTest accepts.
    const auto a = (float) juce::jmin (30, getWidth());
    const auto shape = star ({ (float) getWidth() - a * 0.5f, (float) getHeight() * 0.5f }, 6.5f, 2.925f);
    if (starred)
    {
        g.setColour (starColour);
        g.fillPath (shape);
        return;
    }
    g.setColour (juce::Colour (isMouseOver() ? 0xe67e8290 : 0x597e8290));
    g.strokePath (shape, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
} // namespace tolvar::ui
