/*
 * Draws the response curve of an equaliser from the effect's own filter design and keeps it in
 * step with the parameters. The constructor binds the knobs and switches and fills the curves, so
 * the first picture needs no animation. After that advance eases the knobs, notices switch
 * changes, recomputes the target in dB and blends towards it, while paint only draws the blended
 * curve.
 */
#include "ui/icons/ToneEqIcon.h"

#include "effects/ToneEq.h"
#include "ui/icons/CurveKnobs.h"
#include "ui/icons/IconBindings.h"
#include "ui/icons/IconLanes.h"

#include <cmath>

namespace tolvar::ui
{
namespace
{
    const bool tolvar_icon_registered_ToneEq = registerIconClass<ToneEqIcon> (pid::ToneEQ);
} // namespace

ToneEqIcon::ToneEqIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
{
    const auto prefix = pid::effectPrefix (slot, pid::ToneEQ);
    toneKnob = makeKnob (tree, engine, prefix + "tone", 0.0f);
    modeValue = dyn::rawOf (tree, prefix + "mode");
    lowCutKnob = curveknob::frequency (tree, engine, prefix + "lowCut", 20.0f);
    lowHardValue = dyn::rawOf (tree, prefix + "lowHard");
    highCutKnob = curveknob::frequency (tree, engine, prefix + "highCut", 20000.0f);
    highHardValue = dyn::rawOf (tree, prefix + "highHard");
    // Has to come before currentSetting, which takes the mode and both hard flags from switchBits
    // and not from the parameters.
    switchBits = readSwitches();
    computeCurve (toDb, currentSetting());
    shownDb = fromDb = toDb;
}

float ToneEqIcon::yOf (float db) noexcept
{
    // 0 dB sits at 0.42 of the height and +15 dB at 0.05; the lower limit of 0.95 is reached at
    // about -21.5 dB.
    return std::clamp (0.42f - 0.37f * db / 15.0f, 0.05f, 0.95f);
}

int ToneEqIcon::readSwitches() const noexcept
{
    // Packing the switches into one number lets advance spot a change with a single comparison:
    // mode 1 with a hard high cut reads 1 + 4 = 5.
    return (dyn::load (modeValue, 0.0f) > 0.5f ? 1 : 0) | (dyn::load (lowHardValue, 0.0f) > 0.5f ? 2 : 0)
         | (dyn::load (highHardValue, 0.0f) > 0.5f ? 4 : 0);
}

ToneEqIcon::Setting ToneEqIcon::currentSetting() const noexcept
{
    return { std::clamp (toneKnob.current(), -12.0f, 12.0f), switchBits & 1, lowCutKnob.current(), (switchBits & 2) != 0,
             highCutKnob.current(), (switchBits & 4) != 0 };
}

void ToneEqIcon::computeCurve (eqcurve::Curve& out, const Setting& s) noexcept
{
    const auto design = ToneEqEffect::design (48000.0, s.tone, s.mode, s.lowCutHz, s.lowHard, s.highCutHz, s.highHard);
    const auto levelOf = [] (const dsp::BiquadCoefficients<float>& section, double hz) {
        // The 1e-12 floor (-240 dB) keeps a zero magnitude from becoming minus infinity, which
        // would spoil the sum and the blend.
        return 20.0 * std::log10 (std::max (section.magnitudeAt (hz, 48000.0), 1e-12));
    };
    for (size_t i = 0; i < out.size(); ++i)
    {
        // Log spacing: index 0 is 20 Hz, 48 about 632 Hz, 96 20 kHz.
        const double hz = 20.0 * std::pow (1000.0, static_cast<double> (i) / 96.0);
        double db = 0.0;
        if (design.lowOn)
            db += levelOf (design.lowCut, hz);
        if (design.highOn)
            db += levelOf (design.highCut, hz) * (design.highHard ? 2.0 : 1.0);
        if (design.toneOn)
            for (const auto& section : design.tone)
                db += levelOf (section, hz);
        out[i] = static_cast<float> (db);
    }
}

bool ToneEqIcon::advance (float dtSeconds)
{
    if (const int bits = readSwitches(); bits != switchBits)
    {
        // Starting from the picture on screen, not from the old target, avoids a jump when a
        // switch changes in mid-morph.
        fromDb = shownDb;
        morph = 0.0f;
        switchBits = bits;
    }
    const auto c = coefficients (dtSeconds);
    bool moved = toneKnob.step (c.value, c.mod, 0.01f);
    // The step call stands left of the || so that it runs even when an earlier knob has already
    // moved.
    moved = lowCutKnob.step (c.value, c.mod, 0.002f) || moved;
    moved = highCutKnob.step (c.value, c.mod, 0.002f) || moved;
    if (morph < 1.0f)
        morph = lanes::morphStep (morph, dtSeconds, morphMs);
    else if (! moved)
        return false;

    computeCurve (toDb, currentSetting());
    // The display floor keeps a cut's deep skirt from dragging the morph.
    const float e = lanes::eased (morph);
    for (size_t i = 0; i < shownDb.size(); ++i)
    {
        const float a = std::max (fromDb[i], -40.0f), b = std::max (toDb[i], -40.0f);
        shownDb[i] = a + (b - a) * e;
    }
    return true;
}

void ToneEqIcon::paint (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour accent) const
{
    eqcurve::paint (g, area, accent, shownDb, yOf);
}
} // namespace tolvar::ui
