/*
 * Turns a slot and an effect type into the list of controls to show for it. entriesForSlot builds
 * the id prefix for the pair, then a switch either writes the list out as rows of name and label
 * or calls the builder for that effect. Rows become entries through make or described, and the
 * order of the rows is the order of the list. A few helpers then change or insert entries by
 * position, so moving a row in those lists also means checking the indices used after it.
 */
#include "ui/ControlListBuilders.h"

#include "dsp/Conversions.h"

namespace tolvar::ui
{
namespace controls
{
// Nothing is put between prefix and name, so the prefix must bring its own separator: "a_" and
// "gain" give "a_gain". The name has to match the last part of the parameter's id exactly.
// Tooltip, page, pictures and flags keep the defaults of Entry.
Entry make (const juce::String& prefix, const char* name, const juce::String& label)
{
    Entry e;
    e.id = prefix + name;
    e.label = label;
    return e;
}

// Builds on make, so the id follows the same rule, and turns comboLabel on for the entry whatever
// kind of control it is.
Entry described (const juce::String& prefix, const char* name, const juce::String& label, const juce::String& tooltip, int page)
{
    auto e = make (prefix, name, label);
    e.tooltip = tooltip;
    e.page = page;
    e.comboLabel = true;
    return e;
}

namespace
{
    // Shared loop of plain and describedList: entryOf turns one row into one entry, in row order.
    // No rows give an empty list. Duplicate names are not filtered out and would give two entries
    // with the same id.
    template <typename RowType, typename Make>
    ControlEntries listOf (std::initializer_list<RowType> rows, Make&& entryOf)
    {
        ControlEntries list;
        list.reserve (rows.size());
        for (const auto& r : rows)
            list.push_back (entryOf (r));
        return list;
    }
} // namespace

ControlEntries plain (const juce::String& prefix, std::initializer_list<Row> rows)
{
    // The label turns from a char pointer into a juce::String here through the constructor meant
    // for ASCII, so a label with other characters can't be written as a bare literal in a Row. The
    // tooltip stays empty.
    return listOf (rows, [&] (const Row& r) { return make (prefix, r.name, r.label); });
}

ControlEntries describedList (const juce::String& prefix, std::initializer_list<DescribedRow> rows)
{
    // Label and tooltip are converted as in plain, so both should be ASCII in a DescribedRow; for
    // other text, call described with strings made by utf8.
    return listOf (rows, [&] (const DescribedRow& r) { return described (prefix, r.name, r.label, r.tooltip, r.page); });
}

juce::String utf8 (const char* text)
{
    // The explicit UTF-8 pointer makes JUCE decode multi-byte characters; the plain char
    // constructor would take each byte as a character of its own. The text must be
    // null-terminated.
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace controls

// Gives a pair of entries their tile pictures: the type tiles differ in shape, the slope tiles in
// steepness. Call it once typeEntry has its id, because the id is copied into slopeEntry, and
// before the entries are copied into a list. passes must be in the order of the type parameter's
// choices, since the choice index selects the pass.
void typeAndSlopePictures (EffectPanel::ControlEntry& typeEntry, EffectPanel::ControlEntry& slopeEntry,
                           std::vector<filterGlyph::Pass> passes)
{
    // Both pictures index into passes, and the limit on the type's index needs at least one
    // element, so an empty list becomes a single low-pass.
    if (passes.empty())
        passes.push_back (filterGlyph::lowPass);
    // The vector is captured by value, so the picture stays valid after this function returns. The
    // live value is ignored, as a type tile shows its own shape.
    typeEntry.picture = [passes] (juce::Graphics& g, juce::Rectangle<float> area, int item, juce::Colour colour, float) {
        // An item past the end draws the last pass: with three passes, item 5 becomes index 2.
        const auto k = juce::jlimit (0, (int) passes.size() - 1, item);
        // A fixed order of 4, which is 24 dB per octave for a low-pass, so the tiles differ by
        // pass and not by slope.
        filterGlyph::draw (g, area, passes[(size_t) k], 4, colour);
    };
    slopeEntry.picture = [passes] (juce::Graphics& g, juce::Rectangle<float> area, int item, juce::Colour colour, float live) {
        // Here live is the value of the type parameter, so every slope tile is redrawn in the
        // shape of the type now chosen.
        const auto k = dsp::choiceIndex (live, (int) passes.size());
        // Item 0 draws order 2, item 1 order 4 and item 2 order 6: 12, 24 and 36 dB per octave for
        // a low-pass.
        filterGlyph::draw (g, area, passes[(size_t) k], 2 * item + 2, colour);
    };
    // Ties the slope pictures to the type parameter. This is a copy, so a later change to
    // typeEntry.id would not reach it.
    slopeEntry.liveValueId = typeEntry.id;
}

namespace
{
using namespace controls;

ControlEntries filterEntries (const juce::String& p)
{
    auto mode = make (p, "mode", "Mode");
    auto slope = make (p, "slope", "Slope");
    // Item 0 of mode is drawn as low-pass, 1 as high-pass and 2 as band-pass; keep this in step
    // with the parameter's choices.
    typeAndSlopePictures (mode, slope, { filterGlyph::lowPass, filterGlyph::highPass, filterGlyph::bandPass });
    auto list = plain (p, { { "cutoff", "Cutoff" }, { "resonance", "Reso" }, { "drive", "Drive" },
                            { "envAmount", "Env" }, { "envAttack", "Env Atk" }, { "envRelease", "Env Rel" } });
    // The list takes copies, so the pictures have to be set before this. The result starts mode,
    // slope, cutoff.
    list.insert (list.begin(), { mode, slope });
    return list;
}

ControlEntries duckEntries (const juce::String& p)
{
    auto list = plain (p, { { "source", "Source" }, { "division", "Division" }, { "threshold", "Threshold" },
                            { "amount", "Amount" }, { "attack", "Attack" }, { "hold", "Hold" }, { "release", "Release" } });
    // Index 0 is source and index 1 is division. The flags go by position, so a row put in front
    // of these would take them over.
    list[0].comboLabel = true;
    list[1].comboLabel = true;
    list[1].stackUnder = true;
    return list;
}

ControlEntries pummelEntries (const juce::String& p)
{
    auto list = plain (p, { { "crush", "Crush" }, { "crunch", "Crunch" }, { "darkness", "Darkness" }, { "fast", "Fast" } });
    // Index 3 is the fast row. Its label names only the on state, so the tooltip explains what off
    // means.
    list[3].tooltip = "Release: Fast (~50 ms), or Slow (~95 ms) when off";
    return list;
}

ControlEntries withPhaserControls (ControlEntries list, const juce::String& p)
{
    // Puts the two controls before the last entry: a, b, c becomes a, b, stages, center, c. The
    // list must not be empty, as end() - 1 would then be undefined.
    list.insert (list.end() - 1, { make (p, "stages", "Stages"), make (p, "center", "Center") });
    return list;
}
} // namespace

ControlEntries entriesForSlot (int slot, pid::EffectType type, bool wide)
{
    using namespace pid;
    // Turned away before a prefix is built. The upper bound is inclusive: numEffectTypes itself
    // goes on to the switch.
    if (type <= None || type > numEffectTypes)
        return {};
    const auto p = effectPrefix (slot, type);
    switch (type)
    {
        // wide goes to four builders, those of EQ, Multiband, EchoChamber and Splinter; the other
        // lists are the same at either setting.
        case EQ: return eqEntries (p, wide);
        // These five share their rows, but the prefix was built from the type, so each still
        // addresses its own parameters.
        case FilterClean:
        case FilterLadder:
        case FilterDiode:
        case FilterSallenKey:
        case Filter101: return filterEntries (p);
        case Comp: return compEntries (p);
        case Sat: return satEntries (p);
        case Delay: return delayEntries (p);
        case Reverb: return reverbEntries (p);
        case Comb: return combFilterEntries (p);
        case Chorus:
        case Flanger: return modulationEntries (p);
        // The phaser starts from the same rows as chorus and flanger and gets two more just before
        // the last.
        case Phaser: return withPhaserControls (modulationEntries (p), p);
        case Stutter: return stutterEntries (p);
        case Granular: return granularEntries (p);
        case Crush: return bitcrushEntries (p);
        case Utility: return utilityEntries (p);
        case FreqShift: return freqShiftEntries (p);
        case Tape: return tapeEntries (p);
        // The flag is autopan: tremolo and auto-pan share a builder and differ by it.
        case Tremolo: return tremoloEntries (p, false);
        case AutoPan: return tremoloEntries (p, true);
        case RingMod: return ringModEntries (p);
        case Transient: return transientEntries (p);
        case Resonator: return resonatorEntries (p);
        case Pitch: return pitchShiftEntries (p);
        case Shimmer: return shimmerEntries (p);
        case LowShelf:
        case Bell:
        case HighShelf: return plain (p, { { "freq", "Freq" }, { "gain", "Gain" }, { "q", "Q" } });
        case Gain: return plain (p, { { "gain", "Gain" }, { "level", "Level" } });
        case Pan: return plain (p, { { "pan", "Pan" } });
        case Compress: return simpleCompEntries (p);
        case Gate: return gateEntries (p);
        case MidiCC: return midiCCEntries (p);
        case SpShift: return plain (p, { { "scale", "Scale" }, { "translate", "Translate" } });
        case Mirror: return plain (p, { { "pivot", "Pivot" } });
        case Scatter: return plain (p, { { "time", "Time" }, { "feedback", "Feedback" }, { "speed", "Speed" } });
        case SpReverb: return plain (p, { { "decay", "Decay" }, { "damping", "Damping" }, { "freeze", "Freeze" } });
        case Lofi: return plain (p, { { "factor", "Factor" }, { "randomness", "Random" }, { "speed", "Speed" } });
        case Rotate: return plain (p, { { "rotate", "Rotate" } });
        case Bandpass: return plain (p, { { "center", "Center" }, { "width", "Width" } });
        case Cascade: return plain (p, { { "time", "Time" }, { "center", "Center" }, { "width", "Width" }, { "feedback", "Feedback" } });
        case SpComp:
            return plain (p, { { "threshold", "Thresh" }, { "ratio", "Ratio" }, { "attack", "Attack" },
                               { "release", "Release" }, { "makeup", "Makeup" } });
        case Spread: return plain (p, { { "amount", "Amount" } });
        case Twist: return plain (p, { { "center", "Center" }, { "amount", "Amount" } });
        case Stretch: return plain (p, { { "stretch", "Stretch" }, { "random", "Random" } });
        case Smear: return plain (p, { { "time", "Time" } });
        case Corrupt: return plain (p, { { "mode", "Mode" }, { "amount", "Amount" } });
        case Notch: return plain (p, { { "freq", "Freq" }, { "width", "Width" }, { "depth", "Depth" } });
        case DualFilter: return dualFilterEntries (p);
        case Formant: return plain (p, { { "vowel", "Vowel" }, { "shift", "Shift" }, { "resonance", "Resonance" } });
        case Reflect: return plain (p, { { "size", "Size" }, { "damping", "Damping" }, { "width", "Width" } });
        case Slow: return plain (p, { { "speed", "Speed" }, { "length", "Length" }, { "ramp", "Ramp" } });
        // The control labelled Length is the parameter named division. Labels can change freely,
        // but a changed name points the entry at another id.
        case Reverse: return plain (p, { { "division", "Length" }, { "feedback", "Feedback" } });
        case FM: return plain (p, { { "rate", "Rate" }, { "depth", "Depth" }, { "spread", "Spread" } });
        case Vocoder:
            // The row shown as Release addresses the parameter named speed.
            return plain (p, { { "pitch", "Pitch" }, { "chord", "Chord" }, { "bands", "Bands" }, { "speed", "Release" },
                               { "noise", "Noise" }, { "shift", "Shift" }, { "formant", "Formant" }, { "resonance", "Reson" } });
        case Varispeed: return plain (p, { { "speed", "Speed" }, { "inertia", "Inertia" } });
        case Multiband: return multibandEntries (p, wide);
        case DubEcho:
            return plain (p, { { "time", "Time" }, { "sync", "Sync" }, { "division", "Division" }, { "feedback", "Feedback" },
                               { "lowCut", "Low Cut" }, { "highCut", "High Cut" }, { "drive", "Drive" }, { "wow", "Wow" },
                               { "pingpong", "Ping-Pong" }, { "freeze", "Freeze" }, { "duck", "Duck" } });
        case Spring:
            return plain (p, { { "decay", "Decay" }, { "tone", "Tone" }, { "drip", "Drip" }, { "length", "Length" }, { "width", "Width" } });
        case Wavefolder: return plain (p, { { "fold", "Fold" }, { "bias", "Bias" }, { "shape", "Shape" }, { "output", "Output" } });
        case Limiter: return plain (p, { { "input", "Input" }, { "ceiling", "Ceiling" }, { "release", "Release" } });
        case Clipper: return plain (p, { { "input", "Input" }, { "ceiling", "Ceiling" }, { "softness", "Softness" } });
        case Shuffle:
            return plain (p, { { "division", "Division" }, { "length", "Length" }, { "chance", "Chance" },
                               { "reverse", "Reverse" }, { "seed", "Seed" } });
        case Rotary:
            return plain (p, { { "fast", "Fast" }, { "ramp", "Ramp" }, { "drive", "Drive" }, { "balance", "Balance" }, { "width", "Width" } });
        case Vinyl:
            return plain (p, { { "crackle", "Crackle" }, { "noise", "Noise" }, { "rumble", "Rumble" }, { "wow", "Wow" }, { "wear", "Wear" } });
        case Octaver:
            return plain (p, { { "sub", "Sub" }, { "sub2", "Sub 2" }, { "up", "Up" }, { "interval", "Interval" },
                               { "voice", "Voice" }, { "tone", "Tone" }, { "dry", "Dry" } });
        case Ensemble: return plain (p, { { "speed", "Speed" }, { "depth", "Depth" }, { "shimmer", "Shimmer" }, { "width", "Width" } });
        case Duck: return duckEntries (p);
        case EchoChamber: return echoChamberEntries (p, wide);
        case TwinFilter: return twinFilterEntries (p);
        case Overload: return overloadEntries (p);
        case Distortion:
            return plain (p, { { "mode", "Mode" }, { "drive", "Drive" }, { "tone", "Tone" }, { "lowCut", "Low Cut" },
                               { "highCut", "High Cut" }, { "focusLow", "Focus Lo" }, { "focusHigh", "Focus Hi" }, { "focusCut", "Cut" } });
        case Loudness: return plain (p, { { "mode", "Mode" }, { "amount", "Amount" }, { "tilt", "Tilt" }, { "focus", "Focus" } });
        case Noise:
            return plain (p, { { "type", "Type" }, { "level", "Level" }, { "tone", "Tone" }, { "follow", "Follow" }, { "duck", "Duck" } });
        case Magnetic:
            // balance is labelled Wear/Flutter here and Wow/Flutter for Wobble: the same name
            // under two prefixes gives two separate parameters.
            return plain (p, { { "amount", "Amount" }, { "balance", "Wear/Flutter" }, { "rate", "Rate" },
                               { "dropouts", "Dropouts" }, { "stereo", "Stereo" } });
        case Wobble:
            return plain (p, { { "amount", "Amount" }, { "balance", "Wow/Flutter" }, { "wowRate", "Wow Rate" },
                               { "flutterRate", "Flutter Rate" }, { "stereo", "Stereo" } });
        case ToneEQ:
            // Two rows share the label Hard. Their names keep the ids apart, and the order tells
            // the user which is which, as each follows the cut it belongs to.
            return plain (p, { { "tone", "Tone" }, { "mode", "Mode" }, { "lowCut", "Low Cut" }, { "lowHard", "Hard" },
                               { "highCut", "High Cut" }, { "highHard", "Hard" } });
        case Pummel: return pummelEntries (p);
        case Plate: return plateEntries (p);
        case Throb: return throbEntries (p);
        case Swirl: return swirlEntries (p);
        case TwinTap: return twinTapEntries (p);
        case Splinter: return splinterEntries (p, wide);
        case Doubler: return doublerEntries (p);
        case Valve: return valveEntries (p);
        // None was already turned away above. The default gives a type without a case of its own
        // an empty list, so a new effect shows no controls until it gets a case here.
        case None:
        default: return {};
    }
}
} // namespace tolvar::ui
