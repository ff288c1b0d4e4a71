#include "effects/Swirl.h"

#include "effects/EffectParameters.h"
#include "effects/Throb.h"

#include <cmath>

namespace tolvar
{
namespace
{
    juce::String frequencyText (float v)
    {
        const float hz = knobSweep (v, 5.0f, 4000.0f);
        if (hz >= 1000.0f)
            return juce::String (hz / 1000.0f, hz < 10000.0f ? 2 : 1) + " kHz";
        return (hz < 100.0f ? juce::String (hz, 1) : juce::String (hz, 0)) + " Hz";
    }

    juce::String rateText (float v)
    {
        const float exponent = v < 0.0f ? -2.296f : 4.82f * juce::jmin (v, 1.0f) - 2.296f;
        const float hz = juce::jlimit (0.02f, 100.0f, std::pow (10.0f, exponent));
        if (hz < 1.0f)
            return juce::String (hz, 2) + " Hz";
        return (hz < 10.0f ? juce::String (hz, 1) : juce::String (hz, 0)) + " Hz";
    }

    // One triangle over the points: closed at the first, open at the middle.
    float customDefault (int point)
    {
        const float position = static_cast<float> (point) * 0.0625f;
        return point < SwirlEffect::numCustomPoints / 2 ? position : 2.0f - position;
    }
} // namespace

const juce::StringArray& SwirlEffect::styleNames()
{
    static const juce::StringArray names {
        "Super 12", "Super 8", "Super 7x5L", "Super 7x5", "Super 7-1", "Super 7", "Super 6", "Super 5-", "Super 5",
        "Super 4", "Super 3-", "Super 3", "Super 2", "Rezo 6 Hi", "Rezo 6 Mid", "Rezo 7 Low", "Rezo 6 Low", "PM 24",
        "PM 23x12", "PM 16", "PM 12x10", "PM 12", "PM 11x6", "PM 11", "PM 8x6", "PM 8", "PM 7x15", "PM 7x5", "PM 7x3",
        "PM 6x9", "PM 6 Peak", "PM 6", "PM 5x6", "PM 5 High", "PM 4x2", "PM 4", "PM 3x17", "PM 3x14", "PM 2x4", "PM 2",
        "Classic 12", "Classic 9", "Classic 7", "Classic 6", "Classic 5", "Classic 4", "Classic 3", "Classic 2",
        "WishWash", "Vacuum", "ThinMan", "ThinFace", "The Trine", "Squeezer", "SeeSaw", "Scoopy", "Primes", "Ninety",
        "Jet 4", "OuterIn", "HiWay", "Ombrin 12", "FatFace", "FatBottom", "Two-Oh-One", "Breath 4", "Dual 6",
        "Basement", "Custom", "Custom 7x22", "Custom 8x18"
    };
    return names;
}

const juce::StringArray& SwirlEffect::shapeNames()
{
    static const juce::StringArray names { "Triangle", "Peak", "Ramp Up", "Ramp Down", "Trapezoid", "Square", "Sine", "Custom" };
    return names;
}

const juce::StringArray& SwirlEffect::divisionNames()
{
    static const juce::StringArray names { "1/32", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars" };
    return names;
}

const EffectParameterList& SwirlEffect::parameters()
{
    static const auto declared = [] {
        EffectParameters<NoSettings> p ("Swirl");
        const auto percentText = valueText::rounded (100.0f, " %");
        const auto dbText = valueText::fixed (1, " dB");
        const auto octaveText = valueText::fixed (1, " oct");

        p.choice ("style", notBuiltYet, "Style", styleNames(), 35);
        p.knob ("frequency", notBuiltYet, "Frequency", 0.5f, frequencyText);
        p.knob ("resonance", notBuiltYet, "Resonance", 0.2f, valueText::rounded (100.0f, ""));
        p.knob ("depth", notBuiltYet, "Depth", 0.5f, percentText);
        p.number ("freqMod", notBuiltYet, "Freq Mod", linearRange (-10.0f, 10.0f, 0.01f), 8.0f, octaveText);
        p.choice ("shape", notBuiltYet, "Shape", shapeNames(), 0);
        p.onOff ("sync", notBuiltYet, "Sync", false);
        p.knob ("rate", notBuiltYet, "Rate", 0.5f, rateText);
        p.choice ("division", notBuiltYet, "Division", divisionNames(), 3);
        p.number ("lrOffset", notBuiltYet, "L/R Offset", linearRange (-2.0f, 2.0f, 0.01f), 0.0f, valueText::fixed (2, " oct"));
        p.onOff ("lrReverse", notBuiltYet, "L/R Reverse", false);
        p.number ("resMod", notBuiltYet, "Res Mod", linearRange (-60.0f, 60.0f, 0.1f), 0.0f, dbText);
        p.onOff ("resModRev", notBuiltYet, "Res Mod Rev", false);
        p.number ("resOfsMod", notBuiltYet, "Res Ofs Mod", linearRange (-12.0f, 12.0f, 0.01f), 0.0f, octaveText);
        p.onOff ("resOfsRev", notBuiltYet, "Res Ofs Rev", false);
        p.choice ("analog", notBuiltYet, "Analog", ThrobEffect::styleNames(), 1);
        p.number ("input", notBuiltYet, "Input", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.number ("output", notBuiltYet, "Output", linearRange (-24.0f, 24.0f, 0.01f), 0.0f, dbText);
        p.knob ("mix", notBuiltYet, "Mix", 1.0f, percentText);

        for (int point = 0; point < numCustomPoints; ++point)
            p.knob ("c" + juce::String (point), notBuiltYet, "Custom " + juce::String (point + 1), customDefault (point), percentText);

        p.choice ("source", notBuiltYet, "Source", { "LFO", "Step" }, 0);
        p.number ("stepThreshold", notBuiltYet, "Step Threshold", linearRange (-60.0f, 0.0f, 0.1f), -29.0f, dbText);
        p.number ("stepGlide", notBuiltYet, "Step Glide", linearRange (1.0f, 500.0f, 0.1f), 45.0f, valueText::rounded (1.0f, " ms"));
        p.enabledSwitch();
        return p;
    }();
    return declared;
}
} // namespace tolvar
