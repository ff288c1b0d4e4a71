/*
 * Raises and lowers the sample rate through a chain of 2x stages, each built from two all-pass
 * paths that run side by side in a four-lane vector shared by two channels. On the way up a stage
 * feeds each input to both paths and interleaves their outputs; on the way down it gives the even
 * samples to one path and the odd ones to the other, then averages the results. up leaves its
 * output in the last buffer of rates and down starts from that same buffer, so work between the
 * two must happen in place. Both need prepare first and at least one stage.
 */
#include "dsp/HalfBandIir.h"

#include <algorithm>
#include <cstdint>

namespace tolvar::dsp
{
namespace
{
    using Lanes = HalfBandIirCascade::Lanes;
    using Mask = std::int32_t __attribute__ ((vector_size (16)));

    // Lanes 0 and 2 (the direct paths) from a, 1 and 3 from b.
    Lanes directFrom (Lanes a, Lanes b) noexcept
    {
        // An integer -1 has all its bits set, so whole floats pass unchanged: a = {1, 2, 3, 4} and
        // b = {5, 6, 7, 8} give {1, 6, 3, 8}.
        const Mask direct { -1, 0, -1, 0 };
        return reinterpret_cast<Lanes> ((reinterpret_cast<Mask> (a) & direct) | (reinterpret_cast<Mask> (b) & ~direct));
    }

    // JUCE's settings per stage; the first, at the lowest rate, is twice as steep.
    struct StageSettings
    {
        float up, upDb, down, downDb;
    };

    StageSettings settingsOf (int n, bool maxQuality) noexcept
    {
        // Later stages get wider transitions and milder stop bands: at maximum quality the up
        // filter has 0.05 and -90 dB at stage 0, then 0.10 and -80 dB at stage 1.
        const float steeper = n == 0 ? 0.5f : 1.0f;
        return { (maxQuality ? 0.10f : 0.12f) * steeper,
                 (maxQuality ? -90.0f : -70.0f) + (maxQuality ? 10.0f : 8.0f) * static_cast<float> (n),
                 (maxQuality ? 0.12f : 0.15f) * steeper,
                 (maxQuality ? -75.0f : -60.0f) + (maxQuality ? 10.0f : 8.0f) * static_cast<float> (n) };
    }
} // namespace

// JUCE's stage lists the direct path's sections, then the delayed path's after its leading delay,
// and runs the first count - count / 2 of them as the direct path.
void HalfBandIirCascade::Chain::design (float transition, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transition, stopbandDb);
    std::vector<float> alphas;
    for (int i = 0; i < structure.directPath.size(); ++i)
        alphas.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        alphas.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

    const int count = static_cast<int> (alphas.size());
    // An odd count leaves the direct path one section longer: 7 alphas split into direct 0 to 3
    // and delayed 4 to 6, which makes the pairs (0, 4), (1, 5) and (2, 6) and leaves 3 as the
    // extra.
    const int delayed = count / 2, direct = count - delayed;
    jassert (direct <= maximumSections);
    paired = delayed;
    extra = direct > delayed;
    for (int n = 0; n < paired; ++n)
    {
        const float d = alphas[static_cast<size_t> (n)], l = alphas[static_cast<size_t> (direct + n)];
        coefficients[static_cast<size_t> (n)] = Lanes { d, l, d, l };
    }
    if (extra)
    {
        const float d = alphas[static_cast<size_t> (direct - 1)];
        coefficients[static_cast<size_t> (paired)] = Lanes { d, 0.0f, d, 0.0f };
    }
}

// Each section is a first-order all-pass with one state per lane, and its output is the next one's
// input. With alpha 0.5, state 0 and x = 1 the output is 0.5 and the new state 1 - 0.5 * 0.5 =
// 0.75.
HalfBandIirCascade::Lanes HalfBandIirCascade::Chain::run (std::array<Lanes, maximumSections + 1>& state, Lanes x) const noexcept
{
    for (int n = 0; n < paired; ++n)
    {
        const Lanes alpha = coefficients[static_cast<size_t> (n)];
        const Lanes output = alpha * x + state[static_cast<size_t> (n)];
        state[static_cast<size_t> (n)] = x - alpha * output;
        x = output;
    }
    if (extra)
    {
        const Lanes alpha = coefficients[static_cast<size_t> (paired)];
        auto& s = state[static_cast<size_t> (paired)];
        const Lanes output = alpha * x + s;
        // An alpha of 0 makes a section a one-sample delay, not a pass-through, so the delayed
        // lanes have to keep both their state and their signal from before it.
        s = directFrom (x - alpha * output, s);
        x = directFrom (output, x);
    }
    return x;
}

void HalfBandIirCascade::Chain::snapToZero() noexcept
{
    // The test is written negated so that NaN, which fails both comparisons, is cleared as well.
    for (auto& pair : states)
        for (auto& lanes : pair)
            for (int l = 0; l < 4; ++l)
                if (! (lanes[l] < -1.0e-8f || lanes[l] > 1.0e-8f))
                    lanes[l] = 0.0f;
}

HalfBandIirCascade::HalfBandIirCascade (int numChannels, int numStages, bool maxQuality)
    : channels (std::max (1, numChannels))
{
    for (int n = 0; n < numStages; ++n)
    {
        const auto settings = settingsOf (n, maxQuality);
        Stage stage;
        stage.upChain.design (settings.up, settings.upDb);
        stage.downChain.design (settings.down, settings.downDb);
        stages.push_back (std::move (stage));
    }
    rates.resize (stages.size());
    // The latency as JUCE works it out from the designs' phase at a low frequency.
    const juce::dsp::Oversampling<float> reference (static_cast<size_t> (channels), static_cast<size_t> (numStages),
                                                    juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, maxQuality, false);
    // The reference is needed for this figure alone and goes when the constructor ends. Its last
    // argument turns whole-sample compensation off, so the result can be fractional.
    totalLatency = reference.getLatencyInSamples();
}

void HalfBandIirCascade::prepare (int maximumBlockSize)
{
    int samples = std::max (1, maximumBlockSize);
    // Rounded up, so a last channel without a partner still has a state: 3 channels need 2 pairs.
    const auto pairs = static_cast<size_t> ((channels + 1) / 2);
    for (size_t i = 0; i < stages.size(); ++i)
    {
        stages[i].upChain.states.assign (pairs, {});
        stages[i].downChain.states.assign (pairs, {});
        stages[i].downDelay.assign (static_cast<size_t> (channels), 0.0f);
        samples *= 2;
        // With blocks of 64 samples the stages hold 128, then 256. A smaller size reuses the
        // memory and may leave old samples in it, which the reset below clears.
        rates[i].setSize (channels, samples, false, false, true);
    }
    reset();
}

void HalfBandIirCascade::reset() noexcept
{
    for (auto& stage : stages)
    {
        for (auto* chain : { &stage.upChain, &stage.downChain })
            for (auto& pair : chain->states)
                pair.fill (Lanes {});
        std::fill (stage.downDelay.begin(), stage.downDelay.end(), 0.0f);
    }
    // The clocks restart with the states because the places where small states are cleared affect
    // the output too.
    upCells.reset();
    downCells.reset();
    for (auto& rate : rates)
        rate.clear();
}

// body (c, pair, left, right, state) for each channel pair c, c + 1 of the inputs; a channel without
// a partner runs beside a scratch copy of the partner's state, which is dropped.
template <typename Body>
void HalfBandIirCascade::forEachPair (Chain& chain, const float* const* in, int numChannels, bool snap, Body&& body) noexcept
{
    for (int c = 0; c < numChannels; c += 2)
    {
        const bool pair = c + 1 < numChannels;
        auto& kept = chain.states[static_cast<size_t> (c / 2)];
        // The body works on a copy, so what it did to a missing partner's lanes can be thrown away
        // afterwards.
        auto state = kept;
        body (c, pair, in[c], pair ? in[c + 1] : in[c], state);
        // A mono block in a stereo cascade thus leaves the right channel's state in this chain as
        // it was, ready for the next stereo block.
        for (size_t s = 0; s < kept.size(); ++s)
            kept[s] = pair ? state[s] : Lanes { state[s][0], state[s][1], kept[s][2], kept[s][3] };
    }
    if (snap)
        chain.snapToZero();
}

void HalfBandIirCascade::upStage (Stage& stage, const float* const* in, float* const* out, int numChannels, int n, bool snap) noexcept
{
    const auto& chain = stage.upChain;
    forEachPair (stage.upChain, in, numChannels, snap, [&] (int c, bool pair, const float* left, const float* right, auto& state) {
        for (int i = 0; i < n; ++i)
        {
            // The direct output becomes the even sample and the delayed one the odd sample, so n
            // inputs fill 2n places in out.
            const Lanes y = chain.run (state, Lanes { left[i], left[i], right[i], right[i] });
            out[c][2 * i] = y[0];
            out[c][2 * i + 1] = y[1];
            if (pair)
            {
                out[c + 1][2 * i] = y[2];
                out[c + 1][2 * i + 1] = y[3];
            }
        }
    });
}

// JUCE's down stage: half the direct path's output plus the delayed path's from a sample before.
void HalfBandIirCascade::downStage (Stage& stage, const float* const* in, float* const* out, int numChannels, int n, bool snap) noexcept
{
    const auto& chain = stage.downChain;
    auto& delays = stage.downDelay;
    forEachPair (stage.downChain, in, numChannels, snap, [&] (int c, bool pair, const float* left, const float* right, auto& state) {
        float leftDelay = delays[static_cast<size_t> (c)];
        float rightDelay = pair ? delays[static_cast<size_t> (c + 1)] : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const Lanes y = chain.run (state, Lanes { left[2 * i], left[2 * i + 1], right[2 * i], right[2 * i + 1] });
            // With direct outputs 4, 5, 6, delayed outputs 1, 2, 3 and a delay starting at 0, this
            // gives 2, 3, 4.
            out[c][i] = (leftDelay + y[0]) * 0.5f;
            leftDelay = y[1];
            if (pair)
            {
                out[c + 1][i] = (rightDelay + y[2]) * 0.5f;
                rightDelay = y[3];
            }
        }
        // Kept for the next call, so the one-sample lag runs on across block borders.
        delays[static_cast<size_t> (c)] = leftDelay;
        if (pair)
            delays[static_cast<size_t> (c + 1)] = rightDelay;
    });
}

juce::dsp::AudioBlock<float> HalfBandIirCascade::up (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numChannels = std::min (static_cast<int> (block.getNumChannels()), channels);
    int n = static_cast<int> (block.getNumSamples());
    std::array<const float*, 16> in {};
    for (int c = 0; c < numChannels; ++c)
        in[static_cast<size_t> (c)] = block.getChannelPointer (static_cast<size_t> (c));
    // Advanced before the question below, so snap concerns the end of this block, counted at the
    // lower rate; the stages then clear their states after filtering it.
    upCells.advance (n);
    const bool snap = upCells.atCellStart();
    upStage (stages[0], in.data(), rates[0].getArrayOfWritePointers(), numChannels, n, snap);
    // Past the first stage JUCE runs every channel of its buffers, whatever the block held.
    for (size_t i = 1; i < stages.size(); ++i)
    {
        // The length passed is this stage's input, twice that of the stage before: 64 samples
        // enter stage 0, 128 enter stage 1, and 256 are returned.
        upStage (stages[i], rates[i - 1].getArrayOfReadPointers(), rates[i].getArrayOfWritePointers(), channels, 2 * n, snap);
        n *= 2;
    }
    // A view of the cascade's own buffer, not a copy; the next call to up overwrites it.
    return juce::dsp::AudioBlock<float> (rates.back()).getSubBlock (0, static_cast<size_t> (2 * n));
}

void HalfBandIirCascade::down (juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numChannels = std::min (static_cast<int> (block.getNumChannels()), channels);
    const int n = static_cast<int> (block.getNumSamples());
    downCells.advance (n);
    const bool snap = downCells.atCellStart();
    // Runs from the highest rate downwards, n << i being the stage's output length: for n = 64,
    // stage 1 turns 256 samples into 128. Stage 0 stays outside the loop because it writes to the
    // caller's block and only to the channels that has.
    for (size_t i = stages.size() - 1; i > 0; --i)
        downStage (stages[i], rates[i].getArrayOfReadPointers(), rates[i - 1].getArrayOfWritePointers(), channels, n << i, snap);
    std::array<float*, 16> out {};
    for (int c = 0; c < numChannels; ++c)
        out[static_cast<size_t> (c)] = block.getChannelPointer (static_cast<size_t> (c));
    downStage (stages[0], rates[0].getArrayOfReadPointers(), out.data(), numChannels, n, snap);
}
} // namespace tolvar::dsp
