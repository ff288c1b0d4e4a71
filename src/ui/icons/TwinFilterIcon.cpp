/*
 * Draws the responses of two filters from closed formulas, as curves of heights and not of
 * decibels. read gathers the parameters, advance eases the stored values towards them, filterOf
 * combines value, modulation and envelope for one filter, and filterDb and heightOf turn that into
 * target points. Shapes, pole counts and the second filter's switch jump at once, and a morph from
 * the curves on screen hides the jump. paint only draws the blended curves.
 */
#include "ui/icons/TwinFilterIcon.h"

#include "ModulationEngine.h"
#include "dsp/Conversions.h"
#include "effects/TwinFilterKernel.h"
#include "ui/icons/DynamicsIcons.h"
#include "ui/icons/EqCurve.h"
#include "ui/icons/IconLanes.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // The order carries meaning. The first four are the values with modulation offsets, the next
    // four the levels, and within each four the entries k and k + 2 belong to filter k.
    constexpr std::array<const char*, 13> names { "freq1", "freq2", "res1", "res2", "gain1", "gain2", "levelMod1",
                                                  "levelMod2", "shape1", "shape2", "poles1", "poles2", "filter2" };
    // Indexes into names and params, so each entry must keep the position of its string above.
    enum Name : size_t { freq1, freq2, res1, res2, gain1, gain2, levelMod1, levelMod2, shapeOne, shapeTwo, polesOne, polesTwo, filter2 };

    // Thresholds for dyn::approach in the order of the first four names: two frequencies, then two
    // resonances.
    constexpr std::array<float, 4> filterSnaps { 0.0005f, 0.0005f, 0.001f, 0.001f };

    float gridHz (size_t i) noexcept { return 20.0f * std::pow (1000.0f, static_cast<float> (i) / 96.0f); }

    // The resonance bump over the skirt, in octaves wide, narrowing as Q grows.
    double bumpWidth (double q) noexcept
    {
        // Up to Q 0.72 the width is 0.55 octaves. Each doubling takes off 0.07, so Q 5.76 gives
        // 0.34, and 0.2 is reached at about Q 23.
        return std::clamp (0.55 - 0.07 * std::log2 (std::max (q / 0.72, 1.0)), 0.2, 0.55);
    }

    const bool tolvar_icon_registered_TwinFilter = registerIconClass<TwinFilterIcon> (pid::TwinFilter);
} // namespace

TwinFilterIcon::TwinFilterIcon (int slot, juce::AudioProcessorValueTreeState& parameterTree, ModulationEngine& engine)
    : tree (&parameterTree), prefix (pid::effectPrefix (slot, pid::TwinFilter))
{
    for (size_t i = 0; i < names.size(); ++i)
        params[i] = { raw (names[i]), i < 4 ? dyn::displayOf (engine, prefix + names[i]) : nullptr, dyn::rangeOf (parameterTree, prefix + names[i]) };
    envelopeFeed = dyn::readoutsOf (engine, slot);

    const auto r = read();
    std::copy (r.values.begin(), r.values.begin() + 4, filterValues.begin());
    std::copy (r.values.begin() + 4, r.values.end(), levelValues.begin());
    filterOffsets = r.offsets;
    envelope = r.envelope;
    shape1 = r.shape1;
    shape2 = r.shape2;
    poles1 = r.poles1;
    poles2 = r.poles2;
    filter2On = r.filter2On;
    filter2Fade = filter2On ? 1.0f : 0.0f;

    // A frame of no time computes the targets; the first picture is then exact.
    morph = 0.99f;
    advance (0.0f);
    morph = 1.0f;
    // The blend inside advance used start curves that had not been set yet, so its result is
    // replaced by the targets.
    shownCurve1 = fromCurve1 = toCurve1;
    shownCurve2 = fromCurve2 = toCurve2;
}

const std::atomic<float>* TwinFilterIcon::raw (const char* name) const
{
    // One shared zero stands in for a parameter the tree lacks, so callers get a pointer they can
    // read without a null test.
    static const std::atomic<float> none { 0.0f };
    const auto* value = tree->getRawParameterValue (prefix + name);
    return value != nullptr ? value : &none;
}

TwinFilterIcon::Reading TwinFilterIcon::read() const noexcept
{
    Reading r {};
    for (size_t i = 0; i < r.values.size(); ++i)
        r.values[i] = params[i].value (0.0f);
    for (size_t i = 0; i < r.offsets.size(); ++i)
        r.offsets[i] = params[i].offset (r.values[i]);
    r.envelope = std::clamp (dyn::readoutOf (envelopeFeed, 0), 0.0f, 1.0f);
    const auto choice = [this] (Name n) { return dsp::choiceIndex (params[n].value (0.0f), 4); };
    r.shape1 = choice (shapeOne);
    r.shape2 = choice (shapeTwo);
    // Choices 0 to 3 become 2, 4, 6 and 8 poles.
    r.poles1 = choice (polesOne) * 2 + 2;
    r.poles2 = choice (polesTwo) * 2 + 2;
    r.filter2On = params[filter2].value (0.0f) > 0.5f;
    return r;
}

TwinFilterIcon::Filter TwinFilterIcon::filterOf (int index) const noexcept
{
    const auto k = static_cast<size_t> (index);
    const float position = filterValues[k] + filterOffsets[k];
    // Position 0 is 19.75 Hz, 0.5 about 625 Hz and 1 is 19750 Hz; modulation that pushes the sum
    // outside 0 to 1 is held at the ends.
    return { position < 0.0f ? 19.75f : 19.75f * std::pow (1000.0f, std::min (position, 1.0f)),
             twinfilter::resonanceToQ (filterValues[k + 2] + filterOffsets[k + 2]),
             index == 0 ? shape1 : shape2,
             index == 0 ? poles1 : poles2,
             levelValues[k] + levelValues[k + 2] * envelope,
             index == 0 && ! filter2On };
}

float TwinFilterIcon::heightOf (float db) noexcept
{
    // 0 dB lies at 0.42, -48 dB at 0.95 and about +33.5 dB at 0.05; anything beyond is held there.
    return std::clamp (0.42f - (0.53f / 48.0f) * db, 0.05f, 0.95f);
}

// Works on frequency relative to the cutoff, so x = 1 is the cutoff. hz must be above zero, since
// x goes into logarithms and a division.
float TwinFilterIcon::filterDb (float hz, const Filter& filter) noexcept
{
    const double x = hz / std::max (filter.cutoffHz, 1.0f);
    const double q = filter.q;
    const int n = std::clamp (filter.poles, 2, 8);
    const int stages = n / 2;
    const int shape = std::clamp (filter.shape, 0, 3);

    // The peak of a resonant second-order section, which exists only above Q 0.707. Q 2 gives 2 /
    // sqrt (0.9375) = 2.07, about 6.3 dB; lower Q gives 0 dB and so no bump.
    const double peak = q > 0.7072 ? q / std::sqrt (1.0 - 1.0 / (4.0 * q * q)) : 1.0;
    const double peakDb = 20.0 * std::log10 (std::max (peak, 1e-6));
    const double spread = (0.85 + 0.075 * n) * bumpWidth (q);
    // The limit of 3 bounds how narrow the band and the notch can get, however high the resonance.
    const double d = std::min (filter.poles < 4 ? q : static_cast<double> (twinfilter::stageQ (filter.q, stages)), 3.0);
    // band / h and g / h are the band-pass and notch magnitudes of one section. At the cutoff g is
    // 0, so the band-pass peaks at 1 and the notch falls to its 1e-6 floor.
    const double band = x / d, g = 1.0 - x * x, h = std::sqrt (g * g + band * band);
    const double octaves = std::log2 (x);
    // A bell over octaves, centred on the cutoff: full height there, about 61 % one spread away.
    const double bump = peakDb * std::exp (-octaves * octaves / (2.0 * spread * spread));

    double v = 0.0;
    switch (shape)
    {
        // Without the bump the cutoff sits at -3 dB; with 4 poles, one octave above gives -10
        // log10 (257), about -24 dB.
        case twinfilter::lowPass: v = -10.0 * std::log10 (std::pow (x, 2.0 * n) + 1.0) + bump; break;
        case twinfilter::highPass: v = -10.0 * std::log10 (std::pow (1.0 / x, 2.0 * n) + 1.0) + bump; break;
        case twinfilter::bandPass: v = 20.0 * std::log10 (std::max (band / h, 1e-6)) * stages; break;
        default: v = 20.0 * std::log10 (std::max (std::abs (g) / h, 1e-6)) * stages; break;
    }
    v += (shape == twinfilter::bandReject ? -0.15 : static_cast<double> (twinfilter::loudnessTrimDb (filter.q, stages))) + filter.gainDb;

    // Adds an amplitude of 0.045, about -27 dB, under the curve: -40 dB becomes 0.01 + 0.045 =
    // 0.055, about -25 dB. filterOf sets the flag just for the first filter while the second is
    // off.
    if (filter.addFloor && (shape == twinfilter::highPass || shape == twinfilter::bandReject))
        v = v <= -100.0 ? 20.0 * std::log10 (0.045) : 20.0 * std::log10 (std::max (std::pow (10.0, v / 20.0) + 0.045, 1e-6));
    return static_cast<float> (v);
}

bool TwinFilterIcon::advance (float dtSeconds)
{
    const auto r = read();
    bool changed = false;
    if (r.shape1 != shape1 || r.shape2 != shape2 || r.poles1 != poles1 || r.poles2 != poles2 || r.filter2On != filter2On)
    {
        // Both start curves are captured before the targets change, as one morph value drives the
        // two.
        fromCurve1 = shownCurve1;
        fromCurve2 = shownCurve2;
        morph = 0.0f;
        shape1 = r.shape1;
        shape2 = r.shape2;
        poles1 = r.poles1;
        poles2 = r.poles2;
        filter2On = r.filter2On;
        changed = true;
    }

    const auto c = coefficients (dtSeconds);
    for (size_t i = 0; i < 4; ++i)
    {
        // approach stands left of the || so that it runs for each value, even once something has
        // changed.
        changed = dyn::approach (filterValues[i], r.values[i], c.value, filterSnaps[i]) || changed;
        changed = dyn::approach (levelValues[i], r.values[i + 4], c.value, 0.05f) || changed;
        changed = dyn::approach (filterOffsets[i], r.offsets[i], c.mod, filterSnaps[i]) || changed;
    }
    changed = dyn::approach (envelope, r.envelope, c.mod, 0.001f) || changed;

    // A morph time of zero finishes in one frame and avoids the division; 16 ms of a 200 ms morph
    // is a step of 0.08.
    const float step = morphMs <= 0.0f ? 1.0f : 1000.0f * dtSeconds / morphMs;
    const float goal = filter2On ? 1.0f : 0.0f;
    const bool fading = filter2Fade != goal;
    // min and max stop exactly on the goal, which the != test above needs in order to see the fade
    // end.
    if (fading)
        filter2Fade = goal > filter2Fade ? std::min (goal, filter2Fade + step) : std::max (goal, filter2Fade - step);
    const bool morphing = morph < 1.0f;
    if (morphing)
        morph = std::min (1.0f, morph + step);
    if (! fading && ! morphing && ! changed)
        return false;

    const auto one = filterOf (0), two = filterOf (1);
    for (size_t i = 0; i < toCurve1.size(); ++i)
    {
        toCurve1[i] = heightOf (filterDb (gridHz (i), one));
        toCurve2[i] = heightOf (filterDb (gridHz (i), two));
    }
    // Heights are blended, not decibels, so points held at the icon's edge don't delay the visible
    // movement.
    const float e = lanes::eased (morph);
    for (size_t i = 0; i < toCurve1.size(); ++i)
    {
        shownCurve1[i] = fromCurve1[i] + (toCurve1[i] - fromCurve1[i]) * e;
        shownCurve2[i] = fromCurve2[i] + (toCurve2[i] - fromCurve2[i]) * e;
    }
    return true;
}

void TwinFilterIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const auto asIs = [] (float v) noexcept { return v; };
    // Tests the fade and not the switch, so the second curve stays visible while it fades out.
    const auto second = filter2Fade > 0.0f ? eqcurve::path (area, shownCurve2, asIs) : juce::Path();
    dyn::paintCurvePair (g, area, accent, eqcurve::path (area, shownCurve1, asIs), second, filter2Fade);
}
} // namespace tolvar::ui
