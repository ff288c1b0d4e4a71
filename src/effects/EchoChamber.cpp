/*
 * Declares the echo's parameters, tying each id to a Settings member, a default and, where needed,
 * a range and a function that writes its value as text. Most knobs hold a position from 0 to 1,
 * and the text functions convert that position into the unit shown. Choice values are positions in
 * the name lists, so the order of those lists is part of their meaning. readSettings() adds the
 * current tempo to the bound values, and readStyle() fetches the style group from the parameter
 * tree by the same ids that parameters() declares.
 */
#include "effects/EchoChamber.h"

#include "effects/EchoChamberMappings.h"
#include "ModulationEngine.h"

#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;


    using echochamber::bandDb;
    using echochamber::highCornerHz;
    using echochamber::lowBandDb;
    using echochamber::lowCornerHz;
    using echochamber::midCornerHz;
    using echochamber::midQ;

    // Takes a position from 0 to 1, so 0.35 reads "35 %".
    juce::String percentText (float v) { return nearest (100.0f * v) + " %"; }
    juce::String dbText (float v) { return (v > 0.0f ? "+" : "") + valueText::decimals (v, 1) + " dB"; }
    juce::String hzText (float hz) { return valueText::hertz (hz, 2, 1); }
    // One decimal below 100 ms, none from there on: 12.5 reads "12.5 ms" and 375 reads "375 ms".
    juce::String msText (float v) { return (v < 100.0f ? juce::String (v, 1) : juce::String (v, 0)) + " ms"; }
    // The low cut reads "Off" over the first 12 % of its travel, the high cut just below 0.5 %,
    // where the percentage would round to nothing.
    juce::String lowCutText (float v) { return v < 0.12f ? juce::String ("Off") : percentText (v); }
    juce::String highCutText (float v) { return v < 0.005f ? juce::String ("Off") : percentText (v); }
    // The centre is 0 and the ends are 25 % either way.
    juce::String grooveText (float v) { return nearest (50.0f * (v - 0.5f)) + " %"; }

    // The sign is taken from the rounded number, so 0.501 reads a plain 0 and not "+0". 0.75 reads
    // "+50 % 16th", and the ends are a full 16th.
    juce::String feelText (float v)
    {
        const int n = juce::roundToInt (200.0f * (v - 0.5f));
        return (n > 0 ? "+" : "") + juce::String (n) + " % 16th";
    }

    // Shows the result of the effect's own width mapping, not the knob's position.
    juce::String widthText (float v) { return percentText (EchoChamberEffect::widthAmount (v)); }

    // The distance from the centre reaches 20 dB at either end: 0.25 reads "Odd 10 dB". Distances
    // under 0.005 are at most 0.2 dB and read "Even".
    juce::String accentText (float v)
    {
        const float d = std::abs (v - 0.5f);
        if (d < 0.005f)
            return "Even";
        return (v < 0.5f ? "Odd " : "Even ") + nearest (40.0f * d) + " dB";
    }

    // Rounding comes before the test for the centre, so a position a hair off 0.5 still reads "C".
    // 0.25 gives -50 and reads "50 L".
    juce::String balanceText (float v)
    {
        const int n = juce::roundToInt (200.0f * (v - 0.5f));
        if (n == 0)
            return "C";
        return juce::String (std::abs (n)) + (n < 0 ? " L" : " R");
    }

    juce::String crossText (float v) { return v < 0.005f ? juce::String ("Self") : nearest (100.0f * v) + " % Cross"; }
    juce::String countText (float v) { return nearest (v); }

    // Below the centre n is negative and is flipped for the text: 0.3 gives -40 and reads "Late 40
    // %".
    juce::String warpText (float v)
    {
        const int n = juce::roundToInt (200.0f * (v - 0.5f));
        if (n == 0)
            return "Even";
        return n < 0 ? "Late " + juce::String (-n) + " %" : "Early " + juce::String (n) + " %";
    }

    // The band texts use the mapping functions of echochamber, so a change to a curve there also
    // changes what is shown here.
    juce::String lowFreqText (float v) { return hzText (lowCornerHz (v)); }
    juce::String midFreqText (float v) { return hzText (midCornerHz (v)); }
    juce::String highFreqText (float v) { return hzText (highCornerHz (v)); }
    juce::String lowGainText (float v) { return dbText (lowBandDb (v)); }
    juce::String bandGainText (float v) { return dbText (bandDb (v)); }
    juce::String resText (float v) { return "Q " + juce::String (midQ (v), 2); }
    juce::String diffSizeText (float v) { return juce::String (50.0f * v, 1); }

    // The exponential never reaches 0, hence the separate "Off" below 0.01, where the depth would
    // be about 0.13 cents. 0.5 gives about 12 cents and 1 gives the full 1200, one octave.
    juce::String wobDepthText (float v)
    {
        if (v < 0.01f)
            return "Off";
        const float cents = 1200.0f * std::exp (9.2f * (v - 1.0f));
        return (cents < 10.0f ? juce::String (cents, 1) : juce::String (cents, 0)) + " ct";
    }

    // Runs exponentially from 0.01 Hz to 50 Hz, so equal travel multiplies the rate equally. The
    // default of 0.54 reads "0.99 Hz".
    juce::String wobRateText (float v)
    {
        const float hz = 0.01f * std::pow (5000.0f, v);
        return juce::String (hz, hz < 1.0f ? 2 : 1) + " Hz";
    }

    // One knob holds two quantities that meet at the centre. From 0.5 up it is an angle, with 0.75
    // as 90 and 1 as 180 degrees; below it is a drift that grows toward 0, with 0.25 as 50 %.
    juce::String wobSyncText (float v)
    {
        if (v >= 0.5f)
            return nearest (360.0f * (v - 0.5f)) + juce::String::charToString (juce::juce_wchar (0x00b0));
        return "Drift " + nearest (200.0f * (0.5f - v)) + " %";
    }

    // Spans 24 dB either way, with 0 dB at the centre.
    juce::String driveText (float v) { return dbText (48.0f * (v - 0.5f)); }

    // Each step of the order adds 6 dB per octave, so 4 reads "24 dB/oct" and 0 switches the
    // filter's text to "Off".
    juce::String orderText (float v)
    {
        const int n = juce::roundToInt (v);
        return n == 0 ? juce::String ("Off") : juce::String (6 * n) + " dB/oct";
    }

    juce::String rateText (float v) { return juce::String (v, 2) + " dB/dB"; }
    // A Q of 0 stands for a named default here and in loopQText(), so it must not be shown as a
    // number.
    juce::String bandQText (float v) { return v <= 0.0f ? juce::String ("Butterworth") : "Q " + juce::String (v, 2); }
    juce::String loopQText (float v) { return v <= 0.0f ? juce::String ("Same") : "Q " + juce::String (v, 2); }
    // Negative values mean "Law"; 0 is a real shift and reads "0.00 ms".
    juce::String primeShiftText (float v) { return v < 0.0f ? juce::String ("Law") : juce::String (v, 2) + " ms"; }
} // namespace

namespace
{
    const juce::StringArray& styleNames()
    {
        // Keeps the order of the styles table, because the style parameter's value is a position
        // in this list.
        static const juce::StringArray names = [] {
            juce::StringArray list;
            for (const auto& style : echochamber::styles)
                list.add (style.name);
            return list;
        }();
        return names;
    }
} // namespace

EchoChamberEffect::EchoChamberEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider)
    : CoreEffect (modulation, prefix, parameters()), tempo (tempoProvider)
{
}

EchoChamberEffect::Settings EchoChamberEffect::readSettings() const
{
    // The tempo is no parameter, so it is added after the bound values are read. A relaxed load is
    // enough, as no other data is read on the strength of it.
    auto settings = bound.read();
    settings.bpm = tempo.bpm.load (std::memory_order_relaxed);
    return settings;
}

const juce::StringArray& EchoChamberEffect::modeNames()
{
    // parameters() passes Single as the default position, so this order has to agree with the mode
    // constants.
    static const juce::StringArray names { "Single", "Dual", "Ping-Pong", "Rhythm" };
    return names;
}

const juce::StringArray& EchoChamberEffect::styleParameterNames()
{
    // Defines the layout of the vector that readStyle() returns, so moving a name moves its value
    // for the callers. It is not quite the order of declaration: satClip stands before the band Qs
    // here and after them in parameters(). A misspelt id would go unnoticed and read as 0.
    static const juce::StringArray names { "lowFreq", "lowGain", "lowDecay", "midFreq", "midRes", "midGain", "midDecay",
                                           "highFreq", "highGain", "highDecay", "diffAmount", "diffSize", "diffLoop",
                                           "wobDepth", "wobRate", "wobSync", "wobShape", "wobFB", "wobOut", "decaySat",
                                           "outSat", "satType", "hcFreq", "hcDepth", "lcFreq", "lcDepth", "bandLow",
                                           "bandLowOrder", "bandHigh", "bandHighOrder", "bandTrim", "mkShift", "mkRate",
                                           "mkMax", "satClip", "bandLowQ", "bandHighQ", "bandLowLoopQ" };
    return names;
}

// The result has one entry per name whatever the tree holds; an id the tree does not know leaves
// its entry at 0. The values are in the parameters' own units, such as Hz for hcFreq, not
// normalised to 0 to 1.
std::vector<float> EchoChamberEffect::readStyle (const juce::AudioProcessorValueTreeState& effectTree, int slot)
{
    const auto& names = styleParameterNames();
    const auto prefix = pid::effectPrefix (slot, pid::EchoChamber);
    std::vector<float> style (static_cast<size_t> (names.size()), 0.0f);
    for (int i = 0; i < names.size(); ++i)
        if (const auto* value = effectTree.getRawParameterValue (prefix + names[i]))
            style[static_cast<size_t> (i)] = value->load();
    return style;
}

const EffectParameters<EchoChamberEffect::Settings>& EchoChamberEffect::parameters()
{
    // Building inside the initialiser of a static runs this once, on the first call, and C++ makes
    // other threads wait until it is done.
    static const auto declared = [] {
        EffectParameters<Settings> p ("EchoChamber");

        // The extra notes go after the shared divisions, so a position within Delay::divisions
        // means the same note here as there.
        juce::StringArray notes;
        for (const auto& division : Delay::divisions)
            notes.add (division.name);
        for (const auto& note : extraNotes)
            notes.add (note.name);

        // The saved value is the position, so a new model belongs at the end. The default of 7
        // used further down is "Custom".
        const juce::StringArray satModels { "Soft Lim", "Warm Lim", "Brt Lim", "Warm", "Tape 2", "Amp 1", "Dirt", "Custom",
                                            "Pump", "Tape 1", "Clean", "Limit 2", "Limit 1", "Fuzz 2", "Fuzz 1", "Amp 2" };

        p.choice ("mode", &Settings::mode, "Mode", modeNames(), Single);
        p.onOff ("sync", &Settings::sync, "Sync", false);
        p.number ("time", &Settings::time, "Time", linearRange (0.0f, 5000.0f, 0.01f, 0.3f), 375.0f, msText);
        p.choice ("division", &Settings::division, "Note", notes, 6);
        p.number ("time2", &Settings::time2, "Time 2", linearRange (0.0f, 5000.0f, 0.01f, 0.3f), 250.0f, msText);
        p.choice ("division2", &Settings::division2, "Note 2", notes, 5);
        // knob() takes no range, unlike number(), whose limits are given in the unit shown.
        p.knob ("feedback", &Settings::feedback, "Feedback", 0.35f, percentText);
        p.number ("input", &Settings::input, "Input", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.number ("output", &Settings::output, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.knob ("saturation", &Settings::saturation, "Saturation", 0.0f, percentText);
        p.knob ("lowCut", &Settings::lowCut, "Low Cut", 0.0f, lowCutText);
        p.knob ("highCut", &Settings::highCut, "High Cut", 0.0f, highCutText);
        p.knob ("groove", &Settings::groove, "Groove", 0.5f, grooveText);
        p.knob ("feel", &Settings::feel, "Feel", 0.5f, feelText);
        p.knob ("width", &Settings::width, "Width", 0.75f, widthText);
        p.number ("offset", &Settings::offset, "L/R Offset", linearRange (0.0f, 25.0f, 0.01f), 0.0f, msText);
        p.enabledSwitch();
        p.knob ("accent", &Settings::accent, "Accent", 0.5f, accentText);
        p.knob ("accent2", &Settings::accent2, "Accent 2", 0.5f, accentText);
        p.knob ("balance", &Settings::balance, "Balance", 0.5f, balanceText);
        p.knob ("fbMix", &Settings::fbMix, "FB Mix", 0.0f, crossText);
        p.knob ("fbBal", &Settings::fbBal, "FB Balance", 0.5f, balanceText);
        p.choice ("rhythmShape", &Settings::rhythmShape, "Rhythm Shape", { "Decay", "Nonlin", "Fade", "Swell", "Reverse" }, 0);
        p.knob ("shapeAmount", &Settings::shapeAmount, "Shape", 0.5f, percentText);
        // The step of 1 keeps the count whole, which countText() relies on to show the exact
        // value.
        p.number ("repeats", &Settings::repeats, "Repeats", linearRange (1.0f, 16.0f, 1.0f), 8.0f, countText);
        p.number ("rhythmLength", &Settings::rhythmLength, "Length", linearRange (1.0f, 5000.0f, 0.01f, 0.3f), 1000.0f, msText);
        p.choice ("lengthBeats", &Settings::lengthBeats, "Length (Sync)", { "1 beat", "2 beats", "3 beats", "4 beats" }, 1);
        p.choice ("panShape", &Settings::panShape, "Pan Shape", { "Center", "Pan", "Sweep R", "Sweep L", "Alt 3", "Alt 2", "Alt 1", "Double" }, 0);
        p.knob ("warp", &Settings::warp, "Warp", 0.5f, warpText);
        p.onOff ("prime", &Settings::prime, "Prime Numbers", false);

        // The style group: its defaults are what picking the first style writes.
        p.knob ("lowFreq", &Settings::lowFreq, "Low Freq", 0.36f, lowFreqText);
        // The low band's gain and decay share a mapping of their own; the mid and high bands use
        // bandDb() for both.
        p.knob ("lowGain", &Settings::lowGain, "Low Gain", 0.0f, lowGainText);
        p.knob ("lowDecay", &Settings::lowDecay, "Low Decay", 0.0f, lowGainText);
        p.knob ("midFreq", &Settings::midFreq, "Mid Freq", 0.16f, midFreqText);
        p.knob ("midRes", &Settings::midRes, "Mid Res", 0.5f, resText);
        p.knob ("midGain", &Settings::midGain, "Mid Gain", 0.5f, bandGainText);
        p.knob ("midDecay", &Settings::midDecay, "Mid Decay", 0.58f, bandGainText);
        p.knob ("highFreq", &Settings::highFreq, "High Freq", 0.44f, highFreqText);
        p.knob ("highGain", &Settings::highGain, "High Gain", 0.5f, bandGainText);
        p.knob ("highDecay", &Settings::highDecay, "High Decay", 0.48f, bandGainText);
        p.knob ("diffAmount", &Settings::diffAmount, "Diffusion", 0.0f, percentText);
        p.knob ("diffSize", &Settings::diffSize, "Diff Size", 0.0f, diffSizeText);
        p.onOff ("diffLoop", &Settings::diffLoop, "Diffusion In Loop", false);
        p.knob ("wobDepth", &Settings::wobDepth, "Wobble Depth", 0.0f, wobDepthText);
        p.knob ("wobRate", &Settings::wobRate, "Wobble Rate", 0.54f, wobRateText);
        p.knob ("wobSync", &Settings::wobSync, "Wobble Sync", 0.5f, wobSyncText);
        p.choice ("wobShape", &Settings::wobShape, "Wobble Shape", { "Walk", "S/H", "Sine", "Square" }, 0);
        p.onOff ("wobFB", &Settings::wobFB, "Wobble Repeats", false);
        p.onOff ("wobOut", &Settings::wobOut, "Wobble Output", false);
        p.knob ("decaySat", &Settings::decaySat, "Decay Sat", 0.5f, driveText);
        p.knob ("outSat", &Settings::outSat, "Out Sat", 0.5f, driveText);
        p.choice ("satType", &Settings::satType, "Sat Type", satModels, 7);
        p.number ("hcFreq", &Settings::hcFreq, "High Cut Freq", linearRange (100.0f, 20000.0f, 0.1f, 0.3f), 2492.1f, hzText);
        p.number ("hcDepth", &Settings::hcDepth, "High Cut Depth", linearRange (-60.0f, 0.0f, 0.1f), -18.0f, dbText);
        p.number ("lcFreq", &Settings::lcFreq, "Low Cut Freq", linearRange (20.0f, 5000.0f, 0.1f, 0.3f), 1188.5f, hzText);
        p.number ("lcDepth", &Settings::lcDepth, "Low Cut Depth", linearRange (-60.0f, 0.0f, 0.1f), -44.6f, dbText);
        p.number ("bandLow", &Settings::bandLow, "Band Low", linearRange (10.0f, 5000.0f, 0.1f, 0.3f), 20.0f, hzText);
        // Up to 6 steps allow 36 dB per octave. The default of 0 reads "Off", whatever corner
        // frequency is set.
        p.number ("bandLowOrder", &Settings::bandLowOrder, "Band Low Order", linearRange (0.0f, 6.0f, 1.0f), 0.0f, orderText);
        p.number ("bandHigh", &Settings::bandHigh, "Band High", linearRange (500.0f, 24000.0f, 0.1f, 0.3f), 20000.0f, hzText);
        p.number ("bandHighOrder", &Settings::bandHighOrder, "Band High Order", linearRange (0.0f, 6.0f, 1.0f), 0.0f, orderText);
        p.number ("bandTrim", &Settings::bandTrim, "Band Trim", linearRange (-30.0f, 30.0f, 0.1f), 0.0f, dbText);
        p.number ("mkShift", &Settings::mkShift, "Makeup Shift", linearRange (-30.0f, 30.0f, 0.1f), 0.0f, dbText);
        p.number ("mkRate", &Settings::mkRate, "Makeup Rate", linearRange (0.1f, 3.0f, 0.01f), 0.73f, rateText);
        p.number ("mkMax", &Settings::mkMax, "Makeup Max", linearRange (-20.0f, 20.0f, 0.1f), 0.0f, dbText);
        p.number ("bandLowQ", &Settings::bandLowQ, "Band Low Q", linearRange (0.0f, 12.0f, 0.01f), 0.0f, bandQText);
        p.number ("bandHighQ", &Settings::bandHighQ, "Band High Q", linearRange (0.0f, 12.0f, 0.01f), 0.0f, bandQText);
        p.number ("bandLowLoopQ", &Settings::bandLowLoopQ, "Band Low Loop Q", linearRange (0.0f, 12.0f, 0.01f), 0.0f, loopQText);
        p.number ("satClip", &Settings::satClip, "Sat Clip", linearRange (-24.0f, 24.0f, 0.1f), 0.0f, dbText);

        // None of the ids from here on is in styleParameterNames(), so readStyle() does not return
        // them. A parameter that should belong to a style has to be added to that list too.
        p.choice ("style", &Settings::style, "Style", styleNames(), 0);
        p.onOff ("pattern", &Settings::pattern, "Step Pattern", false);

        // Members cannot be reached by a name built at run time, so this table links each number
        // to its member. Ids count from 1 and the table from 0: "step1" goes with steps[0],
        // "step16" with steps[15].
        static constexpr float Settings::*steps[] = { &Settings::step1, &Settings::step2, &Settings::step3, &Settings::step4,
                                                      &Settings::step5, &Settings::step6, &Settings::step7, &Settings::step8,
                                                      &Settings::step9, &Settings::step10, &Settings::step11, &Settings::step12,
                                                      &Settings::step13, &Settings::step14, &Settings::step15, &Settings::step16 };
        for (int step = 1; step <= 16; ++step)
            p.number ("step" + juce::String (step), steps[step - 1], "Step " + juce::String (step), linearRange (-60.0f, 0.0f, 0.01f), 0.0f, dbText);

        // The range starts at -1 so that the default can lie below 0 and mean "Law", which leaves
        // 0 to 40 ms for a shift set by hand.
        p.number ("primeShift", &Settings::primeShift, "Prime Shift", linearRange (-1.0f, 40.0f, 0.001f), -1.0f, primeShiftText);
        return p;
    }();
    return declared;
}
} // namespace tolvar
