#pragma once

#include "SlotEnvelope.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Whole-curve edits of a slot envelope: each takes a node list and gives the new one.
namespace tolvar::ui::curveShapes
{
using Node = SlotEnvelope::Node;
using Nodes = std::vector<Node>;

float evalAt (const Nodes& nodes, float position);

// The amount that bends a Curve segment from y0 to y1 so that its middle passes level t.
float bendThrough (float y0, float y1, float t);

// One flat pencil block over [a, b) at level y; nothing when the result needs more than 256 nodes.
std::optional<Nodes> paintedBlock (const Nodes& nodes, float a, float b, float y);

Nodes inverted (Nodes nodes);
Nodes mirrored (const Nodes& nodes);

// The segment menu's answer on segment i; nothing when it changes nothing.
enum SegmentItem { curveItem = 1, sCurveItem = 2, straightenItem = 3, sineItem = 4 };
std::optional<Nodes> segmentEdited (Nodes nodes, int segment, int item);

// The eight ready-made curves, ids 1..8 ("Random Steps" is 9).
Nodes readyMade (int id);

// Flat random steps along the grid (8 steps unless it has 2..16 divisions); levels in [0, 1).
Nodes randomSteps (int gridDivisions, float shuffle, juce::Random& random);

// Three to six nodes at random, their inner positions on the grid when it snaps.
Nodes randomCurve (bool snapToGrid, int gridDivisions, float shuffle, juce::Random& random);
} // namespace tolvar::ui::curveShapes
