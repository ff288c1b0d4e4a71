/*
 * Draws the dual filter's response as one curve per channel. read() turns the parameters into a
 * set of targets, advance() glides the member targets towards it, and computeCurves() evaluates
 * both channels into the ResponsePair, which blends and paints them. Frequencies are held as log2
 * of Hz and modulation as an offset from the unmodulated value, so the two can glide at different
 * speeds. Style and slope switch at once, with a morph started in the pair.
 */
#include "ui/icons/DualFilterIcon.h"

#include "effects/SpecialFilters.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    float pitchOf (float hz) noexcept
    {
        // 4.321928 is log2 (20), so everything below 20 Hz, zero and negatives included, lands on
        // the lower limit without reaching the logarithm.
        return hz < 20.0f ? 4.321928f : std::log2 (std::min (hz, 20000.0f));
    }

    float dB (float gain) noexcept
    {
        return 20.0f * std::log10 (std::max (gain, 1.0e-9f));
    }
} // namespace

// The curves depend on styleNow and slopeNow, so both are set before computeCurves(), and the pair
// settles last, on finished targets.
DualFilterIcon::DualFilterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::DualFilter);
    freqParam = dyn::Bound::of (tree, engine, prefix + "freq");
    spacingParam = dyn::Bound::of (tree, engine, prefix + "spacing");
    resonanceParam = dyn::Bound::of (tree, engine, prefix + "resonance");
    styleRaw = dyn::rawOf (tree, prefix + "style");
    slopeRaw = dyn::rawOf (tree, prefix + "slope");
    freqPair = requestPair (engine, prefix + "freq");

    targets = read();
    styleNow = targets.style;
    slopeNow = targets.slope;
    pair.stereoWeight = std::abs (targets.leftOffset - targets.rightOffset) > 0.07f ? 1.0f : 0.0f;
    computeCurves();
    pair.settle();
}

// Offsets are differences in octaves from the unmodulated pitch: 1000 Hz shown as 2000 Hz gives 1.
// Without a pair record both channels take the shared offset, so they coincide.
DualFilterIcon::Targets DualFilterIcon::read() const noexcept
{
    Targets t;
    const float f = freqParam.value (1000.0f);
    t.pitch = pitchOf (f);
    t.spacing = spacingParam.value (1.5f);
    t.resonance = resonanceParam.value (0.5f);
    t.pitchOffset = pitchOf (freqParam.shown (f)) - t.pitch;
    if (freqPair != nullptr)
    {
        t.leftOffset = pitchOf (dyn::load (&freqPair->left, f)) - t.pitch;
        t.rightOffset = pitchOf (dyn::load (&freqPair->right, f)) - t.pitch;
    }
    else
    {
        t.leftOffset = t.rightOffset = t.pitchOffset;
    }
    t.spacingOffset = spacingParam.offset (t.spacing);
    t.resonanceOffset = resonanceParam.offset (t.resonance);
    t.style = dyn::load (styleRaw, 0.0f) > 0.5f ? 1 : 0;
    t.slope = dyn::load (slopeRaw, 0.0f) > 0.5f;
    return t;
}

void DualFilterIcon::computeCurve (ResponsePair::Curve& out, float channelHz, float centreHz) const noexcept
{
    const float spacing = std::clamp (targets.spacing + targets.spacingOffset, 0.0f, 5.0f);
    const float rho = targets.resonance + targets.resonanceOffset;
    const float r = rho < 0.0f ? 0.0f : std::min (1.0f, rho);
    const auto q = (float) DualFilterCore::bandEdgeQ (r, slopeNow);
    const float stages = slopeNow ? 2.0f : 1.0f;

    const float fc = std::clamp (channelHz, 20.0f, 20000.0f), fm = std::clamp (centreHz, 20.0f, 20000.0f);
    constexpr float decades = 9.965784f;   // log2 1000
    // The band is two spacings wide and slides around its centre: at 20 Hz the upper edge sits on
    // the centre, at 20 kHz the lower one does. Halfway between, near 632 Hz, a spacing of 1.5
    // puts the edges 1.5 octaves to either side. The factor fc / fm below then shifts both edges
    // for the channel.
    const float hi = std::exp2 ((std::log2 (fm / 20.0f) / decades) * decades * ((spacing + spacing) / decades + 1.0f));
    const float loFactor = std::exp2 (-2.0f * spacing);
    constexpr auto perDb = (float) (0.67 / 48.0);

    // Band: the edges slide with the centre, each with a resonant bump.
    const float upper = hi * 20.0f * (fc / fm), lower = loFactor * upper;
    const float order = 4.0f * stages;
    // A second-order low-pass has a resonant peak only above Q 0.707, so below that the bump is 0
    // dB; Q 2 gives a gain of 2.07, or 6.3 dB per stage.
    const float peakGain = q <= 0.7072f ? 1.0f : q / std::sqrt (1.0f - 1.0f / (4.0f * q * q));
    const float bump = stages * 20.0f * std::log10 (std::max (peakGain, 1.0e-9f));
    const float bumpWidth = std::clamp (0.55f - 0.07f * std::log2 (std::max (q / 0.707f, 1.0f)), 0.2f, 0.55f);
    const auto bumpAt = [&] (float f, float edge) {
        const float octaves = std::log2 (f / edge);
        return bump * std::exp (-(octaves * octaves) / (2.0f * bumpWidth * bumpWidth));
    };
    // Two peaks: resonators S octaves apart around the channel frequency.
    const float lowPeak = channelHz * std::exp2 (-0.5f * spacing), highPeak = channelHz * std::exp2 (0.5f * spacing);
    const float peakQ = std::pow (25.0f, 0.55f * r);
    const float apart = spacing * std::pow (25.0f, r);
    // With no spacing the two resonators coincide and add, so their sum is halved; far apart, the
    // factor nears 1.
    const float normaliser = 1.0f / (1.0f / (1.0f + apart * apart) + 1.0f);

    for (size_t i = 0; i < out.size(); ++i)
    {
        const float f = 20.0f * std::pow (1000.0f, ((((float) i * 0.9f) / 96.0f + 0.05f) - 0.05f) / 0.9f);
        float level;
        if (styleNow == 1)
            level = bumpAt (f, upper) - 10.0f * std::log10 (1.0f + std::pow (f / upper, order))
                    - 10.0f * std::log10 (1.0f + std::pow (lower / f, order)) + bumpAt (f, lower);
        else
            level = dB (normaliser * std::abs (resonator (f, lowPeak, peakQ) + resonator (f, highPeak, peakQ)));
        // 0 dB lies at 0.28 and 48 dB take 0.67 of the height, so -24 dB gives 0.615 and -48 dB
        // meets the lower limit of 0.95.
        out[i] = std::clamp (0.28f - perDb * level, 0.05f, 0.95f);
    }
}

void DualFilterIcon::computeCurves() noexcept
{
    const float centre = std::exp2 (targets.pitch + targets.pitchOffset);
    computeCurve (pair.leftTarget, std::exp2 (targets.pitch + targets.leftOffset), centre);
    computeCurve (pair.rightTarget, std::exp2 (targets.pitch + targets.rightOffset), centre);
}

bool DualFilterIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto t = read();
    bool changed = false;
    if (t.style != styleNow || t.slope != slopeNow)
    {
        pair.startMorph();
        styleNow = t.style;
        slopeNow = t.slope;
        changed = true;
    }
    // approach() stands left of each || so that every quantity keeps moving after the first
    // change.
    changed = dyn::approach (targets.pitch, t.pitch, c.value, 0.002f) || changed;
    changed = dyn::approach (targets.spacing, t.spacing, c.value, 0.002f) || changed;
    changed = dyn::approach (targets.resonance, t.resonance, c.value, 0.001f) || changed;
    changed = dyn::approach (targets.pitchOffset, t.pitchOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (targets.leftOffset, t.leftOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (targets.rightOffset, t.rightOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (targets.spacingOffset, t.spacingOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (targets.resonanceOffset, t.resonanceOffset, c.mod, 0.001f) || changed;

    // Channels up to 0.02 octaves apart give weight 0 and from 0.07 on weight 1; 0.045 gives 0.5.
    const float weight = std::clamp ((std::abs (targets.leftOffset - targets.rightOffset) - 0.02f) / 0.05f, 0.0f, 1.0f);
    if (! pair.update (weight, changed, dtSeconds, morphMs))
        return false;
    computeCurves();
    pair.blend();
    return true;
}

void DualFilterIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    pair.paint (g, area, accent);
}

namespace
{
    [[maybe_unused]] const bool tolvar_icon_registered_DualFilter = registerIconClass<DualFilterIcon> (pid::DualFilter);
} // namespace
} // namespace tolvar::ui
