/*
 * Turns a block of audio into early reflections or a delay-swept copy of itself, and declares the
 * parameters of those two effects and of a vocoder. Both processing cores follow one path: prepare
 * sizes the delay lines and ramps for the sample rate and ends in reset, which silences the state
 * and sets the ramps to the given settings. Process then takes fresh targets once per block,
 * writes each input sample to a line and overwrites it with what it reads back. Prepare has to run
 * before process, since line and ramp lengths depend on the sample rate. The effect classes hand
 * their parameter declarations to the base class, which pairs them with a core.
 */
#include "effects/Character.h"

#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "effects/EffectParameters.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    constexpr double twoPi = 6.283185307179586;

    // Note names with sharps, middle C (note 60) as "C3".
    juce::String noteText (float value)
    {
        // Rounded first, so 47.6 and 48 both read "C2".
        return juce::MidiMessage::getMidiNoteName (juce::roundToInt (value), true, true, 3);
    }
} // namespace

// ---- Reflect ----

const std::array<float, 2 * ReflectCore::numTaps> ReflectCore::tapTimes {
    0.073f, 0.131f, 0.187f, 0.251f, 0.317f, 0.383f, 0.457f, 0.531f, 0.613f, 0.701f, 0.811f, 0.937f,
    0.089f, 0.143f, 0.211f, 0.269f, 0.337f, 0.409f, 0.479f, 0.557f, 0.641f, 0.733f, 0.857f, 0.983f,
};

// The mixed signs make the taps partly cancel where their signals agree, so a steady input doesn't
// just add up. Both tables are indexed alike, so an entry belongs to the tap time at the same
// place.
const std::array<float, 2 * ReflectCore::numTaps> ReflectCore::tapSigns {
    1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f,
    1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f,
};

// Built once, on the first call. The squares of 0.89^j over 12 taps add up to about 4.52, so each
// power is divided by about 2.13: the first tap gets about 0.47 and the last about 0.13. Unit
// power keeps the level of a noise-like input about the same through either set.
const std::array<float, ReflectCore::numTaps>& ReflectCore::gains()
{
    static const auto table = [] {
        std::array<float, numTaps> g {};
        double sumOfSquares = 0.0;
        for (int i = 0; i < numTaps; ++i)
            sumOfSquares += std::pow (0.89, 2 * i);
        for (int j = 0; j < numTaps; ++j)
            g[static_cast<size_t> (j)] = static_cast<float> (std::pow (0.89, j) / std::sqrt (sumOfSquares));
        return g;
    }();
    return table;
}

// Mirrors the span in placeTaps, in seconds: size 0.4 gives 0.01 + 0.09 * 0.4 = 0.046. Sizes
// outside 0 to 1 are held to the ends, 0.01 and 0.1. If the span formula changes, both places have
// to change.
double ReflectCore::tailSeconds (float sizeValue) noexcept
{
    return sizeValue < 0.0f ? 0.01 : 0.01 + 0.09 * std::min (static_cast<double> (sizeValue), 1.0);
}

void ReflectCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // The latest tap lies at 0.983 of a span that reaches 0.1 s at size 1. At 48 kHz that is about
    // 4718 samples back in a line of 4808, which leaves room for the neighbours the interpolation
    // reads.
    line.setLength (static_cast<int> (0.1 * sampleRate) + 8);
    size.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    width.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    // The call is made for its side effect: the table is built here, not in the first audio block.
    gains();
    reset (settings);
}

void ReflectCore::reset (const Settings& settings) noexcept
{
    line.clear();
    lowPass = 0.0f;
    size.setCurrentAndTarget (settings.size);
    width.setCurrentAndTarget (settings.width);
}

// Turns the size into read positions. At size 0.4 and 48 kHz the span is 0.046 * 48000 = 2208
// samples, so the first tap lies 0.073 * 2208 = 161.18 samples back. Sign and gain are folded into
// the four interpolation weights, which leaves readSet with a plain sum. Tap 13 takes gain 1,
// because both sets share the gains by index.
void ReflectCore::placeTaps (float sizeValue) noexcept
{
    const auto& g = gains();
    const double span = (0.01 + 0.09 * static_cast<double> (sizeValue)) * sampleRate;
    for (size_t tap = 0; tap < taps.size(); ++tap)
    {
        const auto at = dsp::DelayRing::split (std::max (0.0, static_cast<double> (tapTimes[tap]) * span));
        const float scale = tapSigns[tap] * g[tap % numTaps];
        taps[tap].whole = at.whole;
        taps[tap].weights = dsp::catmullRomWeights (at.fraction);
        for (auto& w : taps[tap].weights)
            w *= scale;
    }
}

// Set 0 covers taps 0 to 11 and set 1 taps 12 to 23. The positions are those of the last placeTaps
// call, so that has to come first.
float ReflectCore::readSet (int set) const noexcept
{
    float sum = 0.0f;
    for (size_t j = 0; j < numTaps; ++j)
    {
        const auto& tap = taps[static_cast<size_t> (set) * numTaps + j];
        sum += line.weightedBeforeNewest (tap.whole, tap.weights);
    }
    return sum;
}

// Replaces the buffer with the reflections alone; no dry signal is mixed in. Channels past the
// second are left as they are.
void ReflectCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return;

    size.setTarget (std::clamp (settings.size, 0.0f, 1.0f));
    width.setTarget (std::clamp (settings.width, 0.0f, 1.0f));
    // The cutoff falls exponentially, from 18 kHz at damping 0 through about 6.7 kHz at 0.4 to 1.5
    // kHz at 1. The cap at 0.499 of the sample rate keeps it below Nyquist at low rates.
    const double cutoff = std::min (settings.damping < 0.0f ? 18000.0 : 18000.0 * std::pow (1.0 / 12.0, std::min (settings.damping, 1.0f)),
                                    0.499 * sampleRate);
    const auto feed = static_cast<float> (1.0 - dsp::onePole::poleAt (cutoff, sampleRate));

    // While the size rests, the taps stay where they are for the whole block.
    const bool sizeMoves = size.isSmoothing();
    // The ramp is asked after setTarget, so a size change is noticed in the block that brings it.
    // If the ramp ends inside a block, the taps are still placed per sample until that block is
    // over.
    if (! sizeMoves)
        placeTaps (size.getTargetValue());

    float* left = buffer.getWritePointer (0);
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Both inputs are read before either output is written, as the work is done in place. A
        // single channel counts twice and is halved, so it keeps its level.
        const float mono = (left[i] + (right != nullptr ? right[i] : left[i])) * 0.5f;
        lowPass += (mono - lowPass) * feed;
        line.write (lowPass);

        const float sizeNow = size.getNextValue();
        if (sizeMoves)
            placeTaps (sizeNow);
        const float a = readSet (0);
        const float b = readSet (1);
        const float wd = width.getNextValue();
        // Width 1 gives left set A and right set B; width 0 gives both sides half the sum. At 0.8
        // the left is 0.9 a + 0.1 b.
        left[i] = 0.5f * ((1.0f + wd) * a + (1.0f - wd) * b);
        if (right != nullptr)
            right[i] = 0.5f * ((1.0f + wd) * b + (1.0f - wd) * a);
    }
}

ReflectEffect::ReflectEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
}

const EffectParameters<ReflectEffect::Settings>& ReflectEffect::parameters()
{
    // The defaults equal those in Settings, which are what a BoundSettings returns for a name
    // without a record. A change to one belongs in the other too.
    static const auto declared = EffectParameters<Settings> ("Reflect")
        .number ("size", &Settings::size, "Size", linearRange (0.0f, 1.0f, 0.001f), 0.4f)
        .number ("damping", &Settings::damping, "Damping", linearRange (0.0f, 1.0f, 0.001f), 0.4f)
        .number ("width", &Settings::width, "Width", linearRange (0.0f, 1.0f, 0.001f), 0.8f)
        .enabledSwitch();
    return declared;
}

// ---- FM ----

void FMCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // The sweep is capped at 0.01 s and the raised cosine doubles it, so the longest delay is 0.02
    // s: 960 samples at 48 kHz in a line of 968.
    for (auto& line : lines)
        line.setLength (static_cast<int> (0.02 * sampleRate) + 8);
    const int rampLength = static_cast<int> (std::floor (0.02 * sampleRate));
    rate.setRampLength (rampLength);
    depth.setRampLength (rampLength);
    reset (settings);
}

void FMCore::reset (const Settings& settings) noexcept
{
    for (auto& line : lines)
        line.clear();
    phase = 0.0;
    // The floor of 0.1 Hz keeps the division by the rate in process away from zero.
    rate.setCurrentAndTarget (std::clamp (settings.rate, 0.1f, 5000.0f));
    depth.setCurrentAndTarget (settings.depth);
}

void FMCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    // Counted ahead of the sample loop, so a block without samples or channels counts as well.
    if (blockCounter != nullptr)
        blockCounter->count (0, 4096.0f);

    rate.setTarget (std::clamp (settings.rate, 0.1f, 5000.0f));
    depth.setTarget (std::clamp (settings.depth, 0.0f, 1.0f));
    // In cycles, for the right channel alone. At spread 1 the offset is 0.5, so the right delay is
    // longest just when the left one is zero.
    const double offset = settings.spread < 0.0f ? 0.0 : 0.5 * std::min (static_cast<double> (settings.spread), 1.0);

    // Without channels the lines still move on, so the write position keeps its pace.
    const int channels = std::min (buffer.getNumChannels(), 2);
    float* const* data = buffer.getArrayOfWritePointers();
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const double r = rate.getNextValue();
        const double d = depth.getNextValue();
        // Half the delay's swing, in samples. Dividing by the rate keeps the phase deviation the
        // same as the rate changes: 110 Hz and depth 0.3 give 1.7 ms, or about 83 samples at 48
        // kHz. The cap of 0.01 s takes over at low rates, below about 64 Hz at depth 1.
        const double sweep = std::min (4.0 * d / (twoPi * r), 0.01) * sampleRate;
        for (int c = 0; c < 2; ++c)
        {
            auto& line = lines[c];
            // Written before the read, so a delay of zero returns the current sample, and before
            // the output overwrites the input.
            line.write (c < channels ? data[c][i] : 0.0f);
            if (c < channels)
            {
                // One minus the cosine runs from 0 to 2, so the delay never asks for a sample
                // still to come.
                const double delay = std::max (0.0, (1.0 - std::cos (twoPi * (phase + (c == 0 ? 0.0 : offset)))) * sweep);
                data[c][i] = line.interpolatedBeforeNewest (delay);
            }
        }
        // Wrapped to 0 up to 1, which keeps the cosine's argument small and precise however long
        // the effect runs.
        phase += r / sampleRate;
        phase -= std::floor (phase);
    }
}

FMEffect::FMEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
    core.setBlockCounter (readoutsFor (modulation, prefix));
}

const EffectParameters<FMEffect::Settings>& FMEffect::parameters()
{
    static const auto declared = EffectParameters<Settings> ("FM")
        // The skew puts 110 Hz at the middle of the travel.
        .number ("rate", &Settings::rate, "Rate", linearRange (0.1f, 5000.0f, 0.001f, 0.1815661f), 110.0f)
        .number ("depth", &Settings::depth, "Depth", linearRange (0.0f, 1.0f, 0.001f), 0.3f)
        .number ("spread", &Settings::spread, "Spread", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .enabledSwitch();
    return declared;
}

// ---- Vocoder ----

VocoderEffect::VocoderEffect (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix,
                  parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const juce::StringArray& VocoderEffect::chordNames()
{
    // The parameter refers to these by position, so a new text belongs at the end; moving one
    // would change what a stored index means.
    static const juce::StringArray names { "Unison", "Octaves", "Fifth", "Major", "Minor", "Sus4", "Maj7", "Min7" };
    return names;
}

const juce::StringArray& VocoderEffect::bandNames()
{
    static const juce::StringArray names { "8", "12", "16", "24", "32" };
    return names;
}

const EffectParameters<VocoderEffect::Settings>& VocoderEffect::parameters()
{
    // Choices take their default as an index: 2 among the bands is "16". The Low and High ranges
    // don't overlap (up to 1000 Hz against 2000 Hz and more), so the lower edge stays below the
    // upper one.
    static const auto declared = EffectParameters<Settings> ("Vocoder")
        .number ("pitch", &Settings::pitch, "Pitch", juce::NormalisableRange<float> (0.0f, 96.0f, 1.0f, 1.0f), 48.0f, noteText)
        .choice ("chord", &Settings::chord, "Chord", chordNames(), 0)
        .choice ("bands", &Settings::bands, "Bands", bandNames(), 2)
        // Named "speed" but sets the release; the skew puts 60 ms at the middle of the travel.
        .number ("speed", &Settings::release, "Release", linearRange (5.0f, 500.0f, 0.1f, 0.31546488f), 60.0f)
        .number ("noise", &Settings::noise, "Noise", linearRange (0.0f, 1.0f, 0.001f), 0.1f)
        .number ("shift", &Settings::shift, "Shift", linearRange (-12.0f, 12.0f, 0.01f), 0.0f)
        .enabledSwitch()
        .number ("lowHz", &Settings::lowHz, "Low", linearRange (20.0f, 1000.0f, 0.1f, 0.4f), 120.0f)
        .number ("highHz", &Settings::highHz, "High", linearRange (2000.0f, 20000.0f, 1.0f, 0.4f), 7500.0f)
        .number ("shape", &Settings::shape, "Shape", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .number ("flatten", &Settings::flatten, "Flatten", linearRange (0.0f, 1.0f, 0.001f), 1.0f)
        .number ("makeup", &Settings::makeup, "Makeup", linearRange (-24.0f, 24.0f, 0.01f), 0.0f)
        .number ("formant", &Settings::formant, "Formant", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .number ("resonance", &Settings::resonance, "Resonance", linearRange (-1.0f, 1.0f, 0.001f), 0.0f)
        .onOff ("openEdges", &Settings::openEdges, "Open Edges", false)
        .number ("breath", &Settings::breath, "Breath", linearRange (0.0f, 1.0f, 0.001f), 0.0f);
    return declared;
}
} // namespace tolvar
