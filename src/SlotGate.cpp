/*
 * Runs one effect inside a slot and blends its output with a dry copy delayed to match the
 * effect's latency. prepare sizes the buffers and ends in reset; it has to come before
 * processChunk, whose chunks must fit the prepared block size. Switching the slot off fades the
 * effect's input while its tail rings out, after which the effect is faded, reset and put to
 * sleep. Mix, gain, activity and wakefulness each have a ramped level that carries over between
 * chunks. runEffect surrounds the effect's own processing with metering and the scope feed.
 */
#include "SlotGate.h"

#include "ModulationEngine.h"
#include "dsp/CellClock.h"
#include "dsp/Conversions.h"
#include "dsp/MixLaw.h"
#include "effects/Effect.h"

#include <algorithm>
#include <utility>

namespace tolvar
{
namespace
{
    constexpr float floorDb = -120.0f;
    constexpr float silenceThreshold = 0.0001f;

    // Lands on the target without overshooting: 0.95 moved towards 1 by 0.1 gives 1. A step of 0
    // stands still.
    float moveTowards (float value, float target, float step) noexcept
    {
        if (value < target)
            return std::min (target, value + step);
        if (value > target)
            return std::max (target, value - step);
        return target;
    }

    // A change smaller than one ramp is spread over one modulation tick's cell, however the host's
    // blocks cut the calls.
    constexpr float spreadSamples = static_cast<float> (dsp::cellSamples);

    float clampedMix (float mix) noexcept { return mix > 0.0f ? std::min (mix, 1.0f) : 0.0f; }
    float clampedGain (float gain) noexcept { return gain > 0.0f ? gain : 0.0f; }
    int validLaw (int law) noexcept { return law >= 0 && law <= 2 ? law : 0; }

    float peakOf (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
        return peak;
    }

    float meterPeak (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
    {
        return numChannels <= 0 || buffer.hasBeenCleared() ? 0.0f : peakOf (buffer, numChannels);
    }
} // namespace

// Atomics can't be moved, so the sleep flag is copied by value. The source loses its meter and
// scope pointers, so it no longer writes to them.
SlotGate::SlotGate (SlotGate&& other) noexcept
    : dryDelay (std::move (other.dryDelay)),
      maximumDryDelay (std::exchange (other.maximumDryDelay, 1)),
      dryDelayLength (std::exchange (other.dryDelayLength, 0)),
      dryBuffer (std::move (other.dryBuffer)),
      wetGain (std::move (other.wetGain)),
      mixHistory (std::move (other.mixHistory)),
      mixHistoryPosition (std::exchange (other.mixHistoryPosition, 0)),
      sampleRate (other.sampleRate),
      blockSize (std::exchange (other.blockSize, 0)),
      latency (std::exchange (other.latency, 0)),
      rampStep (other.rampStep),
      activeLevel (other.activeLevel),
      mix (other.mix),
      gain (other.gain),
      mixStep (other.mixStep),
      gainStep (other.gainStep),
      awakeLevel (other.awakeLevel),
      asleep (other.asleep.load (std::memory_order_relaxed)),
      fullyWetRun (std::exchange (other.fullyWetRun, 0)),
      inactiveSamples (std::exchange (other.inactiveSamples, 0.0)),
      silentSamples (std::exchange (other.silentSamples, 0.0)),
      inputPeak (other.inputPeak),
      outputPeak (other.outputPeak),
      inputLevel (std::exchange (other.inputLevel, nullptr)),
      outputLevel (std::exchange (other.outputLevel, nullptr)),
      scope (std::exchange (other.scope, nullptr))
{
}

void SlotGate::connect (std::atomic<float>* inputLevelDb, std::atomic<float>* outputLevelDb, ScopeTap* scopeTap) noexcept
{
    inputLevel = inputLevelDb;
    outputLevel = outputLevelDb;
    scope = scopeTap;
}

void SlotGate::prepare (Effect& effect, double newSampleRate, int maximumBlockSize, bool active, SlotGateStrip strip)
{
    // Has to come first, because the latency read below may depend on the rate and block size
    // given here.
    effect.prepare (newSampleRate, maximumBlockSize);
    sampleRate = newSampleRate;
    blockSize = std::max (1, maximumBlockSize);
    latency = std::max (0, effect.latencySamples());

    // About 5 ms; the default rounding mode takes ties to even (220 samples at 44.1 kHz).
    const auto rampLength = static_cast<int> (std::nearbyint (sampleRate * 0.005));
    rampStep = 1.0f / static_cast<float> (rampLength < 2 ? 1 : rampLength);

    // The delay line gets room for at least one sample even without latency. dryDelayLength is
    // then 0, and processChunk skips the line.
    maximumDryDelay = latency < 2 ? 1 : latency;
    dryDelay.setMaximumDelayInSamples (maximumDryDelay);
    dryDelay.prepare ({ sampleRate, static_cast<juce::uint32> (blockSize), 2 });
    dryDelayLength = std::min (maximumDryDelay, latency);
    dryDelay.setDelay (static_cast<float> (dryDelayLength));

    dryBuffer.setSize (2, blockSize);
    wetGain.assign (static_cast<size_t> (blockSize), 1.0f);
    mixHistory.assign (static_cast<size_t> (latency), 1.0f);
    dryDelay.reset();

    activeLevel = mix = gain = 1.0f;
    mixHistoryPosition = 0;
    awakeLevel = 1.0f;
    asleep.store (false, std::memory_order_relaxed);
    fullyWetRun = latency;
    inactiveSamples = silentSamples = 0.0;

    reset (active, strip);
}

void SlotGate::Step::aim (float current, float newTarget, float most) noexcept
{
    // A ramp under way keeps its step. Working it out again on each call from the shrinking
    // distance would slow the ramp down more and more before it arrived.
    if (newTarget == target && step > 0.0f)
        return;
    target = newTarget;
    step = std::min (most, std::abs (newTarget - current) / spreadSamples);
}

void SlotGate::reset (bool active, SlotGateStrip strip) noexcept
{
    dryDelay.reset();
    activeLevel = active ? 1.0f : 0.0f;
    mix = clampedMix (strip.mix);
    gain = clampedGain (strip.gain);
    mixStep = { mix, 0.0f };
    gainStep = { gain, 0.0f };
    // Filled with the present mix so that the first samples leaving the effect aren't weighted by
    // values from before the reset.
    std::fill (mixHistory.begin(), mixHistory.end(), mix);
    mixHistoryPosition = 0;
    awakeLevel = 1.0f;
    asleep.store (! active, std::memory_order_relaxed);
    fullyWetRun = latency;
    inactiveSamples = silentSamples = 0.0;
}

void SlotGate::delayDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            dryDelay.pushSample (ch, samples[i]);
            samples[i] = dryDelay.popSample (ch);
        }
    }
}

void SlotGate::processChunk (juce::AudioBuffer<float>& buffer, Effect& effect, bool active, SlotGateStrip strip) noexcept
{
    const int numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return;
    const int n = buffer.getNumSamples();
    // Dry copy, mix and fades cover the first two channels; further ones reach the effect as they
    // are.
    const int gated = std::min (numChannels, 2);
    const bool stereo = numChannels != 1;
    const int law = validLaw (strip.law);

    effect.setInputGated (! active);

    if (asleep.load (std::memory_order_relaxed))
    {
        // The effect isn't heard while asleep, so mix and gain jump to their settings and waking
        // doesn't ramp from old values.
        mix = strip.mix;
        gain = strip.gain;
        mixStep = { mix, 0.0f };
        gainStep = { gain, 0.0f };
        std::fill (mixHistory.begin(), mixHistory.end(), strip.mix);
        if (! active)
        {
            // The dry signal is still aligned and delayed during sleep, so its timing doesn't
            // shift when the effect sleeps or wakes.
            effect.alignDry (buffer, n);
            if (dryDelayLength != 0)
                delayDry (buffer, gated, n);
            return;
        }
        asleep.store (false, std::memory_order_relaxed);
        awakeLevel = 1.0f;
    }

    // With all ramps finished, gain at 1 and at least latency samples of full mix behind it, the
    // effect's output needs no blending and the dry path is skipped.
    if (mix >= 1.0f && strip.mix >= 1.0f && active && gain == 1.0f && strip.gain == 1.0f
        && activeLevel >= 1.0f && fullyWetRun >= latency && awakeLevel >= 1.0f)
    {
        runEffect (buffer, effect, gated);
        return;
    }

    mixStep.aim (mix, strip.mix, rampStep);
    // Gain can exceed 1, so the limit grows with the larger gain: 0 to 4 takes as long as 0 to 1.
    gainStep.aim (gain, strip.gain, std::max ({ 1.0f, gain, strip.gain }) * rampStep);
    const float activeTarget = active ? 1.0f : 0.0f;
    const bool hasHistory = ! mixHistory.empty();
    const int historyLength = static_cast<int> (mixHistory.size());

    auto* in0 = buffer.getWritePointer (0);
    auto* in1 = stereo ? buffer.getWritePointer (1) : nullptr;
    auto* dry0 = dryBuffer.getWritePointer (0);
    auto* dry1 = dryBuffer.getWritePointer (1);

    float level = activeLevel, m = mix, g = gain;
    int run = fullyWetRun;
    double inactive = inactiveSamples;

    for (int i = 0; i < n; ++i)
    {
        level = moveTowards (level, activeTarget, rampStep);
        m = moveTowards (m, strip.mix, mixStep.step);
        g = moveTowards (g, strip.gain, gainStep.step);
        run = (m >= 1.0f && level >= 1.0f) ? run + 1 : 0;
        inactive = level <= 0.0f ? inactive + 1.0 : 0.0;

        float delayedMix = m;
        if (hasHistory)
        {
            // Read before it is overwritten, so the value is the mix from latency samples ago,
            // which belongs to the sample now leaving the effect.
            delayedMix = mixHistory[static_cast<size_t> (mixHistoryPosition)];
            mixHistory[static_cast<size_t> (mixHistoryPosition)] = m;
            if (++mixHistoryPosition >= historyLength)
                mixHistoryPosition = 0;
        }

        // The dry side follows the current mix, the wet side the mix of the samples now leaving the effect.
        const float dryFactor = 1.0f - (1.0f - dsp::mixLawFactors (law, m).dry) * level;
        wetGain[static_cast<size_t> (i)] = dsp::mixLawFactors (law, delayedMix).wet * g;

        // Copied before in0 is scaled below. At level 0 the dry factor is 1, so an inactive slot
        // passes its input; at level 1 the mix law alone decides.
        dry0[i] = in0[i] * dryFactor;
        in0[i] *= level;
        if (in1 != nullptr)
        {
            dry1[i] = in1[i] * dryFactor;
            in1[i] *= level;
        }
    }

    activeLevel = level;
    mix = m;
    gain = g;
    fullyWetRun = std::min (run, latency);
    inactiveSamples = inactive;

    juce::AudioBuffer<float> dryView (dryBuffer.getArrayOfWritePointers(), 2, n);
    effect.alignDry (dryView, n);
    if (dryDelayLength != 0)
        delayDry (dryBuffer, 2, n);

    runEffect (buffer, effect, gated);

    // Measured before the wet gain is applied, so a low mix or gain isn't mistaken for a silent
    // effect.
    if (buffer.hasBeenCleared() || peakOf (buffer, gated) < silenceThreshold)
        silentSamples += n;
    else
        silentSamples = 0.0;

    const double tail = (effect.tailSeconds() + 0.05) * sampleRate;
    const double lat = latency;
    bool sleep;
    // A generator may sleep once its latency has passed. Other effects wait for tail, 50 ms and
    // latency, then for 10 ms of silence or one further second. A 2 s tail at 44.1 kHz means 90405
    // samples plus latency.
    if (effect.generatesSound())
        sleep = inactiveSamples > lat;
    else
        sleep = inactiveSamples >= tail + lat
             && (silentSamples >= 0.01 * sampleRate || inactiveSamples >= tail + lat + sampleRate);
    const float awakeTarget = sleep ? 0.0f : 1.0f;

    float reached = awakeLevel;
    for (int ch = 0; ch < (stereo ? 2 : 1); ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        const auto* dry = dryBuffer.getReadPointer (ch);
        // Each channel starts from the same stored level, so both get the same fade; awakeLevel is
        // updated only after the loop.
        float awake = awakeLevel;
        for (int i = 0; i < n; ++i)
        {
            awake = moveTowards (awake, awakeTarget, rampStep);
            out[i] = out[i] * awake * wetGain[static_cast<size_t> (i)] + dry[i];
        }
        reached = awake;
    }
    awakeLevel = reached;

    if (awakeLevel <= 0.0f)
    {
        // Reset only once the fade has reached 0, so cutting off what is left inside the effect
        // isn't heard.
        effect.reset();
        asleep.store (true, std::memory_order_relaxed);
    }
}

void SlotGate::runEffect (juce::AudioBuffer<float>& buffer, Effect& effect, int numChannels) noexcept
{
    // A call that continues the host block adds to the peaks the block's earlier calls left.
    const auto meter = [this] (std::atomic<float>* level, float& peak, float now) {
        peak = metersContinue ? std::max (peak, now) : now;
        level->store (dsp::gainToDb (peak, floorDb));
    };
    if (inputLevel != nullptr)
        meter (inputLevel, inputPeak, meterPeak (buffer, numChannels));

    effect.process (buffer);

    if (outputLevel != nullptr)
        meter (outputLevel, outputPeak, meterPeak (buffer, numChannels));

    if (scope != nullptr && scope->viewerActive.load (std::memory_order_relaxed))
    {
        const int n = buffer.getNumSamples();
        const int averaged = std::min (buffer.getNumChannels(), numChannels > 0 ? numChannels : 1);
        const auto start = scope->writePosition.load (std::memory_order_relaxed);
        const float scale = averaged > 0 ? 1.0f / static_cast<float> (averaged) : 0.0f;
        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (int ch = 0; ch < averaged; ++ch)
                sum += buffer.getSample (ch, i);
            // Written before the release store of writePosition below, so a reader that acquires
            // the new position also sees these samples.
            scope->ring[(start + static_cast<juce::uint32> (i)) & ScopeTap::ringMask].store (sum * scale, std::memory_order_relaxed);
        }
        scope->sampleRate.store (static_cast<float> (sampleRate), std::memory_order_relaxed);
        // A running count; wrapping at 2^32 keeps it a multiple of the ring size.
        scope->writePosition.store (start + static_cast<juce::uint32> (n), std::memory_order_release);
    }
}
} // namespace tolvar
