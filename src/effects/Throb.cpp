#include "effects/Throb.h"

#include "effects/EffectParameters.h"

#include <cmath>

namespace tolvar
{
namespace
{
    using valueText::nearest;

    // Zero reads "0"; either side names its direction and shows its magnitude × scale in percent.
    juce::String signedPercent (float v, float scale, const char* positive, const char* negative)
    {
        if (v == 0.0f)
            return "0";
        return juce::String (v > 0.0f ? positive : negative) + nearest (std::abs (v) * scale) + " %";
    }

    juce::String grooveText (float v) { return signedPercent (v, 400.0f, "Swing ", "Shuffle "); }
    juce::String feelText (float v) { return signedPercent (v, 200.0f, "Drag ", "Rush "); }

    juce::String timeText (float v)
    {
        const float ms = knobSweep (v, 0.1f, 50000.0f);
        return (ms < 10.0f ? juce::String (ms, 1) : nearest (ms)) + " ms";
    }

    // One raised-cosine cycle over the leading points, fully open after them.
    float customDefault (int point)
    {
        if (point >= ThrobEffect::numLeadingCustomPoints)
            return 1.0f;
        return 0.5f + 0.5f * std::cos (static_cast<float> (point) * 6.2831855f * 0.015625f);
    }
} // namespace

const juce::StringArray& ThrobEffect::shapeNames()
{
    static const juce::StringArray names { "Soft Square", "Inv Square", "Pulse", "Inv Pulse", "Saw Up", "Saw Down",
                                           "Amp 1", "Amp 2", "Amp 3", "Amp 4", "Amp 5", "Amp 6", "Sine", "Triangle",
                                           "Ramp Up", "Ramp Down", "Trapezoid", "Square", "Custom" };
    return names;
}

const juce::StringArray& ThrobEffect::rhythmNames()
{
    static const juce::StringArray names { "1/64", "1/32", "1/16", "1/8", "1/4", "3/8", "1/2",
                                           "1 Bar", "2 Bars", "4 Bars", "8 Bars", "12 Bars", "16 Bars" };
    return names;
}

const juce::StringArray& ThrobEffect::styleNames()
{
    static const juce::StringArray names { "Digital", "Clean", "Fat", "Squash", "Dirt", "Crunch", "Shred", "Pump", "Op-Amp" };
    return names;
}

const EffectParameterList& ThrobEffect::parameters()
{
    static const auto declared = [] {
        EffectParameters<NoSettings> p ("Throb");
        const auto percentText = valueText::rounded (100.0f, " %");
        const auto dbText = valueText::fixed (1, " dB");
        const auto addCustomPoints = [&] (int first, int end) {
            for (int point = first; point < end; ++point)
                p.knob ("c" + juce::String (point), notBuiltYet, "Custom " + juce::String (point + 1), customDefault (point), percentText);
        };

        p.choice ("shape", notBuiltYet, "Shape", shapeNames(), 12);
        p.choice ("rhythm", notBuiltYet, "Rhythm", rhythmNames(), 3);
        p.onOff ("sync", notBuiltYet, "Sync", true);
        p.number ("rate", notBuiltYet, "Rate", linearRange (30.0f, 240.0f, 0.01f), 120.0f, valueText::fixed (1, " BPM"));
        p.knob ("depth", notBuiltYet, "Depth", 0.8f, percentText);
        p.number ("groove", notBuiltYet, "Groove", linearRange (-0.25f, 0.25f, 0.001f), 0.0f, grooveText);
        p.number ("accent", notBuiltYet, "Accent", linearRange (-20.0f, 20.0f, 0.01f), 0.0f, dbText);
        p.knob ("width", notBuiltYet, "Width", 0.0f, percentText);
        p.number ("feel", notBuiltYet, "Feel", linearRange (-0.5f, 0.5f, 0.001f), 0.0f, feelText);
        p.choice ("style", notBuiltYet, "Style", styleNames(), 4);
        p.number ("input", notBuiltYet, "Input", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.number ("output", notBuiltYet, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.choice ("dynMode", notBuiltYet, "Dynamics", { "Env", "Gate" }, 0);
        p.number ("threshold", notBuiltYet, "Threshold", linearRange (-80.0f, 0.0f, 0.01f), -20.0f, dbText);
        p.knob ("attack", notBuiltYet, "Attack", 0.8f, timeText);
        p.knob ("release", notBuiltYet, "Release", 0.8f, timeText);
        p.number ("rateMod", notBuiltYet, "Rate Mod", linearRange (-6.0f, 6.0f, 0.01f), 0.0f, valueText::fixed (2, ""));
        p.number ("depthMod", notBuiltYet, "Depth Mod", linearRange (-1.0f, 1.0f, 0.001f), 0.0f, percentText);

        addCustomPoints (0, numLeadingCustomPoints);
        p.onOff ("cstep", notBuiltYet, "Custom Steps", false);
        p.choice ("cpoints", notBuiltYet, "Custom Points", { "64", "128", "256" }, 0);
        addCustomPoints (numLeadingCustomPoints, numCustomPoints);

        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
