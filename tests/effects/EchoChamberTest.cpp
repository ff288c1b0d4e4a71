#include "effects/EchoChamber.h"

#include "effects/SpaceEffectsFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::testing;

std::vector<ParameterRow> echoChamberRows()
{
    std::vector<ParameterRow> rows {
        choice ("mode", "EchoChamber Mode", 4, 0, 2, "Ping-Pong"),
        onOff ("sync", "EchoChamber Sync", false),
        real ("time", "EchoChamber Time", 0, 5000, 0.01f, 0.3f, 375, 375, "375 ms"),
        choice ("division", "EchoChamber Note", 19, 6, 18, "1/32D"),
        real ("time2", "EchoChamber Time 2", 0, 5000, 0.01f, 0.3f, 250, 12.5f, "12.5 ms"),
        choice ("division2", "EchoChamber Note 2", 19, 5, 13, "1/1"),
        real ("feedback", "EchoChamber Feedback", 0, 1, 0.001f, 1, 0.35f, 0.35f, "35 %"),
        real ("input", "EchoChamber Input", -24, 24, 0.01f, 1, 0, 3, "+3.0 dB"),
        real ("output", "EchoChamber Output", -24, 24, 0.01f, 1, 0, 0, "0.0 dB"),
        real ("saturation", "EchoChamber Saturation", 0, 1, 0.001f, 1, 0, 1, "100 %"),
        real ("lowCut", "EchoChamber Low Cut", 0, 1, 0.001f, 1, 0, 0.11f, "Off"),
        real ("highCut", "EchoChamber High Cut", 0, 1, 0.001f, 1, 0, 0.004f, "Off"),
        real ("groove", "EchoChamber Groove", 0, 1, 0.001f, 1, 0.5f, 1, "25 %"),
        real ("feel", "EchoChamber Feel", 0, 1, 0.001f, 1, 0.5f, 0.4f, "-20 % 16th"),
        real ("width", "EchoChamber Width", 0, 1, 0.001f, 1, 0.75f, 1, "174 %"),
        real ("offset", "EchoChamber L/R Offset", 0, 25, 0.01f, 1, 0, 0, "0.0 ms"),
        onOff ("enabled", "EchoChamber On", true),
        real ("accent", "EchoChamber Accent", 0, 1, 0.001f, 1, 0.5f, 0, "Odd 20 dB"),
        real ("accent2", "EchoChamber Accent 2", 0, 1, 0.001f, 1, 0.5f, 0.503f, "Even"),
        real ("balance", "EchoChamber Balance", 0, 1, 0.001f, 1, 0.5f, 0, "100 L"),
        real ("fbMix", "EchoChamber FB Mix", 0, 1, 0.001f, 1, 0, 0.5f, "50 % Cross"),
        real ("fbBal", "EchoChamber FB Balance", 0, 1, 0.001f, 1, 0.5f, 0.75f, "50 R"),
        choice ("rhythmShape", "EchoChamber Rhythm Shape", 5, 0, 4, "Reverse"),
        real ("shapeAmount", "EchoChamber Shape", 0, 1, 0.001f, 1, 0.5f, 0.5f, "50 %"),
        real ("repeats", "EchoChamber Repeats", 1, 16, 1, 1, 8, 16, "16"),
        real ("rhythmLength", "EchoChamber Length", 1, 5000, 0.01f, 0.3f, 1000, 1000, "1000 ms"),
        choice ("lengthBeats", "EchoChamber Length (Sync)", 4, 1, 1, "2 beats"),
        choice ("panShape", "EchoChamber Pan Shape", 8, 0, 7, "Double"),
        real ("warp", "EchoChamber Warp", 0, 1, 0.001f, 1, 0.5f, 0.25f, "Late 50 %"),
        onOff ("prime", "EchoChamber Prime Numbers", false),
        real ("lowFreq", "EchoChamber Low Freq", 0, 1, 0.001f, 1, 0.36f, 0.9f, "1.00 kHz"),
        real ("lowGain", "EchoChamber Low Gain", 0, 1, 0.001f, 1, 0, 0.35f, "-24.0 dB"),
        real ("lowDecay", "EchoChamber Low Decay", 0, 1, 0.001f, 1, 0, 1, "+18.0 dB"),
        real ("midFreq", "EchoChamber Mid Freq", 0, 1, 0.001f, 1, 0.16f, 0, "20 Hz"),
        real ("midRes", "EchoChamber Mid Res", 0, 1, 0.001f, 1, 0.5f, 0.5f, "Q 1.03"),
        real ("midGain", "EchoChamber Mid Gain", 0, 1, 0.001f, 1, 0.5f, 0, "-40.0 dB"),
        real ("midDecay", "EchoChamber Mid Decay", 0, 1, 0.001f, 1, 0.58f, 0.5f, "0.0 dB"),
        real ("highFreq", "EchoChamber High Freq", 0, 1, 0.001f, 1, 0.44f, 0.5f, "2.30 kHz"),
        real ("highGain", "EchoChamber High Gain", 0, 1, 0.001f, 1, 0.5f, 1, "+18.0 dB"),
        real ("highDecay", "EchoChamber High Decay", 0, 1, 0.001f, 1, 0.48f, 0.25f, "-20.0 dB"),
        real ("diffAmount", "EchoChamber Diffusion", 0, 1, 0.001f, 1, 0, 0.35f, "35 %"),
        real ("diffSize", "EchoChamber Diff Size", 0, 1, 0.001f, 1, 0, 0.5f, "25.0"),
        onOff ("diffLoop", "EchoChamber Diffusion In Loop", false),
        real ("wobDepth", "EchoChamber Wobble Depth", 0, 1, 0.001f, 1, 0, 1, "1200 ct"),
        real ("wobRate", "EchoChamber Wobble Rate", 0, 1, 0.001f, 1, 0.54f, 0, "0.01 Hz"),
        real ("wobSync", "EchoChamber Wobble Sync", 0, 1, 0.001f, 1, 0.5f, 1, "180\xc2\xb0"),
        choice ("wobShape", "EchoChamber Wobble Shape", 4, 0, 1, "S/H"),
        onOff ("wobFB", "EchoChamber Wobble Repeats", false),
        onOff ("wobOut", "EchoChamber Wobble Output", false),
        real ("decaySat", "EchoChamber Decay Sat", 0, 1, 0.001f, 1, 0.5f, 1, "+24.0 dB"),
        real ("outSat", "EchoChamber Out Sat", 0, 1, 0.001f, 1, 0.5f, 0, "-24.0 dB"),
        choice ("satType", "EchoChamber Sat Type", 16, 7, 7, "Custom"),
        real ("hcFreq", "EchoChamber High Cut Freq", 100, 20000, 0.1f, 0.3f, 2492.1f, 2492.1f, "2.49 kHz"),
        real ("hcDepth", "EchoChamber High Cut Depth", -60, 0, 0.1f, 1, -18, -18, "-18.0 dB"),
        real ("lcFreq", "EchoChamber Low Cut Freq", 20, 5000, 0.1f, 0.3f, 1188.5f, 999.6f, "1000 Hz"),
        real ("lcDepth", "EchoChamber Low Cut Depth", -60, 0, 0.1f, 1, -44.6f, -44.6f, "-44.6 dB"),
        real ("bandLow", "EchoChamber Band Low", 10, 5000, 0.1f, 0.3f, 20, 20, "20 Hz"),
        real ("bandLowOrder", "EchoChamber Band Low Order", 0, 6, 1, 1, 0, 0, "Off"),
        real ("bandHigh", "EchoChamber Band High", 500, 24000, 0.1f, 0.3f, 20000, 20000, "20.0 kHz"),
        real ("bandHighOrder", "EchoChamber Band High Order", 0, 6, 1, 1, 0, 4, "24 dB/oct"),
        real ("bandTrim", "EchoChamber Band Trim", -30, 30, 0.1f, 1, 0, -30, "-30.0 dB"),
        real ("mkShift", "EchoChamber Makeup Shift", -30, 30, 0.1f, 1, 0, 30, "+30.0 dB"),
        real ("mkRate", "EchoChamber Makeup Rate", 0.1f, 3, 0.01f, 1, 0.73f, 0.73f, "0.73 dB/dB"),
        real ("mkMax", "EchoChamber Makeup Max", -20, 20, 0.1f, 1, 0, 20, "+20.0 dB"),
        real ("bandLowQ", "EchoChamber Band Low Q", 0, 12, 0.01f, 1, 0, 0, "Butterworth"),
        real ("bandHighQ", "EchoChamber Band High Q", 0, 12, 0.01f, 1, 0, 0.71f, "Q 0.71"),
        real ("bandLowLoopQ", "EchoChamber Band Low Loop Q", 0, 12, 0.01f, 1, 0, 0, "Same"),
        real ("satClip", "EchoChamber Sat Clip", -24, 24, 0.1f, 1, 0, -24, "-24.0 dB"),
        choice ("style", "EchoChamber Style", 32, 0, 31, "Blank"),
        onOff ("pattern", "EchoChamber Step Pattern", false),
    };

    static const char* const stepSuffixes[] = { "step1", "step2", "step3", "step4", "step5", "step6", "step7", "step8",
                                                "step9", "step10", "step11", "step12", "step13", "step14", "step15", "step16" };
    static const char* const stepNames[] = {
        "EchoChamber Step 1", "EchoChamber Step 2", "EchoChamber Step 3", "EchoChamber Step 4",
        "EchoChamber Step 5", "EchoChamber Step 6", "EchoChamber Step 7", "EchoChamber Step 8",
        "EchoChamber Step 9", "EchoChamber Step 10", "EchoChamber Step 11", "EchoChamber Step 12",
        "EchoChamber Step 13", "EchoChamber Step 14", "EchoChamber Step 15", "EchoChamber Step 16"
    };
    for (int n = 0; n < 16; ++n)
        rows.push_back (real (stepSuffixes[n], stepNames[n], -60, 0, 0.01f, 1, 0, -60, "-60.0 dB"));

    rows.push_back (real ("primeShift", "EchoChamber Prime Shift", -1, 40, 0.001f, 1, -1, 2.5f, "2.50 ms"));
    return rows;
}

TEST (EchoChamberParameters, MatchTheirTableInCreationOrder)
{
    const ParameterLayoutReader reader (EchoChamberEffect::addParameters, pid::effectPrefix (3, pid::EchoChamber));
    expectParameterList (reader, echoChamberRows());
}
} // namespace
} // namespace tolvar
