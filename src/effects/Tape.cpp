/*
 * Records the input into one ring per channel and plays it back through a head whose distance
 * swings with three sines, then saturates the signal, adds hiss and low-passes it. A transport
 * state decides what is heard: the live head, a slowed head that falls behind while the tape
 * stops, a crossfade of both on restart, or neither. Phases, tape speed and lag carry over between
 * blocks and serve both channels, which keeps the two in step. prepare must run before process,
 * because it sizes the rings and sets the fixed delay the head swings around.
 */
#include "effects/Tape.h"

#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"
#include "dsp/Phasor.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    void advance (double& phase, double increment) noexcept
    {
        // One subtraction is enough to wrap as long as the increment stays below a full turn.
        phase += increment;
        if (phase >= twoPi)
            phase -= twoPi;
    }
} // namespace

TapeCore::TapeCore()
    : toneCoefficients (new juce::dsp::IIR::Coefficients<float> (ArrayCoefficients::makeLowPass (44100.0, 12000.0f)))
{
    // Both filters point at one coefficient object, so setTone changes them together by writing
    // into it.
    for (auto& filter : toneFilters)
        filter.coefficients = toneCoefficients;
}

void TapeCore::setTone (float hz) noexcept
{
    // The low-pass design needs a cutoff below half the sample rate; at 44.1 kHz the ceiling is
    // about 22006 Hz.
    const float f = hz < 20.0f ? 20.0f : std::min (hz, static_cast<float> (0.499 * sampleRate));
    *toneCoefficients = ArrayCoefficients::makeLowPass (sampleRate, f);
}

void TapeCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    // 192 samples at 48 kHz. Full wow and flutter together swing the head by 0.00325 s, or 156
    // samples, so it stays at least 36 samples behind the newest one.
    latency = static_cast<int> (std::round (0.004 * sampleRate));
    ringLength = std::max (1, static_cast<int> (std::ceil (5.0 * sampleRate)));
    for (auto& ring : rings)
        ring.setLength (ringLength);
    for (auto& filter : toneFilters)
        filter.reset();
    setTone (settings.tone);
    restartLength = std::max (1, static_cast<int> (std::round (0.01 * sampleRate)));
    reset();
}

void TapeCore::reset() noexcept
{
    for (auto& ring : rings)
        ring.clear();
    wowA = wowB = flutterPhase = 0.0;
    state = Transport::running;
    tapeSpeed = 1.0;
    lag = 0.0;
    restartCounter = 0;
    // Far from any tone in the declared range, so the next process call designs the filter again.
    lastTone = -1.0f;
    for (auto& filter : toneFilters)
        filter.reset();
}

void TapeCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    if (std::abs (settings.tone - lastTone) > 1.0f)
    {
        setTone (settings.tone);
        lastTone = settings.tone;
    }

    const double sr = sampleRate;
    const double wowDepth = settings.wow * 0.003 * sr;
    const double flutterDepth = settings.flutter * 0.00025 * sr;
    // Runs from 1 to 10. Dividing the tanh by k again leaves quiet signals at unity gain and caps
    // loud ones at 1/k: drive 0.2 gives k = 2.8 and a ceiling near 0.36.
    const float k = 9.0f * settings.drive + 1.0f;
    const float hissDb = 60.0f * settings.hiss - 90.0f;
    const float hiss = settings.hiss > 0.0f ? dsp::dbToGain (hissDb) : 0.0f;
    const double speedStep = 1.0 / std::max (1.0, settings.stopTime * 0.001 * sr);
    // Limits how far the slowed head may fall behind within the ring. A steady 4000 ms stop
    // gathers about half its length, 2 s, as lag, so it ends well short of this.
    const double maximumLag = (ringLength - latency) - 0.003 * sr - 8.0;
    const bool stop = dsp::isOn (settings.stop);
    const double wowAStep = twoPi * 0.55 / sr, wowBStep = twoPi * 1.63 * 0.55 / sr, flutterStep = twoPi * 6.5 / sr;

    const int numSamples = buffer.getNumSamples();
    const int channels = std::min (buffer.getNumChannels(), 2);
    double offset = 0.0;
    // The waves are restarted each block from the stored phases, which advance alongside them so
    // the next block picks up where this one ends.
    dsp::Phasor wowAWave, wowBWave, flutterWave;
    wowAWave.start (wowA, wowAStep);
    wowBWave.start (wowB, wowBStep);
    flutterWave.start (flutterPhase, flutterStep);

    for (int i = 0; i < numSamples; ++i)
    {
        for (int c = 0; c < channels; ++c)
            rings[static_cast<size_t> (c)].put (buffer.getSample (c, i));

        const double sA = wowAWave.sine(), sB = wowBWave.sine(), sF = flutterWave.sine();
        // Both rings move even for a mono buffer, so ring 0's write position holds for either.
        for (auto& ring : rings)
            ring.advance();
        const int writePosition = rings[0].writePosition();
        advance (wowA, wowAStep);
        advance (wowB, wowBStep);
        advance (flutterPhase, flutterStep);
        wowAWave.advance();
        wowBWave.advance();
        flutterWave.advance();

        // Stop pressed during a restart resumes slowing from the speed and lag already reached;
        // releasing it while stopping restarts without waiting for standstill.
        if (stop)
        {
            if (state == Transport::running || state == Transport::restarting)
                state = Transport::stopping;
        }
        else if (state == Transport::stopping || state == Transport::stopped)
        {
            state = Transport::restarting;
            restartCounter = 0;
        }

        if (state == Transport::stopping)
        {
            // The last step lands on zero even when rounding leaves a sliver of speed.
            tapeSpeed = tapeSpeed - speedStep < 0.5 * speedStep ? 0.0 : tapeSpeed - speedStep;
            // The head loses whatever the speed lacks of 1: at speed 0.25 it slips back 0.75
            // samples per sample.
            lag = std::min (lag + (1.0 - tapeSpeed), maximumLag);
            if (tapeSpeed <= 0.0)
                state = Transport::stopped;
        }

        offset = wowDepth * (0.7 * sA + 0.3 * sB) + flutterDepth * sF;
        const double delay = latency + offset;
        // The write position has already moved on, so the newest sample sits one before it.
        const double head = (writePosition - 1) - delay;
        const double slowHead = (writePosition - 1) - (lag + delay);
        // Adds whole ring lengths to a negative position: with a ring of 240000, -10 becomes
        // 239990.
        auto wrapped = [this] (double p) { return p < 0.0 ? p + ringLength * std::ceil (-p / ringLength) : p; };
        auto cubicRead = [this] (int c, double p) { return rings[static_cast<size_t> (c)].interpolatedAt (p); };
        // Fades the last twentieth of the speed range, so the sound is gone by the time the tape
        // stands still; speed 0.025 gives half gain.
        const float fade = static_cast<float> (std::min (tapeSpeed / 0.05, 1.0));
        const float mix = static_cast<float> (restartCounter) / static_cast<float> (restartLength);

        for (int c = 0; c < channels; ++c)
        {
            float e = 0.0f;
            switch (state)
            {
                case Transport::running:
                    e = cubicRead (c, wrapped (head));
                    break;
                case Transport::stopping:
                    e = cubicRead (c, wrapped (slowHead)) * fade;
                    break;
                case Transport::restarting:
                    // Lag and speed are frozen here, so the old head runs at normal pace while the
                    // live one fades in over 10 ms. After a full stop the fade is zero and the
                    // live head simply rises from silence.
                    e = cubicRead (c, wrapped (slowHead)) * fade * (1.0f - mix) + cubicRead (c, wrapped (head)) * mix;
                    break;
                // The head is silent, but hiss and the tone filter still run below.
                case Transport::stopped:
                    break;
            }
            float y = std::tanh (k * e) / k;
            // Drawn only when heard: no hiss times a draw is still a zero of the draw's sign, which
            // a tail flushed to zero carries to the output, and each core's draws are its own.
            if (hiss > 0.0f)
                y += hiss * (2.0f * noise.nextFloat() - 1.0f);
            buffer.setSample (c, i, toneFilters[c].processSample (y));
        }

        // Counted once per sample after both channels, so they share one mix value. Lag is cleared
        // after the crossfade, when the slowed head is almost inaudible.
        if (state == Transport::restarting && ++restartCounter >= restartLength)
        {
            state = Transport::running;
            tapeSpeed = 1.0;
            lag = 0.0;
        }
    }

    for (auto& filter : toneFilters)
        filter.snapToZero();

    if (readouts != nullptr)
    {
        readouts->set (0, static_cast<float> (tapeSpeed));
        // The divisor is the sum of the full wow and flutter depths, which keeps the value within
        // -1 to 1. It reflects the block's last sample.
        readouts->set (1, numSamples > 0 ? static_cast<float> (offset / (0.00325 * sr)) : 0.0f);
        readouts->count (2, 65536.0f);
    }
}

Tape::Tape (ModulationEngine& modulation, const juce::String& prefix)
    : CoreEffect (modulation, prefix, parameters())
{
    core.setReadouts (readoutsFor (modulation, prefix));
}

const EffectParameters<Tape::Settings>& Tape::parameters()
{
    static const auto declared = EffectParameters<Settings> ("Tape")
        .number ("wow", &Settings::wow, "Wow", linearRange (0.0f, 1.0f, 0.001f), 0.2f)
        .number ("flutter", &Settings::flutter, "Flutter", linearRange (0.0f, 1.0f, 0.001f), 0.1f)
        .number ("drive", &Settings::drive, "Drive", linearRange (0.0f, 1.0f, 0.001f), 0.2f)
        .number ("tone", &Settings::tone, "Tone", linearRange (1000.0f, 20000.0f, 1.0f, 0.4f), 12000.0f)
        .number ("hiss", &Settings::hiss, "Hiss", linearRange (0.0f, 1.0f, 0.001f), 0.0f)
        .onOff ("stop", &Settings::stop, "Stop", false)
        .number ("stopTime", &Settings::stopTime, "Stop Time", linearRange (50.0f, 4000.0f, 1.0f, 0.4f), 800.0f)
        .enabledSwitch();
    return declared;
}
} // namespace tolvar
