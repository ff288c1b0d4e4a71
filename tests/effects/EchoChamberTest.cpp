/*
 * Pins the effect's public parameter set: ids, names, ranges, defaults, order and the text shown
 * for a value. One function builds the expected table in creation order; the first test compares
 * it with the layout that the effect fills in, and the second checks further texts at points where
 * the wording or unit changes. Both tests create the parameters through the same addTo call, under
 * the same prefix.
 */
#include "effects/EchoChamber.h"

#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

// Builds the expected rows in the order in which the effect creates its parameters. The order is
// part of what is tested, so a new parameter needs its row at the matching place, not just
// anywhere in the list. Sixteen step rows and the prime shift follow the literal table.
std::vector<ParameterRow> echoChamberRows()
{
    // A float row gives minimum, maximum, step, skew and default, and withText adds one value with
    // its expected text. A skew of 0.3 favours low values: in a JUCE range, half travel on the 0
    // to 5000 ms time knob is about 496 ms. Choice defaults are indices, so the order of the
    // entries matters: division 6 is 1/8D and 5 is 1/8, which at 120 BPM last 375 and 250 ms, the
    // same as the two free time defaults. The 1/64 entries come after 1/1, at 14 to 16, which
    // leaves the indices of the longer notes unaffected by them.
    std::vector<ParameterRow> rows {
        choiceRow ("mode", "EchoChamber Mode", "Single|Dual|Ping-Pong|Rhythm", 0),
        switchRow ("sync", "EchoChamber Sync", false),
        floatRow ("time", "EchoChamber Time", 0, 5000, 0.01f, 0.3f, 375).withText (375, "375 ms"),
        choiceRow ("division", "EchoChamber Note", "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1|"
                "1/64T|1/64|1/64D|1/32T|1/32D", 6),
        floatRow ("time2", "EchoChamber Time 2", 0, 5000, 0.01f, 0.3f, 250).withText (12.5f, "12.5 ms"),
        choiceRow ("division2", "EchoChamber Note 2", "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1|"
                "1/64T|1/64|1/64D|1/32T|1/32D", 5),
        floatRow ("feedback", "EchoChamber Feedback", 0, 1, 0.001f, 1, 0.35f).withText (0.35f, "35 %"),
        floatRow ("input", "EchoChamber Input", -24, 24, 0.01f, 1, 0).withText (3, "+3.0 dB"),
        floatRow ("output", "EchoChamber Output", -24, 24, 0.01f, 1, 0).withText (0, "0.0 dB"),
        floatRow ("saturation", "EchoChamber Saturation", 0, 1, 0.001f, 1, 0).withText (1, "100 %"),
        floatRow ("lowCut", "EchoChamber Low Cut", 0, 1, 0.001f, 1, 0).withText (0.11f, "Off"),
        floatRow ("highCut", "EchoChamber High Cut", 0, 1, 0.001f, 1, 0).withText (0.004f, "Off"),
        floatRow ("groove", "EchoChamber Groove", 0, 1, 0.001f, 1, 0.5f).withText (1, "25 %"),
        floatRow ("feel", "EchoChamber Feel", 0, 1, 0.001f, 1, 0.5f).withText (0.4f, "-20 % 16th"),
        floatRow ("width", "EchoChamber Width", 0, 1, 0.001f, 1, 0.75f).withText (1, "174 %"),
        floatRow ("offset", "EchoChamber L/R Offset", 0, 25, 0.01f, 1, 0).withText (0, "0.0 ms"),
        switchRow ("enabled", "EchoChamber On", true),
        floatRow ("accent", "EchoChamber Accent", 0, 1, 0.001f, 1, 0.5f).withText (0, "Odd 20 dB"),
        floatRow ("accent2", "EchoChamber Accent 2", 0, 1, 0.001f, 1, 0.5f).withText (0.503f, "Even"),
        floatRow ("balance", "EchoChamber Balance", 0, 1, 0.001f, 1, 0.5f).withText (0, "100 L"),
        floatRow ("fbMix", "EchoChamber FB Mix", 0, 1, 0.001f, 1, 0).withText (0.5f, "50 % Cross"),
        floatRow ("fbBal", "EchoChamber FB Balance", 0, 1, 0.001f, 1, 0.5f).withText (0.75f, "50 R"),
        choiceRow ("rhythmShape", "EchoChamber Rhythm Shape", "Decay|Nonlin|Fade|Swell|Reverse", 0),
        floatRow ("shapeAmount", "EchoChamber Shape", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "50 %"),
        floatRow ("repeats", "EchoChamber Repeats", 1, 16, 1, 1, 8).withText (16, "16"),
        floatRow ("rhythmLength", "EchoChamber Length", 1, 5000, 0.01f, 0.3f, 1000).withText (1000, "1000 ms"),
        choiceRow ("lengthBeats", "EchoChamber Length (Sync)", "1 beat|2 beats|3 beats|4 beats", 1),
        choiceRow ("panShape", "EchoChamber Pan Shape", "Center|Pan|Sweep R|Sweep L|Alt 3|Alt 2|Alt 1|Double", 0),
        floatRow ("warp", "EchoChamber Warp", 0, 1, 0.001f, 1, 0.5f).withText (0.25f, "Late 50 %"),
        switchRow ("prime", "EchoChamber Prime Numbers", false),
        floatRow ("lowFreq", "EchoChamber Low Freq", 0, 1, 0.001f, 1, 0.36f).withText (0.9f, "1.00 kHz"),
        floatRow ("lowGain", "EchoChamber Low Gain", 0, 1, 0.001f, 1, 0).withText (0.35f, "-24.0 dB"),
        floatRow ("lowDecay", "EchoChamber Low Decay", 0, 1, 0.001f, 1, 0).withText (1, "+18.0 dB"),
        floatRow ("midFreq", "EchoChamber Mid Freq", 0, 1, 0.001f, 1, 0.16f).withText (0, "20 Hz"),
        floatRow ("midRes", "EchoChamber Mid Res", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "Q 1.03"),
        floatRow ("midGain", "EchoChamber Mid Gain", 0, 1, 0.001f, 1, 0.5f).withText (0, "-40.0 dB"),
        floatRow ("midDecay", "EchoChamber Mid Decay", 0, 1, 0.001f, 1, 0.58f).withText (0.5f, "0.0 dB"),
        floatRow ("highFreq", "EchoChamber High Freq", 0, 1, 0.001f, 1, 0.44f).withText (0.5f, "2.30 kHz"),
        floatRow ("highGain", "EchoChamber High Gain", 0, 1, 0.001f, 1, 0.5f).withText (1, "+18.0 dB"),
        floatRow ("highDecay", "EchoChamber High Decay", 0, 1, 0.001f, 1, 0.48f).withText (0.25f, "-20.0 dB"),
        floatRow ("diffAmount", "EchoChamber Diffusion", 0, 1, 0.001f, 1, 0).withText (0.35f, "35 %"),
        floatRow ("diffSize", "EchoChamber Diff Size", 0, 1, 0.001f, 1, 0).withText (0.5f, "25.0"),
        switchRow ("diffLoop", "EchoChamber Diffusion In Loop", false),
        floatRow ("wobDepth", "EchoChamber Wobble Depth", 0, 1, 0.001f, 1, 0).withText (1, "1200 ct"),
        floatRow ("wobRate", "EchoChamber Wobble Rate", 0, 1, 0.001f, 1, 0.54f).withText (0, "0.01 Hz"),
        floatRow ("wobSync", "EchoChamber Wobble Sync", 0, 1, 0.001f, 1, 0.5f).withText (1, "180\xc2\xb0"),
        choiceRow ("wobShape", "EchoChamber Wobble Shape", "Walk|S/H|Sine|Square", 0),
        switchRow ("wobFB", "EchoChamber Wobble Repeats", false),
        switchRow ("wobOut", "EchoChamber Wobble Output", false),
        floatRow ("decaySat", "EchoChamber Decay Sat", 0, 1, 0.001f, 1, 0.5f).withText (1, "+24.0 dB"),
        floatRow ("outSat", "EchoChamber Out Sat", 0, 1, 0.001f, 1, 0.5f).withText (0, "-24.0 dB"),
        choiceRow ("satType", "EchoChamber Sat Type", "Soft Lim|Warm Lim|Brt Lim|Warm|Tape 2|Amp 1|Dirt|Custom|Pump|Tape 1|"
                "Clean|Limit 2|Limit 1|Fuzz 2|Fuzz 1|Amp 2", 7),
        floatRow ("hcFreq", "EchoChamber High Cut Freq", 100, 20000, 0.1f, 0.3f, 2492.1f).withText (2492.1f, "2.49 kHz"),
        floatRow ("hcDepth", "EchoChamber High Cut Depth", -60, 0, 0.1f, 1, -18).withText (-18, "-18.0 dB"),
        floatRow ("lcFreq", "EchoChamber Low Cut Freq", 20, 5000, 0.1f, 0.3f, 1188.5f).withText (999.6f, "1000 Hz"),
        floatRow ("lcDepth", "EchoChamber Low Cut Depth", -60, 0, 0.1f, 1, -44.6f).withText (-44.6f, "-44.6 dB"),
        floatRow ("bandLow", "EchoChamber Band Low", 10, 5000, 0.1f, 0.3f, 20).withText (20, "20 Hz"),
        floatRow ("bandLowOrder", "EchoChamber Band Low Order", 0, 6, 1, 1, 0).withText (0, "Off"),
        floatRow ("bandHigh", "EchoChamber Band High", 500, 24000, 0.1f, 0.3f, 20000).withText (20000, "20.0 kHz"),
        floatRow ("bandHighOrder", "EchoChamber Band High Order", 0, 6, 1, 1, 0).withText (4, "24 dB/oct"),
        floatRow ("bandTrim", "EchoChamber Band Trim", -30, 30, 0.1f, 1, 0).withText (-30, "-30.0 dB"),
        floatRow ("mkShift", "EchoChamber Makeup Shift", -30, 30, 0.1f, 1, 0).withText (30, "+30.0 dB"),
        floatRow ("mkRate", "EchoChamber Makeup Rate", 0.1f, 3, 0.01f, 1, 0.73f).withText (0.73f, "0.73 dB/dB"),
        floatRow ("mkMax", "EchoChamber Makeup Max", -20, 20, 0.1f, 1, 0).withText (20, "+20.0 dB"),
        floatRow ("bandLowQ", "EchoChamber Band Low Q", 0, 12, 0.01f, 1, 0).withText (0, "Butterworth"),
        floatRow ("bandHighQ", "EchoChamber Band High Q", 0, 12, 0.01f, 1, 0).withText (0.71f, "Q 0.71"),
        floatRow ("bandLowLoopQ", "EchoChamber Band Low Loop Q", 0, 12, 0.01f, 1, 0).withText (0, "Same"),
        floatRow ("satClip", "EchoChamber Sat Clip", -24, 24, 0.1f, 1, 0).withText (-24, "-24.0 dB"),
        choiceRow ("style", "EchoChamber Style", "Master Tape|Verbed|Splattered|Diffused|Ambient|Squawk|Distorted|"
                "Limited|Distressed|Fat|Saturated|Vibrato|Pedal Chorus|Analog Chorus|"
                "Digital Chorus|Analog Delay|Digital Delay|Transmitter|Shortwave|"
                "FM Radio|AM Radio|Telephone|Drum Echo|Oil Can|Bucket Pedal|"
                "Bucket Deluxe|Cheap Tape|Tube Tape|Roller Tape|Tape Loop|Studio Tape|"
                "Blank", 0),
        switchRow ("pattern", "EchoChamber Step Pattern", false),
    };

    // Suffixes and names are paired by index, so both arrays need the same length and order. As
    // string literals they live as long as the program, and a row that kept just the pointer would
    // remain valid after this function returns.
    static const char* const stepSuffixes[] = { "step1", "step2", "step3", "step4", "step5", "step6", "step7", "step8",
                                                "step9", "step10", "step11", "step12", "step13", "step14", "step15", "step16" };
    static const char* const stepNames[] = {
        "EchoChamber Step 1", "EchoChamber Step 2", "EchoChamber Step 3", "EchoChamber Step 4",
        "EchoChamber Step 5", "EchoChamber Step 6", "EchoChamber Step 7", "EchoChamber Step 8",
        "EchoChamber Step 9", "EchoChamber Step 10", "EchoChamber Step 11", "EchoChamber Step 12",
        "EchoChamber Step 13", "EchoChamber Step 14", "EchoChamber Step 15", "EchoChamber Step 16"
    };
    // Each step is a level from -60 to 0 dB with a default of 0, so a pattern that has been
    // switched on but not edited changes nothing. The count of sixteen matches both arrays above
    // and the upper limit of the repeats parameter.
    for (int n = 0; n < 16; ++n)
        rows.push_back (floatRow (stepSuffixes[n], stepNames[n], -60, 0, 0.01f, 1, 0).withText (-60, "-60.0 dB"));

    // Comes after the steps rather than beside the prime switch, because the rows follow creation
    // order. The default of -1 lies outside the useful times and reads "Law", as the text test
    // shows; values such as 2.5 read as milliseconds.
    rows.push_back (floatRow ("primeShift", "EchoChamber Prime Shift", -1, 40, 0.001f, 1, -1).withText (2.5f, "2.50 ms"));
    return rows;
}

// Compares the whole table with what the effect adds to an empty layout. A renamed suffix, a
// changed default or a swapped pair of parameters fails here, before it could alter what a stored
// value refers to.
TEST (EchoChamberParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::EchoChamber);
    // The generic lambda takes whatever layout type the fixture passes in. It holds the prefix by
    // reference, which is valid because the prefix outlives the call, and the fixture gets the
    // same prefix to find the parameters that were added.
    expectParameters ([&prefix] (auto& layout) { EchoChamberEffect::parameters().addTo (layout, prefix); }, prefix, echoChamberRows());
}
// Complements the single text of each table row with a second or third point, mainly at ends,
// centres and places where the wording switches. A parameter may appear several times, since each
// entry is a separate value and its text.
TEST (EchoChamberParameters, ShowTheirValuesAsTheirTextsSay)
{
    const auto prefix = pid::effectPrefix (3, pid::EchoChamber);
    // The unit is chosen before rounding: 999.6 prints as 1000 Hz, while exactly 1000 prints as
    // 1.00 kHz. Low Cut reads Off at 0.11 in the table above but 12 % at 0.12, the point where the
    // cut starts. Knobs with a neutral centre show signed or named sides: feel is (knob - 0.5)
    // times 200, so 0.6 gives +20 %, and groove uses 50, so 0 gives -25 %. Width shows the mapped
    // amount instead of the knob, hence 100 % at 0.75. Low Gain at 0.2 already reads its -40 dB
    // floor.
    expectTexts ([&prefix] (auto& layout) { EchoChamberEffect::parameters().addTo (layout, prefix); }, prefix, {
        { "feedback", 0.35f, "35 %" },
        { "input", -24, "-24.0 dB" },
        { "bandHigh", 999.6f, "1000 Hz" },
        { "hcFreq", 1000, "1.00 kHz" },
        { "time", 0, "0.0 ms" },
        { "time", 4999.99f, "4999.99 ms" },
        { "lowCut", 0.12f, "12 %" },
        { "feel", 0.5f, "0 % 16th" },
        { "feel", 0.6f, "+20 % 16th" },
        { "width", 0.75f, "100 %" },
        { "width", 0, "0 %" },
        { "accent", 1, "Even 20 dB" },
        { "balance", 0.5f, "C" },
        { "warp", 1, "Early 100 %" },
        { "warp", 0.5f, "Even" },
        { "fbMix", 0, "Self" },
        { "lowGain", 0.2f, "-40.0 dB" },
        { "midGain", 0.5f, "0.0 dB" },
        { "lowFreq", 0, "2 Hz" },
        { "highFreq", 1, "10.0 kHz" },
        { "midFreq", 1, "4.75 kHz" },
        { "midRes", 0, "Q 0.26" },
        { "midRes", 1, "Q 16.32" },
        { "wobDepth", 0, "Off" },
        { "wobDepth", 0.8f, "190.581 ct" },
        { "wobDepth", 0.4f, "4.8 ct" },
        { "wobRate", 1, "50.0 Hz" },
        { "wobRate", 0.5f, "0.71 Hz" },
        { "wobSync", 0.5f, "0\xc2\xb0" },
        { "wobSync", 0, "Drift 100 %" },
        { "groove", 0, "-25 %" },
        { "decaySat", 0.5f, "0.0 dB" },
        { "bandLowOrder", 1, "6 dB/oct" },
        { "bandLowQ", 12, "Q 12.00" },
        { "bandLowLoopQ", 0.5f, "Q 0.50" },
        { "primeShift", -1, "Law" },
        { "primeShift", 40, "40.00 ms" },
        { "repeats", 1, "1" },
        { "diffSize", 1, "50.0" },
        { "mkRate", 3, "3.00 dB/dB" },
    });
}
} // namespace
} // namespace tolvar
