/*
 * Compares the parameter list that the plugin gives its host with fixed tables of positions,
 * identifiers, names, ranges, defaults, choices and value texts. One layout is built on first use
 * and shared by the tests, which only read it, so their order does not matter. Two tests settle
 * the positions, by anchors and by the arithmetic of the repeating blocks, and a third compares
 * rows of definitions through expectRow. The rest cover what a row cannot hold: the exponential
 * free rate, the midpoints of the skews and the displayed texts. Positions count from 0, but
 * displayed slot and LFO names from 1.
 */
#include "PluginProcessor.h"
#include "SlotControls.h"

#include <gtest/gtest.h>

#include <set>

namespace tolvar
{
namespace
{
// The host layout read back through a real tree, as the processor builds it.
struct HostLayout
{
    // Declared before the tree, which keeps a reference to it: members are built in this order and
    // destroyed in reverse, so the processor is there for the tree's whole life.
    EffectParameterHost processor;
    // Building the tree adds the parameters to the processor in layout order, which gives them the
    // indices the tests count on. makeParameterLayout is called without an object, so no full
    // plugin processor is needed.
    juce::AudioProcessorValueTreeState tree { processor, nullptr, "TolvarState", TolvarAudioProcessor::makeParameterLayout() };

    // The index must lie within the list and belong to a ranged parameter, as the result of the
    // cast is dereferenced directly.
    const juce::RangedAudioParameter& at (int index) const
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    }

    // The identifier must exist: the tree returns null for an unknown one.
    const juce::RangedAudioParameter& operator[] (const char* identifier) const
    {
        return *tree.getParameter (identifier);
    }
};

// Built on the first call and kept until the program ends. It is const because the tests share it:
// a value set in one would be seen by the next.
const HostLayout& hostLayout()
{
    static const HostLayout layout;
    return layout;
}

// Decides which checks expectRow makes. Float and Switch share the range checks, and a Switch must
// also be a SnappedBool. For a Control, only the class is checked beyond the common fields.
enum class Kind { Float, Choice, Switch, Control };

// One expected parameter. Choices give their texts joined by '|' (or the leading ones, with the count).
struct Row
{
    int index;
    const char* id;
    const char* name;
    Kind kind;
    // In plain units, not 0 to 1: the default of a choice is its index, that of a switch 0 or 1.
    // The initialisers let a Control row stop after its kind.
    float start = 0, end = 1, interval = 0, skew = 1, defaultValue = 0;
    const char* label = "";
    const char* choices = "";
    int choiceCount = 0;
};

Row floatRow (int index, const char* id, const char* name, float start, float end, float interval, float skew,
              float defaultValue, const char* label = "")
{
    return { index, id, name, Kind::Float, start, end, interval, skew, defaultValue, label };
}

// expectRow does not look at start, end, interval and skew for a choice, so the values given here
// are fillers.
Row choiceRow (int index, const char* id, const char* name, const char* choices, int count, int defaultIndex)
{
    return { index, id, name, Kind::Choice, 0, 0, 0, 1, (float) defaultIndex, "", choices, count };
}

// A switch is a float from 0 to 1 with interval 1 and no skew, so it can go through the same range
// checks as a float.
Row switchRow (int index, const char* id, const char* name, bool on)
{
    return { index, id, name, Kind::Switch, 0, 1, 1, 1, on ? 1.0f : 0.0f };
}

// Checks the common fields first, then those of the row's kind. A failed ASSERT in here leaves
// just this function, so the caller goes on with the next row.
void expectRow (const juce::RangedAudioParameter& parameter, const Row& row)
{
    SCOPED_TRACE (juce::String (row.index) + " " + row.id);
    EXPECT_EQ (parameter.getParameterIndex(), row.index);
    EXPECT_EQ (parameter.getParameterID(), juce::String (row.id));
    EXPECT_EQ (parameter.getName (256), juce::String (juce::CharPointer_UTF8 (row.name)));
    EXPECT_EQ (parameter.getVersionHint(), 1);
    EXPECT_EQ (parameter.getLabel(), juce::String (row.label));

    const bool isSwitch = dynamic_cast<const SnappedBool*> (&parameter) != nullptr;
    // Tested in both directions: a switch that became a plain float fails, and so does a float row
    // whose parameter turns out to be a SnappedBool.
    EXPECT_EQ (isSwitch, row.kind == Kind::Switch);
    // getDefaultValue is normalised, so it is mapped back to plain units before it meets the row:
    // for input_gain, 0.5 maps to 0, halfway between -24 and 24.
    const auto plainDefault = parameter.convertFrom0to1 (parameter.getDefaultValue());

    switch (row.kind)
    {
        case Kind::Choice:
        {
            const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter);
            ASSERT_NE (choice, nullptr);
            EXPECT_EQ (choice->choices.size(), row.choiceCount);
            // Only the beginning has to match, so a row may cut a long list short; the count above
            // still covers the whole list. A trailing bar, as in "Draw|", closes the last text
            // given, so a longer word with the same start would not pass. UTF-8 decoding is needed
            // for the arrow in Master Drive Position.
            EXPECT_TRUE (choice->choices.joinIntoString ("|").startsWith (juce::CharPointer_UTF8 (row.choices)))
                << choice->choices.joinIntoString ("|");
            EXPECT_EQ (juce::roundToInt (plainDefault), (int) row.defaultValue);
            break;
        }
        case Kind::Float:
        case Kind::Switch:
        {
            const auto* asFloat = dynamic_cast<const juce::AudioParameterFloat*> (&parameter);
            ASSERT_NE (asFloat, nullptr);
            EXPECT_FLOAT_EQ (asFloat->range.start, row.start);
            EXPECT_FLOAT_EQ (asFloat->range.end, row.end);
            EXPECT_FLOAT_EQ (asFloat->range.interval, row.interval);
            EXPECT_FLOAT_EQ (asFloat->range.skew, row.skew);
            EXPECT_FALSE (asFloat->range.symmetricSkew);
            // The tolerance grows with the range, since the default has been through the 0 to 1
            // mapping: 20 to 20000 allows about 2, and 0 to 1 allows 0.0001.
            EXPECT_NEAR (plainDefault, row.defaultValue, 1.0e-4f * (row.end - row.start));
            break;
        }
        case Kind::Control:
            EXPECT_NE (dynamic_cast<const SlotControl*> (&parameter), nullptr);
            break;
    }
}

TEST (HostParameterLayout, HasEveryParameterOnceInItsPlace)
{
    const auto& layout = hostLayout();
    const auto& parameters = layout.processor.getParameters();
    // 23 global parameters, 9 * 60 for slots, 8 * 6 for LFOs, 9 * 2 for routes, 9 * 6 for splits,
    // 5 for the trigger, 9 * 12 later envelope ones and master.recycle make 797. The check is
    // fatal because the anchors below index into the list.
    ASSERT_EQ (parameters.size(), 797);

    std::set<juce::String> identifiers;
    for (auto* parameter : parameters)
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        EXPECT_TRUE (identifiers.insert (ranged.getParameterID()).second) << ranged.getParameterID();
        EXPECT_EQ (ranged.getVersionHint(), 1) << ranged.getParameterID();
    }

    // Mostly the first and last parameters of the blocks. One parameter inserted in front of an
    // anchor shifts it by a place, so the first anchor to fail tells roughly where the layout
    // changed.
    const std::pair<int, const char*> anchors[] = {
        { 0, "input_gain" },          { 9, "master.drive.on" },       { 22, "magnitude" },
        { 23, "slot.0.type" },        { 31, "slot.0.ctl.0" },         { 54, "slot.0.ctl.23" },
        { 55, "slot.0.env.a.mode" },  { 69, "slot.0.env.b.mode" },    { 82, "slot.0.env.b.followLaw" },
        { 83, "slot.1.type" },        { 503, "slot.8.type" },         { 562, "slot.8.env.b.followLaw" },
        { 563, "lfo0.shape" },        { 610, "lfo7.phase" },          { 611, "route.0.branch" },
        { 628, "route.8.start" },     { 629, "split.0.level.0" },     { 682, "split.8.crossover.1" },
        { 683, "trigger.filter.on" }, { 687, "trigger.holdOff" },     { 688, "slot.0.env.a.freeRun" },
        { 694, "slot.0.env.b.freeRun" }, { 795, "slot.8.env.b.adsrRelease" }, { 796, "master.recycle" },
    };
    for (const auto& [index, identifier] : anchors)
        EXPECT_EQ (layout.at (index).getParameterID(), juce::String (identifier)) << index;
}

TEST (HostParameterLayout, SlotBlocksRepeatEverySixtyParameters)
{
    const auto& layout = hostLayout();
    const char* const settings[] = { "type", "enabled", "mix", "gain", "stereo", "glide", "drift", "law" };
    const char* const envelope[] = { "mode", "polarity", "scale", "rate", "grid", "gridSnap", "shuffle",
                                     "freeRate", "attack", "release", "followGain", "threshold", "smooth", "followLaw" };
    // These six sit outside the slot blocks, in a block of their own from 688 on, with twelve
    // places per slot.
    const char* const later[] = { "freeRun", "followThreshold", "adsrAttack", "adsrDecay", "adsrSustain", "adsrRelease" };

    for (int slot = 0; slot < pid::numSlots; ++slot)
    {
        SCOPED_TRACE (slot);
        // Within the sixty, 0 to 7 are the settings, 8 to 31 the controls, 32 to 45 envelope a and
        // 46 to 59 envelope b. Slot 4 starts at 23 + 240 = 263.
        const int block = 23 + 60 * slot;
        const auto prefix = "slot." + juce::String (slot) + ".";
        const auto name = "Slot " + juce::String (slot + 1);

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (layout.at (block + i).getParameterID(), prefix + settings[i]);

        for (int control = 0; control < 24; ++control)
        {
            const auto& proxy = layout.at (block + 8 + control);
            EXPECT_EQ (proxy.getParameterID(), pid::slotControlID (slot, control));
            EXPECT_EQ (proxy.getName (100), name + " Control " + juce::String (control + 1));
        }

        // e is 0 for envelope a and 1 for b. In slot 1, envelope b has its mode at 83 + 32 + 14 =
        // 129 and its freeRun at 688 + 12 + 6 = 706.
        for (int e = 0; e < 2; ++e)
        {
            const auto envPrefix = prefix + "env." + (e == 0 ? "a." : "b.");
            for (int i = 0; i < 14; ++i)
                EXPECT_EQ (layout.at (block + 32 + 14 * e + i).getParameterID(), envPrefix + envelope[i]);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (layout.at (688 + 12 * slot + 6 * e + i).getParameterID(), envPrefix + later[i]);
        }

        // Routes take two places per slot and splits six: three levels, the mode and two
        // crossovers. Slot 1 has its branch at 611 + 2 = 613 and its split mode at 629 + 6 + 3 =
        // 638.
        EXPECT_EQ (layout.at (611 + 2 * slot).getParameterID(), "route." + juce::String (slot) + ".branch");
        EXPECT_EQ (layout.at (629 + 6 * slot + 3).getParameterID(), "split." + juce::String (slot) + ".mode");
        EXPECT_EQ (layout.at (block).getName (100), name + " Type");
        // The first slot starts with type 2, Clean Filter, and the others start empty.
        EXPECT_NEAR (layout.at (block).convertFrom0to1 (layout.at (block).getDefaultValue()), slot == 0 ? 2.0f : 0.0f, 1.0e-4f);
    }

    // The division is the fourth of six parameters per LFO, so that of lfo3 is at 563 + 18 + 3 =
    // 584.
    for (int lfo = 0; lfo < 8; ++lfo)
        EXPECT_EQ (layout.at (563 + 6 * lfo + 3).getParameterID(), "lfo" + juce::String (lfo) + ".division");
}

// One row per distinct kind of parameter: every range, default, label and choice list of the layout.
TEST (HostParameterLayout, ParametersMatchTheirDefinitions)
{
    // Slot 1 mostly stands in for the other slots, whose identifiers and positions the test above
    // covers. Index 122, its envelope a freeRate, has no row; FreeRateMapsExponentially checks
    // that mapping on slot 0. A skew with many digits puts a chosen value at mid travel: the slot
    // gain has 0 dB at 60 / 84 of its range, and ln 0.5 / ln (60 / 84) = 2.06.
    const Row rows[] = {
        floatRow (0, "input_gain", "Input Gain", -24, 24, 0.01f, 1, 0),
        floatRow (1, "output_gain", "Output Gain", -24, 24, 0.01f, 1, 0),
        switchRow (2, "bypass", "Bypass", false),
        choiceRow (3, "seq.scene", "Scene", "A|B|C|D|E|F|G|H", 8, 0),
        choiceRow (4, "seq.scene_switch", "Scene Switch", "Next bar|Next beat|Immediately", 3, 0),
        choiceRow (5, "mix_law", "Mix Law", "-6 dB|-3 dB|0 dB", 3, 0),
        switchRow (6, "follow.filter.on", "Follow Filter", false),
        floatRow (7, "follow.filter.hz", "Follow Filter Freq", 20, 20000, 0.1f, 0.25f, 1000),
        floatRow (8, "follow.filter.width", "Follow Filter Width", 0.1f, 10, 0.001f, 0.5f, 2),
        switchRow (9, "master.drive.on", "Master Drive On", false),
        choiceRow (10, "master.drive.mode", "Master Drive Mode",
                   "Overdrive|Tube|Dynamic|Adaptive|Clip|Rectify|X-Over|Punch|Fold|Crush|Broken|Degrade", 12, 0),
        floatRow (11, "master.drive.amount", "Master Drive", 0, 100, 0.01f, 1, 50, "%"),
        floatRow (12, "master.drive.tone", "Master Drive Tone", -100, 100, 0.01f, 1, 0),
        choiceRow (13, "master.drive.position", "Master Drive Position",
                   "Drive \xe2\x86\x92 Effects|Effects \xe2\x86\x92 Drive", 2, 0),
        switchRow (14, "master.comp.on", "Master Compress On", false),
        choiceRow (15, "master.comp.mode", "Master Compress Mode", "Squash|Maximizer|Multiband|Overkill", 4, 0),
        floatRow (16, "master.comp.amount", "Master Compress", 0, 100, 0.01f, 1, 50, "%"),
        switchRow (17, "master.bass.on", "Clean Bass On", false),
        floatRow (18, "master.bass.freq", "Clean Bass", 40, 1000, 0.01f, 0.3868528f, 120, "Hz"),
        switchRow (19, "master.bass.solo", "Clean Bass Solo", false),
        floatRow (20, "master.mix", "Master Mix", 0, 100, 0.01f, 1, 100, "%"),
        choiceRow (21, "master.mixlaw", "Master Mix Law", "-6 dB|-3 dB|0 dB", 3, 0),
        floatRow (22, "magnitude", "Magnitude", 0, 100, 0.01f, 1, 100, "%"),
        choiceRow (263, "slot.4.type", "Slot 5 Type", "Empty|EQ|Clean Filter|Ladder Filter", 88, 0),
        switchRow (84, "slot.1.enabled", "Slot 2 Enabled", true),
        floatRow (85, "slot.1.mix", "Slot 2 Mix", 0, 100, 0.1f, 1, 100, "%"),
        floatRow (86, "slot.1.gain", "Slot 2 Gain", -60, 24, 0.01f, 2.0600429f, 0, "dB"),
        floatRow (87, "slot.1.stereo", "Slot 2 Stereo", -100, 100, 0.1f, 1, 0, "%"),
        floatRow (88, "slot.1.glide", "Slot 2 Glide", 0, 1000, 0.1f, 0.30103f, 0, "ms"),
        floatRow (89, "slot.1.drift", "Slot 2 Drift", 0, 100, 0.1f, 1, 0, "%"),
        choiceRow (90, "slot.1.law", "Slot 2 Mix Law", "Global|Linear|Equal Power|Full Dry", 4, 0),
        { 91, "slot.1.ctl.0", "Slot 2 Control 1", Kind::Control },
        choiceRow (115, "slot.1.env.a.mode", "Slot 2 Env A Mode", "Draw|Follow|Trigger|Random|ADSR", 5, 0),
        choiceRow (116, "slot.1.env.a.polarity", "Slot 2 Env A Polarity", "Unipolar|Bipolar|Pitch", 3, 0),
        choiceRow (117, "slot.1.env.a.scale", "Slot 2 Env A Scale",
                   "Chromatic|Major|Minor|Harmonic Minor|Dorian|Phrygian|Lydian|Mixolydian|Locrian|Major Pentatonic|"
                   "Minor Pentatonic|Major 7th|Minor 7th|Diminished 7th|Whole Tone", 15, 0),
        choiceRow (118, "slot.1.env.a.rate", "Slot 2 Env A Rate", "128 bars|64 bars|32 bars|16 bars|8 bars|6 bars|"
                   "4 bars|3 bars|2 bars|1.5 bars|1 bar|15/16|7/8|3/4|9/16|1/2|7/16|3/8|1/3|5/16|1/4|3/16|1/6|1/8|"
                   "3/32|1/12|1/16|3/64|1/24|1/32|3/128|1/48|1/64|3/256|1/96|1/128|Free|12 bars", 38, 10),
        choiceRow (119, "slot.1.env.a.grid", "Slot 2 Env A Grid", "1|2|3|4|6|8|12|16|24|32|64", 11, 7),
        switchRow (120, "slot.1.env.a.gridSnap", "Slot 2 Env A Grid Snap", true),
        floatRow (121, "slot.1.env.a.shuffle", "Slot 2 Env A Shuffle", 0, 1, 0.001f, 1, 0),
        floatRow (123, "slot.1.env.a.attack", "Slot 2 Env A Follow Atk", 0.05f, 2500, 0, 0.25f, 8),
        floatRow (124, "slot.1.env.a.release", "Slot 2 Env A Follow Rel", 0.05f, 1000, 0, 0.3f, 120),
        floatRow (125, "slot.1.env.a.followGain", "Slot 2 Env A Follow Gain", -12, 48, 0, 1, 0),
        floatRow (126, "slot.1.env.a.threshold", "Slot 2 Env A Trigger Threshold", -60, 0, 0, 1, -30),
        floatRow (127, "slot.1.env.a.smooth", "Slot 2 Env A Random Smooth", 0, 3, 0, 1, 0),
        choiceRow (128, "slot.1.env.a.followLaw", "Slot 2 Env A Follow Law", "Amplitude|Decibels|Over threshold", 3, 0),
        choiceRow (129, "slot.1.env.b.mode", "Slot 2 Env B Mode", "Draw|", 5, 0),
        choiceRow (192, "slot.2.env.b.rate", "Slot 3 Env B Rate", "128 bars|", 38, 10),
        choiceRow (563, "lfo0.shape", "LFO 1 Shape", "Sine|Triangle|Saw Up|Saw Down|Square|S&H", 6, 0),
        floatRow (564, "lfo0.rate", "LFO 1 Rate", 0.05f, 20, 0.001f, 0.4f, 1),
        switchRow (565, "lfo0.sync", "LFO 1 Sync", false),
        choiceRow (566, "lfo0.division", "LFO 1 Division",
                   "1/32|1/16T|1/16|1/16D|1/8T|1/8|1/8D|1/4T|1/4|1/4D|1/2T|1/2|1/2D|1/1", 14, 8),
        floatRow (567, "lfo0.depth", "LFO 1 Depth", 0, 1, 0.001f, 1, 1),
        floatRow (568, "lfo0.phase", "LFO 1 Phase", 0, 1, 0.001f, 1, 0),
        choiceRow (584, "lfo3.division", "LFO 4 Division", "1/32|", 14, 8),
        choiceRow (613, "route.1.branch", "Slot 2 Branch", "Main|Branch 1|Branch 2|Branch 3", 4, 0),
        switchRow (614, "route.1.start", "Slot 2 Starts Split", false),
        floatRow (635, "split.1.level.0", "Split at 2 Branch 1 Level", -60, 12, 0.01f, 1, 0, "dB"),
        floatRow (637, "split.1.level.2", "Split at 2 Branch 3 Level", -60, 12, 0.01f, 1, 0, "dB"),
        choiceRow (638, "split.1.mode", "Split at 2 Mode", "Copy|Frequency|Mid/Side|Left/Right", 4, 0),
        floatRow (639, "split.1.crossover.0", "Split at 2 Crossover 1", 40, 12000, 0.1f, 0.2747978f, 200, "Hz"),
        floatRow (634, "split.0.crossover.1", "Split at 1 Crossover 2", 40, 12000, 0.1f, 0.2747978f, 2500, "Hz"),
        switchRow (683, "trigger.filter.on", "Trigger Filter", false),
        floatRow (684, "trigger.filter.hz", "Trigger Filter Freq", 20, 20000, 0.1f, 0.25f, 1000),
        floatRow (685, "trigger.filter.width", "Trigger Filter Width", 0.1f, 10, 0.001f, 0.5f, 2),
        floatRow (686, "trigger.hysteresis", "Trigger Hysteresis", 0, 48, 0.1f, 1, 6, "dB"),
        floatRow (687, "trigger.holdOff", "Trigger Hold-off", 0, 1000, 0.1f, 0.5f, 0, "ms"),
        switchRow (700, "slot.1.env.a.freeRun", "Slot 2 Env A Free Run", false),
        floatRow (701, "slot.1.env.a.followThreshold", "Slot 2 Env A Follow Threshold", -60, 0, 0, 1, -60),
        floatRow (702, "slot.1.env.a.adsrAttack", "Slot 2 Env A ADSR Attack", 0.1f, 5000, 0, 0.2f, 1),
        floatRow (703, "slot.1.env.a.adsrDecay", "Slot 2 Env A ADSR Decay", 0.1f, 5000, 0, 0.2f, 100),
        floatRow (704, "slot.1.env.a.adsrSustain", "Slot 2 Env A ADSR Sustain", 0, 1, 0, 1, 1),
        floatRow (705, "slot.1.env.a.adsrRelease", "Slot 2 Env A ADSR Release", 0.1f, 5000, 0, 0.2f, 300),
        floatRow (796, "master.recycle", "Master Recycle", 0, 70, 0.01f, 1, 0, "%"),
    };

    const auto& layout = hostLayout();
    // Looked up by position, so a parameter that has moved shows up as a wrong identifier.
    for (const auto& row : rows)
        expectRow (layout.at (row.index), row);
}

TEST (HostParameterLayout, FreeRateMapsExponentially)
{
    // The rate is 0.01 * 26000^p for a travel p from 0 to 1. The default of 0.5 Hz lies at ln 50 /
    // ln 26000 = 0.385, and the middle is 0.01 * sqrt (26000) = 1.612 Hz.
    const auto& freeRate = hostLayout()["slot.0.env.a.freeRate"];
    EXPECT_EQ (freeRate.getLabel(), "Hz");
    EXPECT_NEAR (freeRate.convertFrom0to1 (freeRate.getDefaultValue()), 0.5f, 1.0e-5f);
    EXPECT_NEAR (freeRate.getDefaultValue(), 0.385f, 0.001f);
    EXPECT_NEAR (freeRate.convertFrom0to1 (0.5f), 1.612f, 0.001f);
    EXPECT_NEAR (freeRate.convertFrom0to1 (0.0f), 0.01f, 1.0e-6f);
    EXPECT_NEAR (freeRate.convertFrom0to1 (1.0f), 260.0f, 1.0e-3f);
    // Two equal steps of travel multiply the rate by the same factor.
    EXPECT_NEAR (freeRate.convertFrom0to1 (0.3f) / freeRate.convertFrom0to1 (0.2f),
                 freeRate.convertFrom0to1 (0.8f) / freeRate.convertFrom0to1 (0.7f), 1.0e-4f);
    EXPECT_FLOAT_EQ (freeRate.getNormalisableRange().snapToLegalValue (0.001f), 0.01f);
    EXPECT_FLOAT_EQ (freeRate.getNormalisableRange().snapToLegalValue (300.0f), 260.0f);

    // Texts a host passes in land inside the range, never on a value that is not a number.
    EXPECT_EQ (freeRate.getValueForText ("0"), 0.0f);
    // A negative rate has no logarithm, and 0 has no finite one, so such texts must end at the
    // lower limit instead of going through the plain formula.
    EXPECT_EQ (freeRate.getValueForText ("-5"), 0.0f);
    EXPECT_EQ (freeRate.getValueForText ("1000"), 1.0f);
    EXPECT_NEAR (freeRate.getValueForText ("0.5"), freeRate.getDefaultValue(), 1.0e-6f);
}

TEST (HostParameterLayout, SkewsPutTheirMarksAtMidTravel)
{
    // The plain value expected at half travel. The skewed mapping is start + (end - start) * p^(1
    // / skew); for lfo2.rate that is 0.05 + 19.95 * 0.5^2.5 = 3.58.
    const std::pair<const char*, float> marks[] = {
        { "slot.0.gain", 0.0f }, { "slot.5.glide", 100.0f }, { "split.3.crossover.0", 1000.0f },
        { "master.bass.freq", 200.0f }, { "lfo2.rate", 3.58f },
    };
    for (const auto& [identifier, value] : marks)
    {
        const auto& parameter = hostLayout()[identifier];
        const auto& range = parameter.getNormalisableRange();
        // The unsnapped mapping: the snapped value moves by at most one interval.
        const float atMiddle = range.start + (range.end - range.start) * std::pow (0.5f, 1.0f / range.skew);
        // The fixed 0.01 leaves some room where the mark is 0 and the relative part vanishes.
        EXPECT_NEAR (atMiddle, value, 0.01f + 0.002f * std::abs (value)) << identifier;
        EXPECT_NEAR (parameter.convertFrom0to1 (0.5f), value, range.interval + 0.002f * std::abs (value)) << identifier;
    }
    // The default of 1 in a range from 0.05 to 20 with skew 0.4 gives (0.95 / 19.95)^0.4 = 0.296.
    EXPECT_NEAR (hostLayout()["lfo0.rate"].getDefaultValue(), 0.30f, 0.005f);
}

// The normalised value whose plain value is exactly the given one, where the float mapping allows it:
// value texts are specified for plain values, at their boundaries too.
float normalisedFor (const juce::RangedAudioParameter& parameter, float value)
{
    // Float rounding can bring the value back a shade too low, on the wrong side of a change of
    // format: 1000 ms returning as 999.9999 would read 1000.0 ms, not 1.00 s.
    float normalised = parameter.convertTo0to1 (value);
    // Goes up one representable float at a time until the value is reached, and gives up after 64
    // steps if it is not. A result already at or above the value stays as it is. The target 2 lies
    // above the normalised range, so the step goes upwards even from 1.
    for (int step = 0; step < 64 && parameter.convertFrom0to1 (normalised) < value; ++step)
        normalised = std::nextafter (normalised, 2.0f);
    return normalised;
}

TEST (HostParameterLayout, ValueTextsFollowTheirUnits)
{
    // Many cases sit on a boundary. Halves go to the even number: 120.5 gives 120, 121.5 gives 122
    // and 12.5 gives 12. The free rate has three decimals below 1 Hz and two from there on. ADSR
    // times have two below 10 ms, one from there, and turn to seconds at 1000 ms. The drive tone
    // reads Flat where it rounds to 0, as 0.4 does, and otherwise Dark or Thin with its size.
    const std::tuple<const char*, float, const char*> cases[] = {
        { "master.recycle", 12.34f, "12.3 %" },
        { "master.recycle", 0.0f, "0.0 %" },
        { "master.recycle", 35.0f, "35.0 %" },
        { "master.drive.amount", 50.0f, "50%" },
        { "master.drive.tone", 0.4f, "Flat" },
        { "master.drive.tone", -0.6f, "Dark 1" },
        { "master.drive.tone", 40.0f, "Thin 40" },
        { "master.drive.tone", -25.0f, "Dark 25" },
        { "master.drive.tone", 100.0f, "Thin 100" },
        { "master.bass.freq", 120.0f, "120 Hz" },
        { "master.bass.freq", 120.5f, "120 Hz" },
        { "master.bass.freq", 121.5f, "122 Hz" },
        { "master.comp.amount", 12.5f, "12%" },
        { "magnitude", 100.0f, "100%" },
        { "master.mix", 99.5f, "100%" },
        { "slot.0.env.a.freeRate", 0.01f, "0.010 Hz" },
        { "slot.0.env.a.freeRate", 0.5f, "0.500 Hz" },
        { "slot.0.env.a.freeRate", 0.999f, "0.999 Hz" },
        { "slot.0.env.a.freeRate", 1.0f, "1.00 Hz" },
        { "slot.0.env.a.freeRate", 2.0f, "2.00 Hz" },
        { "slot.0.env.a.freeRate", 260.0f, "260.00 Hz" },
        { "slot.3.env.b.threshold", -30.0f, "-30.0 dB" },
        { "slot.3.env.b.followThreshold", -60.0f, "-60.0 dB" },
        { "slot.0.env.a.smooth", 3.0f, "300 %" },
        { "slot.0.env.a.adsrSustain", 0.125f, "12 %" },
        { "slot.0.env.a.adsrSustain", 0.135f, "14 %" },
        { "slot.0.env.a.adsrAttack", 1.0f, "1.00 ms" },
        { "slot.0.env.a.adsrAttack", 9.99f, "9.99 ms" },
        { "slot.0.env.a.adsrAttack", 10.0f, "10.0 ms" },
        { "slot.0.env.a.adsrDecay", 300.0f, "300.0 ms" },
        { "slot.0.env.a.adsrRelease", 999.9f, "999.9 ms" },
        { "slot.0.env.a.adsrRelease", 1000.0f, "1.00 s" },
        { "slot.0.env.a.adsrRelease", 1500.0f, "1.50 s" },
        { "master.drive.mode", 11.0f, "Degrade" },
        { "master.drive.position", 1.0f, "Effects \xe2\x86\x92 Drive" },
        { "slot.0.type", 2.0f, "Clean Filter" },
        { "slot.0.type", 87.0f, "Valve" },
    };
    for (const auto& [identifier, value, text] : cases)
    {
        const auto& parameter = hostLayout()[identifier];
        // getText takes the normalised value. The expected texts are complete, so the length of 0
        // must not cut them short.
        const auto shown = parameter.getText (normalisedFor (parameter, value), 0);
        EXPECT_EQ (shown, juce::String (juce::CharPointer_UTF8 (text))) << identifier << " " << value;
    }
}
} // namespace
} // namespace tolvar
