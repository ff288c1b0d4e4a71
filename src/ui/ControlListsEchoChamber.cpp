/*
 * Builds the echo chamber's control list. The first page is made entry by entry, because its
 * order, spans and rows depend on the layout; the later pages come from a constant table and are
 * the same in both layouts. Both kinds go through one local helper that adds the prefix, page and
 * span, and the later pages are appended after the first. Entries are copied into the list, so
 * flags must be set on a local entry before the copy or on the list's element after it.
 */
#include "ui/ControlListBuilders.h"

namespace tolvar::ui::controls
{
namespace
{
// One control of a later page. Rows are filled in by position, so the field order here must match
// the table's columns. An empty group leaves the control without a heading.
struct EchoRow
{
    const char* name;
    const char* label;
    int page;
    const char* group;
    bool newRow;
    const char* tooltip;
};

// Pages 1 to 4; the first page is made apart because the wide layout rearranges it.
constexpr EchoRow laterPages[] = {
    { "time2", "Time 2", 1, "", false, "Dual: the right side's time. Ping-Pong: the gap back from the right" },
    { "division2", "Time 2", 1, "", false, "Dual: the right side's time. Ping-Pong: the gap back from the right (notes)" },
    { "accent", "Odd/Even", 1, "", false, "Accent: lower odd or even echoes for a skipping rhythm; Dual affects the left side" },
    { "accent2", "Odd/Even R", 1, "", false, "Odd/Even for the right side" },
    { "balance", "Balance", 1, "", false, "Left against right echoes" },
    { "fbMix", "Cross-feed", 1, "", false, "Sends the repeats round the other side: the sides' echoes interleave" },
    { "fbBal", "Feed Bal", 1, "", false, "Which side keeps repeating longer" },
    { "rhythmShape", "Shape", 1, "", false, "How the taps' levels run across the pattern" },
    { "shapeAmount", "Amount", 1, "", false, "How strongly the Shape sets the taps' levels" },
    { "repeats", "Taps", 1, "", false, "How many taps in the pattern" },
    { "rhythmLength", "Length", 1, "", false, "How long the pattern is, and how often it comes round again" },
    { "lengthBeats", "Length", 1, "", false, "How long the pattern is, in beats, and how often it comes round again" },
    { "panShape", "Pan", 1, "", false, "Where the taps sit: centred, panned, sweeping or alternating" },
    { "warp", "Warp", 1, "", false, "Taps speeding up (Early) or slowing down (Late) across the pattern" },
    { "prime", "Prime", 1, "", false, "Pulls the echoes slightly early, off the grid, as the original's Prime Numbers switch" },
    { "groove", "Swing", 2, "", false, "Every other echo late (or early): swing" },
    { "feel", "Push/Pull", 2, "", false, "The whole train early or late, up to a 16th note" },
    { "width", "Width", 2, "", false, "Stereo width of the echoes" },
    { "offset", "L/R Offset", 2, "", false, "One side a few ms behind the other, for width" },
    { "input", "Input", 2, "", false, "Level into the echoes (the dry signal is untouched)" },
    { "output", "Output", 2, "", false, "Level of the echoes" },
    { "lowFreq", "Freq", 3, "Low", false, "Corner of the low shelf" },
    { "lowGain", "Echo", 3, "Low", false, "Low end of every echo, once" },
    { "lowDecay", "Repeat", 3, "Low", false, "Low end lost (or kept) on every pass round: compounds with each repeat" },
    { "midFreq", "Freq", 3, "Mid", false, "Centre of the mid band" },
    { "midRes", "Q", 3, "Mid", false, "Width of the mid band: higher, narrower" },
    { "midGain", "Echo", 3, "Mid", false, "Mids of every echo, once" },
    { "midDecay", "Repeat", 3, "Mid", false, "Mids on every pass round: compounds with each repeat" },
    { "highFreq", "Freq", 3, "High", false, "Corner of the high shelf" },
    { "highGain", "Echo", 3, "High", false, "Top end of every echo, once" },
    { "highDecay", "Repeat", 3, "High", false, "Top end on every pass round: compounds with each repeat" },
    { "diffAmount", "Amount", 4, "Diffusion", true, "Smears each echo into a short wash" },
    { "diffSize", "Size", 4, "Diffusion", false, "How long the smear is" },
    { "diffLoop", "In Loop", 4, "Diffusion", false, "Smear inside the loop: it grows with every repeat" },
    { "decaySat", "Repeat", 4, "Saturation", false, "Saturation on every pass round: builds up with the repeats" },
    { "outSat", "Output", 4, "Saturation", false, "Saturation on the echoes, once" },
    { "satType", "Type", 4, "Saturation", false, "The saturation's circuit" },
    { "wobDepth", "Depth", 4, "Wobble", true, "How far the pitch drifts" },
    { "wobRate", "Rate", 4, "Wobble", false, "How fast it drifts" },
    { "wobSync", "L/R Sync", 4, "Wobble", false, "The two sides drifting together, or apart" },
    { "wobShape", "Shape", 4, "Wobble", false, "The drift's shape" },
    { "wobFB", "Repeats", 4, "Wobble", false, "Drift on the repeats (each pass round drifts again)" },
    { "wobOut", "Output", 4, "Wobble", false, "Drift on the echoes' output" },
};
} // namespace

ControlEntries echoChamberEntries (const juce::String& p, bool wide)
{
    // Adds a span to what described gives. The tooltip is a juce::String so that a hint with UTF-8
    // text can be passed as well as a plain literal.
    const auto entry = [&p] (const char* name, const char* label, int page, const juce::String& tooltip, int span) {
        auto e = described (p, name, label, tooltip, page);
        e.span = span;
        return e;
    };
    // Counts in the normal layout, where Style and Mode are twice as wide as the rest: 2 + 2 + 8 ×
    // 1 = 12 units. The wide layout sets every span again below.
    const auto pairSpan = wide ? 1 : 2;
    // This hint has a character outside ASCII, so its bytes are marked as UTF-8; juce::String's
    // plain const char* constructor expects ASCII.
    auto style = entry ("style", "Style", 0, juce::String (juce::CharPointer_UTF8 ("Style: echo character; \xe2\x80\xa2 marks an edited style. Fine-tune on Tone and Character")), pairSpan);
    auto mode = entry ("mode", "Mode", 0, "Single: one echo. Dual: a time per side. Ping-Pong: repeats cross sides. Rhythm: a pattern of taps", pairSpan);
    auto sync = entry ("sync", "Sync", 0, "Time in notes, locked to the tempo", 1);
    // time and division share the label Time, and both go into the list in either layout. Nothing
    // here chooses between them by Sync.
    const auto time = entry ("time", "Time", 0, "Time between the echoes", 1);
    const auto division = entry ("division", "Time", 0, "Time between the echoes, in notes", 1);
    const auto feedback = entry ("feedback", "Feedback", 0, "How much of each echo comes round again: more, for more repeats", 1);
    const auto lowCut = entry ("lowCut", "Low Cut", 0, "Thins the repeats: each pass round loses more low end", 1);
    const auto highCut = entry ("highCut", "High Cut", 0, "Darkens the repeats: each pass round loses more top", 1);
    const auto saturation = entry ("saturation", "Saturation", 0, "Drives the echoes' saturation harder", 1);
    // The same parameter appears again on page 4 as Depth, so ids are not unique in this list and
    // a search by id finds this entry first.
    const auto wobble = entry ("wobDepth", "Wobble", 0, "Pitch drift, like tape or a worn machine (its rate and shape: Character)", 1);

    ControlEntries list;
    if (! wide)
        list = { style, mode, sync, time, division, feedback, lowCut, highCut, saturation, wobble };
    else
    {
        // These flags are set before the list is assigned, since the list takes copies and later
        // changes to the locals would not reach it.
        style.comboLabel = false;
        mode.comboLabel = false;
        mode.stackUnder = true;
        sync.newRow = true;
        // The order is row by row: sync starts the second row, with feedback, highCut and wobble
        // after it. When Mode sits under Style and one Time control takes up room, both rows come
        // to 4 + 3 + 3 + 3 = 13 units.
        list = { style, mode, time, division, lowCut, saturation, sync, feedback, highCut, wobble };
        for (auto& e : list)
            e.span = 3;
        // Indices 0, 1 and 6 are style, mode and sync, the controls at the left edge. This has to
        // follow the loop, which would put them back to 3, and the indices must move with any
        // change of order above.
        list[0].span = list[1].span = list[6].span = 4;
    }
    // The table's order is the panel order, and its pages run upward from 1, so the list stays
    // sorted by page. On page 4 the rows open at diffAmount and wobDepth, which puts Diffusion and
    // Saturation together above Wobble.
    for (const auto& r : laterPages)
    {
        auto e = entry (r.name, r.label, r.page, r.tooltip, 1);
        e.group = r.group;
        // Tone's three bands sit in one row: in two under the EQ view their knobs were 33 units;
        // where one row does not read, the panel balances them by band.
        e.newRow = r.newRow || juce::StringRef (r.name) == juce::StringRef ("lowFreq");
        list.push_back (e);
    }
    return list;
}
} // namespace tolvar::ui::controls
