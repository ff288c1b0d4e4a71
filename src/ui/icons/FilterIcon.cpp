/*
 * Models the magnitude response of several filter types and shows it as a left and right curve.
 * read gathers the parameters into targets, advance eases the smoothed state toward them,
 * computeCurves samples responseDb into the pair's two targets, and the pair blends and paints
 * them. Mode and order are whole numbers that cannot be eased, so a change of either starts a
 * morph between curves instead. One class serves five types, told apart by the type given at
 * construction.
 */
#include "ui/icons/FilterIcon.h"

#include "ui/icons/DynamicsIcons.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    float pitchOf (float hz) noexcept
    {
        return hz < 20.0f ? 4.321928f : std::log2 (std::min (hz, 20000.0f));
    }

    // Shape constants of one filter type. knee sets how sharply the skirt bends at the cutoff
    // without changing its final slope, peakDb is the peak's height at full resonance, peakWidth
    // above 1 narrows the peak, and passLossDb lowers the whole curve in proportion to resonance.
    struct Character
    {
        float knee, peakDb, peakWidth, passLossDb;
    };

    Character characterOf (pid::EffectType type) noexcept
    {
        switch (type)
        {
            case pid::FilterClean: return { 4.0f, 23.9f, 1.15f, 0.0f };
            case pid::FilterLadder: return { 0.6f, 23.9f, 0.9f, 6.0f };
            case pid::FilterDiode: return { 0.9f, 23.9f, 1.35f, 3.0f };
            case pid::FilterSallenKey: return { 1.0f, 18.0f, 0.7f, 0.0f };
            case pid::Filter101: return { 1.2f, 23.9f, 1.05f, 1.5f };
            default: return { 1.0f, 23.9f, 1.0f, 0.0f };
        }
    }
} // namespace

FilterIcon::FilterIcon (pid::EffectType filterType, int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : type (filterType)
{
    const auto prefix = pid::effectPrefix (slot, type);
    cutoff = dyn::displayOf (engine, prefix + "cutoff");
    resonance = dyn::displayOf (engine, prefix + "resonance");
    mode = dyn::rawOf (tree, prefix + "mode");
    slope = dyn::rawOf (tree, prefix + "slope");
    cutoffPair = requestPair (engine, prefix + "cutoff");

    const auto t = read();
    pitch = t.pitch;
    res = t.resonance;
    modeNow = t.mode;
    order = t.order;
    leftOffset = t.leftOffset;
    rightOffset = t.rightOffset;
    // The right curve starts fully shown or hidden, so a new icon does not open with a fade. The
    // limit is 0.02 octaves.
    pair.stereoWeight = std::abs (rightOffset - leftOffset) > 0.02f ? 1.0f : 0.0f;
    computeCurves();
    // computeCurves comes first because it fills the targets the pair is to settle on.
    pair.settle();
}

FilterIcon::Targets FilterIcon::read() const noexcept
{
    Targets t {};
    t.pitch = std::log2 (cutoff != nullptr ? std::clamp (dyn::load (cutoff, 1200.0f), 20.0f, 20000.0f) : 1200.0f);
    t.resonance = std::clamp (dyn::load (resonance, 0.0f), 0.0f, 1.0f);
    t.mode = mode != nullptr ? std::clamp (dyn::wholeOf (dyn::load (mode, 0.0f)), 0, 2) : 0;
    // Slope choices 0 to 3 become orders 2, 4, 6 and 8; without the parameter the order is 2.
    t.order = slope != nullptr ? std::clamp (dyn::wholeOf (dyn::load (slope, 0.0f)), 0, 3) * 2 + 2 : 2;
    if (cutoffPair != nullptr)
    {
        const float hz = std::exp2 (t.pitch);
        const float l = pitchOf (dyn::load (&cutoffPair->left, hz));
        const float r = pitchOf (dyn::load (&cutoffPair->right, hz));
        // Only the difference between the channels is kept, since the centre comes from the cutoff
        // above. With 1000 Hz left and 4000 Hz right the mean is 2000 Hz, and the offsets are -1
        // and +1 octave.
        const float mean = (l + r) / 2.0f;
        t.leftOffset = l - mean;
        t.rightOffset = r - mean;
    }
    return t;
}

float FilterIcon::responseDb (float hz, const Settings& settings, pid::EffectType type) noexcept
{
    const auto c = characterOf (type);
    const float x = hz / std::max (settings.cutoff, 1.0f);
    // The knee divides here and multiplies the exponent n below, so it cancels far from the
    // cutoff: order 2 falls by 12 dB per octave for each type. It remains at the cutoff itself,
    // where the skirt is -3.01 / knee dB, about -0.75 for a knee of 4 and -5 for 0.6.
    const float g = -10.0f / c.knee;
    // In double: a sharp knee's power overflows a float a few octaves from the cutoff.
    const auto rise = [] (float b, float n) { return (float) std::log10 (std::pow ((double) b, (double) n) + 1.0); };
    float skirt;
    if (settings.mode == 2)
    {
        // Band-pass gives half the order to each side, so order 2 falls by 6 dB per octave both
        // ways.
        const float n = std::max ((float) settings.order * 0.5f, 1.0f) * 2.0f * c.knee;
        // 0.30103 is log10(2), the value of each rise at x = 1. Taking both away puts the centre
        // at 0 dB.
        skirt = g * rise (x, n) + g * rise (1.0f / x, n) - 2.0f * g * 0.30103f;
    }
    else
    {
        const float n = (float) settings.order * 2.0f * c.knee;
        // High-pass is the low-pass mirrored about the cutoff by inverting x.
        skirt = g * rise (settings.mode == 1 ? 1.0f / x : x, n);
    }
    const float r = std::clamp (settings.resonance, 0.0f, 1.0f);
    const float width = (0.7f - 0.35f * r) / c.peakWidth;
    const float octaves = std::log2 (x);
    // The peak is a bell over octaves that narrows as resonance grows. Ladder low-pass at the
    // cutoff with resonance 1 gives 23.9 - 5.0 - 6.0, about 12.9 dB.
    return std::exp (-(octaves * octaves) / (2.0f * width * width)) * c.peakDb * r + skirt - c.passLossDb * r;
}

void FilterIcon::computeCurves() noexcept
{
    constexpr auto perDb = (float) (0.53 / 48.0);
    const auto fill = [this] (ResponsePair::Curve& out, float offset) {
        const Settings settings { std::clamp (std::exp2 (pitch + offset), 20.0f, 20000.0f), res, modeNow, order };
        for (size_t i = 0; i < out.size(); ++i)
        {
            const float hz = 20.0f * std::pow (1000.0f, ((((float) i * 0.9f) / 96.0f + 0.05f) - 0.05f) / 0.9f);
            // 0 dB sits at height 0.42 and -48 dB at 0.95, the lower clamp.
            out[i] = std::clamp (0.42f - perDb * responseDb (hz, settings, type), 0.05f, 0.95f);
        }
    };
    fill (pair.leftTarget, leftOffset);
    fill (pair.rightTarget, rightOffset);
}

bool FilterIcon::advance (float dtSeconds)
{
    const auto c = coefficients (dtSeconds);
    const auto t = read();
    bool changed = false;
    if (t.mode != modeNow || t.order != order)
    {
        // The morph starts before the new mode and order are taken over, while the pair still
        // holds curves of the old ones.
        pair.startMorph();
        modeNow = t.mode;
        order = t.order;
        changed = true;
    }
    // A snap inside the snap distance alone does not redraw: the curve would not visibly move.
    changed = std::abs (t.pitch - pitch) > 0.002f || changed;
    changed = std::abs (t.resonance - res) > 0.001f || changed;
    dyn::approach (pitch, t.pitch, c.value, 0.002f);
    dyn::approach (res, t.resonance, c.value, 0.001f);
    changed = dyn::approach (leftOffset, t.leftOffset, c.mod, 0.002f) || changed;
    changed = dyn::approach (rightOffset, t.rightOffset, c.mod, 0.002f) || changed;

    // The right curve fades in between 0.02 and 0.07 octaves of separation; 0.045 gives a weight
    // of 0.5.
    const float weight = std::clamp ((std::abs (rightOffset - leftOffset) - 0.02f) / 0.05f, 0.0f, 1.0f);
    if (! pair.update (weight, changed, dtSeconds, morphMs))
        return false;
    // blend works from the targets, so they are refreshed just before it. When update returns
    // false this sampling is skipped altogether.
    computeCurves();
    pair.blend();
    return true;
}

void FilterIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    const dyn::ClipToArea inside (g, area);
    pair.paint (g, area, accent);
}

namespace
{
    // The registry takes a plain function pointer that is not told the type, so each instantiation
    // carries its own T into the constructor.
    template <pid::EffectType T>
    std::unique_ptr<AnimatedIcon> makeFilterIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    {
        return std::make_unique<FilterIcon> (T, slot, tree, engine);
    }

    [[maybe_unused]] const bool filterIconsRegistered = [] {
        registerIcon (pid::FilterClean, &makeFilterIcon<pid::FilterClean>);
        registerIcon (pid::FilterLadder, &makeFilterIcon<pid::FilterLadder>);
        registerIcon (pid::FilterDiode, &makeFilterIcon<pid::FilterDiode>);
        registerIcon (pid::FilterSallenKey, &makeFilterIcon<pid::FilterSallenKey>);
        registerIcon (pid::Filter101, &makeFilterIcon<pid::Filter101>);
        return true;
    }();
} // namespace
} // namespace tolvar::ui
