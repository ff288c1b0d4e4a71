#include "PluginProcessor.h"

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
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using Adder = void (*) (Layout&, const juce::String&);

    struct TypeAdder
    {
        pid::EffectType type;
        Adder add;
    };

    // Build order within a slot block; types 76 to 78 came later and sit at the end, newest first.
    // The order fixes every hidden parameter's index, so it never changes.
    constexpr TypeAdder typeAdders[] = {
        { pid::EQ, ParametricEQ::addParameters },
        { pid::FilterClean, Filter::addParameters },
        { pid::FilterLadder, Filter::addParameters },
        { pid::FilterDiode, Filter::addParameters },
        { pid::FilterSallenKey, Filter::addParameters },
        { pid::Comp, Compressor::addParameters },
        { pid::Sat, Saturator::addParameters },
        { pid::Delay, Delay::addParameters },
        { pid::Reverb, Reverb::addParameters },
        { pid::Comb, CombFilter::addParameters },
        { pid::Chorus, [] (Layout& l, const juce::String& p) { Modulation::addParameters (l, p, static_cast<Modulation::Type> (0)); } },
        { pid::Flanger, [] (Layout& l, const juce::String& p) { Modulation::addParameters (l, p, static_cast<Modulation::Type> (1)); } },
        { pid::Phaser, [] (Layout& l, const juce::String& p) { Modulation::addParameters (l, p, static_cast<Modulation::Type> (2)); } },
        { pid::Stutter, Stutter::addParameters },
        { pid::Granular, Granular::addParameters },
        { pid::Crush, Bitcrush::addParameters },
        { pid::Utility, Utility::addParameters },
        { pid::FreqShift, FreqShift::addParameters },
        { pid::Tape, Tape::addParameters },
        { pid::Tremolo, [] (Layout& l, const juce::String& p) { Tremolo::addParameters (l, p, static_cast<Tremolo::Type> (0)); } },
        { pid::AutoPan, [] (Layout& l, const juce::String& p) { Tremolo::addParameters (l, p, static_cast<Tremolo::Type> (1)); } },
        { pid::RingMod, RingMod::addParameters },
        { pid::Transient, Transient::addParameters },
        { pid::Resonator, Resonator::addParameters },
        { pid::Pitch, PitchShift::addParameters },
        { pid::Shimmer, Shimmer::addParameters },
        { pid::LowShelf, [] (Layout& l, const juce::String& p) { SingleBandEQ::addParameters (l, p, static_cast<SingleBandEQ::Shape> (0)); } },
        { pid::Bell, [] (Layout& l, const juce::String& p) { SingleBandEQ::addParameters (l, p, static_cast<SingleBandEQ::Shape> (1)); } },
        { pid::HighShelf, [] (Layout& l, const juce::String& p) { SingleBandEQ::addParameters (l, p, static_cast<SingleBandEQ::Shape> (2)); } },
        { pid::Gain, Gain::addParameters },
        { pid::Pan, Pan::addParameters },
        { pid::Compress, SimpleCompressor::addParameters },
        { pid::Gate, Gate::addParameters },
        { pid::MidiCC, MidiCC::addParameters },
        { pid::SpShift, SpectralShift::addParameters },
        { pid::Mirror, SpectralMirror::addParameters },
        { pid::Scatter, SpectralScatter::addParameters },
        { pid::SpReverb, SpectralReverb::addParameters },
        { pid::Lofi, SpectralLofi::addParameters },
        { pid::Rotate, SpectralRotate::addParameters },
        { pid::Bandpass, SpectralBandpass::addParameters },
        { pid::Cascade, SpectralCascade::addParameters },
        { pid::SpComp, SpectralCompress::addParameters },
        { pid::Spread, SpectralSpread::addParameters },
        { pid::Twist, SpectralTwist::addParameters },
        { pid::Stretch, SpectralStretch::addParameters },
        { pid::Smear, SpectralSmear::addParameters },
        { pid::Corrupt, SpectralCorrupt::addParameters },
        { pid::Filter101, Filter::addParameters },
        { pid::Notch, NotchFilter::addParameters },
        { pid::DualFilter, DualFilter::addParameters },
        { pid::Formant, FormantFilter::addParameters },
        { pid::Reflect, ReflectEffect::addParameters },
        { pid::Slow, SlowEffect::addParameters },
        { pid::Reverse, ReverseEffect::addParameters },
        { pid::FM, FMEffect::addParameters },
        { pid::Vocoder, VocoderEffect::addParameters },
        { pid::Varispeed, VarispeedEffect::addParameters },
        { pid::Multiband, MultibandCompressor::addParameters },
        { pid::DubEcho, DubEchoEffect::addParameters },
        { pid::Spring, SpringReverbEffect::addParameters },
        { pid::Wavefolder, WavefolderEffect::addParameters },
        { pid::Limiter, LimiterEffect::addParameters },
        { pid::Clipper, ClipperEffect::addParameters },
        { pid::Shuffle, ShuffleEffect::addParameters },
        { pid::Rotary, RotaryEffect::addParameters },
        { pid::Vinyl, VinylEffect::addParameters },
        { pid::Octaver, OctaverEffect::addParameters },
        { pid::Ensemble, EnsembleEffect::addParameters },
        { pid::Duck, DuckEffect::addParameters },
        { pid::EchoChamber, EchoChamberEffect::addParameters },
        { pid::TwinFilter, TwinFilterEffect::addParameters },
        { pid::Overload, OverloadEffect::addParameters },
        { pid::Distortion, DistortionEffect::addParameters },
        { pid::Loudness, LoudnessEffect::addParameters },
        { pid::ToneEQ, ToneEqEffect::addParameters },
        { pid::Pummel, PummelEffect::addParameters },
        { pid::Plate, PlateEffect::addParameters },
        { pid::Throb, ThrobEffect::addParameters },
        { pid::Swirl, SwirlEffect::addParameters },
        { pid::TwinTap, TwinTapEffect::addParameters },
        { pid::Splinter, SplinterEffect::addParameters },
        { pid::Doubler, DoublerEffect::addParameters },
        { pid::Valve, ValveEffect::addParameters },
        { pid::Wobble, WobbleEffect::addParameters },
        { pid::Magnetic, MagneticEffect::addParameters },
        { pid::Noise, NoiseEffect::addParameters },
    };
    static_assert (std::size (typeAdders) == pid::numEffectTypes);
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TolvarAudioProcessor::makeEffectParameterLayout()
{
    Layout layout;
    for (int slot = 0; slot < pid::numSlots; ++slot)
        for (const auto& entry : typeAdders)
            entry.add (layout, pid::effectPrefix (slot, entry.type));
    return layout;
}
} // namespace tolvar
