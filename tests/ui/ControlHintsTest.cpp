/*
 * Tests the hint texts for effect controls: the lookup by effect key and control name, the two
 * tables behind it, and the tooltips made from a parameter's id and label. Specific rows have keys
 * such as "comp.attack" and come before shared ones such as "attack", which serve the effects
 * without a row of their own. The tables are compared with key lists kept here, so a row added,
 * lost or moved shows up as a failure.
 */
#include "PluginProcessor.h"
#include "ui/ControlHints.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace tolvar::ui
{
namespace
{
// Pairs the same control name with different effects. "comp" and "gate" have their own "attack"
// rows, while "multiband" has none and gets the shared text. Names must match exactly, letter case
// included, so "Freq" finds nothing, and a miss gives an empty text.
TEST (ControlHints, SpecificRowsWinOverSharedOnesExactly)
{
    struct Case
    {
        const char* key;
        const char* name;
        const char* hint;
    };
    const Case cases[] = {
        { "comp", "attack", "How quickly compression catches loud peaks" },
        { "gate", "attack", "How quickly the gate opens" },
        { "multiband", "attack", "How quickly processing reacts to a rising level" },
        { "eq", "freq", "Frequency at the centre or edge of the filter" },
        { "ringmod", "freq", "Frequency of the oscillator multiplied with the input" },
        { "vinyl", "noise", "Level of the record's surface hiss" },
        { "vocoder", "noise", "Share of white noise in the carrier, for clearer consonants" },
        { "eq", "Freq", "" },
        { "eq", "nothingOfThatName", "" },
        { "", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (effectControlHint (c.key, c.name), c.hint) << c.key << "." << c.name;
}

// Every row a short plain-ASCII sentence without a final full stop, each key once; every specific
// row names a parameter its effect really has.
TEST (ControlHints, EveryRowIsOneSentenceForARealControl)
{
    // The counts are fixed on purpose: changing the number of rows means changing the number here
    // and the key list further down.
    EXPECT_EQ (numSpecificControlHints, 129u);
    EXPECT_EQ (numSharedControlHints, 105u);

    TolvarAudioProcessor processor;
    const auto check = [] (const ControlHintRow& row, std::set<juce::String>& seen) {
        const juce::String hint (row.hint);
        // insert() reports false in its second value when the key is already in the set, which is
        // how a repeated key is found. Each table has a set of its own.
        EXPECT_TRUE (seen.insert (row.key).second) << row.key << " twice";
        EXPECT_TRUE (hint.isNotEmpty()) << row.key;
        EXPECT_FALSE (hint.endsWithChar ('.')) << row.key;
        EXPECT_LE (hint.length(), 80) << row.key;
        // Allows the byte values 32 to 126, so control characters fail, and so does any
        // typographic quote or dash, whose UTF-8 bytes are all above 127.
        for (auto* c = row.hint; *c != 0; ++c)
            EXPECT_TRUE ((unsigned char) *c >= 32 && (unsigned char) *c < 127) << row.key;
    };

    std::set<juce::String> specific, shared;
    for (std::size_t i = 0; i < numSpecificControlHints; ++i)
    {
        const auto& row = specificControlHints[i];
        check (row, specific);
        // A row's key is the end of a parameter id: "comp.attack" becomes "slot.0.comp.attack".
        // Slot 0 is enough, and no effect needs to be loaded, because the tree holds the
        // parameters of the types from the start.
        EXPECT_NE (processor.effectParameters.getParameter (juce::String ("slot.0.") + row.key), nullptr)
            << row.key << " is no parameter";
    }
    for (std::size_t i = 0; i < numSharedControlHints; ++i)
    {
        check (sharedControlHints[i], shared);
        // A dot would make the key look like a specific one, of the form effect.control, and a
        // plain control name would never match it.
        EXPECT_FALSE (juce::String (sharedControlHints[i].key).containsChar ('.'));
    }
}

// The id's third part is the effect key and its last part the control name; anything between is
// passed over, so "slot.0.eq.band0.freq" is looked up as "eq" and "freq". Without a hint the whole
// tooltip is empty, not just the label on its own.
TEST (ControlHints, TooltipsComeFromTheIdsKeyAndLastPart)
{
    struct Case
    {
        const char* id;
        const char* label;
        const char* tooltip;
    };
    const Case cases[] = {
        { "slot.3.comp.attack", "Attack", "Attack: How quickly compression catches loud peaks" },
        { "slot.0.eq.band0.freq", "Freq", "Freq: Frequency at the centre or edge of the filter" },
        { "slot.0.freq", "Freq", "" },          // fewer than four parts
        { "slot.2.comp.nothing", "X", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (derivedTooltip (c.id, c.label), juce::String (c.tooltip)) << c.id;
}

// The keys both tables must hold, in their stored order.
const char* const specificKeys[] = {
    "crush.rate", "crush.smooth", "comp.attack", "comp.release", "transient.attack", "transient.sustain", "transient.speed",
    "ringmod.bias", "ringmod.freq", "ringmod.spread", "freqshift.spread", "comb.spread", "comb.damping", "comb.frequency",
    "comb.positive", "granular.size", "granular.delay", "granular.reverse", "granular.freeze", "pitch.spread",
    "resonator.spread", "stutter.pitch", "stutter.gate", "stutter.fade", "stutter.freq", "stutter.every", "stutter.free",
    "stutter.repeat", "stutter.reverse", "spshift.scale", "spshift.translate", "mirror.pivot", "scatter.time",
    "scatter.speed", "lofi.factor", "lofi.randomness", "lofi.speed", "rotate.rotate", "cascade.time", "cascade.width",
    "bandpass.width", "notch.width", "spread.amount", "twist.amount", "stretch.stretch", "stretch.random", "smear.time",
    "corrupt.mode", "corrupt.amount", "formant.vowel", "formant.shift", "formant.resonance", "notch.depth", "reflect.size",
    "slow.speed", "slow.length", "slow.ramp", "varispeed.speed", "varispeed.inertia", "fm.rate", "fm.depth", "fm.spread",
    "vocoder.pitch", "vocoder.speed", "vocoder.noise", "vocoder.shift", "vocoder.formant", "vocoder.resonance",
    "dubecho.feedback", "dubecho.drive", "dubecho.duck", "spring.length", "spring.drip", "wavefolder.bias",
    "wavefolder.shape", "limiter.input", "clipper.input", "shuffle.length", "shuffle.chance", "shuffle.reverse",
    "shuffle.seed", "rotary.balance", "rotary.ramp", "rotary.fast", "octaver.voice", "octaver.interval", "ensemble.speed",
    "ensemble.depth", "ensemble.shimmer", "compress.amount", "compress.speed", "noise.type", "noise.level", "noise.follow",
    "noise.duck", "magnetic.amount", "magnetic.balance", "magnetic.rate", "magnetic.stereo", "wobble.amount",
    "wobble.balance", "wobble.stereo", "toneeq.tone", "toneeq.mode", "loudness.amount", "loudness.focus", "loudness.tilt",
    "loudness.mode", "distortion.mode", "pummel.crush", "pummel.crunch", "pummel.darkness", "overload.punish",
    "overload.thump", "overload.auto", "overload.steep", "duck.source", "duck.amount", "duck.attack", "duck.hold",
    "duck.release", "gate.attack", "gate.hold", "gate.release", "gate.range", "utility.width", "midicc.value",
    "midicc.number", "midicc.channel",
};
// Order counts as well as content. A row added to the shared table, taken out or moved needs the
// same change at the same place here.
const char* const sharedKeys[] = {
    "freq", "frequency", "cutoff", "center", "gain", "pan", "level", "q", "mode", "type", "style", "slope", "spacing",
    "resonance", "drive", "tone", "envAmount", "envAttack", "envRelease", "threshold", "ratio", "attack", "release",
    "makeup", "scHpf", "sync", "time", "feedback", "lowpass", "lowCut", "highCut", "size", "decay", "damping", "preDelay",
    "division", "rate", "depth", "stereo", "stages", "density", "spray", "pitch", "pitchRand", "width", "freeze", "bits",
    "focusLow", "focusHigh", "focusCut", "monoBass", "bassFreq", "invertL", "invertR", "shift", "delay", "wow", "flutter",
    "hiss", "stop", "stopTime", "shape", "smooth", "bias", "sustain", "output", "input", "note", "chord", "brightness",
    "fine", "spread", "window", "shimmer", "randomness", "bands", "lowFreq", "highFreq", "lowThreshold", "midThreshold",
    "highThreshold", "lowRatio", "midRatio", "highRatio", "lowGain", "midGain", "highGain", "pingpong", "fold", "ceiling",
    "softness", "crackle", "noise", "rumble", "wear", "sub", "sub2", "up", "dry", "dropouts", "wowRate", "flutterRate",
    "lowHard", "highHard", "tilt",
};

TEST (ControlHints, EveryKeyHasItsRowInStoredOrder)
{
    const auto check = [] (const ControlHintRow* rows, std::size_t n, const auto& keys) {
        // Stops this check when the lengths differ, so the loop cannot run past the shorter list.
        // It leaves only the lambda, so the other table is still checked.
        ASSERT_EQ (n, std::size (keys));
        for (std::size_t i = 0; i < n; ++i)
            EXPECT_STREQ (rows[i].key, keys[i]);
    };
    check (specificControlHints, numSpecificControlHints, specificKeys);
    check (sharedControlHints, numSharedControlHints, sharedKeys);
}
} // namespace
} // namespace tolvar::ui
