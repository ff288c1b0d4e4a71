/*
 * Turns Twin Tap's knobs and switches into the list of echo taps that the base icon works with.
 * train() first finds both heads' delays and loop gains, then lays out the taps for the chosen
 * algorithm, using appendChain() wherever a head is a plain decaying chain. stepKnobs() reports
 * knob movement and switch changes, and it compares the switches with the set it last saw.
 */
#include "ui/icons/TwinTapIcon.h"

#include "dsp/ClampedIndex.h"
#include "ui/icons/KnobSteps.h"

#include <algorithm>
#include <cmath>

namespace tolvar::ui
{
namespace
{
    // These are compared with the algorithm parameter's rounded value, so their order has to
    // follow that parameter's choices.
    enum Algorithm { classic, parallel, reverb, series, crissCross, pingPong };
    constexpr int maxTaps = 64;
    constexpr float span = 2.0f;   // seconds across the icon

    float unitGain (float g) noexcept { return std::clamp (g, 0.0f, 1.0f); }

    // Taps every interval up to 2 s, each the loop gain below the last, until they fall under 0.02.
    void appendChain (std::vector<EchoTrainIcon::Tap>& taps, float interval, float gain, float headLevel, bool secondary)
    {
        // A delay near zero would stack up to 64 taps on one spot, so such a chain is left out.
        if (interval <= 0.001f)
            return;
        float e = 1.0f;
        for (int j = 1; j <= maxTaps && (float) j * interval <= span; ++j)
        {
            taps.push_back ({ (float) j * interval, headLevel * std::min (e, 1.0f), 0, secondary });
            // The cap matters because a loop gain can reach 1.25: such a chain stays level instead
            // of growing. With interval 0.5 and gain 0.5 the taps fall at 0.5, 1, 1.5 and 2 s with
            // 1, 0.5, 0.25 and 0.125 of the head level.
            e *= unitGain (gain);
            if (e < 0.02f)
                break;
        }
    }
} // namespace

TwinTapIcon::TwinTapIcon (int slot, juce::AudioProcessorValueTreeState& tree, ModulationEngine& engine)
    : EchoTrainIcon (engine, slot)
{
    const auto prefix = pid::effectPrefix (slot, pid::TwinTap);
    timeAKnob.bind (tree, engine, prefix + "timeA");
    timeBKnob.bind (tree, engine, prefix + "timeB");
    beatsAKnob.bind (tree, engine, prefix + "beatsA");
    beatsBKnob.bind (tree, engine, prefix + "beatsB");
    fbAKnob.bind (tree, engine, prefix + "fbA");
    fbBKnob.bind (tree, engine, prefix + "fbB");
    adjustKnob.bind (tree, engine, prefix + "adjust");
    unitAValue = RawValue::of (tree, prefix + "unitA");
    unitBValue = RawValue::of (tree, prefix + "unitB");
    multiplyValue = RawValue::of (tree, prefix + "multiply");
    algorithmValue = RawValue::of (tree, prefix + "algorithm");
    freezeValue = RawValue::of (tree, prefix + "freeze");
    linkValue = RawValue::of (tree, prefix + "link");
    shownSwitches = switches();
}

TwinTapIcon::Switches TwinTapIcon::switches() const noexcept
{
    return { unitAValue.get(), unitBValue.get(), multiplyValue.get(), algorithmValue.get(), freezeValue.get(), linkValue.get() };
}

float TwinTapIcon::headSeconds (const RawValue& unit, const dyn::Knob& beatsKnob, const dyn::Knob& timeKnob) const noexcept
{
    if (unit.on())
        return (float) timefx::noteSeconds (beatsKnob.current() * 4.072f, tempo);
    // 0 to 8 s on the effect's exponential time scale.
    const double c = std::clamp (timeKnob.current(), 0.0f, 1.0f);
    // Subtracting 1 puts knob 0 at exactly 0 s, and the divisor puts knob 1 at 8 s. Halfway gives
    // only about 0.028 s.
    return (float) (8.0 * (std::pow (10.0, 4.9042 * c) - 1.0) / (std::pow (10.0, 4.9042) - 1.0));
}

std::vector<EchoTrainIcon::Tap> TwinTapIcon::train() const
{
    // The upper bound lies far above pingPong, so an unknown value keeps its own number and
    // reaches the default case below.
    const int algorithm = dsp::roundedIndex (algorithmValue.get(), 0, 1 << 24);
    // Adjust at 1 halves the delays and each multiply step doubles them: adjust 1 with multiply 2
    // gives 0.5 * 4 = 2.
    const double scale = std::exp2 (-(double) adjustKnob.current()) * std::exp2 (dsp::clampedIndex (multiplyValue.get(), 0, 3));
    const auto bt = (float) (headSeconds (unitBValue, beatsBKnob, timeBKnob) * scale);
    const auto at = linkValue.on() ? bt : (float) (headSeconds (unitAValue, beatsAKnob, timeAKnob) * scale);
    const bool frozen = freezeValue.on();
    const auto loopGain = [frozen] (const dyn::Knob& feedback) {
        const float f = unitGain (feedback.current());
        // The unfrozen gain passes 1 once the knob is above about 0.89.
        return frozen ? 1.0f : 1.25f * f * f;
    };
    const float ga = loopGain (fbAKnob), gb = loopGain (fbBKnob);

    std::vector<Tap> out;
    if (algorithm == pingPong)
    {
        // One chain bouncing between the heads: A's taps above the line, B's below it.
        if (at + bt <= 0.001f || at > span)
            return out;
        // With A at 0.3 s and B at 0.5 s the taps fall at 0.3, 0.8, 1.1, 1.6 and 1.9 s. Only the
        // drawn level is capped at 1; e itself may rise above it, so one head's gain of 1.25 can
        // offset the other's 0.8.
        float t = at, e = 1.0f;
        for (int k = 0; k < maxTaps; ++k)
        {
            const bool even = k % 2 == 0;
            out.push_back ({ t, std::min (e, 1.0f), even ? 1 : -1, ! even });
            t += even ? bt : at;
            e *= even ? ga : gb;
            if (t > span || e <= 0.02f)
                break;
        }
        return out;
    }

    appendChain (out, at, algorithm == reverb ? 0.81f * gb : ga, 1.0f, false);
    switch (algorithm)
    {
        case classic:
            // Head B reading A's loop.
            if (bt < span)
            {
                float level = 0.7f;
                // The tap limit ends this loop when A's delay is zero and its gain does not decay.
                for (int n = 0; n < maxTaps; ++n)
                {
                    const float t = bt + (float) n * at;
                    out.push_back ({ t, level, 0, true });
                    level *= ga;
                    if (t + at >= span || level <= 0.02f)
                        break;
                }
            }
            break;
        case reverb: appendChain (out, bt, 0.81f * gb, 0.8f, true); break;
        // The signal passes both heads on each round, so delays add and gains multiply.
        case series: appendChain (out, at + bt, ga * gb, 0.8f, true); break;
        default: appendChain (out, bt, gb, 0.8f, true); break;   // parallel, criss-cross and unknown values
    }
    return out;
}

bool TwinTapIcon::stepKnobs (float cValue, float cMod)
{
    const bool moved = stepEach (cValue, cMod, 0.001f, timeAKnob, timeBKnob, beatsAKnob, beatsBKnob, fbAKnob, fbBKnob, adjustKnob);
    const auto now = switches();
    const bool switched = now != shownSwitches;
    shownSwitches = now;
    return moved || switched;
}

namespace
{
    const bool tolvar_icon_registered_TwinTap = registerIconClass<TwinTapIcon> (pid::TwinTap);
}
} // namespace tolvar::ui
