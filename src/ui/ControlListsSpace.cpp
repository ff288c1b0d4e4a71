/*
 * Builds the control lists of the plate and five other effects from tables of name, label, page
 * and hint. Table order is panel order, and the page number splits a list into the panel's pages.
 * Four functions return their table as it is; the plate adds groups, rows and slope pictures
 * afterwards by index and by id. Splinter keeps its second page in a table of its own, because the
 * two layouts order, label and group it differently.
 */
#include "ui/ControlListBuilders.h"

namespace tolvar::ui::controls
{
namespace
{
// The plate's slopes are 6, 12 and 24 dB per octave.
EffectPanel::Picture slopeGlyph (filterGlyph::Pass pass)
{
    // The pass is captured by value because the picture is called long after slopeGlyph has
    // returned. The choice number indexes orders, one filter order per 6 dB, so item 2 draws order
    // 4, or 24 dB per octave. The clamp keeps the index inside the table: an item of 5 also draws
    // order 4. The last argument, a live value in other pictures, is left unnamed since the order
    // comes from the item alone.
    return [pass] (juce::Graphics& g, juce::Rectangle<float> area, int item, juce::Colour colour, float) {
        static constexpr int orders[] = { 1, 2, 4 };
        filterGlyph::draw (g, area, pass, orders[juce::jlimit (0, 2, item)], colour);
    };
}
} // namespace

// The table has 22 rows: indices 0 to 6 are page 0, 7 to 17 page 1 and 18 to 21 page 2. The code
// after it depends on those positions, so a row added or moved on the first two pages means
// changing the numbers below.
ControlEntries plateEntries (const juce::String& p)
{
    auto list = describedList (p, {
        { "plate", "Plate", 0, "Which plate: five, each with its own decay across the range, colour and onset" },
        { "electronics", "Electronics", 0, "Input: Tube adds saturation, Solid levels peaks, Clean leaves the plate input clean" },
        { "decay", "Decay", 0, "How long the plate rings. The top setting is Infinite: the lows and mids hold" },
        { "preDelay", "Pre-Delay", 0, "A gap before the plate, up to 250 ms" },
        { "modulation", "Modulation", 0, "A slow wander in the plate, for a less static tail" },
        { "drive", "Drive", 0, "How hard the input drives the Electronics (Clean: just a little level)" },
        { "level", "Level", 0, "The plate's level, after the Electronics and the plate" },
        { "lowCut", "Low Cut", 1, "Takes the low end out of the plate" },
        { "lowSlope", "Slope", 1, "The Low Cut's slope, in dB per octave" },
        { "highCut", "High Cut", 1, "Takes the top off the plate" },
        { "highSlope", "Slope", 1, "The High Cut's slope, in dB per octave" },
        { "eq1Gain", "Gain 1", 1, "Band 1's boost or cut" },
        { "eq1Freq", "Freq 1", 1, "Band 1's frequency" },
        { "eq1Q", "Q 1", 1, "Band 1's width: higher is narrower" },
        { "eq", "EQ", 1, "The two EQ bands on the plate" },
        { "eq2Gain", "Gain 2", 1, "Band 2's boost or cut" },
        { "eq2Freq", "Freq 2", 1, "Band 2's frequency" },
        { "eq2Q", "Q 2", 1, "Band 2's width: higher is narrower" },
        { "width", "Width", 2, "The plate's stereo width: 0 is mono" },
        { "pan", "Pan", 2, "Pans one plate toward the centre: the right one (R) or the left (L); the other stays put" },
        { "gate", "Gate", 2, "Gate: pull down the tail as input falls below this level; fully up disables it" },
        { "gateDepth", "Gate Depth", 2, "How far the gate pulls the tail down" },
    });
    // Covers page 1 exactly, from lowCut at 7 to eq2Q at 17.
    for (int i = 7; i <= 17; ++i)
    {
        // Cuts takes the four cut and slope controls (7 to 10) and EQ the first band with its
        // switch (11 to 14). The second band gets an empty group, so the heading is not repeated.
        list[(size_t) i].group = i <= 10 ? "Cuts" : i <= 14 ? "EQ" : "";
        // Rows open at eq1Gain (11) and eq2Gain (15), giving rows of four, four and three, with
        // gain, frequency and Q of the second band beneath those of the first.
        list[(size_t) i].newRow = i == 11 || i == 15;
    }
    // The slopes are found by id, so this part does not depend on table order. A low cut lets the
    // highs through, so lowSlope draws a high-pass and highSlope a low-pass.
    for (auto& e : list)
    {
        if (e.id == p + "lowSlope")
            e.picture = slopeGlyph (filterGlyph::highPass);
        else if (e.id == p + "highSlope")
            e.picture = slopeGlyph (filterGlyph::lowPass);
    }
    return list;
}

// Three pages: nine controls for the cycle and its timing, three for colour and level, six for the
// dynamics. Sync and Rate are both always listed, though Rate's hint says it counts only when not
// synced.
ControlEntries throbEntries (const juce::String& p)
{
    return describedList (p, {
        { "shape", "Shape", 0, "Shape: level curve for each cycle; Custom uses the curve saved in the preset" },
        { "rhythm", "Rhythm", 0, "One cycle per this note value" },
        { "sync", "Sync", 0, "Locked to the song (a cycle starts on the bar); off: at Rate" },
        { "rate", "Rate", 0, "The tempo the Rhythm counts in when not synced" },
        { "depth", "Depth", 0, "How far the level dips" },
        { "groove", "Groove", 0, "Every second cycle late (Swing) or early (Shuffle)" },
        { "accent", "Accent", 0, "One cycle in eight louder than the rest (or, below 0, quieter)" },
        { "width", "Width", 0, "The right side's cycle ahead of the left's, up to half a cycle" },
        { "feel", "Feel", 0, "The whole pattern earlier (Rush) or later (Drag)" },
        { "style", "Style", 1, "Style: Digital reaches silence at full Depth; analog styles add colour and a level floor" },
        { "input", "Input", 1, "Level into the Style: drives it harder" },
        { "output", "Output", 1, "Output: level of the processed sound" },
        { "dynMode", "Dynamics", 2, "Envelope: scale Rate Mod and Depth Mod with input level; Gate switches them at Threshold" },
        { "threshold", "Threshold", 2, "The input level the dynamics start at" },
        { "attack", "Attack", 2, "How fast the dynamics follow the input up" },
        { "release", "Release", 2, "How fast they follow it down" },
        { "rateMod", "Rate Mod", 2, "Louder input: faster (above 0) or slower (below)" },
        { "depthMod", "Depth Mod", 2, "Above 0: deeper when loud. Below 0: shallower when loud" },
    });
}

// Page 0 holds the nine main controls of the sweep and page 1 ten for modulation, the analog stage
// and levels. Each reverse switch directly follows the amount it turns round, as resModRev follows
// resMod; the order here is what keeps the pairs together.
ControlEntries swirlEntries (const juce::String& p)
{
    return describedList (p, {
        { "style", "Style", 0, "The phaser: how many stages, how deep the notches, how the resonance rings" },
        { "frequency", "Frequency", 0, "Where the sweep starts (the lowest notch near here)" },
        { "resonance", "Resonance", 0, "Feedback round the stages: sharper, ringing peaks" },
        { "depth", "Depth", 0, "How far the sweep goes up from Frequency" },
        { "shape", "Shape", 0, "The sweep's shape over each cycle" },
        { "sync", "Sync", 0, "The sweep locked to the song, a cycle per Division" },
        { "rate", "Rate", 0, "How fast the sweep goes when not synced" },
        { "division", "Division", 0, "One sweep per this note value when synced" },
        { "mix", "Mix", 0, "The phaser against the dry sound" },
        { "freqMod", "Freq Mod", 1, "Freq Mod: full sweep range in octaves; negative sweeps down from Frequency" },
        { "lrOffset", "L/R Offset", 1, "The right side's sweep this many octaves above (or below) the left's" },
        { "lrReverse", "L/R Reverse", 1, "The right side sweeps down while the left goes up" },
        { "resMod", "Res Mod", 1, "The sweep moves Resonance too, by up to this many dB (Depth sets how much)" },
        { "resModRev", "Res Mod Rev", 1, "Res Mod runs against the sweep: most at its bottom" },
        { "resOfsMod", "Res Ofs Mod", 1, "Res Mod: move the resonance stages against the frequency sweep, in octaves" },
        { "resOfsRev", "Res Ofs Rev", 1, "Res Ofs Mod runs against the sweep: most at its bottom" },
        { "analog", "Analog", 1, "Digital, or an analog stage before the phaser with its own saturation or squeeze" },
        { "input", "Input", 1, "Level in: drives the analog stage harder" },
        { "output", "Output", 1, "Output: level of the processed sound" },
    });
}

// Each tap has a unit switch and two time entries, timeA and beatsA for tap A, which share one
// label. Both are put in the list whatever the switch says, so choosing between them is not done
// here. The pages hold 11, 10 and 10 controls. On the later pages the A entry comes just before
// its B entry, so the two taps' controls stay side by side.
ControlEntries twinTapEntries (const juce::String& p)
{
    return describedList (p, {
        { "unitA", "A Beats", 0, "Tap A's time in beats of the song, or in ms" },
        { "timeA", "Time A", 0, "Time A: delay time of tap A" },
        { "beatsA", "Time A", 0, "Tap A's delay, in beats" },
        { "unitB", "B Beats", 0, "Tap B's time in beats of the song, or in ms" },
        { "timeB", "Time B", 0, "Time B: delay time of tap B" },
        { "beatsB", "Time B", 0, "Tap B's delay, in beats" },
        { "link", "Link", 0, "Tap A plays at tap B's time" },
        { "adjust", "Adjust", 0, "Shortens both times, down to half" },
        { "multiply", "Multiply", 0, "Memory: each step doubles delay time and halves bandwidth, up to 8x longer" },
        { "algorithm", "Algorithm", 0, "Mode: choose how taps A and B feed back into themselves and each other" },
        { "freeze", "Freeze", 0, "Holds what's in the loop and shuts the input out" },
        { "inLevel", "In", 1, "Level into the delay (it limits when pushed)" },
        { "autoGain", "Auto Gain", 1, "Takes a third of In's boost back off the echoes" },
        { "fbA", "Feedback A", 1, "How much of tap A comes round again (over 100 % it builds up into the limit)" },
        { "fbB", "Feedback B", 1, "How much of tap B comes round again" },
        { "outA", "Output A", 1, "Output A: level of delay tap A" },
        { "outB", "Output B", 1, "Output B: level of delay tap B" },
        { "panA", "Pan A", 1, "Where tap A sits" },
        { "panB", "Pan B", 1, "Where tap B sits" },
        { "flipA", "Flip A", 1, "Tap A's echoes upside down (against B and the dry sound)" },
        { "flipB", "Flip B", 1, "Tap B's echoes upside down (against A and the dry sound)" },
        { "rolloff", "Rolloff", 2, "The cuts in the feedback loop (each repeat further cut) or on the output only" },
        { "lowCut", "Low Cut", 2, "Thins the echoes" },
        { "highCut", "High Cut", 2, "Darkens the echoes" },
        { "depth", "VCO Depth", 2, "How far the VCO sweeps the memory's clock: chorus to warble" },
        { "rate", "VCO Rate", 2, "How fast it sweeps" },
        { "shape", "VCO Shape", 2, "The sweep's shape" },
        { "vcoA", "VCO A", 2, "How much of the sweep tap A gets" },
        { "vcoB", "VCO B", 2, "How much of the sweep tap B gets" },
        { "phaseA", "Invert A", 2, "Tap A's sweep upside down" },
        { "phaseB", "Invert B", 2, "Tap B's sweep upside down" },
    });
}

// The first page is the same in both layouts. The second has the same 13 parameters in either, but
// the normal layout takes the table's order with groups and rows, while the wide one takes its own
// order and puts the missing context into the labels.
ControlEntries splinterEntries (const juce::String& p, bool wide)
{
    // One control of the second page. The group is used only by the normal layout; the wide one
    // leaves it out.
    struct TweakRow
    {
        const char* name;
        const char* label;
        const char* group;
        const char* tooltip;
    };
    // Written row by row for a panel that reads by column. The rows have five, four and four
    // controls, so pitchOfs, spliceOfs and delayOfs stand under Sides apart; fbMode, lowCut and
    // highCut under Repeats; duckMode, attack and release under Gate / Duck; input, analog and
    // output under Level. Smoothing has the fifth column to itself. Only the first row names its
    // groups, as headings for what is below.
    static constexpr TweakRow tweak[] = {
        { "pitchOfs", "Pitch", "Sides apart", "The sides' pitches apart: left half this lower, right half this higher" },
        { "fbMode", "Feedback", "Repeats", "Mode: blend repeats in Mixed, keep sides separate in Dual, or alternate in Ping-Pong" },
        { "duckMode", "Acts on", "Gate / Duck", "Where the gate / duck acts: on what you hear, on what comes round again, or both" },
        { "input", "Input", "Level", "Level into the splices (it drives the Analog stage harder)" },
        { "smoothing", "Smoothing", "Splices", "How long each splice crossfades into the next: long ones smear" },
        { "spliceOfs", "Splice", "", "The right side's splices shorter by this much" },
        { "lowCut", "Low Cut", "", "Thins the splices (each repeat further)" },
        { "attack", "Attack", "", "How fast the gate / duck moves once the input crosses Threshold upward" },
        { "analog", "Analog", "", "A soft analog stage before the memory; off: clean digital" },
        { "delayOfs", "Delay", "", "The right side's delay shorter by this much" },
        { "highCut", "High Cut", "", "Darkens the splices (each repeat further)" },
        { "release", "Release", "", "How fast it moves back" },
        { "output", "Output", "", "Level of the splices" },
    };
    // The same 13 names with related controls next to each other. A name must be spelled as in the
    // table above: one that matches nothing is dropped without a word, and a table row not named
    // here is missing from the wide layout.
    static constexpr const char* wideOrder[] = { "pitchOfs", "spliceOfs", "delayOfs", "smoothing", "lowCut", "highCut", "fbMode",
                                                 "duckMode", "attack", "release", "input", "output", "analog" };

    auto list = describedList (p, {
        { "pitch", "Pitch", 0, "Each splice played this many cents higher or lower (the echoes climb with each repeat)" },
        { "splice", "Splice", 0, "How long a piece each splice is: short for a shimmer, long for whole phrases" },
        { "delay", "Delay", 0, "How far back the splices are taken from" },
        { "recycle", "Recycle", 0, "How much of the splices come round again (pitch and direction add up each time)" },
        { "reverse", "Reverse", 0, "Each splice played backwards" },
        { "sync", "Sync", 0, "Splice and Delay in note values of the song" },
        { "threshold", "Threshold", 0, "The input level the gate / duck works against" },
        { "gateDuck", "Gate/Duck", 0, "Gate: negative closes splices below Threshold; positive ducks them above it" },
    });
    if (! wide)
    {
        // The count is the table's length, written out, so it has to change when a row is added or
        // removed.
        for (int i = 0; i < 13; ++i)
        {
            auto e = described (p, tweak[i].name, tweak[i].label, tweak[i].tooltip, 1);
            e.group = tweak[i].group;
            // Rows open at pitchOfs (0), spliceOfs (5) and delayOfs (9). Moving a table row
            // without these numbers would put controls under the wrong heading.
            e.newRow = i == 0 || i == 5 || i == 9;
            list.push_back (e);
        }
        return list;
    }
    // For each name in the wide order, finds its row in the table. StringRef compares the text;
    // comparing the bare pointers would not. There is no break, so a name entered twice in the
    // table would be listed twice.
    for (const char* name : wideOrder)
        for (const auto& r : tweak)
            if (juce::StringRef (r.name) == juce::StringRef (name))
            {
                // Without group headings a bare label would be unclear: pitchOfs would read Pitch,
                // the same as the main control on page 0. Names ending in Ofs therefore get the
                // ending added, giving Pitch Ofs, and duckMode becomes Ducking instead of Acts on.
                // Other rows keep their label, as lowCut stays Low Cut.
                const juce::String n (name);
                const auto label = n.endsWith ("Ofs") ? juce::String (r.label) + " Ofs"
                                 : n == "duckMode"    ? juce::String ("Ducking")
                                                      : juce::String (r.label);
                list.push_back (described (p, r.name, label, r.tooltip, 1));
            }
    return list;
}

// All six controls are on page 0, so their order in the table is the whole layout.
ControlEntries doublerEntries (const juce::String& p)
{
    return describedList (p, {
        { "detune", "Detune", 0, "How far apart the two sides are in pitch: one a few cents up, the other down" },
        { "delay", "Delay", 0, "How far behind the input each side sits (and how far its pitch sweep reaches)" },
        { "focus", "Focus", 0, "Below this the sound stays as it is: only the higher frequencies are doubled" },
        { "style", "Style", 0, "Three voicings: where each side sits in time and which way it shifts" },
        { "mix", "Mix", 0, "The doubled sound against the dry" },
        { "output", "Output", 0, "Level of the doubled sound" },
    });
}
} // namespace tolvar::ui::controls
