/*
 * Ties each effect type to one table row with its key, name, family, parameter declarations and
 * creator, and answers lookups by type. Small function templates turn classes with different
 * constructors into plain functions of one signature, so that their addresses fit the same column.
 * The rows do not stand in type order, so tables computed from them while compiling give keys,
 * names and row numbers by type. A compile-time check that each type occurs once lets effectRow
 * get by with a range test. Nothing here needs a set-up call, and the tables do not change at run
 * time.
 */
#include "effects/EffectRegistry.h"

#include "effects/Bitcrush.h"
#include "effects/Character.h"
#include "effects/CombFilter.h"
#include "effects/Compressor.h"
#include "effects/Delay.h"
#include "effects/Distortion.h"
#include "effects/Doubler.h"
#include "effects/Drive.h"
#include "effects/Dub.h"
#include "effects/Duck.h"
#include "effects/Dynamics.h"
#include "effects/EchoChamber.h"
#include "effects/Filter.h"
#include "effects/FreqShift.h"
#include "effects/GainPan.h"
#include "effects/Granular.h"
#include "effects/Loudness.h"
#include "effects/Magnetic.h"
#include "effects/MidiCC.h"
#include "effects/Modulation.h"
#include "effects/Motion.h"
#include "effects/Multiband.h"
#include "effects/Noise.h"
#include "effects/Overload.h"
#include "effects/ParametricEQ.h"
#include "effects/PitchShift.h"
#include "effects/Plate.h"
#include "effects/Pummel.h"
#include "effects/Resonator.h"
#include "effects/Reverb.h"
#include "effects/RingMod.h"
#include "effects/Saturator.h"
#include "effects/Shimmer.h"
#include "effects/SingleBandEQ.h"
#include "effects/SpecialFilters.h"
#include "effects/SpectralFilters.h"
#include "effects/SpectralRemap.h"
#include "effects/SpectralTime.h"
#include "effects/Splinter.h"
#include "effects/Stutter.h"
#include "effects/Swirl.h"
#include "effects/Tape.h"
#include "effects/TapeTime.h"
#include "effects/Texture.h"
#include "effects/Throb.h"
#include "effects/ToneEq.h"
#include "effects/Transient.h"
#include "effects/Tremolo.h"
#include "effects/TwinTap.h"
#include "effects/TwinFilter.h"
#include "effects/Utility.h"
#include "effects/Valve.h"
#include "effects/Wobble.h"

namespace tolvar
{
namespace
{
    // Adapter for a class built from just the modulation and the prefix. The row stores this
    // function's address, so no effect exists until the creator is called. The caller owns the
    // result and can delete it as an Effect, since that base has a virtual destructor.
    template <typename Class>
    std::unique_ptr<Effect> plain (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix);
    }

    // Adds the context's tempo as third argument. A row has to name the adapter whose arguments
    // its class's constructor accepts; one that does not fit fails to compile.
    template <typename Class>
    std::unique_ptr<Effect> withTempo (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo);
    }

    // The variant is a template argument and so is fixed in the function itself; the creator still
    // needs only the context. One class can thus serve several types: Filter stands behind five
    // rows, told apart in their creators by this constant. The auto parameter takes constants of
    // different types, such as Filter::Clean and SingleBandEQ::Bell.
    template <typename Class, auto variant>
    std::unique_ptr<Effect> variantOf (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, variant);
    }

    template <typename Class, auto variant>
    std::unique_ptr<Effect> withTempoVariantOf (const EffectContext& c)
    {
        // The tempo comes before the variant, so the constructors of Modulation and Tremolo must
        // accept them in that order.
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo, variant);
    }

    // Duck is the one row that uses this adapter; it needs the context's sidechain besides the
    // tempo.
    template <typename Class>
    std::unique_ptr<Effect> withTempoAndSidechain (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo, c.sidechain);
    }

    constexpr EffectCreator notBuilt = nullptr;

    // Rows hold this function rather than the list, because a list owns juce strings and a vector
    // and could not sit in a constexpr table. Only a reference is passed on, so parameters() has
    // to return a list that outlives the call. The five Filter rows use it without a variant and
    // so share one declaration.
    template <typename Class>
    const EffectParameterList& declared()
    {
        return Class::parameters();
    }

    // A row must name the same variant here and in its creator. With tremolo here and autoPan
    // there, the slot would get one type's parameters and the other type's effect, and the
    // compiler would not object.
    template <typename Class, auto variant>
    const EffectParameterList& declaredVariant()
    {
        return Class::parameters (variant);
    }

    // Being constexpr, this lets the whole table be computed while compiling. The editor argument
    // may be left out, as each row below does, which stores a value-initialised EditorEntries. Key
    // and name are kept as bare pointers, so they must point at text that lives as long as the
    // program, as literals do.
    constexpr EffectTypeRow row (pid::EffectType type, const char* key, const char* name, EffectFamily family,
                                 const EffectParameterList& (*parameters)(), EffectCreator create, EditorEntries editor = {})
    {
        return { type, key, name, family, parameters, create, editor };
    }

    // Build order; types 76 to 78 came later and sit at the end, newest first.
    constexpr std::array<EffectTypeRow, pid::numEffectTypes> rows {
        row (pid::EQ, "eq", "EQ", EffectFamily::eq, declared<ParametricEQ>, plain<ParametricEQ>),
        row (pid::FilterClean, "filterclean", "Clean Filter", EffectFamily::filter, declared<Filter>, variantOf<Filter, Filter::Clean>),
        row (pid::FilterLadder, "filterladder", "Ladder Filter", EffectFamily::filter, declared<Filter>, variantOf<Filter, Filter::Ladder>),
        row (pid::FilterDiode, "filterdiode", "Diode Filter", EffectFamily::filter, declared<Filter>, variantOf<Filter, Filter::Diode>),
        row (pid::FilterSallenKey, "filtersk", "Sallen-Key Filter", EffectFamily::filter, declared<Filter>, variantOf<Filter, Filter::SallenKey>),
        row (pid::Comp, "comp", "Comp", EffectFamily::dynamics, declared<Compressor>, plain<Compressor>),
        row (pid::Sat, "sat", "Saturate", EffectFamily::dynamics, declared<Saturator>, plain<Saturator>),
        row (pid::Delay, "delay", "Delay", EffectFamily::time, declared<Delay>, withTempo<Delay>),
        row (pid::Reverb, "reverb", "Reverb", EffectFamily::space, declared<Reverb>, plain<Reverb>),
        row (pid::Comb, "comb", "Comb", EffectFamily::filterShape, declared<CombFilter>, plain<CombFilter>),
        row (pid::Chorus, "chorus", "Chorus", EffectFamily::modulation, declaredVariant<Modulation, Modulation::Type::chorus>, withTempoVariantOf<Modulation, Modulation::Type::chorus>),
        row (pid::Flanger, "flanger", "Flanger", EffectFamily::modulation, declaredVariant<Modulation, Modulation::Type::flanger>, withTempoVariantOf<Modulation, Modulation::Type::flanger>),
        row (pid::Phaser, "phaser", "Phaser", EffectFamily::modulation, declaredVariant<Modulation, Modulation::Type::phaser>, withTempoVariantOf<Modulation, Modulation::Type::phaser>),
        row (pid::Stutter, "stutter", "Stutter", EffectFamily::time, declared<Stutter>, withTempo<Stutter>),
        row (pid::Granular, "granular", "Granular", EffectFamily::pitch, declared<Granular>, plain<Granular>),
        row (pid::Crush, "crush", "Bitcrush", EffectFamily::dynamics, declared<Bitcrush>, plain<Bitcrush>),
        row (pid::Utility, "utility", "Stereo", EffectFamily::dynamics, declared<Utility>, plain<Utility>),
        row (pid::FreqShift, "freqshift", "Freq Shift", EffectFamily::modulation, declared<FreqShift>, plain<FreqShift>),
        row (pid::Tape, "tape", "Tape", EffectFamily::dynamics, declared<Tape>, plain<Tape>),
        row (pid::Tremolo, "tremolo", "Tremolo", EffectFamily::modulation, declaredVariant<Tremolo, Tremolo::Type::tremolo>, withTempoVariantOf<Tremolo, Tremolo::Type::tremolo>),
        row (pid::AutoPan, "autopan", "Auto-pan", EffectFamily::modulation, declaredVariant<Tremolo, Tremolo::Type::autoPan>, withTempoVariantOf<Tremolo, Tremolo::Type::autoPan>),
        row (pid::RingMod, "ringmod", "Ring Mod", EffectFamily::modulation, declared<RingMod>, plain<RingMod>),
        row (pid::Transient, "transient", "Transient", EffectFamily::dynamics, declared<Transient>, plain<Transient>),
        row (pid::Resonator, "resonator", "Resonator", EffectFamily::filterShape, declared<Resonator>, plain<Resonator>),
        row (pid::Pitch, "pitch", "Pitch Shift", EffectFamily::pitch, declared<PitchShift>, plain<PitchShift>),
        row (pid::Shimmer, "shimmer", "Shimmer", EffectFamily::pitch, declared<Shimmer>, plain<Shimmer>),
        row (pid::LowShelf, "lowshelf", "Low Shelf", EffectFamily::eq, declaredVariant<SingleBandEQ, SingleBandEQ::LowShelf>, variantOf<SingleBandEQ, SingleBandEQ::LowShelf>),
        row (pid::Bell, "bell", "Bell", EffectFamily::eq, declaredVariant<SingleBandEQ, SingleBandEQ::Bell>, variantOf<SingleBandEQ, SingleBandEQ::Bell>),
        row (pid::HighShelf, "highshelf", "High Shelf", EffectFamily::eq, declaredVariant<SingleBandEQ, SingleBandEQ::HighShelf>, variantOf<SingleBandEQ, SingleBandEQ::HighShelf>),
        row (pid::Gain, "gain", "Gain", EffectFamily::dynamics, declared<Gain>, plain<Gain>),
        row (pid::Pan, "pan", "Pan", EffectFamily::dynamics, declared<Pan>, plain<Pan>),
        row (pid::Compress, "compress", "Compress", EffectFamily::dynamics, declared<SimpleCompressor>, plain<SimpleCompressor>),
        row (pid::Gate, "gate", "Gate", EffectFamily::dynamics, declared<Gate>, plain<Gate>),
        row (pid::MidiCC, "midicc", "Midi CC", EffectFamily::dynamics, declared<MidiCC>, plain<MidiCC>),
        row (pid::SpShift, "spshift", "Shift", EffectFamily::spectral, declared<SpectralShift>, plain<SpectralShift>),
        row (pid::Mirror, "mirror", "Mirror", EffectFamily::spectral, declared<SpectralMirror>, plain<SpectralMirror>),
        row (pid::Scatter, "scatter", "Scatter", EffectFamily::spectral, declared<SpectralScatter>, plain<SpectralScatter>),
        row (pid::SpReverb, "spreverb", "Spectral Reverb", EffectFamily::spectral, declared<SpectralReverb>, plain<SpectralReverb>),
        row (pid::Lofi, "lofi", "Lofi", EffectFamily::spectral, declared<SpectralLofi>, plain<SpectralLofi>),
        row (pid::Rotate, "rotate", "Rotate", EffectFamily::spectral, declared<SpectralRotate>, plain<SpectralRotate>),
        row (pid::Bandpass, "bandpass", "Bandpass", EffectFamily::spectral, declared<SpectralBandpass>, plain<SpectralBandpass>),
        row (pid::Cascade, "cascade", "Cascade", EffectFamily::spectral, declared<SpectralCascade>, plain<SpectralCascade>),
        row (pid::SpComp, "spcomp", "Spectral Comp", EffectFamily::spectral, declared<SpectralCompress>, plain<SpectralCompress>),
        row (pid::Spread, "spread", "Spread", EffectFamily::spectral, declared<SpectralSpread>, plain<SpectralSpread>),
        row (pid::Twist, "twist", "Twist", EffectFamily::spectral, declared<SpectralTwist>, plain<SpectralTwist>),
        row (pid::Stretch, "stretch", "Stretch", EffectFamily::spectral, declared<SpectralStretch>, plain<SpectralStretch>),
        row (pid::Smear, "smear", "Smear", EffectFamily::spectral, declared<SpectralSmear>, plain<SpectralSmear>),
        row (pid::Corrupt, "corrupt", "Corrupt", EffectFamily::spectral, declared<SpectralCorrupt>, plain<SpectralCorrupt>),
        row (pid::Filter101, "filter101", "101 Filter", EffectFamily::filter, declared<Filter>, variantOf<Filter, Filter::Model101>),
        row (pid::Notch, "notch", "Notch", EffectFamily::filterShape, declared<NotchFilter>, plain<NotchFilter>),
        row (pid::DualFilter, "dualfilter", "Dual Filter", EffectFamily::filterShape, declared<DualFilter>, plain<DualFilter>),
        row (pid::Formant, "formant", "Formant", EffectFamily::filterShape, declared<FormantFilter>, plain<FormantFilter>),
        row (pid::Reflect, "reflect", "Reflect", EffectFamily::synthesis, declared<ReflectEffect>, plain<ReflectEffect>),
        row (pid::Slow, "slow", "Slow", EffectFamily::time, declared<SlowEffect>, withTempo<SlowEffect>),
        row (pid::Reverse, "reverse", "Reverse", EffectFamily::time, declared<ReverseEffect>, withTempo<ReverseEffect>),
        row (pid::FM, "fm", "FM", EffectFamily::synthesis, declared<FMEffect>, plain<FMEffect>),
        row (pid::Vocoder, "vocoder", "Vocoder", EffectFamily::synthesis, declared<VocoderEffect>, plain<VocoderEffect>),
        row (pid::Varispeed, "varispeed", "Varispeed", EffectFamily::time, declared<VarispeedEffect>, plain<VarispeedEffect>),
        row (pid::Multiband, "multiband", "Multiband", EffectFamily::dynamics, declared<MultibandCompressor>, plain<MultibandCompressor>),
        row (pid::DubEcho, "dubecho", "Dub Echo", EffectFamily::time, declared<DubEchoEffect>, withTempo<DubEchoEffect>),
        row (pid::Spring, "spring", "Spring Reverb", EffectFamily::space, declared<SpringReverbEffect>, plain<SpringReverbEffect>),
        row (pid::Wavefolder, "wavefolder", "Wavefolder", EffectFamily::dynamics, declared<WavefolderEffect>, plain<WavefolderEffect>),
        row (pid::Limiter, "limiter", "Limiter", EffectFamily::dynamics, declared<LimiterEffect>, plain<LimiterEffect>),
        row (pid::Clipper, "clipper", "Clipper", EffectFamily::dynamics, declared<ClipperEffect>, plain<ClipperEffect>),
        row (pid::Shuffle, "shuffle", "Slice Shuffle", EffectFamily::motion, declared<ShuffleEffect>, withTempo<ShuffleEffect>),
        row (pid::Rotary, "rotary", "Rotary", EffectFamily::motion, declared<RotaryEffect>, plain<RotaryEffect>),
        row (pid::Vinyl, "vinyl", "Vinyl", EffectFamily::texture, declared<VinylEffect>, plain<VinylEffect>),
        row (pid::Octaver, "octaver", "Octaver", EffectFamily::texture, declared<OctaverEffect>, plain<OctaverEffect>),
        row (pid::Ensemble, "ensemble", "Ensemble", EffectFamily::texture, declared<EnsembleEffect>, plain<EnsembleEffect>),
        row (pid::Duck, "duck", "Duck", EffectFamily::dynamics, declared<DuckEffect>, withTempoAndSidechain<DuckEffect>),
        row (pid::EchoChamber, "echochamber", "EchoChamber", EffectFamily::time, declared<EchoChamberEffect>, withTempo<EchoChamberEffect>),
        row (pid::TwinFilter, "twinfilter", "Twin Filter", EffectFamily::filter, declared<TwinFilterEffect>, withTempo<TwinFilterEffect>),
        row (pid::Overload, "overload", "Overload", EffectFamily::character, declared<OverloadEffect>, plain<OverloadEffect>),
        row (pid::Distortion, "distortion", "Distortion", EffectFamily::character, declared<DistortionEffect>, plain<DistortionEffect>),
        row (pid::Loudness, "loudness", "Loudness", EffectFamily::character, declared<LoudnessEffect>, plain<LoudnessEffect>),
        row (pid::ToneEQ, "toneeq", "Tone EQ", EffectFamily::character, declared<ToneEqEffect>, plain<ToneEqEffect>),
        row (pid::Pummel, "pummel", "Pummel", EffectFamily::character, declared<PummelEffect>, plain<PummelEffect>),
        row (pid::Plate, "plate", "Plate", EffectFamily::space, declared<PlateEffect>, plain<PlateEffect>),
        row (pid::Throb, "throb", "Throb", EffectFamily::modulation, declared<ThrobEffect>, withTempo<ThrobEffect>),
        row (pid::Swirl, "swirl", "Swirl", EffectFamily::modulation, declared<SwirlEffect>, withTempo<SwirlEffect>),
        row (pid::TwinTap, "twintap", "Twin Tap", EffectFamily::time, declared<TwinTapEffect>, withTempo<TwinTapEffect>),
        row (pid::Splinter, "splinter", "Splinter", EffectFamily::time, declared<SplinterEffect>, withTempo<SplinterEffect>),
        row (pid::Doubler, "doubler", "Doubler", EffectFamily::pitch, declared<DoublerEffect>, plain<DoublerEffect>),
        row (pid::Valve, "valve", "Valve", EffectFamily::wear, declared<ValveEffect>, plain<ValveEffect>),
        row (pid::Wobble, "wobble", "Wobble", EffectFamily::wear, declared<WobbleEffect>, plain<WobbleEffect>),
        row (pid::Magnetic, "magnetic", "Magnetic", EffectFamily::wear, declared<MagneticEffect>, plain<MagneticEffect>),
        row (pid::Noise, "noise", "Noise", EffectFamily::wear, declared<NoiseEffect>, plain<NoiseEffect>),
    };

    // Picks one text column, given as a member pointer, and sorts it by type: type 1 goes to slot
    // 0, type 2 to slot 1. As it runs while compiling, a type outside 1 to numEffectTypes would
    // index outside the array and stop the build. A duplicate passes unnoticed here and is left to
    // everyTypeOnce.
    template <typename Field>
    constexpr std::array<const char*, pid::numEffectTypes> byType (Field field)
    {
        std::array<const char*, pid::numEffectTypes> texts {};
        for (const auto& r : rows)
            texts[static_cast<size_t> (r.type - 1)] = r.*field;
        return texts;
    }

    // These tables have no slot for type 0, so readers subtract 1 from the type. Moving a row
    // within the registry leaves them unchanged, since the row's type alone decides the slot.
    constexpr auto keysByType = byType (&EffectTypeRow::key);
    constexpr auto namesByType = byType (&EffectTypeRow::name);

    // Inverts the registry, giving the position of a type's row. EQ is the first row, so its entry
    // is 0, and Clean Filter, the second, gets 1. This table is indexed by the type itself,
    // without subtracting 1, so numTypeEntries must exceed numEffectTypes.
    constexpr std::array<int, pid::numTypeEntries> rowIndexByType()
    {
        std::array<int, pid::numTypeEntries> index {};
        // 0 is a valid row number, that of EQ, so an entry without a row is marked with -1; left
        // at zero it would pass for EQ.
        for (auto& i : index)
            i = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            index[static_cast<size_t> (rows[i].type)] = static_cast<int> (i);
        return index;
    }

    constexpr auto rowOfType = rowIndexByType();

    // Function addresses are no constant expressions under the sanitizers, so the declaration
    // pointers are left to the registry test.
    constexpr bool everyTypeOnce()
    {
        // Counts sightings by type. With rows of types 1, 3 and 3, the third row finds a count of
        // 1 already there and the result is false. The range tests come first in the condition,
        // and their short circuit keeps a bad type from indexing the array.
        std::array<int, pid::numTypeEntries> seen {};
        for (const auto& r : rows)
            if (r.type < 1 || r.type > pid::numEffectTypes || seen[static_cast<size_t> (r.type)]++ != 0)
                return false;
        // No type was out of range or repeated, and there are as many rows as types, so none can
        // be missing either. A row left out of the initialiser list is found too: the last element
        // would then have type 0 and fail the range test.
        return true;
    }

    // effectRow depends on this, as it uses a table entry as a row number without looking for -1.
    // A new type needs its row and a raised numEffectTypes together; one without the other stops
    // the build.
    static_assert (everyTypeOnce());
} // namespace

namespace pid
{
    // These refer to the tables above without copying them and follow type order: a type's key is
    // effectKeys[type - 1]. They do not run parallel to effectRegistry(), which follows row order.
    const std::array<const char*, numEffectTypes>& effectKeys = keysByType;
    const std::array<const char*, numEffectTypes>& effectNames = namesByType;
} // namespace pid

// Gives the rows in table order, for walking through all effects. A position in it is not a type;
// effectRow leads from a type to its row.
const std::array<EffectTypeRow, pid::numEffectTypes>& effectRegistry() noexcept
{
    return rows;
}

// Returns null for 0 and for values from numTypeEntries up, so callers must test the result. A
// non-null pointer refers to the constant table, stays valid for the whole run and must not be
// deleted.
const EffectTypeRow* effectRow (pid::EffectType type) noexcept
{
    // A negative type becomes a very large unsigned value, so the upper bound below rejects it as
    // well.
    const auto t = static_cast<size_t> (type);
    // Entry 0 holds -1 and must not be used as a row number, hence the lower bound of 1.
    return t >= 1 && t < rowOfType.size() ? &rows[static_cast<size_t> (rowOfType[t])] : nullptr;
}

// A type without a row adds nothing and gives the caller no sign of it. Otherwise the row's
// declaration list creates the parameters in its own order, each under the given prefix.
void addEffectParameters (pid::EffectType type, ParameterCollection& layout, const juce::String& prefix)
{
    if (const auto* r = effectRow (type))
        r->parameters().addTo (layout, prefix);
}

// Serves callers that hold a JUCE layout. It goes through the collection overload, so both share
// one lookup and treat an unknown type alike.
void addEffectParameters (pid::EffectType type, ParameterLayout& layout, const juce::String& prefix)
{
    ParameterCollection parameters;
    addEffectParameters (type, parameters, prefix);
    parameters.moveInto (layout);
}
} // namespace tolvar
