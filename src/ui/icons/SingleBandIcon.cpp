/*
 * Computes and draws the response of one equaliser band, with the shape fixed at construction. The
 * knobs feed update(), which fills responseDb; paint just draws that stored curve. It is computed
 * once in the constructor, so a paint before the first advance has a valid curve, and afterwards
 * when a knob moves.
 */
#include "ui/icons/SingleBandIcon.h"

#include "ui/icons/CurveKnobs.h"
#include "ui/icons/IconBindings.h"

#include <cmath>
#include <complex>

namespace tolvar::ui
{
namespace
{
    template <SingleBandEQCore::Shape shape>
    std::unique_ptr<AnimatedIcon> makeBand (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    {
        return std::make_unique<SingleBandIcon> (slot, tree, engine, shape);
    }

    // Initialising this constant registers the three shapes under their own effect ids.
    const bool registered = [] {
        registerIcon (pid::LowShelf, makeBand<SingleBandEQCore::LowShelf>);
        registerIcon (pid::Bell, makeBand<SingleBandEQCore::Bell>);
        registerIcon (pid::HighShelf, makeBand<SingleBandEQCore::HighShelf>);
        return true;
    }();
} // namespace

SingleBandIcon::SingleBandIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine, Shape bandShape)
    : shape (bandShape)
{
    // Adding the shape to the first id requires the low shelf, bell and high shelf ids to be
    // consecutive and in the order of the Shape values.
    const auto prefix = pid::effectPrefix (slot, static_cast<pid::EffectType> (pid::LowShelf + static_cast<int> (shape)));
    freqKnob = curveknob::frequency (tree, engine, prefix + "freq", 1000.0f);
    gainKnob = makeKnob (tree, engine, prefix + "gain", 0.0f);
    qKnob = makeKnob (tree, engine, prefix + "q", 0.707f);
    update();
}

float SingleBandIcon::yOf (float db) noexcept
{
    return std::clamp (0.5f - 0.4f * db / 24.0f, 0.05f, 0.95f);
}

void SingleBandIcon::update() noexcept
{
    computeResponse (responseDb, shape, freqKnob.current(), gainKnob.current(), qKnob.current());
}

void SingleBandIcon::computeResponse (eqcurve::Curve& out, Shape shape, float hz, float gainDb, float q) noexcept
{
    constexpr double pi = juce::MathConstants<double>::pi;
    // The upper limit stays just under half of 48 kHz, where the tangent below would blow up.
    const double corner = std::clamp (static_cast<double> (hz), 20.0, 23952.0);
    // This is the square root of the linear gain: +12 dB gives about 2, and the formulas reach its
    // square, about 4, at full boost.
    const double g = std::pow (10.0, std::clamp (static_cast<double> (gainDb), -40.0, 40.0) / 40.0);
    const double quality = std::max (static_cast<double> (q), 0.05);
    const double warp = std::tan (pi * corner / 48000.0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Point 0 is 20 Hz and point 96 is 20 kHz, spaced evenly in pitch; dividing by the warped
        // corner makes omega 1 there.
        double omega = std::tan (pi * 20.0 * std::pow (1000.0, static_cast<double> (i) / 96.0) / 48000.0) / warp;
        // Shifting a shelf by the root of g puts half its decibels at the corner, so a +12 dB
        // shelf reads +6 dB there.
        if (shape == SingleBandEQCore::LowShelf)
            omega *= std::sqrt (g);
        else if (shape == SingleBandEQCore::HighShelf)
            omega /= std::sqrt (g);
        const std::complex<double> s (0.0, omega);
        std::complex<double> h;
        switch (shape)
        {
            case SingleBandEQCore::LowShelf: h = (s * s + (g / quality) * s + g * g) / (s * s + s / quality + 1.0); break;
            case SingleBandEQCore::Bell: h = (s * s + (g / quality) * s + 1.0) / (s * s + s / (g * quality) + 1.0); break;
            default: h = (g * g * s * s + (g / quality) * s + 1.0) / (s * s + s / quality + 1.0); break;
        }
        // norm is the squared magnitude, hence 10 and not 20; the floor keeps the logarithm
        // finite.
        out[i] = static_cast<float> (10.0 * std::log10 (std::max (std::norm (h), 1e-24)));
    }
}

bool SingleBandIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    bool moved = freqKnob.step (c.value, c.mod, 0.002f);
    moved = gainKnob.step (c.value, c.mod, 0.01f) || moved;
    moved = qKnob.step (c.value, c.mod, 0.001f) || moved;
    if (! moved)
        return false;
    update();
    return true;
}

void SingleBandIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    eqcurve::paint (g, area, accent, responseDb, yOf);
}
} // namespace tolvar::ui
