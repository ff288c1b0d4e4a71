/*
 * Builds the control lists for a family of time, pitch and modulation effects. Each function hands
 * its string p and a set of name and label pairs to plain and returns the entries by value, so
 * nothing is shared between calls. The pairs give both the controls and their order. Delay and
 * tremolo go on to change the list: delay edits entries by position, and tremolo appends one entry
 * or eleven depending on autopan.
 */
#include "ui/ControlListBuilders.h"

namespace tolvar::ui::controls
{
ControlEntries delayEntries (const juce::String& p)
{
    auto list = plain (p, { { "sync", "Sync" }, { "feedback", "Feedback" }, { "toneOn", "Tone On" },
                            { "time", "Time" }, { "lowpass", "LPF" }, { "tone", "Tone" } });
    // These edits go by position in the braces above: 2 is toneOn, 3 is time, 5 is tone. Inserting
    // or reordering a pair means renumbering them, or the tooltip and the row break land on
    // another control.
    list[2].tooltip = "Tone On: enable tone filtering in the delay";
    list[3].newRow = true;
    list[5].tooltip = "Tone: brighten or darken the repeats";
    return list;
}

ControlEntries reverbEntries (const juce::String& p)
{
    return plain (p, { { "size", "Size" }, { "decay", "Decay" }, { "damping", "Damping" }, { "preDelay", "Pre-Delay" } });
}

ControlEntries modulationEntries (const juce::String& p)
{
    return plain (p, { { "sync", "Sync" }, { "division", "Division" }, { "rate", "Rate" },
                       { "depth", "Depth" }, { "feedback", "Feedback" }, { "stereo", "Stereo" } });
}

ControlEntries stutterEntries (const juce::String& p)
{
    // Names and labels differ here: division is shown as Slice and pitch as Pitch/Rep. Change the
    // label for wording only, as the name is what identifies the control.
    return plain (p, { { "repeat", "Repeat" }, { "division", "Slice" }, { "every", "Every" }, { "gate", "Gate" },
                       { "fade", "Fade" }, { "pitch", "Pitch/Rep" }, { "reverse", "Reverse" }, { "free", "Free" }, { "freq", "Freq" } });
}

ControlEntries granularEntries (const juce::String& p)
{
    return plain (p, { { "size", "Size" }, { "density", "Density" }, { "delay", "Delay" }, { "spray", "Spray" },
                       { "pitch", "Pitch" }, { "pitchRand", "Pitch Rnd" }, { "reverse", "Reverse" }, { "width", "Width" },
                       { "feedback", "Feedback" }, { "freeze", "Freeze" } });
}

ControlEntries freqShiftEntries (const juce::String& p)
{
    return plain (p, { { "shift", "Shift" }, { "spread", "Spread" }, { "feedback", "Feedback" }, { "delay", "FB Delay" } });
}

ControlEntries tremoloEntries (const juce::String& p, bool autopan)
{
    auto list = plain (p, { { "sync", "Sync" }, { "division", "Division" }, { "rate", "Rate" },
                            { "depth", "Depth" }, { "shape", "Shape" }, { "smooth", "Smooth" } });
    // Plain tremolo ends with a seventh entry, stereo; autopan never gets that one and takes the
    // Veerix entries below instead.
    if (! autopan)
    {
        list.push_back (make (p, "stereo", "Stereo"));
        return list;
    }
    // Holds p by reference, which is fine because the lambda is only called before this function
    // returns.
    const auto veerix = [&p] (const char* name, const char* label, const char* tooltip) {
        auto e = make (p, name, label);
        e.tooltip = tooltip;
        return e;
    };
    // The braces form an initializer list whose elements are const, so each entry is copied into
    // the list, in the order written. Autopan ends up with 6 + 11 = 17 entries.
    for (auto&& e : {
             veerix ("voicing", "Voicing", "Mode: Classic uses the selected shape; Veerix adds Morph, Offset, Width, Direction and Steps"),
             veerix ("morph", "Morph", "Veerix: 0 jumps hard from side to side, 1 sweeps evenly"),
             veerix ("offset", "Offset", "Veerix: moves the middle of the sweep left or right"),
             veerix ("width", "Width", "Veerix: how far each way it reaches (past 100 % it stays longer at the sides)"),
             veerix ("direction", "Direction", "Veerix: back and forth, or only leftward / rightward then back in one jump"),
             veerix ("steps", "Steps", "Veerix: 2 or more jumps between that many positions, one per note; 0 sweeps"),
             veerix ("length", "Length", "Veerix: the note value times 1, 2 or 4 (2 bars: 1/1 x 2)"),
             veerix ("input", "Input", "Veerix: level into its analog stage (drive it for saturation)"),
             veerix ("output", "Output", "Veerix: level out"),
             veerix ("analog", "Analog", "Veerix: a soft analog stage; off: clean digital"),
             veerix ("pattern", "Pattern", "Veerix: follow the drawn pattern (16 points over the cycle, smoothly joined) instead of the sweep"),
         })
        list.push_back (e);
    return list;
}

ControlEntries ringModEntries (const juce::String& p)
{
    return plain (p, { { "freq", "Freq" }, { "spread", "Spread" }, { "shape", "Shape" }, { "bias", "Bias" } });
}

ControlEntries pitchShiftEntries (const juce::String& p)
{
    return plain (p, { { "pitch", "Pitch" }, { "fine", "Fine" }, { "spread", "Spread" }, { "window", "Window" }, { "feedback", "Feedback" } });
}

ControlEntries shimmerEntries (const juce::String& p)
{
    return plain (p, { { "size", "Size" }, { "decay", "Decay" }, { "damping", "Damping" }, { "shimmer", "Shimmer" }, { "pitch", "Pitch" } });
}
} // namespace tolvar::ui::controls
