#include "ParameterIds.h"

namespace tolvar
{
namespace pid
{
    const char* const effectKeys[numEffectTypes] = {
        "eq", "filterclean", "filterladder", "filterdiode", "filtersk", "comp", "sat", "delay", "reverb", "comb",
        "chorus", "flanger", "phaser", "stutter", "granular", "crush", "utility", "freqshift", "tape", "tremolo",
        "autopan", "ringmod", "transient", "resonator", "pitch", "shimmer", "lowshelf", "bell", "highshelf", "gain",
        "pan", "compress", "gate", "midicc", "spshift", "mirror", "scatter", "spreverb", "lofi", "rotate",
        "bandpass", "cascade", "spcomp", "spread", "twist", "stretch", "smear", "corrupt", "filter101", "notch",
        "dualfilter", "formant", "reflect", "slow", "reverse", "fm", "vocoder", "varispeed", "multiband", "dubecho",
        "spring", "wavefolder", "limiter", "clipper", "shuffle", "rotary", "vinyl", "octaver", "ensemble", "duck",
        "echochamber", "twinfilter", "overload", "distortion", "loudness", "noise", "magnetic", "wobble", "toneeq", "pummel",
        "plate", "throb", "swirl", "twintap", "splinter", "doubler", "valve"
    };

    const char* const effectNames[numEffectTypes] = {
        "EQ", "Clean Filter", "Ladder Filter", "Diode Filter", "Sallen-Key Filter", "Comp", "Saturate", "Delay", "Reverb", "Comb",
        "Chorus", "Flanger", "Phaser", "Stutter", "Granular", "Bitcrush", "Stereo", "Freq Shift", "Tape", "Tremolo",
        "Auto-pan", "Ring Mod", "Transient", "Resonator", "Pitch Shift", "Shimmer", "Low Shelf", "Bell", "High Shelf", "Gain",
        "Pan", "Compress", "Gate", "Midi CC", "Shift", "Mirror", "Scatter", "Spectral Reverb", "Lofi", "Rotate",
        "Bandpass", "Cascade", "Spectral Comp", "Spread", "Twist", "Stretch", "Smear", "Corrupt", "101 Filter", "Notch",
        "Dual Filter", "Formant", "Reflect", "Slow", "Reverse", "FM", "Vocoder", "Varispeed", "Multiband", "Dub Echo",
        "Spring Reverb", "Wavefolder", "Limiter", "Clipper", "Slice Shuffle", "Rotary", "Vinyl", "Octaver", "Ensemble", "Duck",
        "EchoChamber", "Twin Filter", "Overload", "Distortion", "Loudness", "Noise", "Magnetic", "Wobble", "Tone EQ", "Pummel",
        "Plate", "Throb", "Swirl", "Twin Tap", "Splinter", "Doubler", "Valve"
    };

    namespace
    {
        juce::String slotPrefix (int slot) { return "slot." + juce::String (slot) + "."; }
    }

    juce::String slotTypeID (int slot)    { return slotPrefix (slot) + "type"; }
    juce::String slotEnabledID (int slot) { return slotPrefix (slot) + "enabled"; }
    juce::String slotMixID (int slot)     { return slotPrefix (slot) + "mix"; }
    juce::String slotGainID (int slot)    { return slotPrefix (slot) + "gain"; }
    juce::String slotStereoID (int slot)  { return slotPrefix (slot) + "stereo"; }
    juce::String slotGlideID (int slot)   { return slotPrefix (slot) + "glide"; }
    juce::String slotDriftID (int slot)   { return slotPrefix (slot) + "drift"; }
    juce::String slotLawID (int slot)     { return slotPrefix (slot) + "law"; }

    juce::String slotControlID (int slot, int control)
    {
        return slotPrefix (slot) + "ctl." + juce::String (control);
    }

    juce::String effectPrefix (int slot, EffectType type)
    {
        const auto index = static_cast<unsigned int> (type) - 1u;
        const char* key = index < static_cast<unsigned int> (numEffectTypes) ? effectKeys[index] : "none";
        return slotPrefix (slot) + key + ".";
    }

    juce::String splitLevelID (int slot, int branch)
    {
        return "split." + juce::String (slot) + ".level." + juce::String (branch);
    }

    juce::String splitCrossoverID (int slot, int crossover)
    {
        return "split." + juce::String (slot) + ".crossover." + juce::String (crossover);
    }

    int slotOfParameter (const juce::String& identifier)
    {
        // Only the nine single-digit prefixes exist; "slot.03." or "slot.10." belong to no slot.
        static const char* const prefixes[numSlots] = {
            "slot.0.", "slot.1.", "slot.2.", "slot.3.", "slot.4.", "slot.5.", "slot.6.", "slot.7.", "slot.8."
        };
        for (int slot = 0; slot < numSlots; ++slot)
            if (identifier.startsWith (prefixes[slot]))
                return slot;
        return -1;
    }
} // namespace pid

SnappedBool::SnappedBool (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultOn)
    : juce::AudioParameterFloat (identifier, displayName,
                                 juce::NormalisableRange<float> (0.0f, 1.0f, 1.0f, 1.0f, false),
                                 defaultOn ? 1.0f : 0.0f)
{
}

SnappedBool::~SnappedBool() = default;
} // namespace tolvar
