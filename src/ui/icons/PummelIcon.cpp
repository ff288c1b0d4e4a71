/*
 * Pushes one cycle of a sine through a model of the effect and draws it before and after. advance
 * eases the knobs and turns the live input into a driving level in dB. paint hands that level and
 * the drawn knob values to curves, which returns the gains for both traces, and then shapes 65
 * points with them.
 */
#include "ui/icons/PummelIcon.h"


#include <cmath>

namespace tolvar::ui
{
namespace
{
    // The output level that clip approaches; yOf scales by it, so this level lands on the two
    // guides.
    constexpr float ceiling = 0.34f;

    float gainOf (float db) noexcept { return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f); }

    const bool tolvar_icon_registered_Pummel = registerIconClass<PummelIcon> (pid::Pummel);
} // namespace

PummelIcon::PummelIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : live { dyn::levelsOf (engine, slot) }
{
    const auto prefix = pid::effectPrefix (slot, pid::Pummel);
    crushKnob.bind (tree, engine, prefix + "crush");
    crunchKnob.bind (tree, engine, prefix + "crunch");
    darknessKnob.bind (tree, engine, prefix + "darkness");
}

bool PummelIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool moved = crushKnob.step (c.value, c.mod, 0.001f);
    moved = crunchKnob.step (c.value, c.mod, 0.001f) || moved;
    moved = darknessKnob.step (c.value, c.mod, 0.001f) || moved;
    moved = live.step (c.mod, dtSeconds) || moved;

    // dotAlpha fades between the live level plus 3 dB and the resting -12 dB: an input of -6 dB
    // gives -3 at alpha 1 and -7.5 at alpha 0.5.
    const float target = (live.dotIn + 3.0f) * live.dotAlpha - 12.0f * (1.0f - live.dotAlpha);
    // Within 0.05 dB the level holds still, so a steady input stops asking for repaints.
    if (std::abs (target - levelDb) > 0.05f)
    {
        // A louder input shows at once; a quieter one eases down.
        levelDb = target > levelDb ? target : levelDb + (target - levelDb) * (1.0f - std::exp (-1000.0f * dtSeconds / 150.0f));
        return true;
    }
    return moved;
}

float PummelIcon::clip (float u) noexcept
{
    // A smooth limiter: small values pass almost unchanged, an input of 0.34 comes out near 0.312,
    // and large ones approach 0.34 with their sign kept.
    return u / std::pow (1.0f + std::pow (std::abs (u / ceiling), 8.0f), 0.125f);
}

PummelIcon::Curves PummelIcon::curves (float levelDb, float crush, float crunch, float darkness) noexcept
{
    const float c = std::clamp (crush, 0.0f, 1.0f) * 10.0f;
    // The drive in dB from crush: 5.48 at 0 and 37.7 at full, on top of the input level.
    const float h = -0.0672f * c * c + 3.894f * c + 5.48f + levelDb;
    // The compressor: threshold -19.8 dB, ratio 13, knee 17.7 dB.
    const float over = h + 19.8f;
    float squashed = h;
    // Above the knee 13 dB in give 1 dB out: h = 25.7 comes out at -16.3. The quadratic branch
    // meets both straight lines at the knee's ends, so the curve has no step.
    if (2.0f * over > 17.7f)
        squashed = over / 13.0f - 19.8f;
    else if (2.0f * over >= -17.7f)
        squashed = h - (12.0f / 13.0f) * (over + 8.85f) * (over + 8.85f) / 35.4f;
    // Crunch adds up to 31 dB after the compressor, which drives the wave into clip.
    const float g = gainOf (squashed) * std::pow (10.0f, std::clamp (crunch, 0.0f, 1.0f) * 31.0f / 20.0f);
    const float o = darkness < 0.0f ? 0.0f : std::pow (std::min (darkness, 1.0f), 1.5f);
    // The last gain scales the plain sine to the clipped wave's peak, so darkness changes the
    // shape and leaves the peak where it was.
    return { gainOf (h), g, o, o * clip (g) };
}

void PummelIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float width = dyn::strokeWidth (h);
    const juce::PathStrokeType thin (0.6f * width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (dyn::withAlpha (accent, 0.35f));
    for (float level : { 0.14f, 0.86f })
    {
        juce::Path guide;
        guide.startNewSubPath (x + 0.05f * w, y + level * h);
        guide.lineTo (x + 0.95f * w, y + level * h);
        g.strokePath (guide, thin);
    }

    const auto k = curves (levelDb, crushKnob.current(), crunchKnob.current(), darknessKnob.current());
    juce::Path pre, out;
    for (int i = 0; i <= 64; ++i)
    {
        const float s = std::sin (juce::MathConstants<float>::twoPi * static_cast<float> (i) / 64.0f);
        const float px = x + (0.05f + 0.9f * static_cast<float> (i) / 64.0f) * w;
        const auto yOf = [&] (float v) { return y + (0.5f - 0.36f * std::clamp (v / ceiling, -1.3f, 1.3f)) * h; };
        // The faint trace levels off at 0.425, or 1.25 times the ceiling, so a hot input visibly
        // passes the guides.
        const float a = 0.425f * std::tanh (k.preGain * s / 0.425f);
        const float b = clip (k.gain * s) * (1.0f - k.darkness) + s * k.darkPeak;
        if (i == 0)
        {
            pre.startNewSubPath (px, yOf (a));
            out.startNewSubPath (px, yOf (b));
        }
        else
        {
            pre.lineTo (px, yOf (a));
            out.lineTo (px, yOf (b));
        }
    }
    g.setColour (dyn::withAlpha (accent, 0.22f));
    g.strokePath (pre, thin);
    dyn::stroke (g, out, accent, width);
}
} // namespace tolvar::ui
