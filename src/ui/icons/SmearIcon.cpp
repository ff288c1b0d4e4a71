/*
 * Builds a train of three decaying pulses and runs it through a one-pole smoother, then draws
 * both. The trains are recomputed in each paint from the eased time knob, so advance has nothing
 * to store but the knob itself.
 */
#include "ui/icons/SmearIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconHelpers.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Smear = registerIconClass<SmearIcon> (pid::Smear);

    constexpr float pulseTimes[] = { 0.2f, 1.2f, 2.2f };

    // The smoother's step per 1/60 s; below 10 ms the time counts as 10 ms.
    float smearStep (float timeSeconds) noexcept
    {
        // The constant is the same formula at 10 ms, 1 - exp(-1.667), so the step doesn't jump at
        // the limit. Times above 8 s count as 8 s.
        return timeSeconds < 0.01f ? 0.8111244f : 1.0f - std::exp (-(1.0f / 60.0f) / std::min (timeSeconds, 8.0f));
    }

    juce::Path curveOf (juce::Rectangle<float> area, const SmearIcon::Train& levels)
    {
        return dyn::polylineIn (area, SmearIcon::samples, [&] (int i) {
            // A level of 1 lies at 0.18 of the height and 0 at 0.9.
            return juce::Point<float> (0.05f + 0.9f * (float) i / 180.0f, 0.9f - 0.72f * levels[(size_t) i]);
        });
    }
} // namespace

SmearIcon::SmearIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Smear);
    timeKnob = makeKnob (tree, engine, prefix + "time", 0.5f, true);
}

bool SmearIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    return timeKnob.step (c.value, c.mod, 0.001f);
}

SmearIcon::Train SmearIcon::dryTrain()
{
    Train out {};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float t = 3.0f * (float) i / 180.0f;
        // Taking the largest tail instead of the sum keeps the train from exceeding 1.
        for (float onset : pulseTimes)
            if (t >= onset)
                out[i] = std::max (out[i], std::exp (-(t - onset) / 0.08f));
    }
    return out;
}

SmearIcon::Train SmearIcon::smearedTrain (float timeSeconds)
{
    const auto dry = dryTrain();
    const float k = smearStep (timeSeconds);
    Train out {};
    float s = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        // At 0.5 s the step is about 0.033, so a short pulse hardly lifts the level; long times
        // give low, drawn-out humps.
        s += (dry[i] - s) * k;
        out[i] = s;
    }
    return out;
}

void SmearIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float w = dyn::strokeWidth (area.getHeight());
    dyn::stroke (g, curveOf (area, dryTrain()), dyn::withAlpha (dyn::light (accent), 0.4f), 0.8f * w);
    const auto smeared = curveOf (area, smearedTrain (timeKnob.current()));
    // The fill goes over the faint dry train and under its own outline.
    dyn::fillUnder (g, smeared, area, accent);
    dyn::stroke (g, smeared, accent, w);
}
} // namespace tolvar::ui
