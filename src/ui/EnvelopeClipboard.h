#pragma once

#include "SlotEnvelope.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tolvar::ui::envelopeClipboard
{
using Nodes = std::vector<SlotEnvelope::Node>;

// "TolvarEnvelope:" and the nodes joined by ";", each "x,y,curve" with five decimals and ",type"
// when the type is not 0.
juce::String write (const Nodes& nodes);

// The curve of an envelope text, or nothing when the text is not one. The text comes from outside
// the program: values are clamped to their ranges, and anything not finite, too long or with more
// than 256 nodes is refused before any node is built.
std::optional<Nodes> read (const juce::String& text);

// The system clipboard's curve, for the menu that is about to open.
std::optional<Nodes> readSystemClipboard();
void writeSystemClipboard (const Nodes& nodes);
} // namespace tolvar::ui::envelopeClipboard
