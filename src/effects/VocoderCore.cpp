/*
 * Measures how loud the input is in each frequency band and gives the matching band of a
 * synthesised carrier that loudness, writing the sum over the input. For each block, process
 * refreshes the filter designs if the layout settings moved, derives the values that hold for the
 * block, then runs sample by sample: carrier, design glide, bands, sum. Modulator, carrier and
 * breath filters share one lane index per band, and the envelope taken from the modulator lane
 * scales the other two. prepare must come before process, since it supplies the sample rate and
 * voids the cached layout; the designs themselves are made in process. The envelopes left at the
 * end of a block become the packed display levels.
 */
#include "effects/VocoderCore.h"

#include "dsp/Conversions.h"
#include "dsp/OnePole.h"
#include "dsp/FastLogExp.h"
#include "dsp/StateVariableSection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tolvar
{
namespace
{
    // Each count must be a multiple of four for the summing in run, and at most maxBands, the
    // width of every lane array. None may be 0, which prepare uses to mark the cached layout as
    // void.
    constexpr int bandCounts[] = { 8, 12, 16, 24, 32 };
    // 1 / sqrt (2), the Q at which a single low-pass or high-pass section has no peak. With two
    // such sections in series an edge band is 6 dB down at its corner.
    constexpr float edgeQ = 0.70710677f;

    // One row of the chord table. A row may hold at most four voices, because phases keeps one
    // oscillator phase per voice.
    struct Chord
    {
        int voices;
        double ratios[4];   // 2^(offset / 12) of each voice's offset from the root
    };

    // The row order is what the chord setting selects, and blockValues limits the index to these
    // eight rows, so a new row needs that count raised too.
    const Chord chords[] = {
        { 1, { 1.0 } },                                                                // Unison
        { 3, { 0.5, 1.0, 2.0 } },                                                      // Octaves
        { 3, { 1.0, 1.4983070768766815, 2.0 } },                                       // Fifth
        { 3, { 1.0, 1.2599210498948732, 1.4983070768766815 } },                        // Major
        { 3, { 1.0, 1.1892071150027210, 1.4983070768766815 } },                        // Minor
        { 3, { 1.0, 1.3348398541700344, 1.4983070768766815 } },                        // Sus4
        { 4, { 1.0, 1.2599210498948732, 1.4983070768766815, 1.8877486253633870 } },    // Maj7
        { 4, { 1.0, 1.1892071150027210, 1.4983070768766815, 1.7817974362806785 } },    // Min7
    };

    // Rounds to whole semitones, so a modulated pitch moves in steps that the frequency ramp then
    // smooths. Pitch 48 gives 440 * 2^(-21/12), about 130.8 Hz. The lowest result is about 8.2 Hz,
    // above zero as a multiplicative ramp needs.
    float noteFrequency (float pitch) noexcept
    {
        const float note = std::clamp (std::round (pitch), 0.0f, 96.0f);
        return 440.0f * std::exp2 ((note - 69.0f) / 12.0f);
    }

    // A sawtooth at a phase with the polynomial band-limited step around its wrap.
    double bandLimitedSaw (double phase, double increment) noexcept
    {
        // The plain saw jumps from +1 to -1 at the wrap. The two corrections reach one increment
        // to either side of it and bring both ends to 0 there, fading to nothing at their outer
        // edge. They may not overlap, so the increment must stay below 0.5; nextCarrier caps it at
        // 0.45.
        double saw = 2.0 * phase - 1.0;
        if (phase < increment)
        {
            const double t = phase / increment;
            saw -= 2.0 * t - t * t - 1.0;
        }
        else if (phase > 1.0 - increment)
        {
            const double t = (phase - 1.0) / increment;
            saw -= t * t + 2.0 * t + 1.0;
        }
        return saw;
    }

    // Also hands back the damping k, the inverse of Q, because cascade needs it next to the
    // coefficients. The floor on Q limits k to 20.
    dsp::SvfCoefficients sectionAt (float hz, float q, double sampleRate, float& k) noexcept
    {
        k = 1.0f / std::max (q, 0.05f);
        return dsp::SvfCoefficients::at (hz, k, sampleRate);
    }
} // namespace

void VocoderCore::States::clear() noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        s1[s].fill (0.0f);
        s2[s].fill (0.0f);
    }
}

// Depends on its arguments alone, so the layout can be worked out without a prepared core. Entries
// from count upwards keep their defaults.
VocoderCore::Layout VocoderCore::layBands (const Settings& settings, double sampleRate) noexcept
{
    Layout layout;
    const int n = bandCounts[dsp::truncatedChoiceIndex (settings.bands, 5)];
    const double shift = std::clamp (settings.shift, -12.0f, 12.0f);
    const double formant = std::clamp (settings.formant, -1.0f, 1.0f);
    const double resonance = std::clamp (settings.resonance, -1.0f, 1.0f);
    const bool edges = dsp::isOn (settings.openEdges);
    const double lowHz = settings.lowHz;
    // Raising the top to twice lowHz keeps ratio away from 1, where baseQ would divide by zero:
    // 5000 and 6000 Hz give a top of 10000 Hz at a 48 kHz rate.
    const double top = std::min (std::max (2.0 * lowHz, static_cast<double> (settings.highHz)), 0.42 * sampleRate);

    // The n centres run from lowHz to top in equal ratios. 120 to 7500 Hz in 16 bands gives
    // 62.5^(1/15), about 1.317 per step.
    const double ratio = std::pow (top / lowHz, 1.0 / (n - 1));
    // sqrt (r) / (r - 1) is the Q of a band whose edges lie halfway to its neighbours on the
    // logarithmic scale, and 1.1 narrows it a little. A ratio of 1.317 gives about 3.98, which
    // resonance then multiplies by 0.4 up to 2.5.
    const double baseQ = 1.1 * std::sqrt (ratio) / (ratio - 1.0);
    const double q = std::pow (2.5, resonance) * baseQ;
    const double shiftFactor = std::exp2 (shift / 12.0);
    const double warp = std::exp2 (formant);
    // The warp stretches or squeezes the spacing of the carrier bands, so their width follows: a
    // warp of 2 divides the Q by about 2.83.
    const double carrierQ = q / std::pow (warp, 1.5);
    const double highPassLevel = dsp::dbToGain (static_cast<float> (-4.0 - 8.0 * std::max (-formant, 0.0)));

    layout.count = n;
    for (int b = 0; b < n; ++b)
    {
        const auto i = static_cast<size_t> (b);
        const double centre = lowHz * std::pow (ratio, b);
        // The warp pivots on 150 Hz, which stays put whatever the formant. With formant 1 a centre
        // of 300 Hz moves to 600 Hz and one of 600 Hz to 2400 Hz; the semitone shift then moves
        // them all alike.
        const double carrier = 150.0 * std::pow (centre / 150.0, warp) * shiftFactor;
        const auto mode = ! edges ? BandMode::bandPass
                                  : (b == 0 ? BandMode::lowPass : (b == n - 1 ? BandMode::highPass : BandMode::bandPass));
        layout.mode[i] = mode;
        // The filter frequency stops at 0.45 of the sample rate, so a carrier band meant to lie
        // higher is turned down instead: twice that limit gives a gain of about 0.71.
        layout.gain[i] = static_cast<float> (std::sqrt (std::min (1.0, 0.45 * sampleRate / std::max (carrier, 1.0))));
        layout.level[i] = mode == BandMode::highPass ? static_cast<float> (highPassLevel) : 1.0f;

        layout.modulatorHz[i] = static_cast<float> (std::max (std::min (centre, 0.499 * sampleRate), 20.0));
        layout.modulatorQ[i] = static_cast<float> (mode == BandMode::bandPass ? q : edgeQ);

        const bool lowEdge = mode == BandMode::lowPass;
        // The low-pass band stays at lowHz, untouched by shift and formant, so it keeps covering
        // the bottom of the range while the other bands move.
        layout.carrierHz[i] = static_cast<float> (std::max (std::min (lowEdge ? lowHz : carrier, 0.45 * sampleRate), 20.0));
        layout.carrierQ[i] = static_cast<float> (mode == BandMode::bandPass ? carrierQ : edgeQ);
    }
    return layout;
}

std::array<int, VocoderCore::numColumns> VocoderCore::columnsOf (const BandValues& envelopes, int count) noexcept
{
    std::array<int, numColumns> columns {};
    // Eight or twelve bands fill only that many columns and leave the rest at 0. With 24 bands the
    // integer bounds below give columns of one and two bands in turn; with 32 each column takes
    // two. The loudest band of a column counts.
    const int used = std::min (count, numColumns);
    for (int c = 0; c < used; ++c)
    {
        float largest = 0.0f;
        for (int b = c * count / used; b < (c + 1) * count / used; ++b)
            largest = std::max (largest, envelopes[static_cast<size_t> (b)]);
        const float level = dsp::gainToDb (largest, -120.0f);
        columns[static_cast<size_t> (c)] = dsp::roundedIndex (level + 72.0f, 0, 63);
    }
    return columns;
}

// Expects columns within 0 to 63, as columnsOf gives them; a larger one would spill into its
// neighbour's bits. Columns 1, 2, 0, 0 become 129.
std::array<float, 4> VocoderCore::packColumns (const std::array<int, numColumns>& columns) noexcept
{
    std::array<float, 4> packed {};
    for (size_t d = 0; d < 4; ++d)
        packed[d] = static_cast<float> (columns[4 * d] + 64 * columns[4 * d + 1] + 4096 * columns[4 * d + 2]
                                        + 262144 * columns[4 * d + 3]);
    return packed;
}

std::array<int, VocoderCore::numColumns> VocoderCore::unpackColumns (const std::array<float, 4>& packed) noexcept
{
    std::array<int, numColumns> columns {};
    for (size_t d = 0; d < packed.size(); ++d)
    {
        // The comparison is false for a value that is not a number, which therefore becomes 0. The
        // upper limit is 2^24 - 1, and both bounds are needed because converting a float outside
        // the integer's range is undefined.
        const float v = packed[d] > 0.0f ? std::min (packed[d], 16777215.0f) : 0.0f;
        const auto bits = static_cast<std::uint32_t> (v);
        for (size_t j = 0; j < 4; ++j)
            columns[4 * d + j] = static_cast<int> ((bits >> (6 * j)) & 63u);
    }
    return columns;
}

void VocoderCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    frequency.setRampLength (static_cast<int> (std::floor (0.01 * sampleRate)));
    modulatorDesign.setTime (0.005, sampleRate);
    carrierDesign.setTime (0.005, sampleRate);
    frequency.setCurrentAndTarget (frequency.getTargetValue());
    // No real layout has a count of 0, so the next process call lays the bands out afresh. This is
    // needed because the sample rate is not among the compared inputs, and the differing count
    // also makes the new design apply without a glide.
    cached.count = 0;
    reset (settings);
}

void VocoderCore::reset (const Settings& settings) noexcept
{
    modulatorStates.clear();
    carrierStates.clear();
    envelope.fill (0.0f);
    carrierPower.fill (0.0f);
    phases.fill (0.0);
    // Starts on the note itself instead of gliding from the previous pitch.
    frequency.setCurrentAndTarget (noteFrequency (settings.pitch));
}

void VocoderCore::layOutIfChanged (const Settings& settings) noexcept
{
    const LayoutInputs inputs { bandCounts[dsp::truncatedChoiceIndex (settings.bands, 5)],
                                std::clamp (settings.shift, -12.0f, 12.0f),
                                std::clamp (settings.formant, -1.0f, 1.0f),
                                std::clamp (settings.resonance, -1.0f, 1.0f),
                                dsp::isOn (settings.openEdges),
                                settings.lowHz,
                                settings.highHz };
    // The comparison is with the inputs last laid out, not with those of the previous block, so a
    // slow drift adds up until it passes 0.001 and is then taken.
    const bool unchanged = inputs.count == cached.count && std::abs (inputs.shift - cached.shift) <= 0.001f
                        && std::abs (inputs.formant - cached.formant) <= 0.001f
                        && std::abs (inputs.resonance - cached.resonance) <= 0.001f && inputs.openEdges == cached.openEdges
                        && inputs.lowHz == cached.lowHz && inputs.highHz == cached.highHz;
    if (unchanged)
        return;
    // A new band count or edge mode is a new bank, taken at once.
    const bool glide = inputs.count == cached.count && inputs.openEdges == cached.openEdges;
    cached = inputs;

    const auto layout = layBands (settings, sampleRate);
    bandCount = layout.count;
    openEdges = inputs.openEdges;
    // Starting from the present targets leaves the lanes above bandCount as they were.
    auto modulator = modulatorDesign.targets();
    auto carrier = carrierDesign.targets();
    for (size_t b = 0; b < static_cast<size_t> (bandCount); ++b)
    {
        auto lay = [b] (auto& lanes, const dsp::SvfCoefficients& c, float k) noexcept {
            lanes[a1Row * maxBands + b] = c.a1;
            lanes[a2Row * maxBands + b] = c.a2;
            lanes[a3Row * maxBands + b] = c.a3;
            lanes[kRow * maxBands + b] = k;
        };
        float k = 0.0f;
        auto c = sectionAt (layout.modulatorHz[b], layout.modulatorQ[b], sampleRate, k);
        lay (modulator, c, k);
        c = sectionAt (layout.carrierHz[b], layout.carrierQ[b], sampleRate, k);
        lay (carrier, c, k);
        // The carrier uses the level together with the fade near the top of the spectrum; the
        // breath layer takes the level alone from the next row.
        carrier[scaleRow * maxBands + b] = layout.level[b] * layout.gain[b];
        carrier[levelRow * maxBands + b] = layout.level[b];
    }
    if (glide)
    {
        modulatorDesign.setTarget (modulator);
        carrierDesign.setTarget (carrier);
    }
    else
    {
        modulatorDesign.setCurrentAndTarget (modulator);
        carrierDesign.setCurrentAndTarget (carrier);
    }
}

VocoderCore::BlockValues VocoderCore::blockValues (const Settings& settings) noexcept
{
    BlockValues v;
    v.chordRow = dsp::truncatedChoiceIndex (settings.chord, 8);
    v.noise = std::clamp (settings.noise, 0.0f, 1.0f);
    v.shaped = settings.shape > 0.0f;
    if (v.shaped)
    {
        const float s = std::min (settings.shape, 1.0f);
        // Up to a shape of 0.5 a second saw half a cycle away is blended in, reaching a square.
        // Beyond that the blend is full and the offset shrinks, narrowing the pulse: 0.75 gives an
        // offset of 0.3, and 1 gives 0.1.
        v.pulseMix = std::min (2.0f * s, 1.0f);
        v.pulseOffset = s <= 0.5f ? 0.5f : 0.5f - 0.8f * (s - 0.5f);
    }
    v.attackStep = dsp::onePole::step (0.002f, static_cast<float> (sampleRate));
    v.releaseStep = dsp::onePole::step (std::clamp (settings.release, 5.0f, 500.0f) * 0.001f, static_cast<float> (sampleRate));
    v.powerStep = dsp::onePole::step (0.02f, static_cast<float> (sampleRate));
    v.breathStep = dsp::onePole::step (1.0f / 6283.1855f, static_cast<float> (sampleRate));
    v.flatten = std::clamp (settings.flatten, 0.0f, 1.0f);
    v.breath = std::clamp (settings.breath, 0.0f, 1.0f);
    // Raising resonance narrows the bands, and the gain goes up with it, by 5.6 dB at full
    // resonance.
    v.outputGain = dsp::dbToGain (settings.makeup) * dsp::dbToGain (5.6f * std::clamp (settings.resonance, -1.0f, 1.0f));
    return v;
}

float VocoderCore::nextWhite() noexcept
{
    // A linear congruential step that relies on unsigned wrap-around. The upper 24 bits, scaled by
    // 2^-23, give values from -1 up to just below 1. Carrier and breath noise draw from this one
    // sequence.
    randomState = randomState * 1664525u + 1013904223u;
    return static_cast<float> (randomState >> 8) * 1.1920929e-7f - 1.0f;
}

// Advances the pitch ramp and the voice phases, so it must run exactly once per sample.
float VocoderCore::nextCarrier (const BlockValues& v) noexcept
{
    const auto& chord = chords[v.chordRow];
    const double f = frequency.getNextValue();
    double sum = 0.0;
    for (int voice = 0; voice < chord.voices; ++voice)
    {
        const double increment = std::min (chord.ratios[voice] * f / sampleRate, 0.45);
        double& phase = phases[static_cast<size_t> (voice)];
        phase += increment;
        if (phase >= 1.0)
            phase -= 1.0;
        double value = bandLimitedSaw (phase, increment);
        if (v.shaped)
        {
            double shifted = phase + v.pulseOffset;
            if (shifted >= 1.0)
                shifted -= 1.0;
            // The difference of two saws is a pulse that is high for pulseOffset of the cycle. The
            // divisor grows to 1.5 at a full blend to hold the level down, so a square comes out
            // at about +/-0.67.
            value = (value - v.pulseMix * bandLimitedSaw (shifted, increment)) / (1.0 + 0.5 * v.pulseMix);
        }
        sum += value;
    }
    // Dividing by the root of the voice count keeps the power of unrelated voices about even: four
    // voices are halved.
    const auto oscillators = static_cast<float> (sum / std::sqrt (static_cast<double> (chord.voices)));
    return nextWhite() * v.noise + (1.0f - v.noise) * oscillators;
}

namespace
{
    // One band of a bank: two sections in series, each passing on its band-pass k b, its low-pass
    // or its high-pass output as the band's mode says. The design's rows are maxBands lanes apart.
    template <VocoderCore::BandMode mode, typename Design, typename States>
    forcedinline float cascade (const Design& c, States& s, size_t j, float x) noexcept
    {
        // The row numbers here are written out and must match the order of the class's private Row
        // enum: a1, a2, a3, k.
        constexpr size_t row = VocoderCore::maxBands;
        const float k = c[3 * row + j];
        for (int section = 0; section < 2; ++section)
        {
            float b, l;
            dsp::svfStep (c[j], c[row + j], c[2 * row + j], s.s1[section][j], s.s2[section][j], x, b, l);
            if constexpr (mode == VocoderCore::BandMode::bandPass)
                x = k * b;
            else if constexpr (mode == VocoderCore::BandMode::lowPass)
                x = l;
            else
                x = x - k * b - l;
        }
        return x;
    }
} // namespace

// Forced inline: the band loop below vectorises only with this body inside it.
template <VocoderCore::BandMode mode, bool flat, bool withBreath>
forcedinline float VocoderCore::band (size_t j, const SampleInputs& in) noexcept
{
    const auto& carrierLanes = carrierDesign.values();
    const float m = cascade<mode> (modulatorDesign.values(), modulatorStates, j, in.modulator);
    const float c = cascade<mode> (carrierLanes, carrierStates, j, in.carrier);

    const float level = std::fabs (m);
    // Rises with the 2 ms attack step and falls with the release step from the settings.
    const float env = envelope[j] + (level - envelope[j]) * (level > envelope[j] ? in.attackStep : in.releaseStep);
    envelope[j] = env;
    carrierPower[j] += (c * c - carrierPower[j]) * in.powerStep;
    // The small offset keeps the division and the negative power finite when the carrier band is
    // silent. An envelope of 0.1 over 0.0001 would still ask for a weight of 1000, which the caps
    // below hold back.
    const float rms = 0.9f * std::sqrt (carrierPower[j]) + 0.0001f;
    float weight;
    if constexpr (flat)
        weight = std::min (env / rms, 50.0f) * in.gain;
    else
        weight = std::min (4.0f * env * dsp::fastPow (rms, in.exponent) * in.gain, 200.0f);
    float out = weight * c * carrierLanes[scaleRow * maxBands + j];
    if constexpr (withBreath)
        out += cascade<mode> (carrierLanes, breathStates, j, in.breathNoise) * env * in.breathScale
             * carrierLanes[levelRow * maxBands + j];
    return out;
}

// Every band of every bank in one pass per sample, the band-pass bands as lanes of one loop; with
// open edges the outer two bands run on their own.
template <bool flat, bool withBreath>
void VocoderCore::run (float* left, float* right, int numSamples, const BlockValues& v) noexcept
{
    const int n = bandCount;
    const int from = openEdges ? 1 : 0, to = openEdges ? n - 1 : n;
    // The exponent is the negated flatten amount: at 0 the carrier band keeps its own level, and
    // the closer it comes to -1 the more that level is divided out.
    SampleInputs in { 0.0f, 0.0f, 0.0f, v.attackStep, v.releaseStep, v.powerStep, v.outputGain, -v.flatten,
                      v.breath * 18.0f * v.outputGain };
    for (int i = 0; i < numSamples; ++i)
    {
        // Both inputs must be read before the output overwrites them below. In mono the left
        // sample counts twice, so the mean is the sample itself.
        in.modulator = (left[i] + (right != nullptr ? right[i] : left[i])) * 0.5f;
        in.carrier = nextCarrier (v);
        if constexpr (withBreath)
        {
            breathNoise += (nextWhite() - breathNoise) * v.breathStep;
            in.breathNoise = breathNoise;
        }

        // Both designs move one step before any band reads them, so all bands of a sample see the
        // same moment of the glide.
        modulatorDesign.next();
        carrierDesign.next();
        for (int j = from; j < to; ++j)
            contribution[static_cast<size_t> (j)] = band<BandMode::bandPass, flat, withBreath> (static_cast<size_t> (j), in);
        if (openEdges)
        {
            contribution[0] = band<BandMode::lowPass, flat, withBreath> (0, in);
            contribution[static_cast<size_t> (n - 1)] = band<BandMode::highPass, flat, withBreath> (static_cast<size_t> (n - 1), in);
        }

        // Four running sums (every band count is a multiple of four), so the adds need not wait
        // on each other.
        float sums[4] = {};
        for (int j = 0; j < n; j += 4)
            for (int lane = 0; lane < 4; ++lane)
                sums[lane] += contribution[static_cast<size_t> (j + lane)];
        const float out = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        left[i] = out;
        if (right != nullptr)
            right[i] = out;
    }
}

void VocoderCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (buffer.getNumChannels() == 0)
        return;

    // Must come before run, which takes bandCount and openEdges from it.
    layOutIfChanged (settings);
    frequency.setTarget (noteFrequency (settings.pitch));
    const auto values = blockValues (settings);

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    const int numSamples = buffer.getNumSamples();
    // Both choices hold for the whole block, so they select one of four compiled loops and cost no
    // branch per band.
    const bool flat = values.flatten >= 1.0f, withBreath = values.breath > 0.0f;
    if (flat)
        withBreath ? run<true, true> (left, right, numSamples, values) : run<true, false> (left, right, numSamples, values);
    else
        withBreath ? run<false, true> (left, right, numSamples, values) : run<false, false> (left, right, numSamples, values);

    publishLevels();
}

void VocoderCore::publishLevels() noexcept
{
    if (readouts == nullptr)
        return;
    // Shows the envelopes as they stand after the last sample of the block.
    const auto packed = packColumns (columnsOf (envelope, bandCount));
    for (size_t d = 0; d < packed.size(); ++d)
        readouts->set (static_cast<int> (d), packed[d]);
}
} // namespace tolvar
