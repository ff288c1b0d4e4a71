/*
 * Scrolls the effect's two gains through a 60-step history and draws it as a filled strip around
 * the centre line. Each frame first checks the block counter for life, then moves the flutter, and
 * adds history columns once the step clock has gathered a sixtieth of a second. Painting only
 * reads the history.
 */
#include "ui/icons/MagneticIcon.h"

#include "ModulationEngine.h"
#include "effects/Magnetic.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // The order sets the indices that advance passes to current: 0, 1 and 2.
    constexpr std::array<const char*, 3> names { "amount", "balance", "rate" };
    constexpr float stepSeconds = 1.0f / 60.0f;

    const bool tolvar_icon_registered_Magnetic = registerIconClass<MagneticIcon> (pid::Magnetic);
} // namespace

MagneticIcon::MagneticIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : SeededIcon (21)
{
    const auto prefix = pid::effectPrefix (slot, pid::Magnetic);
    for (size_t i = 0; i < names.size(); ++i)
        parameters[i] = dyn::Bound::of (tree, engine, prefix + names[i]);
    readouts = dyn::readoutsOf (engine, slot);
    if (readouts != nullptr)
        lastCounter = readouts->get (2);
    const float left = readouts != nullptr ? readouts->get (0) : 1.0f;
    const float right = readouts != nullptr ? readouts->get (1) : 1.0f;
    // A flat strip at the present gains, so the first paint has a full history to show.
    history.fill ({ stripHeight (left, 0.0f), stripHeight (right, 0.0f) });
}

float MagneticIcon::stripHeight (float gain, float offsetDb) noexcept
{
    // Written as a negation so that a gain that is no number also gives 0, like one below 0.01.
    if (! (gain >= 0.01f))
        return 0.0f;
    // A gain of 0.5 without flutter is about -6 dB, so 0.833 of 0.36, or a height of 0.30.
    return std::clamp ((20.0f * std::log10 (std::max (gain, 0.0001f)) + offsetDb) / 36.0f + 1.0f, 0.0f, 1.0f) * 0.36f;
}

float MagneticIcon::current (size_t parameter, float fallback) const noexcept
{
    return parameters[parameter].current (fallback);
}

bool MagneticIcon::advance (float dtSeconds)
{
    // Without readouts the counter never changes, and as staleFrames starts at 100 the strip stays
    // still from the first frame.
    const float counter = readouts != nullptr ? readouts->get (2) : lastCounter;
    if (counter != lastCounter)
    {
        staleFrames = 0;
        lastCounter = counter;
    }
    else
    {
        // Taken before the count goes up, so 15 unchanged frames still move the strip and the 16th
        // stops it.
        const bool stopped = staleFrames >= 15;
        staleFrames = std::min (staleFrames, 999) + 1;
        // A stopped effect freezes the strip, its flutter and its clock.
        if (stopped)
            return false;
    }

    const auto depths = MagneticEffect::depths (std::clamp (0.01f * current (0, 30.0f), 0.0f, 1.0f),
                                                std::clamp (0.01f * current (1, 0.0f), 0.0f, 1.0f));
    // A rate of 15 gives 5 flutter cycles a second.
    flutterPhase += std::clamp (current (2, 15.0f), 6.0f, 30.0f) * dtSeconds / 3.0f;
    if (flutterPhase >= 1.0f)
    {
        // Dropping all whole turns keeps the phase below 1 even after a long frame.
        flutterPhase -= std::floor (flutterPhase);
        const float u = random.nextFloat();
        // Squaring favours small wobbles within 0.25 to 1; u = 0.5 gives 0.44. The size starts at
        // 0, so there is no flutter before the first wrap.
        flutterSize = 0.75f * u * u + 0.25f;
    }
    const float s = std::sin (juce::MathConstants<float>::twoPi * flutterPhase);
    const float offsetDb = flutterSize * s * (s >= 0.0f ? depths.peak : depths.dip);

    stepClock += dtSeconds;
    if (stepClock < stepSeconds)
        return false;
    const float left = readouts != nullptr ? readouts->get (0) : 1.0f;
    const float right = readouts != nullptr ? readouts->get (1) : 1.0f;
    // A 0.04 s frame on an empty clock adds two equal columns and carries about 0.007 s over.
    for (; stepClock >= stepSeconds; stepClock -= stepSeconds)
    {
        std::move (history.begin() + 1, history.end(), history.begin());
        history.back() = { stripHeight (left, offsetDb), stripHeight (right, offsetDb) };
    }
    return true;
}

void MagneticIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto xOf = [&] (size_t k) { return x + (0.05f + 0.9f * static_cast<float> (k) / 59.0f) * w; };
    juce::Path fill, top, bottom;
    for (size_t k = 0; k < history.size(); ++k)
    {
        const juce::Point<float> t (xOf (k), y + (0.5f - history[k].top) * h), b (xOf (k), y + (0.5f + history[k].bottom) * h);
        if (k == 0)
        {
            fill.startNewSubPath (t);
            top.startNewSubPath (t);
            bottom.startNewSubPath (b);
        }
        else
        {
            fill.lineTo (t);
            top.lineTo (t);
            bottom.lineTo (b);
        }
    }
    // Goes back along the lower edge from right to left, so that closing the path encloses the
    // strip without crossing itself.
    for (size_t k = history.size(); k-- > 0;)
        fill.lineTo (xOf (k), y + (0.5f + history[k].bottom) * h);
    fill.closeSubPath();
    g.setColour (dyn::withAlpha (accent, 0.22f));
    g.fillPath (fill);
    g.setColour (accent);
    const juce::PathStrokeType stroke (dyn::strokeWidth (h), juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.strokePath (top, stroke);
    g.strokePath (bottom, stroke);
}
} // namespace tolvar::ui
