/*
 * Computes eased hover levels and keeps the fading components repainting. hoverFade() is called
 * while painting; when the hover state flips it stores a new start in the component's properties
 * and registers the component with the shared HoverFades, whose timer runs until the last record
 * expires.
 */
#include "ui/HoverFade.h"

#include "ui/Clock.h"

namespace tolvar::ui
{
namespace
{
constexpr double riseMs = 300.0, fallMs = 800.0, tailMs = 20.0;
}

HoverFades::~HoverFades()
{
    stopTimer();
}

void HoverFades::keepRepainting (juce::Component& component, double endMs)
{
    // One record per component: a second fade extends the end time and cannot shorten it.
    auto found = std::find_if (records.begin(), records.end(),
                               [&] (const Live& r) { return r.component.get() == &component; });
    if (found != records.end())
        found->endMs = std::max (found->endMs, endMs);
    else
        records.push_back ({ &component, endMs });
    if (! isTimerRunning())
        startTimer (periodMs);
}

void HoverFades::timerCallback()
{
    for (auto& r : records)
        if (auto* c = r.component.get())
            c->repaint();

    const auto now = clock::nowMs();
    // Components deleted in the meantime leave a null weak reference and are dropped here.
    records.erase (std::remove_if (records.begin(), records.end(),
                                   [now] (const Live& r) { return r.component.get() == nullptr || r.endMs + tailMs < now; }),
                   records.end());
    if (records.empty())
        stopTimer();
}

float hoverFade (juce::Component& component, const juce::String& key, bool hovered)
{
    auto& props = component.getProperties();
    const juce::Identifier toId (key + "_to"), fromId (key + "_from"), t0Id (key + "_t0");
    const auto now = clock::nowMs();

    float level = 0.0f;
    if (props.contains (toId))
    {
        const bool to = props[toId];
        const auto from = (double) props[fromId];
        const auto t0 = (double) props[t0Id];
        const auto p = juce::jlimit (0.0, 1.0, (now - t0) / (to ? riseMs : fallMs));
        // Quadratic easing: rising from 0.2, halfway through, gives 0.2 + 0.25 * 0.8 = 0.4;
        // falling from 1 gives 0.25 halfway.
        level = (float) (to ? from + p * p * (1.0 - from) : from * (1.0 - p) * (1.0 - p));
        if (to == hovered)
            return level;
    }
    else if (! hovered)
    {
        // A component that was never hovered stores nothing and starts no timer.
        return 0.0f;
    }

    props.set (toId, hovered);
    props.set (fromId, (double) level);
    props.set (t0Id, now);
    juce::SharedResourcePointer<HoverFades> fades;
    fades->keepRepainting (component, now + (hovered ? riseMs : fallMs));
    return level;
}
} // namespace tolvar::ui
