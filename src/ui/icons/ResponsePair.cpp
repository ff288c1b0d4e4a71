/*
 * Cross-fades and draws a pair of curves kept as fixed-length arrays of points. The caller fills
 * the targets; settle() then shows them at once, while startMorph() keeps the present picture as
 * the start of a fade that update() advances. After update() returns true, blend() has to run
 * before paint(), which reads just the shown curves and the stereo weight.
 */
#include "ui/icons/ResponsePair.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EqCurve.h"
#include "ui/icons/IconLanes.h"

#include <cmath>

namespace tolvar::ui
{
void ResponsePair::settle() noexcept
{
    leftFrom = leftShown = leftTarget;
    rightFrom = rightShown = rightTarget;
}

void ResponsePair::startMorph() noexcept
{
    // Starting from the shown curves lets a change in mid-fade carry on without a jump.
    leftFrom = leftShown;
    rightFrom = rightShown;
    morph = 0.0f;
}

bool ResponsePair::update (float weight, bool valuesMoved, float dtSeconds, float morphMs) noexcept
{
    const bool weightMoved = std::abs (weight - stereoWeight) > 0.001f;
    stereoWeight = weight;
    if (morph < 1.0f)
    {
        // The step that ends the fade still returns true, so its last frame is blended too.
        morph = lanes::morphStep (morph, dtSeconds, morphMs);
        return true;
    }
    return weightMoved || valuesMoved;
}

void ResponsePair::blend() noexcept
{
    const float e = lanes::eased (morph);
    for (size_t i = 0; i < leftShown.size(); ++i)
    {
        leftShown[i] = leftFrom[i] + (leftTarget[i] - leftFrom[i]) * e;
        rightShown[i] = rightFrom[i] + (rightTarget[i] - rightFrom[i]) * e;
    }
}

void ResponsePair::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float width = dyn::strokeWidth (area.getHeight());
    const auto asIs = [] (float v) noexcept { return v; };
    // Goes first so that the left curve and its fill lie on top.
    if (stereoWeight > 0.0f)
        dyn::stroke (g, eqcurve::path (area, rightShown, asIs), dyn::light (accent).withMultipliedAlpha (stereoWeight), 0.85f * width);
    const auto left = eqcurve::path (area, leftShown, asIs);
    eqcurve::fillUnder (g, area, accent, left);
    dyn::stroke (g, left, accent, width);
}

const ModulationEngine::Slot* requestPair (ModulationEngine& engine, const juce::String& id)
{
    // Looked up first, so an id without a record is not counted as a binding the engine misses.
    return engine.findRecord (id) != nullptr ? engine.bindStereoPair (id) : nullptr;
}
} // namespace tolvar::ui
