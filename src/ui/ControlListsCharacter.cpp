/*
 * Builds the control lists of three effects from fixed tables of parameter name, label and hint.
 * The string passed in is the front of the parameter ids, so one function serves whatever prefix
 * the caller hands it. A list is filled first and only then searched or indexed to add flags and
 * pictures to entries already in it. Nothing is kept between calls.
 */
#include "ui/ControlListBuilders.h"

#include <algorithm>

namespace tolvar::ui::controls
{
namespace
{
// Gives a pointer into the list itself, or nullptr when no entry has the id. Adding entries can
// move the vector's storage, so the pointer must not be held across a push_back.
Entry* findEntry (ControlEntries& list, const juce::String& id)
{
    auto it = std::find_if (list.begin(), list.end(), [&] (const Entry& e) { return e.id == id; });
    return it == list.end() ? nullptr : &*it;
}
} // namespace

ControlEntries twinFilterEntries (const juce::String& p)
{
    const auto entry = [&p] (const char* name, const char* label, const char* tooltip, bool newRow, const char* group = "") {
        auto e = described (p, name, label, tooltip);
        e.newRow = newRow;
        e.group = group;
        return e;
    };
    // Three rows of five, opened by input, freq1 and freq2. Within a filter's row only the three
    // knobs carry the group; shape and poles leave it empty.
    ControlEntries list {
        entry ("input", "Drive", "Level into the filters: drives the Style harder", true),
        entry ("style", "Style", "The analog circuit around the filters: its colour and how the resonance behaves", false),
        entry ("filter2", "Filter 2", "A second filter", false),
        entry ("parallel", "Parallel", "The two filters side by side, not one after the other", false),
        entry ("link", "Link", "Turning one Freq knob turns the other, keeping their distance", false),
        entry ("freq1", "Freq", "Filter 1's frequency", true, "Filter 1"),
        entry ("res1", "Res", "Filter 1's resonance: it self-oscillates near the top", false, "Filter 1"),
        entry ("gain1", "Gain", "Filter 1's level", false, "Filter 1"),
        entry ("shape1", "Shape", "Filter 1's type", false),
        entry ("poles1", "Poles", "Filter 1's slope: more poles, steeper", false),
        entry ("freq2", "Freq", "Filter 2's frequency", true, "Filter 2"),
        entry ("res2", "Res", "Filter 2's resonance", false, "Filter 2"),
        entry ("gain2", "Gain", "Filter 2's level", false, "Filter 2"),
        entry ("shape2", "Shape", "Filter 2's type", false),
        entry ("poles2", "Poles", "Filter 2's slope", false),
    };
    for (const char* n : { "1", "2" })
    {
        // The filter's number ends the id, so with n as 2 this looks for the prefix followed by
        // shape2.
        auto* shape = findEntry (list, p + "shape" + n);
        auto* poles = findEntry (list, p + "poles" + n);
        // The passes are matched to the shape parameter's choices by position, so reordering those
        // choices means reordering this list too.
        if (shape != nullptr && poles != nullptr)
            typeAndSlopePictures (*shape, *poles, { filterGlyph::lowPass, filterGlyph::bandPass, filterGlyph::highPass, filterGlyph::notch });
    }
    return list;
}

ControlEntries overloadEntries (const juce::String& p)
{
    auto list = plain (p, { { "drive", "Drive" }, { "style", "Style" }, { "punish", "Punish" }, { "lowCut", "Low Cut" },
                            { "thump", "Thump" }, { "tone", "Tone" }, { "highCut", "High Cut" }, { "steep", "Steep" },
                            { "output", "Output" }, { "auto", "Auto" } });
    // Index 1 is style. A row added ahead of it would hand the flag to another control.
    list[1].comboLabel = true;
    return list;
}

ControlEntries valveEntries (const juce::String& p)
{
    return {
        described (p, "input", "Input", "Drive into the first tube: higher for more grit, its top rounding off first"),
        described (p, "bass", "Bass", "A low shelf below a few hundred Hz, up or down"),
        described (p, "treble", "Treble", "A broad lift or dip in the highs; turned up it centres higher"),
        described (p, "output", "Output", "Level into the second tube, which drives it too"),
        described (p, "mic", "Mic/Line", "Mic: a touch quieter and its hiss 10 dB louder"),
        described (p, "noisy", "Noisy", "The preamp's hiss, which rises with Input"),
        described (p, "mix", "Mix", "The tubes against the dry, crossed linearly"),
    };
}
} // namespace tolvar::ui::controls
