/*
 * Ducks a block with an envelope that a trigger pushes toward 1 and that falls back to 0 once a
 * hold runs out. The trigger comes from the tempo grid or from the sidechain's peak level, but
 * both just refill holdCounter, and one shared per-sample path turns that counter into the
 * envelope and a gain. DuckEffect gathers settings and transport for each block and hands them to
 * the core. prepare() sets the sample rate that all times derive from, so it must run before
 * process().
 */
#include "effects/Duck.h"

#include "effects/Delay.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // Share of the remaining distance covered per sample. The floor of 0.00001 s (0.01 ms) keeps a
    // time of 0 out of the step calculation.
    float factorFor (float milliseconds, double sampleRate) noexcept
    {
        return static_cast<float> (dsp::onePole::step (std::max (milliseconds * 0.001, 0.00001), sampleRate));
    }
} // namespace

double DuckCore::divisionLength (int index) noexcept
{
    return dsp::tempoDivision (index).beats;
}

void DuckCore::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    reset();
}

// Clearing countSet makes the next block derive lastCount afresh from its own position; the sample
// rate and the readouts stay.
void DuckCore::reset() noexcept
{
    beatClock = 0.0;
    countSet = false;
    lastCount = 0;
    sidechainEnvelope = 0.0f;
    above = false;
    holdCounter = 0;
    duck = 0.0f;
}

void DuckCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings, const Transport& transport,
                        const SidechainInput* sidechain) noexcept
{
    if (buffer.getNumChannels() == 0)
        return;

    const int numSamples = buffer.getNumSamples();
    const double beatsPerSample = std::max (transport.bpm, 20.0) / (60.0 * sampleRate);
    // beatClock also advances while the host's position is used and is not aligned to it, so a
    // change between the two can act as a jump.
    const double start = transport.playing && transport.positionValid ? transport.ppq : beatClock;
    beatClock += numSamples * beatsPerSample;

    const bool useSidechain = settings.source > 0.5f;
    const double length = divisionLength (dsp::clampedIndex (settings.division, 0, 13));
    constexpr double countTolerance = 1.0e-9;
    // The first block compares with the position one sample before its start, so a start exactly
    // on a multiple triggers: from 0 with length 1 the count goes from -1 to 0. A start at 0.5
    // stays at 0 and waits for 1.
    if (! countSet)
    {
        lastCount = dsp::floorCount ((start - beatsPerSample) / length + countTolerance);
        countSet = true;
    }

    // The extra sample lets a hold of 0 still register a trigger. The envelope rises only while
    // the counter runs, so a hold short against the attack gives a partial duck.
    const int holdLength = static_cast<int> (settings.hold * 0.001 * sampleRate) + 1;
    const float attack = factorFor (settings.attack, sampleRate);
    const float release = factorFor (settings.release, sampleRate);
    const auto decay = static_cast<float> (dsp::onePole::pole (0.01, sampleRate));
    const float threshold = dsp::dbToGain (settings.threshold);
    const float lowerThreshold = 0.7071f * threshold;
    // With the sidechain as source but no input, neither branch below triggers, and the envelope
    // releases to 0.
    const bool keyed = sidechain != nullptr && sidechain->left != nullptr;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    for (int i = 0; i < numSamples; ++i)
    {
        if (! useSidechain)
        {
            // A trigger on every multiple of the division from position 0, and on every jump.
            const auto count = dsp::floorCount ((start + i * beatsPerSample) / length + countTolerance);
            if (count != lastCount)
                holdCounter = std::max (holdCounter, holdLength);
            lastCount = count;
        }
        else if (keyed)
        {
            // Positions outside the sidechain's samples count as silence, so its envelope just
            // decays there.
            const int j = sidechain->offset + i;
            const bool inside = j >= 0 && j < sidechain->numSamples;
            const float l = inside ? sidechain->left[j] : 0.0f;
            const float r = inside && sidechain->right != nullptr ? sidechain->right[j] : 0.0f;
            sidechainEnvelope = std::max (sidechainEnvelope * decay, std::max (std::abs (l), std::abs (r)));
            // Hysteresis: once above, it must fall 3 dB under the threshold to let go.
            above = sidechainEnvelope > (above ? lowerThreshold : threshold);
            if (above)
                holdCounter = std::max (holdCounter, holdLength);
        }

        float target = 0.0f;
        if (holdCounter > 0)
        {
            target = 1.0f;
            --holdCounter;
        }
        duck += (target - duck) * (target > duck ? attack : release);

        // The envelope scales decibels, not gain: half a duck at -18 dB is -9 dB, a gain of about
        // 0.35.
        const float db = duck * settings.amount;
        const float gain = dsp::dbToGain (db, -200.0f);
        left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }

    if (readouts != nullptr)
    {
        readouts->set (0, duck);
        // Position at the end of the block; -1 tells the reader that no beat phase applies.
        const double phase = (start + numSamples * beatsPerSample) / length;
        readouts->set (1, useSidechain ? -1.0f : static_cast<float> (phase - std::floor (phase)));
    }
}

DuckEffect::DuckEffect (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                        const SidechainInput* sidechainInput)
    : tempo (tempoProvider),
      sidechain (sidechainInput),
      bound (modulation, prefix,
                  parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

void DuckEffect::prepare (double sampleRate, int maximumBlockSize) { core.prepare (sampleRate, maximumBlockSize); }

void DuckEffect::reset() { core.reset(); }

void DuckEffect::process (juce::AudioBuffer<float>& buffer)
{
    // The envelopes decay exponentially toward 0 and would otherwise linger in slow denormal
    // values.
    const juce::ScopedNoDenormals noDenormals;
    DuckCore::Transport transport;
    transport.bpm = tempo.bpm.load (std::memory_order_relaxed);
    transport.playing = tempo.playing.load (std::memory_order_relaxed);
    transport.positionValid = tempo.positionValid.load (std::memory_order_relaxed);
    transport.ppq = tempo.ppq.load (std::memory_order_relaxed);
    core.process (buffer, bound.read(), transport, sidechain);
}

const EffectParameters<DuckEffect::Settings>& DuckEffect::parameters()
{
    // The division's index goes to divisionLength(), so these names must keep the order of the
    // table behind it.
    static const auto declared = EffectParameters<Settings> ("Duck")
        .choice ("source", &Settings::source, "Source", { "Beat", "Sidechain" }, 0)
        .choice ("division", &Settings::division, "Division", namesOf (Delay::divisions), 8)
        .number ("threshold", &Settings::threshold, "Threshold", linearRange (-60.0f, 0.0f, 0.01f), -24.0f)
        .number ("amount", &Settings::amount, "Amount", linearRange (-48.0f, 0.0f, 0.01f), -18.0f)
        .number ("attack", &Settings::attack, "Attack", linearRange (0.1f, 100.0f, 0.01f, 0.4f), 1.0f)
        .number ("hold", &Settings::hold, "Hold", linearRange (0.0f, 500.0f, 0.1f, 0.5f), 30.0f)
        .number ("release", &Settings::release, "Release", linearRange (10.0f, 1000.0f, 0.1f, 0.4f), 200.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
