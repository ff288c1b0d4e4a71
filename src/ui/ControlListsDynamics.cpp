/*
 * Builds the control lists of the dynamics effects and several small utilities. Most are a plain
 * table whose order is the panel order, with no hints or layout flags. The multiband is the
 * exception: it makes its entries from band and field tables, and orders them by field in the
 * normal layout or by band over three pages in the wide one.
 */
#include "ui/ControlListBuilders.h"

namespace tolvar::ui::controls
{
ControlEntries compEntries (const juce::String& p)
{
    return plain (p, { { "threshold", "Thresh" }, { "ratio", "Ratio" }, { "attack", "Attack" },
                       { "release", "Release" }, { "makeup", "Makeup" }, { "scHpf", "SC HPF" } });
}

ControlEntries satEntries (const juce::String& p)
{
    return plain (p, { { "type", "Type" }, { "drive", "Drive" }, { "tone", "Tone" } });
}

ControlEntries bitcrushEntries (const juce::String& p)
{
    return plain (p, { { "bits", "Bits" }, { "rate", "Rate" }, { "smooth", "Smooth" },
                       { "focusLow", "Focus Lo" }, { "focusHigh", "Focus Hi" }, { "focusCut", "Cut" } });
}

ControlEntries utilityEntries (const juce::String& p)
{
    return plain (p, { { "width", "Width" }, { "monoBass", "Mono Bass" }, { "bassFreq", "Bass Freq" },
                       { "invertL", "Invert L" }, { "invertR", "Invert R" } });
}

ControlEntries tapeEntries (const juce::String& p)
{
    return plain (p, { { "wow", "Wow" }, { "flutter", "Flutter" }, { "drive", "Drive" }, { "tone", "Tone" },
                       { "hiss", "Hiss" }, { "stop", "Stop" }, { "stopTime", "Stop Time" } });
}

ControlEntries transientEntries (const juce::String& p)
{
    return plain (p, { { "attack", "Attack" }, { "sustain", "Sustain" }, { "speed", "Speed" }, { "output", "Output" } });
}

ControlEntries simpleCompEntries (const juce::String& p)
{
    return plain (p, { { "amount", "Amount" }, { "speed", "Speed" }, { "output", "Output" } });
}

ControlEntries gateEntries (const juce::String& p)
{
    return plain (p, { { "threshold", "Thresh" }, { "attack", "Attack" }, { "hold", "Hold" },
                       { "release", "Release" }, { "range", "Range" } });
}

ControlEntries midiCCEntries (const juce::String& p)
{
    return plain (p, { { "value", "Value" }, { "number", "CC" }, { "channel", "Channel" } });
}

// Both layouts hold the same 14 entries: nine band fields, two crossovers and three from timing.
// Only order, rows, groups and pages differ.
ControlEntries multibandEntries (const juce::String& p, bool wide)
{
    static const char* const bandKeys[] = { "low", "mid", "high" };
    static const char* const bandNames[] = { "Low", "Mid", "High" };
    static const char* const fieldNames[] = { "Threshold", "Ratio", "Gain" };
    static const char* const fieldLabels[] = { "Thresh", "Ratio", "Gain" };
    static const Row timing[] = { { "attack", "Attack" }, { "release", "Release" }, { "output", "Output" } };

    // Joins band and field into the parameter name: b = 1, f = 2 gives midGain. The joined string
    // is a temporary that lasts only until make returns.
    const auto bandEntry = [&] (int b, int f) {
        return make (p, (juce::String (bandKeys[b]) + fieldNames[f]).toRawUTF8(), fieldLabels[f]);
    };
    ControlEntries list;
    if (! wide)
    {
        // One row per field, with the row's timing control at its end: lowFreq, three thresholds,
        // attack; then highFreq, three ratios, release; then three gains and output.
        for (int f = 0; f < 3; ++f)
        {
            if (f < 2)
            {
                list.push_back (f == 0 ? make (p, "lowFreq", "Lo X-over") : make (p, "highFreq", "Hi X-over"));
                list.back().newRow = true;
            }
            for (int b = 0; b < 3; ++b)
            {
                auto e = bandEntry (b, f);
                if (f == 0)
                    e.group = bandNames[b];
                // The gain row has no crossover in front, so it is indented by one to keep the
                // gains in line with their bands above.
                if (f == 2 && b == 0)
                {
                    e.newRow = true;
                    e.indent = 1;
                }
                list.push_back (e);
            }
            list.push_back (make (p, timing[f].name, timing[f].label));
        }
        return list;
    }
    for (int b = 0; b < 3; ++b)
        for (int f = 0; f < 3; ++f)
        {
            auto e = bandEntry (b, f);
            e.group = bandNames[b];
            e.newRow = f == 0;
            // Integer division puts low and mid (0 and 1) on page 0 and high (2) on page 1.
            e.page = b / 2;
            list.push_back (e);
        }
    // Taken by value because the elements of an initializer list are const and the page has to be
    // set.
    for (auto e : { make (p, "lowFreq", "Lo X-over"), make (p, "highFreq", "Hi X-over") })
    {
        e.page = 2;
        list.push_back (e);
    }
    for (const auto& t : timing)
    {
        list.push_back (make (p, t.name, t.label));
        list.back().page = 2;
    }
    // Nine band entries and two crossovers come first, so index 11 is attack: the timing controls
    // start their own row. Adding an entry above means moving this index.
    list[11].newRow = true;
    return list;
}
} // namespace tolvar::ui::controls
