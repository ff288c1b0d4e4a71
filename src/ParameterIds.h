#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tolvar
{
namespace pid
{
    // The effect type a slot holds: 0 is an empty slot, 1 to 87 are effects. Stored in presets and
    // host sessions, so the numbering never changes.
    enum EffectType : int
    {
        None = 0,
        EQ, FilterClean, FilterLadder, FilterDiode, FilterSallenKey, Comp, Sat, Delay, Reverb, Comb,
        Chorus, Flanger, Phaser, Stutter, Granular, Crush, Utility, FreqShift, Tape, Tremolo,
        AutoPan, RingMod, Transient, Resonator, Pitch, Shimmer, LowShelf, Bell, HighShelf, Gain,
        Pan, Compress, Gate, MidiCC, SpShift, Mirror, Scatter, SpReverb, Lofi, Rotate,
        Bandpass, Cascade, SpComp, Spread, Twist, Stretch, Smear, Corrupt, Filter101, Notch,
        DualFilter, Formant, Reflect, Slow, Reverse, FM, Vocoder, Varispeed, Multiband, DubEcho,
        Spring, Wavefolder, Limiter, Clipper, Shuffle, Rotary, Vinyl, Octaver, Ensemble, Duck,
        EchoChamber, TwinFilter, Overload, Distortion, Loudness, Noise, Magnetic, Wobble, ToneEQ, Pummel,
        Plate, Throb, Swirl, TwinTap, Splinter, Doubler, Valve
    };

    constexpr int numSlots = 9;
    constexpr int numEffectTypes = 87;      // types 1 to 87
    constexpr int numTypeEntries = 88;      // tables indexed by the type number, entry 0 = empty slot

    // Entry t - 1 belongs to type t; there is no entry for the empty slot. Views over the effect
    // registry's rows (effects/EffectRegistry.h).
    extern const std::array<const char*, numEffectTypes>& effectKeys;
    extern const std::array<const char*, numEffectTypes>& effectNames;

    juce::String slotTypeID (int slot);
    juce::String slotEnabledID (int slot);
    juce::String slotMixID (int slot);
    juce::String slotGainID (int slot);
    juce::String slotStereoID (int slot);
    juce::String slotGlideID (int slot);
    juce::String slotDriftID (int slot);
    juce::String slotLawID (int slot);
    juce::String slotControlID (int slot, int control);
    juce::String effectPrefix (int slot, EffectType type);

    juce::String splitLevelID (int slot, int branch);
    juce::String splitCrossoverID (int slot, int crossover);

    // The slot 0 to 8 whose "slot.<n>." prefix the identifier begins with, or -1.
    int slotOfParameter (const juce::String& identifier);
} // namespace pid

// Every float parameter of both trees. A host may send NaN from any thread, and JUCE's float
// parameter keeps it, so the value trees, the audio side and the editor would all read it; this
// one reads as its default instead. Whatever else a host sends already lands within the range,
// and a choice turns NaN into its first item.
class FiniteFloatParameter : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;
    ~FiniteFloatParameter() override;

private:
    float getValue() const override;

    // The last value read (never NaN) and its normalised form, packed so both travel in one atomic: a
    // skewed range costs a power function per reading, and a state load reads every parameter
    // several times.
    mutable std::atomic<std::uint64_t> lastRead { ~std::uint64_t {} };
};

// The on/off parameter of both trees. Recognised elsewhere by its dynamic type, so it must stay a
// plain float parameter (neither boolean nor discrete) whose interval keeps it at 0 or 1.
class SnappedBool : public FiniteFloatParameter
{
public:
    SnappedBool (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultOn);
    ~SnappedBool() override;
};
} // namespace tolvar
