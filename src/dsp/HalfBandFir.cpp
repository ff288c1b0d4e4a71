/*
 * Raises audio to a higher rate, doubling it once per stage, and brings it back down with
 * half-band FIR filters. Each stage uses the filter's symmetry and its zero taps: one phase is a
 * sum of sample pairs, the other a single delayed sample times the centre tap. The cascade chains
 * stages through its rate buffers: up fills them from lowest rate to highest and returns a view of
 * the last, the caller works in that view, and down reads the same buffer back through the stages.
 * Prepare has to come first, as it sizes the histories and buffers.
 */
#include "dsp/HalfBandFir.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstring>

namespace tolvar::dsp
{
// The odd delay is computed from downFilter.reach, so downFilter has to be declared before
// oddDelay in the class: members initialise in declaration order, not in the order of this list.
HalfBandFir::HalfBandFir (float transitionUp, float stopbandUpDb, float transitionDown, float stopbandDownDb)
    : upFilter (design (transitionUp, stopbandUpDb)),
      downFilter (design (transitionDown, stopbandDownDb)),
      oddDelay (downFilter.reach / 2 + 1)
{
}

// JUCE's stage holds the past in the even slots of an array of order + 1; a sum pairs slot k with
// slot order - k for k = 0, 2, ... below the centre, from the outside in.
HalfBandFir::Filter HalfBandFir::design (float transition, float stopbandDb)
{
    // The coefficients object owns the taps, so it stays in a named variable while the raw pointer
    // is read.
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, stopbandDb);
    const auto* taps = coefficients->getRawCoefficients();
    Filter filter;
    filter.order = static_cast<int> (coefficients->getFilterOrder());
    filter.reach = filter.order / 2;
    // Taps an even distance from the centre are zero in a half-band filter, so with an odd reach
    // the even slots hold the rest. For order 10, reach is 5, the pairs come from slots 0, 2 and
    // 4, and slot 5 is the centre.
    for (int k = 0; k < filter.reach; k += 2)
        filter.pairs.push_back (taps[k]);
    filter.centre = taps[filter.reach];
    return filter;
}

// Each linear-phase filter delays by half its order, counted at this stage's higher rate; the
// cascade converts that to its own base rate.
float HalfBandFir::latency() const noexcept
{
    return static_cast<float> (upFilter.order + downFilter.order) * 0.5f;
}

void HalfBandFir::prepare (int numChannels, int maximumInput)
{
    maximum = std::max (1, maximumInput);
    channels.assign (static_cast<size_t> (std::max (1, numChannels)), {});
    for (auto& channel : channels)
    {
        // Each line holds the past its filter needs, followed by room for one chunk of new
        // samples.
        channel.upPast.assign (static_cast<size_t> (upFilter.reach + maximum), 0.0f);
        channel.downPast.assign (static_cast<size_t> (downFilter.reach + maximum), 0.0f);
        channel.downOdd.assign (static_cast<size_t> (oddDelay + maximum), 0.0f);
    }
    sums.assign (static_cast<size_t> (maximum), 0.0f);
}

void HalfBandFir::reset() noexcept
{
    for (auto& channel : channels)
        for (auto* line : { &channel.upPast, &channel.downPast, &channel.downOdd })
            std::fill (line->begin(), line->end(), 0.0f);
}

// out[i] = sum over j of (past[i + j] + past[reach + i - j]) * pairs[j], each sum from zero in j
// order as JUCE adds it; eight independent sums side by side keep the adder busy.
void HalfBandFir::sumPairs (const Filter& filter, const float* past, float* out, int n) noexcept
{
    // With reach 5, output i pairs the samples 5 and 0 back, then 4 and 1, then 3 and 2.
    const int count = static_cast<int> (filter.pairs.size());
    const float* pairs = filter.pairs.data();
    const int reach = filter.reach;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        float acc[8] {};
        for (int j = 0; j < count; ++j)
        {
            const float c = pairs[j];
            const float* older = past + i + j;
            const float* newer = past + reach + i - j;
            for (int l = 0; l < 8; ++l)
                acc[l] += (older[l] + newer[l]) * c;
        }
        std::memcpy (out + i, acc, sizeof (acc));
    }
    // The remainder adds in the same order as the groups of eight, so a sample's place in the
    // block does not change its sum.
    for (; i < n; ++i)
    {
        float acc = 0.0f;
        for (int j = 0; j < count; ++j)
            acc += (past[i + j] + past[reach + i - j]) * pairs[j];
        out[i] = acc;
    }
}

// Moves the newest `reach` samples to the front, where the next block's sums look for its past.
void HalfBandFir::keepPast (std::vector<float>& line, int reach, int n) noexcept
{
    // The two ranges overlap when n is below reach, hence memmove.
    std::memmove (line.data(), line.data() + n, sizeof (float) * static_cast<size_t> (reach));
}

void HalfBandFir::up (int channel, const float* in, float* out, int n) noexcept
{
    auto& state = channels[static_cast<size_t> (channel)];
    auto* past = state.upPast.data();
    const int reach = upFilter.reach;
    // Longer input is cut into chunks of the prepared maximum, since the history lines and sums
    // have room for no more.
    for (int done = 0; done < n; done += maximum)
    {
        const int len = std::min (maximum, n - done);
        // The doubling makes up for the level lost when a zero is placed between input samples.
        for (int i = 0; i < len; ++i)
            past[reach + i] = 2 * in[done + i];
        sumPairs (upFilter, past, sums.data(), len);
        // The odd outputs are the centre tap alone, on the sample (reach - 1) / 2 back.
        const float* centred = past + reach - (reach - 1) / 2;
        float* o = out + 2 * done;
        for (int i = 0; i < len; ++i)
        {
            o[2 * i] = sums[static_cast<size_t> (i)];
            o[2 * i + 1] = centred[i] * upFilter.centre;
        }
        keepPast (state.upPast, reach, len);
    }
}

// Here n counts output samples, so the input holds 2n.
void HalfBandFir::down (int channel, const float* in, float* out, int n) noexcept
{
    auto& state = channels[static_cast<size_t> (channel)];
    auto* past = state.downPast.data();
    auto* odd = state.downOdd.data();
    const int reach = downFilter.reach;
    for (int done = 0; done < n; done += maximum)
    {
        const int len = std::min (maximum, n - done);
        const float* pairsIn = in + 2 * done;
        for (int i = 0; i < len; ++i)
        {
            past[reach + i] = pairsIn[2 * i];
            odd[oddDelay + i] = pairsIn[2 * i + 1];
        }
        float* o = out + done;
        sumPairs (downFilter, past, o, len);
        // The history is oddDelay long, so odd[i] is the odd sample that many pairs back. With
        // reach 5 that is 3 pairs: the centre tap lies 5 high-rate samples before the even one,
        // and 2 * 3 - 1 = 5.
        for (int i = 0; i < len; ++i)
            o[i] += odd[i] * downFilter.centre;
        keepPast (state.downPast, reach, len);
        keepPast (state.downOdd, oddDelay, len);
    }
}

//==============================================================================
HalfBandFirCascade::HalfBandFirCascade (int numChannels, int numStages, bool maxQuality, bool integerLatency)
    : channels (std::max (1, numChannels)), wholeSamples (integerLatency)
{
    // JUCE's settings per stage; the first, at the lowest rate, is twice as steep.
    for (int n = 0; n < numStages; ++n)
    {
        // At maximum quality the first stage's up filter gets a transition of 0.05 and -90 dB, the
        // second 0.10 and -80 dB.
        const float steeper = n == 0 ? 0.5f : 1.0f;
        const float up = (maxQuality ? 0.10f : 0.12f) * steeper;
        const float down = (maxQuality ? 0.12f : 0.15f) * steeper;
        const float upDb = (maxQuality ? -90.0f : -70.0f) + (maxQuality ? 10.0f : 8.0f) * static_cast<float> (n);
        const float downDb = (maxQuality ? -75.0f : -60.0f) + (maxQuality ? 10.0f : 8.0f) * static_cast<float> (n);
        stages.emplace_back (up, upDb, down, downDb);
    }
    rates.resize (stages.size());
}

float HalfBandFirCascade::uncompensatedLatency() const noexcept
{
    float total = 0.0f;
    size_t order = 1;
    for (const auto& stage : stages)
    {
        // Stage latencies count at their own higher rate: the first is divided by 2, the second by
        // 4.
        order *= 2;
        total += stage.latency() / static_cast<float> (order);
    }
    return total;
}

// The fraction is set in prepare, so with whole-sample latency this value holds only after that
// call.
float HalfBandFirCascade::latency() const noexcept
{
    return wholeSamples ? uncompensatedLatency() + fraction : uncompensatedLatency();
}

void HalfBandFirCascade::prepare (int maximumBlockSize)
{
    const int block = std::max (1, maximumBlockSize);
    int samples = block;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        // For a block of 64, stage 0 takes 64 samples and its buffer holds 128; stage 1 takes 128
        // and its buffer holds 256.
        stages[i].prepare (channels, samples);
        samples *= 2;
        rates[i].setSize (channels, samples, false, false, true);
    }

    // JUCE's rounding to whole samples: a fraction below 0.618 takes a whole sample more.
    fractionalDelay.prepare ({ 0.0, static_cast<juce::uint32> (block), static_cast<juce::uint32> (channels) });
    // A latency of 10.25 gets 0.75 more and becomes 11; 10.5 gets 0.5, raised to 1.5, and becomes
    // 12; a whole 10 gets nothing.
    const float latency = uncompensatedLatency();
    fraction = 1.0f - (latency - std::floor (latency));
    if (fraction == 1.0f)
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    fractionalDelay.setDelay (fraction);
    reset();
}

void HalfBandFirCascade::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    for (auto& rate : rates)
        rate.clear();
    fractionalDelay.reset();
}

juce::dsp::AudioBlock<float> HalfBandFirCascade::up (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numChannels = std::min (static_cast<int> (block.getNumChannels()), channels);
    int n = static_cast<int> (block.getNumSamples());
    for (int c = 0; c < numChannels; ++c)
        stages[0].up (c, block.getChannelPointer (static_cast<size_t> (c)), rates[0].getWritePointer (c), n);
    // Past the first stage JUCE runs every channel of its buffers, whatever the block held.
    for (size_t i = 1; i < stages.size(); ++i)
    {
        for (int c = 0; c < channels; ++c)
            stages[i].up (c, rates[i - 1].getReadPointer (c), rates[i].getWritePointer (c), 2 * n);
        // After this, n is the input length of the stage just run, so 2n is its output length,
        // both for the next stage and for the returned view.
        n *= 2;
    }
    return juce::dsp::AudioBlock<float> (rates.back()).getSubBlock (0, static_cast<size_t> (2 * n));
}

// The block is only the destination: the input is whatever the caller left in the view that up
// returned, so n must match that call.
void HalfBandFirCascade::down (juce::dsp::AudioBlock<float>& block) noexcept
{
    const int numChannels = std::min (static_cast<int> (block.getNumChannels()), channels);
    const int n = static_cast<int> (block.getNumSamples());
    // Stages run from the highest rate down, each overwriting the buffer that up had filled one
    // level below.
    for (size_t i = stages.size() - 1; i > 0; --i)
    {
        const int len = n << i;   // stage i's lower rate
        for (int c = 0; c < channels; ++c)
            stages[i].down (c, rates[i].getReadPointer (c), rates[i - 1].getWritePointer (c), len);
    }
    for (int c = 0; c < numChannels; ++c)
        stages[0].down (c, rates[0].getReadPointer (c), block.getChannelPointer (static_cast<size_t> (c)), n);

    // The extra delay runs once, at the base rate, and is skipped when the filters' latency is
    // already whole.
    if (wholeSamples && fraction > 0.0f)
        fractionalDelay.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace tolvar::dsp
