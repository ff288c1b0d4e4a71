/*
 * Shows a vowel filter's response from 80 Hz to 6 kHz for two channels. read collects the
 * parameters and their modulation offsets, advance eases them into the smoothed state, and
 * computeCurves samples formantDb once per channel into the pair, which blends and paints the
 * result. Base values and offsets are smoothed separately and added when the curves are computed.
 * The style picks one of two models and, being a whole number, changes through a morph.
 */
#include "ui/icons/FormantIcon.h"

#include "effects/SpecialFilters.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    // A resonator's quality as the effect limits it toward 4.
    float limitedQ (float q) noexcept
    {
        // Small values pass nearly unchanged and large ones level off: 1 gives 0.97, 4 gives 2.83
        // and 40 gives 3.98.
        return q / std::sqrt (1.0f + (0.25f * q) * (0.25f * q));
    }
} // namespace

FormantIcon::FormantIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::Formant);
    vowelRaw = dyn::rawOf (tree, prefix + "vowel");
    styleRaw = dyn::rawOf (tree, prefix + "style");
    shiftParam = dyn::Bound::of (tree, engine, prefix + "shift");
    shiftHzParam = dyn::Bound::of (tree, engine, prefix + "shiftHz");
    resonanceParam = dyn::Bound::of (tree, engine, prefix + "resonance");
    vowelPair = requestPair (engine, prefix + "vowel");

    smoothed = read();
    styleNow = smoothed.style;
    // 0.1 is the separation at which the weight in advance reaches 1, so a pair that starts
    // further apart opens without a fade.
    pair.stereoWeight = std::abs (smoothed.leftOffset - smoothed.rightOffset) > 0.1f ? 1.0f : 0.0f;
    computeCurves();
    pair.settle();
}

FormantIcon::Values FormantIcon::read() const noexcept
{
    Values v;
    v.vowel = dyn::saneOf (dyn::load (vowelRaw, 0.0f), 0.0f, 0.0f, 4.0f);
    v.shift = shiftParam.value (0.0f);
    v.shiftHz = shiftHzParam.value (0.0f);
    v.resonance = resonanceParam.value (0.5f);
    if (vowelPair != nullptr)
    {
        // Each channel's offset is taken from the base vowel, so a shift common to both is kept:
        // 2.5 on both sides of a base of 2 gives +0.5 twice, and the curves coincide.
        v.leftOffset = dyn::load (&vowelPair->left, v.vowel) - v.vowel;
        v.rightOffset = dyn::load (&vowelPair->right, v.vowel) - v.vowel;
    }
    v.shiftOffset = shiftParam.offset (v.shift);
    v.shiftHzOffset = shiftHzParam.offset (v.shiftHz);
    v.resonanceOffset = resonanceParam.offset (v.resonance);
    v.style = styleRaw != nullptr ? std::clamp (dyn::wholeOf (dyn::load (styleRaw, 0.0f)), 0, 2) : 0;
    return v;
}

// Computes the level at one frequency from the settings alone. The resonators are summed as
// complex numbers, so their phases can reinforce or cancel each other between formants, which a
// sum of magnitudes would miss.
float FormantIcon::formantDb (float hz, const Settings& settings) noexcept
{
    std::complex<float> response;
    if (settings.style == 0)
    {
        const float ratio = std::exp2 (std::clamp (settings.shift, -12.0f, 12.0f) / 12.0f);
        // Resonance narrows the formants: the bandwidth factor is about 2.99 at 0, 1.22 at 0.5 and
        // 0.50 at 1.
        const float widen = 1.22f * std::pow (6.0f, 0.5f - std::clamp (settings.resonance, 0.0f, 1.0f));
        const auto formants = FormantFilter::formantsAt (settings.vowel);
        for (size_t j = 0; j < 3; ++j)
        {
            const float centre = formants.frequencies[j] * ratio;
            // The shift ratio cancels out here, so moving the formants by semitones leaves their
            // quality alone.
            const float q = centre / (formants.bandwidths[j] * ratio * widen);
            response += formants.levels[j] * resonator (hz, centre, limitedQ (q));
        }
        response *= 2.0f;
    }
    else
    {
        const auto style = settings.style == 1 ? FormantFilter::FourA : FormantFilter::FourB;
        const float r = std::clamp (settings.resonance, 0.0f, 1.0f);
        const auto gains = FormantFilter::fourGain (style, r);
        const auto q = FormantFilter::fourQ (style, r);
        const auto centres = FormantFilter::fourFormantsHz (settings.vowel);
        const float shiftHz = std::clamp (settings.shiftHz, -500.0f, 500.0f);
        // These styles add formants to a dry share of the input, which stays in the curve between
        // the peaks.
        response = gains.dry;
        for (size_t j = 0; j < 4; ++j)
        {
            const float centre = centres[j] + shiftHz;
            // The shift adds the same number of Hz to each centre and can push a low one below
            // zero: 400 Hz shifted by -500 would be -100. Centres at or below 30 Hz are left out.
            if (centre > 30.0f)
                response += gains.formant * resonator (hz, centre, limitedQ ((float) q[j]));
        }
    }
    return 20.0f * std::log10 (std::max (std::abs (response), 1.0e-9f));
}

void FormantIcon::computeCurves() noexcept
{
    constexpr auto perDb = (float) (0.83 / 44.0);
    // The reference is the level drawn at height 0.12, chosen per style; 44 dB below it lies at
    // 0.95, the lower clamp.
    const float reference = styleNow == 0 ? 8.0f : (styleNow == 1 ? 18.0f : 22.0f);
    const auto fill = [&] (ResponsePair::Curve& out, float offset) {
        const Settings settings { styleNow, std::clamp (smoothed.vowel + offset, 0.0f, 4.0f), smoothed.shift + smoothed.shiftOffset,
                                  smoothed.shiftHz + smoothed.shiftHzOffset,
                                  std::clamp (smoothed.resonance + smoothed.resonanceOffset, 0.0f, 1.0f) };
        for (size_t i = 0; i < out.size(); ++i)
        {
            // Spacing is logarithmic: point 0 is 80 Hz, 48 about 693 Hz and 96 is 6000 Hz.
            const float hz = 80.0f * std::pow (75.0f, ((((float) i * 0.9f) / 96.0f + 0.05f) - 0.05f) / 0.9f);
            out[i] = std::clamp ((reference - formantDb (hz, settings)) * perDb + 0.12f, 0.05f, 0.95f);
        }
    };
    fill (pair.leftTarget, smoothed.leftOffset);
    fill (pair.rightTarget, smoothed.rightOffset);
}

bool FormantIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto t = read();
    bool changed = false;
    if (t.style != styleNow)
    {
        // This precedes the style change, while the pair still holds curves of the old style.
        pair.startMorph();
        styleNow = t.style;
        changed = true;
    }
    auto& v = smoothed;
    // Each snap distance fits its unit: vowel steps, semitones, Hz or a 0 to 1 range. The calls
    // stand before || changed so that all of them run.
    changed = dyn::approach (v.vowel, t.vowel, c.value, 0.002f) || changed;
    changed = dyn::approach (v.shift, t.shift, c.value, 0.01f) || changed;
    changed = dyn::approach (v.shiftHz, t.shiftHz, c.value, 0.2f) || changed;
    changed = dyn::approach (v.resonance, t.resonance, c.value, 0.001f) || changed;
    changed = dyn::approach (v.leftOffset, t.leftOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (v.rightOffset, t.rightOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (v.shiftOffset, t.shiftOffset, c.mod, 0.01f) || changed;
    changed = dyn::approach (v.shiftHzOffset, t.shiftHzOffset, c.mod, 0.2f) || changed;
    changed = dyn::approach (v.resonanceOffset, t.resonanceOffset, c.mod, 0.001f) || changed;

    // The right curve fades in from 0.02 to 0.1 vowel steps of separation; 0.06 gives 0.5.
    const float weight = std::clamp ((std::abs (v.leftOffset - v.rightOffset) - 0.02f) / 0.08f, 0.0f, 1.0f);
    if (! pair.update (weight, changed, dtSeconds, morphMs))
        return false;
    // The targets have to be current before blend uses them.
    computeCurves();
    pair.blend();
    return true;
}

void FormantIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    pair.paint (g, area, accent);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_Formant = registerIconClass<FormantIcon> (pid::Formant);
} // namespace
} // namespace tolvar::ui
