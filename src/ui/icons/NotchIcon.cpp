/*
 * Computes a notch response for the left and right channel and draws the two as one curve or a
 * split pair. Frequencies are held and eased in octaves: a base that follows the knob, plus one
 * offset per channel from the engine's stereo pair. advance() eases these with width and depth,
 * and calls update() to recompute both curves when something moved. paint() just maps the stored
 * points to the area.
 */
#include "ui/icons/NotchIcon.h"

#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/IconBindings.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    // The limits keep the logarithm finite for a zero or negative frequency.
    float logHz (float hz) noexcept { return std::log2 (std::clamp (hz, 20.0f, 20000.0f)); }

    void pathThrough (juce::Path& path, const NotchIcon::Curve& curve, juce::Rectangle<float> area)
    {
        for (size_t i = 0; i < curve.size(); ++i)
        {
            const juce::Point<float> p (area.getX() + curve[i].x * area.getWidth(), area.getY() + curve[i].y * area.getHeight());
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
    }

    const bool tolvar_icon_registered_Notch = registerIconClass<NotchIcon> (pid::Notch);
} // namespace

NotchIcon::NotchIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Notch);
    freqValue = dyn::rawOf (tree, prefix + "freq");
    widthKnob = makeKnob (tree, engine, prefix + "width", 1.0f);
    depthKnob = makeKnob (tree, engine, prefix + "depth", 1.0f);
    // The effect runs each channel at its own frequency; the icon asks for the same pair.
    if (auto* record = engine.bindStereoPair (prefix + "freq"))
    {
        leftFreq = &record->left;
        rightFreq = &record->right;
    }
    logFreq = logHz (dyn::load (freqValue, 1000.0f));
    const auto offsets = pairTargets (logFreq);
    leftOffset = offsets[0];
    rightOffset = offsets[1];
    // The constructor sets the offsets and the split directly and then calls update(), because
    // paint() needs filled curves even before the first advance().
    split = std::abs (leftOffset - rightOffset) > 0.02f ? 1.0f : 0.0f;
    update();
}

std::array<float, 2> NotchIcon::pairTargets (float logTarget) const noexcept
{
    if (leftFreq == nullptr)
        return { 0.0f, 0.0f };
    const float hz = std::exp2 (logTarget);
    // Offsets are in octaves from the base: a channel at 2000 Hz over a base of 1000 Hz gives +1.
    // The fallback hz makes a missing value an offset of 0.
    return { logHz (dyn::load (leftFreq, hz)) - logTarget, logHz (dyn::load (rightFreq, hz)) - logTarget };
}

void NotchIcon::update() noexcept
{
    computeCurve (leftCurve, std::exp2 (logFreq + leftOffset));
    computeCurve (rightCurve, std::exp2 (logFreq + rightOffset));
}

void NotchIcon::computeCurve (Curve& out, float freqHz) const noexcept
{
    const double width = std::clamp (static_cast<double> (widthKnob.current()), 0.05, 4.0);
    const double depth = std::clamp (static_cast<double> (depthKnob.current()), 0.0, 1.0);
    // Never drawn narrower than about 0.3 octave, so a sharp notch still shows.
    const double drawn = std::sqrt (width * width + 0.09);
    const double q = 1.554 * std::sqrt (std::exp2 (drawn)) / (std::exp2 (drawn) - 1.0);
    const double centre = std::max (static_cast<double> (freqHz), 1.0);
    const auto yOf = [&] (double hz) {
        // At the centre s * s + 1 vanishes, so the response is 1 - depth. Full depth gives zero
        // there, which is why the logarithm has a floor.
        const std::complex<double> s (0.0, hz / centre);
        const auto h = 1.0 - depth * (s / q) / (s * s + s / q + 1.0);
        // 0 dB sits at 0.3 and -24 dB at 0.95; half depth, about -6 dB, bottoms out near 0.46.
        return static_cast<float> (std::clamp (0.3 - (0.65 / 24.0) * 10.0 * std::log10 (std::max (std::norm (h), 1e-12)), 0.05, 0.95));
    };

    const float xNotch = freqHz < 20.0f ? 0.05f : 0.05f + 0.9f * std::log (std::min (freqHz, 20000.0f) / 20.0f) / std::log (1000.0f);
    bool inserted = ! (xNotch > 0.05f && xNotch < 0.95f);   // a notch at an end is not inserted
    size_t written = 0;
    for (int j = 0; j <= 96; ++j)
    {
        const float x = 0.05f + 0.9f * static_cast<float> (j) / 96.0f;
        // Placed before the first grid point to its right, which keeps x ascending for the path.
        if (! inserted && xNotch < x)
        {
            out[written++] = { xNotch, yOf (centre) };
            inserted = true;
        }
        // The inverse of the mapping used for xNotch, so grid and notch share one axis.
        out[written++] = { x, yOf (20.0 * std::pow (1000.0, (static_cast<double> (x) - 0.05) / 0.9)) };
    }
    // The 97 grid points leave one slot free when no notch was inserted. Repeating the last point
    // fills it, so the path does not run to an old or zero point.
    if (written < out.size())
        out[written] = out[written - 1];
}

bool NotchIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const float target = logHz (dyn::load (freqValue, 1000.0f));
    bool moved = dyn::approach (logFreq, target, c.value, 0.002f);
    moved = widthKnob.step (c.value, c.mod, 0.001f) || moved;
    moved = depthKnob.step (c.value, c.mod, 0.001f) || moved;
    // Measured from the target, not from the gliding logFreq, so turning the knob does not look
    // like modulation.
    const auto offsets = pairTargets (target);
    moved = dyn::approach (leftOffset, offsets[0], c.mod, 0.002f) || moved;
    moved = dyn::approach (rightOffset, offsets[1], c.mod, 0.002f) || moved;

    // No second curve below 0.02 octave apart, fully shown from 0.07.
    const float s = std::clamp ((std::abs (leftOffset - rightOffset) - 0.02f) / 0.05f, 0.0f, 1.0f);
    const bool splitMoved = std::abs (s - split) > 0.001f;
    split = s;
    if (! splitMoved && ! moved)
        return false;
    update();
    return true;
}

void NotchIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    juce::Path left, right;
    pathThrough (left, leftCurve, area);
    if (split > 0.0f)
        pathThrough (right, rightCurve, area);
    dyn::paintCurvePair (g, area, accent, left, right, split);
}
} // namespace tolvar::ui
