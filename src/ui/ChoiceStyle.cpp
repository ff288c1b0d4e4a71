/*
 * Sets one property and three text-button colours; the on text goes 72% of the way to near-black,
 * to contrast with the accent.
 */
#include "ui/ChoiceStyle.h"

namespace tolvar::ui
{
void makeChoice (juce::Button& button, juce::Colour accent)
{
    button.getProperties().set ("choice", true);
    button.setColour (juce::TextButton::buttonOnColourId, accent);
    button.setColour (juce::TextButton::textColourOffId, accent);
    button.setColour (juce::TextButton::textColourOnId, accent.interpolatedWith (juce::Colour (0xff0a0b0e), 0.72f));
}
} // namespace tolvar::ui
