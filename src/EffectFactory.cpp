#include "EffectFactory.h"

#include <array>
#include <cmath>

// Effect classes: include the header here and give each of its types its row in the table below.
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
#include "effects/ParametricEQ.h"
#include "effects/Plate.h"
#include "effects/PitchShift.h"
#include "effects/Pummel.h"
#include "effects/Noise.h"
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
#include "effects/Stutter.h"
#include "effects/Tape.h"
#include "effects/TapeTime.h"
#include "effects/Texture.h"
#include "effects/ToneEq.h"
#include "effects/Transient.h"
#include "effects/Tremolo.h"
#include "effects/Utility.h"
#include "effects/Valve.h"
#include "effects/Wobble.h"

namespace tolvar
{
namespace
{
    template <typename Class>
    std::unique_ptr<Effect> plain (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix);
    }

    template <typename Class>
    std::unique_ptr<Effect> withTempo (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo);
    }

    template <typename Class, auto variant>
    std::unique_ptr<Effect> variantOf (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, variant);
    }

    template <typename Class, auto variant>
    std::unique_ptr<Effect> withTempoVariantOf (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo, variant);
    }

    template <typename Class>
    std::unique_ptr<Effect> withTempoAndSidechain (const EffectContext& c)
    {
        return std::make_unique<Class> (c.modulation, c.prefix, c.tempo, c.sidechain);
    }

    using CreatorTable = std::array<EffectCreator, pid::numTypeEntries>;

    // One row per effect type, e.g.
    //     t[pid::Delay]  = withTempo<Delay>;
    //     t[pid::Chorus] = withTempoVariantOf<Modulation, Modulation::Type (0)>;
    // A type without a row gives an empty slot.
    CreatorTable makeCreatorTable()
    {
        CreatorTable t {};
        t[pid::EQ] = plain<ParametricEQ>;
        t[pid::FilterClean] = variantOf<Filter, Filter::Clean>;
        t[pid::FilterLadder] = variantOf<Filter, Filter::Ladder>;
        t[pid::FilterDiode] = variantOf<Filter, Filter::Diode>;
        t[pid::FilterSallenKey] = variantOf<Filter, Filter::SallenKey>;
        t[pid::Comp] = plain<Compressor>;
        t[pid::Sat] = plain<Saturator>;
        t[pid::Delay] = withTempo<Delay>;
        t[pid::Crush] = plain<Bitcrush>;
        t[pid::Utility] = plain<Utility>;
        t[pid::Tape] = plain<Tape>;
        t[pid::Transient] = plain<Transient>;
        t[pid::Gain] = plain<Gain>;
        t[pid::Pan] = plain<Pan>;
        t[pid::Compress] = plain<SimpleCompressor>;
        t[pid::Gate] = plain<Gate>;
        t[pid::MidiCC] = plain<MidiCC>;
        t[pid::Filter101] = variantOf<Filter, Filter::Model101>;
        t[pid::Multiband] = plain<MultibandCompressor>;
        t[pid::Wavefolder] = plain<WavefolderEffect>;
        t[pid::Limiter] = plain<LimiterEffect>;
        t[pid::Clipper] = plain<ClipperEffect>;
        t[pid::Duck] = withTempoAndSidechain<DuckEffect>;
        t[pid::Chorus] = withTempoVariantOf<Modulation, Modulation::Type::chorus>;
        t[pid::Flanger] = withTempoVariantOf<Modulation, Modulation::Type::flanger>;
        t[pid::Phaser] = withTempoVariantOf<Modulation, Modulation::Type::phaser>;
        t[pid::Tremolo] = withTempoVariantOf<Tremolo, Tremolo::Type::tremolo>;
        t[pid::AutoPan] = withTempoVariantOf<Tremolo, Tremolo::Type::autoPan>;
        t[pid::RingMod] = plain<RingMod>;
        t[pid::FreqShift] = plain<FreqShift>;
        t[pid::Comb] = plain<CombFilter>;
        t[pid::Resonator] = plain<Resonator>;
        t[pid::Notch] = plain<NotchFilter>;
        t[pid::DualFilter] = plain<DualFilter>;
        t[pid::Formant] = plain<FormantFilter>;
        t[pid::Doubler] = plain<DoublerEffect>;
        t[pid::Plate] = plain<PlateEffect>;
        t[pid::Reflect] = plain<ReflectEffect>;
        t[pid::FM] = plain<FMEffect>;
        t[pid::Vocoder] = plain<VocoderEffect>;
        t[pid::LowShelf] = variantOf<SingleBandEQ, SingleBandEQ::LowShelf>;
        t[pid::Bell] = variantOf<SingleBandEQ, SingleBandEQ::Bell>;
        t[pid::HighShelf] = variantOf<SingleBandEQ, SingleBandEQ::HighShelf>;
        t[pid::Stutter] = withTempo<Stutter>;
        t[pid::Slow] = withTempo<SlowEffect>;
        t[pid::Reverse] = withTempo<ReverseEffect>;
        t[pid::Varispeed] = plain<VarispeedEffect>;
        t[pid::Shuffle] = withTempo<ShuffleEffect>;
        t[pid::Rotary] = plain<RotaryEffect>;
        t[pid::Vinyl] = plain<VinylEffect>;
        t[pid::Octaver] = plain<OctaverEffect>;
        t[pid::Ensemble] = plain<EnsembleEffect>;
        t[pid::Distortion] = plain<DistortionEffect>;
        t[pid::Loudness] = plain<LoudnessEffect>;
        t[pid::ToneEQ] = plain<ToneEqEffect>;
        t[pid::Pummel] = plain<PummelEffect>;
        // Noise and wear character effects.
        t[pid::Noise] = plain<NoiseEffect>;
        t[pid::Magnetic] = plain<MagneticEffect>;
        t[pid::Wobble] = plain<WobbleEffect>;
        t[pid::Valve] = plain<ValveEffect>;
        // Time and space effects.
        t[pid::Reverb] = plain<Reverb>;
        t[pid::Granular] = plain<Granular>;
        t[pid::Pitch] = plain<PitchShift>;
        t[pid::Shimmer] = plain<Shimmer>;
        t[pid::DubEcho] = withTempo<DubEchoEffect>;
        t[pid::Spring] = plain<SpringReverbEffect>;
        // Spectral effects.
        t[pid::Bandpass] = plain<SpectralBandpass>;
        t[pid::SpComp] = plain<SpectralCompress>;
        t[pid::Corrupt] = plain<SpectralCorrupt>;
        t[pid::Lofi] = plain<SpectralLofi>;
        t[pid::Spread] = plain<SpectralSpread>;
        t[pid::SpShift] = plain<SpectralShift>;
        t[pid::Mirror] = plain<SpectralMirror>;
        t[pid::Rotate] = plain<SpectralRotate>;
        t[pid::Twist] = plain<SpectralTwist>;
        t[pid::Scatter] = plain<SpectralScatter>;
        t[pid::Cascade] = plain<SpectralCascade>;
        t[pid::Smear] = plain<SpectralSmear>;
        t[pid::SpReverb] = plain<SpectralReverb>;
        t[pid::Stretch] = plain<SpectralStretch>;
        return t;
    }
} // namespace

pid::EffectType effectTypeFromRaw (float rawValue) noexcept
{
    if (! (rawValue >= 1.0f))
        return pid::None;
    if (rawValue >= static_cast<float> (pid::numEffectTypes))
        return static_cast<pid::EffectType> (pid::numEffectTypes);
    return static_cast<pid::EffectType> (static_cast<int> (std::trunc (rawValue)));
}

EffectCreator effectCreatorFor (pid::EffectType type) noexcept
{
    static const CreatorTable table = makeCreatorTable();
    const auto index = static_cast<size_t> (type);
    return index < table.size() ? table[index] : nullptr;
}

std::unique_ptr<Effect> createEffect (int slot, pid::EffectType type, ModulationEngine& modulation,
                                      const TempoProvider& tempo, SidechainInput* sidechain, bool lowLatency)
{
    const auto creator = effectCreatorFor (type);
    if (creator == nullptr)
        return {};
    auto effect = creator ({ modulation, pid::effectPrefix (slot, type), tempo, sidechain });
    if (effect != nullptr)
        effect->setLowLatency (lowLatency);
    return effect;
}
} // namespace tolvar
