/*
 * Computes new node lists for the curve editor without touching an envelope. A node carries the
 * shape of the segment that starts at it, so an edit that moves or reverses nodes has to carry
 * shapes along with that in mind. Positions run from 0 to 1 in ascending order, and two nodes
 * 0.001 apart stand for a jump.
 */
#include "ui/CurveShapes.h"

#include "ui/CurveGrid.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui::curveShapes
{
namespace
{
Node node (float x, float y, float curve = 0.0f, int type = 0) { return { x, y, curve, type }; }

// The bend amounts and the steepness evalCurve gives them, read backwards.
constexpr float amounts[] = { 0.0f, 0.2f, 0.5f, 0.8f, 0.98f, 1.0f };
// Paired with amounts by index, so both tables need the same length and ascending order.
constexpr float steepness[] = { 0.0f, 1.78f, 6.24f, 34.7f, 120.0f, 150.0f };

float amountOfSteepness (float k)
{
    if (k <= 0.0f)
        return 0.0f;
    if (k > 150.0f)
        return 1.0f;
    for (size_t band = 1; band < std::size (steepness); ++band)
        if (k <= steepness[band])
        {
            // Linear within the band: k = 4.01 lies halfway from 1.78 to 6.24, which gives 0.2 +
            // 0.5 * 0.3 = 0.35.
            const float t = (k - steepness[band - 1]) / (steepness[band] - steepness[band - 1]);
            return amounts[band - 1] + t * (amounts[band] - amounts[band - 1]);
        }
    return 1.0f;
}
} // namespace

float evalAt (const Nodes& nodes, float position)
{
    return SlotEnvelope::evalCurve (nodes.data(), (int) nodes.size(), position);
}

float bendThrough (float y0, float y1, float t)
{
    // The share of the way from y0 to y1 at which the middle should lie; the two levels must
    // differ, as their difference divides. The limits hold the result to about 0.565 either way.
    const float f = juce::jlimit (0.002f, 0.998f, (t - y0) / (y1 - y0));
    const float g = juce::jlimit (0.000001f, 0.999999f, f);
    if (std::abs (g - 0.5f) < 0.0001f)
        return 0.0f;
    // Solves 1 / (1 + e^(k/2)) = g for k. From 0 to 1 through 0.25, k = 2 ln 3 = 2.197 and the
    // amount is about -0.228; through 0.75 it is the same with a plus sign.
    const float k = 2.0f * std::log (1.0f / juce::jmin (g, 1.0f - g) - 1.0f);
    const float a = amountOfSteepness (k);
    return g > 0.5f ? a : -a;
}

std::optional<Nodes> paintedBlock (const Nodes& nodes, float a, float b, float y)
{
    // Too narrow a block hands the list back unchanged; only a result of unfit size gives nothing.
    if (b - a < 0.003f || nodes.size() < 2)
        return nodes;

    Nodes result;
    for (const auto& n : nodes)
        if (n.x < a - 0.0005f)
            result.push_back (n);
    // Pins the old level just before the block, so that the curve to its left doesn't slope
    // towards y. On a straight 0 to 1 line, a block from 0.25 to 0.5 at 0.8 puts nodes at (0.249,
    // 0.249), (0.25, 0.8), (0.499, 0.8) and (0.5, 0.5).
    if (a > 0.0f && (result.empty() || result.back().x < a - 0.0015f))
        result.push_back (node (a - 0.001f, evalAt (nodes, a - 0.001f)));

    const bool reachesEnd = b >= 0.9995f;
    result.push_back (node (a, y));
    result.push_back (node (reachesEnd ? 1.0f : b - 0.001f, y));
    if (! reachesEnd)
    {
        const bool nodeAtEnd = std::any_of (nodes.begin(), nodes.end(), [b] (const Node& n) { return std::abs (n.x - b) <= 0.0005f; });
        // The old level comes from the untouched input list, since result already holds the block.
        if (! nodeAtEnd)
            result.push_back (node (b, evalAt (nodes, b)));
        for (const auto& n : nodes)
            if (n.x >= b - 0.0005f)
                result.push_back (n);
    }

    if (result.size() < 2 || (int) result.size() > SlotEnvelope::maxNodes)
        return std::nullopt;
    return result;
}

Nodes inverted (Nodes nodes)
{
    // Bends are relative to the way from one level to the next, so they stay as they are.
    for (auto& n : nodes)
        n.y = 1.0f - n.y;
    return nodes;
}

Nodes mirrored (const Nodes& nodes)
{
    const int n = (int) nodes.size();
    Nodes result ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        // With nodes at 0, 0.25 and 1 the result has 0, 0.75 and 1, and its first segment takes
        // the shape of the old second one.
        const int j = n - 1 - k;
        auto& out = result[(size_t) k];
        out.x = 1.0f - nodes[(size_t) j].x;
        out.y = nodes[(size_t) j].y;
        if (k < n - 1)
        {
            // Segment j - 1 runs backwards: an S-curve is its own mirror, a bend turns over.
            const auto& segment = nodes[(size_t) (j - 1)];
            out.type = segment.type;
            out.curve = segment.type == 1 ? segment.curve : -segment.curve;
        }
    }
    return result;
}

std::optional<Nodes> segmentEdited (Nodes nodes, int segment, int item)
{
    if (segment < 0 || segment + 1 >= (int) nodes.size())
        return std::nullopt;
    auto& start = nodes[(size_t) segment];
    if (item == straightenItem)
    {
        start.curve = 0.0f;
        start.type = 0;
        return nodes;
    }
    const int type = item == sCurveItem ? 1 : (item == sineItem ? 2 : 0);
    // Choosing the type already set changes nothing, so a bent Curve segment keeps its bend.
    if (start.type == type)
        return std::nullopt;
    start.type = type;
    start.curve = type == 1 ? -0.5f : 0.0f;
    return nodes;
}

Nodes readyMade (int id)
{
    // Ids follow the order of presetNames; any other id gives an empty list, which applyShape
    // ignores.
    switch (id)
    {
        case 1: return { node (0, 0, 0, 2), node (0.5f, 1, 0, 2), node (1, 0) };
        case 2: return { node (0, 0), node (0.5f, 1), node (1, 0) };
        case 3: return { node (0, 0), node (1, 1) };
        case 4: return { node (0, 1), node (1, 0) };
        case 5: return { node (0, 1), node (0.499f, 1), node (0.5f, 0), node (1, 0) };
        case 6: return { node (0, 1), node (0.249f, 1), node (0.25f, 0), node (1, 0) };
        case 7: return { node (0, 1, 0.5f), node (1, 0) };
        case 8: return { node (0, 0, 0.35f), node (0.06f, 1, 0.4f), node (0.3f, 0.6f), node (0.65f, 0.6f, 0.4f), node (1, 0) };
        default: return {};
    }
}

Nodes randomSteps (int gridDivisions, float shuffle, juce::Random& random)
{
    const bool onGrid = gridDivisions >= 2 && gridDivisions <= 16;
    const int steps = onGrid ? gridDivisions : 8;
    // An odd step starts late and the even one before it ends late by the same amount, as in
    // curveGrid::line. With 4 steps and shuffle 1, half is 0.125 and the first step runs to 0.375.
    const float half = (onGrid ? shuffle : 0.0f) * (1.0f / (float) steps) * 0.5f;
    Nodes result;
    for (int i = 0; i < steps; ++i)
    {
        const float level = random.nextFloat();
        const bool odd = (i % 2) != 0;
        const float start = juce::jmin (1.0f, (float) i / (float) steps + (odd ? half : 0.0f));
        const float end = juce::jmin (1.0f, (float) (i + 1) / (float) steps + (odd ? 0.0f : half));
        result.push_back (node (start, level));
        result.push_back (node (i == steps - 1 ? 1.0f : end - 0.001f, level));
    }
    return result;
}

Nodes randomCurve (bool snapToGrid, int gridDivisions, float shuffle, juce::Random& random)
{
    const int inner = random.nextInt (4) + 1;
    Nodes result { node (0, random.nextFloat()) };
    std::vector<float> positions;
    for (int i = 0; i < inner; ++i)
    {
        const float p = random.nextFloat() * 0.8f + 0.1f;
        positions.push_back (snapToGrid ? curveGrid::nearestLine (p, gridDivisions, shuffle) : p);
    }
    // The positions were drawn in random order, but nodes must ascend.
    std::sort (positions.begin(), positions.end());
    for (const float p : positions)
    {
        const float level = random.nextFloat();
        // A position can snap to 0 or 1; the limits keep inner nodes off the two end nodes.
        result.push_back (node (juce::jlimit (0.02f, 0.98f, p), level, random.nextFloat() - 0.5f));
    }
    result.push_back (node (1, random.nextFloat()));
    result.front().curve = random.nextFloat() - 0.5f;
    return result;
}
} // namespace tolvar::ui::curveShapes
