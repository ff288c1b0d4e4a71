/*
 * Builds the control lists of the EQ and three other filter effects. The EQ makes its entries from
 * a band number and a kind number, then walks that grid by kind in the normal layout and by band
 * in the wide one. The others are short fixed lists, with a few entries given labels, segments or
 * pictures.
 */
#include "ui/ControlListBuilders.h"

namespace tolvar::ui::controls
{
ControlEntries eqEntries (const juce::String& p, bool wide)
{
    static const char* const kinds[] = { "enabled", "freq", "gain", "q" };
    static const char* const hintNames[] = { "B1 Low Shelf", "B2 Bell", "B3 Bell", "B4 High Shelf" };
    static const char* const endings[] = { ": switches the band in or out", "'s frequency", "'s boost or cut",
                                           "'s width: higher is narrower (a shelf's: steeper)" };
    static const char* const normalLabels[] = { "B1 Low", "B2 Bell", "B3 Bell", "B4 High" };
    static const char* const wideLabels[] = { "Shelf", "Bell", "Bell", "Shelf" };
    // The first label is null and is never read: kind 0 takes the band's own name instead.
    static const char* const kindLabels[] = { nullptr, "Freq", "Gain", "Q" };

    // Ids count bands from 0 but the hints count from 1: band 1, kind 2 has the name band1.gain
    // and the hint "B2 Bell's boost or cut".
    const auto band = [&] (int b, int kind) {
        const auto name = "band" + juce::String (b) + "." + kinds[kind];
        auto e = make (p, name.toRawUTF8(), kind == 0 ? (wide ? wideLabels[b] : normalLabels[b]) : kindLabels[kind]);
        e.tooltip = juce::String (hintNames[b]) + endings[kind];
        return e;
    };
    auto character = make (p, "character", "Character");
    character.comboLabel = true;
    character.tooltip = "Character: console saturation after the EQ bands; Off keeps the EQ clean";
    auto drive = make (p, "drive", "Drive");
    drive.tooltip = "Drive: push the console stage harder; gain compensation limits the level rise";

    ControlEntries list;
    if (! wide)
    {
        // One row per kind, one column per band. Character ends the frequency row and Drive the
        // gain row, so those two rows hold five controls.
        for (int kind = 0; kind < 4; ++kind)
        {
            for (int b = 0; b < 4; ++b)
            {
                list.push_back (band (b, kind));
                list.back().newRow = b == 0;
            }
            if (kind == 1)
                list.push_back (character);
            if (kind == 2)
                list.push_back (drive);
        }
        return list;
    }
    for (int b = 0; b < 4; ++b)
        for (int kind = 0; kind < 4; ++kind)
        {
            list.push_back (band (b, kind));
            list.back().newRow = kind == 0;
            // Bands 0 and 1 share page 0, bands 2 and 3 page 1; Character and Drive get page 2 to
            // themselves.
            list.back().page = b / 2;
        }
    character.page = 2;
    drive.page = 2;
    list.push_back (character);
    list.push_back (drive);
    return list;
}

ControlEntries combFilterEntries (const juce::String& p)
{
    auto list = plain (p, { { "frequency", "Freq" }, { "positive", "Polarity" }, { "feedback", "Feedback" },
                            { "damping", "Damping" }, { "spread", "Spread" } });
    // Index 1 is positive, the Polarity control. The minus sign is outside ASCII, so it goes
    // through utf8.
    list[1].segments = { utf8 ("\xe2\x88\x92"), "+" };
    return list;
}

ControlEntries resonatorEntries (const juce::String& p)
{
    return plain (p, { { "note", "Note" }, { "chord", "Chord" }, { "decay", "Decay" }, { "brightness", "Bright" }, { "spread", "Spread" } });
}

ControlEntries dualFilterEntries (const juce::String& p)
{
    auto style = make (p, "style", "Style");
    style.comboLabel = true;
    auto slope = make (p, "slope", "Slope");
    slope.comboLabel = true;
    // Style plays the part of the filter type here, with one pass per choice in order. The
    // pictures are set before the return copies both entries into the list.
    typeAndSlopePictures (style, slope, { filterGlyph::twoPeaks, filterGlyph::band });
    return { style, make (p, "freq", "Freq"), make (p, "spacing", "Spacing"), make (p, "resonance", "Resonance"), slope };
}
} // namespace tolvar::ui::controls
