/*
 * Scatters short-lived dots in a diamond to show how a signal's mid and side parts relate.
 * advance() checks the readouts for news, smooths them in takeStatistics(), ages the dots and then
 * spawns new ones, so new dots follow the latest statistics. Dots are kept oldest first in a fixed
 * array, of which the first dotCount are live; both removal and spawning keep that order.
 */
#include "ui/icons/StereoIcon.h"

#include "ModulationEngine.h"
#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // A unit draw kept away from 0, so its logarithm stays finite.
    float positiveDraw (juce::Random& generator) noexcept
    {
        float u = generator.nextFloat();
        while (u <= 1.0e-7f)
            u = generator.nextFloat();
        return u;
    }

    // Two independent standard normal values (Box-Muller, cosine form).
    std::array<float, 2> normalPair (juce::Random& generator) noexcept
    {
        // The four draws stand in separate statements to fix their order, so a given seed repeats
        // the same dots.
        const float a = positiveDraw (generator);
        const float b = generator.nextFloat();
        const float c = positiveDraw (generator);
        const float d = generator.nextFloat();
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        return { std::sqrt (-2.0f * std::log (a)) * std::cos (twoPi * b), std::sqrt (-2.0f * std::log (c)) * std::cos (twoPi * d) };
    }

    const bool tolvar_icon_registered_Utility = registerIconClass<StereoIcon> (pid::Utility);
} // namespace

StereoIcon::StereoIcon (int slot, juce::AudioProcessorValueTreeState&, ModulationEngine& engine)
{
    readouts = dyn::readoutsOf (engine, slot);
    // Read once now, so that an old counter value is not taken for a change on the first advance.
    if (readouts != nullptr)
        lastCounter = readouts->get (3);
}

void StereoIcon::reseed (long long seed)
{
    random.setSeed (static_cast<juce::int64> (seed));
    // Extra dots have a generator of their own, so drawing them does not disturb the sequence of
    // the others.
    extraRandom.setSeed (static_cast<juce::int64> (seed) + 1);
}

void StereoIcon::takeStatistics (float dtSeconds) noexcept
{
    // The first reading, or a time of 0, is taken over whole; otherwise c follows the elapsed
    // time, whatever the frame rate.
    const float c = ! primed || modMs <= 0.0f ? 1.0f : 1.0f - std::exp (-1000.0f * dtSeconds / modMs);
    crossPower += (readouts->get (2) - crossPower) * c;
    midPower += (readouts->get (0) - midPower) * c;
    sidePower += (readouts->get (1) - sidePower) * c;
    primed = true;

    const float m = std::sqrt (std::max (midPower, 0.0f)), s = std::sqrt (std::max (sidePower, 0.0f));
    // With almost nothing in mid or side the quotient has no meaning, so the correlation counts as
    // 0.
    correlation = m > 1.0e-9f && s > 1.0e-9f ? std::clamp (crossPower / (m * s), -1.0f, 1.0f) : 0.0f;
    // Dividing by the larger amplitude makes its share 1: powers of 1 and 0.25 give shares of 1
    // and 0.5.
    const float n = std::max ({ m, s, 1.0e-9f });
    sideShare = s / n;
    midShare = m / n;
    // Maps -54 .. 0 dB onto 0 .. 1; a total power of 0.01 is -20 dB and gives about 0.63.
    loudness = std::clamp ((10.0f * std::log10 (std::max (midPower + sidePower, 1.0e-12f)) + 54.0f) / 54.0f, 0.0f, 1.0f);
}

void StereoIcon::spawn (juce::Random& generator, bool extra) noexcept
{
    const auto g = normalPair (generator);
    // Mixing two independent values with weights correlation and k keeps the variance at 1 and
    // gives the pair that correlation.
    const float k = std::sqrt (std::max (0.0f, 1.0f - correlation * correlation));
    const float size = 0.45f * (0.4f + 0.6f * loudness);
    float x = -sideShare * size * (correlation * g[0] + k * g[1]);
    float y = midShare * size * g[0];
    // Inside the diamond.
    if (const float reach = std::abs (x) + std::abs (y); reach > 0.94f)
    {
        x *= 0.94f / reach;
        y *= 0.94f / reach;
    }
    if (dotCount == maxDots)
    {
        // When full, the oldest dot at the front gives way to the new one.
        std::move (dots.begin() + 1, dots.end(), dots.begin());
        --dotCount;
    }
    dots[static_cast<size_t> (dotCount++)] = { x, y, 0.0f, extra };
}

bool StereoIcon::advance (float dtSeconds)
{
    bool fresh = false;
    if (readouts != nullptr)
    {
        const float counter = readouts->get (3);
        if (counter == lastCounter)
        {
            // An unchanged counter still counts as fresh for up to 15 frames in a row, which
            // bridges readouts that update more slowly than the screen.
            fresh = staleFrames <= 14;
            staleFrames = std::min (staleFrames, 999) + 1;
        }
        else
        {
            staleFrames = 0;
            fresh = true;
        }
        lastCounter = counter;
    }
    if (fresh)
        takeStatistics (dtSeconds);

    const bool hadDots = dotCount > 0;
    int kept = 0;
    for (int i = 0; i < dotCount; ++i)
    {
        auto dot = dots[static_cast<size_t> (i)];
        dot.age += dtSeconds;
        // Survivors move down in place; kept never passes i, so no unread dot is overwritten.
        if (dot.age < dotLife)
            dots[static_cast<size_t> (kept++)] = dot;
    }
    dotCount = kept;

    if (fresh && loudness > 0.0f)
    {
        // The remainder carries over to the next frame. A frame of 1/60 s adds 4, and each whole
        // unit spawns three dots, two of them extra.
        spawnClock += 240.0f * dtSeconds;
        for (; spawnClock >= 1.0f; spawnClock -= 1.0f)
        {
            spawn (random, false);
            spawn (extraRandom, true);
            spawn (extraRandom, true);
        }
    }
    else
    {
        spawnClock = 0.0f;
    }
    // hadDots asks for one more repaint when the last dot has just expired, to clear it from the
    // picture.
    return hadDots || dotCount > 0;
}

void StereoIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float h = area.getHeight();
    const auto c = area.getCentre();
    // The width limit matters in narrow areas: at 100 by 100, r is 42 and halfWidth 47 instead of
    // 63.
    const float r = 0.42f * h, halfWidth = std::min (1.5f * r, 0.47f * area.getWidth());
    const float width = dyn::strokeWidth (h);

    juce::Path diamond;
    diamond.startNewSubPath (c.x, c.y - r);
    diamond.lineTo (c.x + halfWidth, c.y);
    diamond.lineTo (c.x, c.y + r);
    diamond.lineTo (c.x - halfWidth, c.y);
    diamond.closeSubPath();
    dyn::stroke (g, diamond, dyn::withAlpha (accent, 0.7f), 0.7f * width);

    const float radius = std::max (0.55f, 0.42f * width);
    const bool everyDot = h > 80.0f;
    for (const auto& dot : *this)
    {
        const float fade = 1.0f - dot.age / dotLife;
        // Extra dots appear only in icons taller than 80, though they age and take up room in the
        // array at any size.
        if ((dot.extra && ! everyDot) || fade <= 0.0f)
            continue;
        g.setColour (dyn::withAlpha (accent, std::min (fade + 0.25f, 1.0f)));
        const float size = (0.75f + 0.25f * fade) * radius;
        g.fillEllipse (c.x + dot.x * halfWidth - size, c.y - dot.y * r - size, 2.0f * size, 2.0f * size);
    }
}
} // namespace tolvar::ui
