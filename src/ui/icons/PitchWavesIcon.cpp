/*
 * Animates a dry sine and one sine per voice from a shared phase. advance steps the input detector
 * and the derived class's knobs, then moves the phase while the input is live. paint reads the
 * phase and loudness it left and asks the derived class for the voices and the dry level.
 */
#include "ui/icons/PitchWavesIcon.h"

#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
bool PitchWavesIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    // Taken before the step, so the frame on which the input stops is still repainted at its final
    // loudness.
    const bool wasLive = hits.live;
    hits.step (dtSeconds);
    const bool changed = stepKnobs (c.value, c.mod);
    // The waves draw the loudness, which falls to 0 as the input stops.
    if (! hits.live)
        return changed || wasLive;
    // Louder input travels faster: 1 radian per second at loudness 0, 3 at loudness 1.
    phase += (hits.loudness + 0.5f) * 2.0f * dtSeconds;
    return true;
}

void PitchWavesIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float s = dyn::strokeWidth (h);
    constexpr float dryFrequency = 15.707964f;   // 2.5 cycles across the icon

    const auto wave = [&] (float amplitude, float frequency, juce::Colour colour, float width) {
        juce::Path path;
        path.startNewSubPath (x + 0.05f * w, y + (0.5f - amplitude * std::sin (phase)) * h);
        for (int i = 1; i <= 96; ++i)
        {
            const float u = (float) i / 96.0f;
            path.lineTo (x + (0.05f + 0.9f * u) * w, y + (0.5f - amplitude * std::sin (frequency * u + phase)) * h);
        }
        dyn::stroke (g, path, colour, width);
    };
    wave (0.3f * dryLevel(), dryFrequency, dyn::withAlpha (accent, 0.3f), 0.6f * s);

    const auto all = voices();
    const auto pale = dyn::light (accent);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& voice = all[i];
        if (voice.level <= 0.01f)
            continue;
        // At loudness 0 a voice keeps 60 % of its height, so the icon still shows the interval at
        // rest.
        const float amplitude = 0.36f * std::min (voice.level, 1.0f) * (0.4f * hits.loudness + 0.6f);
        // Twelve semitones up doubles the dry 2.5 cycles to 5.
        const float frequency = dryFrequency * std::exp2 (voice.semitones / 12.0f);
        if (i == 0)
            wave (amplitude, frequency, accent, s);
        else
            wave (amplitude, frequency, pale, 0.85f * s);
    }
}
} // namespace tolvar::ui
