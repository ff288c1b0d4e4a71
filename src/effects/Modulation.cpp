/*
 * Runs chorus and flanger as modulated delay lines and the phaser as a swept chain of all-pass
 * stages, with one shared set of ramps and one LFO phase. The type is set first, since prepare
 * sizes ramps and lines by it and then resets to the current settings. Each block, process
 * retargets the depth and feedback ramps, hands over to processDelay or processPhaser, and then
 * publishes the phase. Both paths keep the last output, scaled by the feedback, and subtract it
 * from the next input.
 */
#include "effects/Modulation.h"

#include "effects/Delay.h"
#include "effects/CoreEffect.h"
#include "effects/EffectParameters.h"
#include "dsp/Conversions.h"

#include <cmath>

namespace tolvar
{
namespace
{
    constexpr float twoPi = juce::MathConstants<float>::twoPi;
    constexpr float pi = juce::MathConstants<float>::pi;

    struct TypeConstants
    {
        // The depth scale means different things: for the delay types it is in units of 10 ms (0.8
        // gives 8 ms of swing), for the phaser it is a share of the log sweep scale.
        float feedbackLimit, depthScale, centreDelayMs, tailBase;
    };

    // Chorus leaves the switch and takes the final return, so a value outside the enum gets the
    // chorus constants too.
    TypeConstants constantsOf (ModulationCore::Type type)
    {
        switch (type)
        {
            case ModulationCore::Type::flanger: return { 0.92f, 0.2f, 3.0f, 0.005f };
            case ModulationCore::Type::phaser: return { 0.95f, 0.5f, 0.0f, 0.002f };
            case ModulationCore::Type::chorus: break;
        }
        return { 0.6f, 0.8f, 12.0f, 0.02f };
    }

    // Decades of the phaser's log sweep scale, 20 Hz up to fmax.
    double sweepDecades (double sampleRate) noexcept
    {
        // At 44100 Hz the top is 20000 Hz and the scale spans exactly 3 decades; below about 40.8
        // kHz the 0.49 factor takes over and shortens it.
        return std::log10 (std::fmin (0.49 * sampleRate, 20000.0)) - std::log10 (20.0);
    }

    // The free rate is returned as it is; only the synced rate is limited. A division lasting 0.5
    // s gives 2 Hz, while one lasting 0.05 s would give 20 Hz and is held at 12.
    float lfoRate (const ModulationCore::Settings& settings) noexcept
    {
        if (! dsp::isOn (settings.sync))
            return settings.rate;
        const int d = dsp::clampedIndex (settings.division, 0, 1 << 24);
        const double period = Delay::secondsForDivision (d, settings.transport.bpm);
        return juce::jlimit (0.05f, 12.0f, static_cast<float> (1.0 / period));
    }
} // namespace

Modulation::Modulation (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                        Type effectType)
    : TransportCoreEffect (modulation, prefix, tempoProvider, parameters (effectType))
{
    core.setType (effectType);
    core.setReadouts (readoutsFor (modulation, prefix));
}

void ModulationCore::setType (Type newType) noexcept
{
    // This copies constants only. Ramp lengths and delay lines depend on the type as well, so a
    // change of type needs a new prepare before processing.
    type = newType;
    const auto constants = constantsOf (newType);
    feedbackLimit = constants.feedbackLimit;
    depthScale = constants.depthScale;
    centreDelayMs = constants.centreDelayMs;
    tailBase = constants.tailBase;
}

const juce::StringArray& Modulation::stageNames()
{
    static const juce::StringArray names { "2", "4", "6", "8", "10", "12" };
    return names;
}

int ModulationCore::phaserStageCount (int choice) noexcept
{
    // Choice 2 gives 6 stages. Negative choices give 2 and those above 5 give 12, which keeps the
    // stage loop inside the all-pass array.
    return choice < 0 ? 2 : 2 + 2 * std::min (choice, 5);
}

float ModulationCore::normalisedCentre (const Settings& settings) const noexcept
{
    // With the 3-decade scale, 1200 Hz lands at log10(60) / 3, about 0.593. At low sample rates
    // the result can pass 1, so callers limit the position before turning it into a coefficient.
    const double hz = juce::jlimit (100.0f, 8000.0f, settings.center);
    return static_cast<float> ((std::log10 (hz) - std::log10 (20.0)) / sweepDecades (sampleRate));
}

// The inverse of normalisedCentre, followed by the tangent prewarp of a trapezoidal one-pole
// filter. Positions must lie in 0 to 1: the top is then at most 0.49 of the sample rate, short of
// the half where the tangent blows up. Position 0.5 on 3 decades is about 632 Hz.
float ModulationCore::coefficientAt (float position) const noexcept
{
    const double hz = 20.0 * std::pow (10.0, static_cast<double> (position) * sweepDecades (sampleRate));
    const double t = std::tan (juce::MathConstants<double>::pi * hz / sampleRate);
    return static_cast<float> (t / (1.0 + t));
}

void ModulationCore::prepare (double newSampleRate, int, const Settings& settings)
{
    sampleRate = newSampleRate;
    feedbackRamp.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
    if (type == Type::phaser)
    {
        // The phaser's ramps step once per four-sample control step.
        const int controlSteps = static_cast<int> (std::floor (0.25 * sampleRate * 0.05));
        depthRamp.setRampLength (controlSteps);
        centreRamp.setRampLength (controlSteps);
    }
    else
    {
        depthRamp.setRampLength (static_cast<int> (std::floor (0.05 * sampleRate)));
        // The longest delay is the chorus at a depth of 1: 12 ms plus 10 * 0.8 ms makes 20 ms.
        // Four more samples leave room beyond it.
        const auto length = static_cast<int> (std::ceil (0.02 * sampleRate)) + 4;
        for (auto& line : lines)
            line.setLength (length);
    }
    // This comes last because the reset needs the new sample rate to place the phaser's centre.
    reset (settings);
}

void ModulationCore::reset (const Settings& settings) noexcept
{
    for (auto& line : lines)
        line.clear();
    feedbackState = {};
    phase = 0.0f;
    // Zero makes the next phaser sample a control step, so its coefficients are computed before a
    // stage uses them.
    controlCounter = 0;
    for (auto& channel : allPass)
        channel.fill (0.0f);
    if (type == Type::phaser)
    {
        const float c = normalisedCentre (settings);
        centreRamp.setCurrentAndTarget (c);
        coefficient.fill (coefficientAt (juce::jlimit (0.0f, 1.0f, c)));
    }
    // The ramps jump straight to the settings, so the first block after a reset doesn't glide in
    // from old values.
    depthRamp.setCurrentAndTarget (settings.depth * depthScale);
    feedbackRamp.setCurrentAndTarget (juce::jlimit (-feedbackLimit, feedbackLimit, settings.feedback));
}

// Counts the passes until the feedback has decayed to 0.001, which is -60 dB, and adds one for the
// first pass. Chorus with feedback 0.5 needs about 9.97 passes, so the tail is 0.02 * 10.97, or
// about 0.22 s. The sign of the feedback doesn't matter to the decay.
double ModulationCore::tailSeconds (const Settings& settings) const noexcept
{
    const double g = std::fmin (std::fabs (settings.feedback), feedbackLimit);
    if (g < 0.001)
        return tailBase;
    if (g >= 0.9999)
        return 1000000.0;
    return tailBase * (std::log (0.001) / std::log (g) + 1.0);
}

void ModulationCore::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    depthRamp.setTarget (settings.depth * depthScale);
    feedbackRamp.setTarget (juce::jlimit (-feedbackLimit, feedbackLimit, settings.feedback));
    if (type == Type::phaser)
        processPhaser (buffer, settings);
    else
        processDelay (buffer, settings);
    if (readouts != nullptr)
        readouts->set (0, phase);
}

// Only the delayed signal is written back; the dry input isn't mixed in here. Channels beyond the
// second are left as they are.
void ModulationCore::processDelay (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const float increment = twoPi / static_cast<float> (sampleRate) * lfoRate (settings);
    const float stereoOffset = settings.stereo * pi / 180.0f;
    const bool twoChannels = buffer.getNumChannels() >= 2;
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    // Not prepared yet: the lines hold no room for the sweep.
    if (lines[0].length() < 4)
        return;
    const float samplesPerMs = 0.001f * static_cast<float> (sampleRate);
    float lfoDepthMs = 0.0f;

    auto tap = [&] (size_t channel, float x, float lfo, float f) {
        // The read starts at the sample just put, so the shortest delay reads the input itself.
        auto& line = lines[channel];
        line.put (x - feedbackState[channel]);
        // The flanger at a depth of 1 swings from 3 - 2 = 1 ms to 5 ms, so it just touches this
        // floor.
        const float delayMs = std::fmax (centreDelayMs + lfoDepthMs * lfo, 1.0f);
        const float value = line.linearBehind (delayMs * samplesPerMs);
        line.advance();
        feedbackState[channel] = f * value;
        return value;
    };

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        // Both ramps are read once per sample, outside the tap, so that the two channels share the
        // values and stereo doesn't run the ramps at double speed.
        lfoDepthMs = 10.0f * depthRamp.getNextValue();
        const float f = feedbackRamp.getNextValue();
        if (numChannels > 0)
            buffer.setSample (0, n, tap (0, buffer.getSample (0, n), std::sin (phase - pi), f));
        if (twoChannels)
            buffer.setSample (1, n, tap (1, buffer.getSample (1, n), std::sin (phase + stereoOffset - pi), f));
        phase += increment;
        if (phase >= twoPi)
            phase -= twoPi;
    }
}

void ModulationCore::processPhaser (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    // The phase moves once per four-sample control step, hence the quarter sample rate.
    const float increment = twoPi / (0.25f * static_cast<float> (sampleRate)) * lfoRate (settings);
    const float stereoOffset = settings.stereo * pi / 180.0f;
    centreRamp.setTarget (normalisedCentre (settings));
    const int stageCount = phaserStageCount (dsp::clampedIndex (settings.stages, 0, 1 << 24));
    const bool addInput = dsp::isOn (settings.notch);
    const int numChannels = std::min (buffer.getNumChannels(), 2);

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        // The counter carries over between blocks, so the control steps stay four samples apart
        // whatever the block size.
        if (controlCounter == 0)
        {
            const float e = depthRamp.getNextValue();
            const float c = centreRamp.getNextValue();
            // With the defaults, the centre is 0.593 and the swing 0.4 * 0.5 = 0.2, which on 3
            // decades sweeps from about 301 to 4777 Hz. The limit holds wider sweeps on the scale.
            coefficient[0] = coefficientAt (juce::jlimit (0.0f, 1.0f, c + e * std::sin (phase - pi)));
            if (numChannels > 1)
                coefficient[1] = coefficientAt (juce::jlimit (0.0f, 1.0f, c + e * std::sin (phase + stereoOffset - pi)));
            phase += increment;
            if (phase >= twoPi)
                phase -= twoPi;
        }
        const float g = feedbackRamp.getNextValue();
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto channel = static_cast<size_t> (ch);
            const float a = coefficient[channel];
            auto& states = allPass[channel];
            const float x = buffer.getSample (ch, n);
            float v = x - feedbackState[channel];
            for (int k = 0; k < stageCount; ++k)
            {
                // One trapezoidal low-pass per stage; twice its output minus the input is a
                // first-order all-pass. The state update must still see the old state on its
                // right-hand side, as the line before it does.
                float& s = states[static_cast<size_t> (k)];
                const float lowPass = s + a * (v - s);
                s = lowPass + a * (v - s);
                v = 2.0f * lowPass - v;
            }
            feedbackState[channel] = v * g;
            // Adding the input makes notches where the chain has turned the phase by half a cycle.
            // Each pair of stages can make one, so 6 stages give up to three.
            buffer.setSample (ch, n, addInput ? x + v : v);
        }
        controlCounter = (controlCounter + 1) & 3;
    }
}

// Each list is built once, on first use, and lives until the program ends, so the returned
// reference stays valid. Chorus and flanger share the plain one.
const EffectParameters<Modulation::Settings>& Modulation::parameters (Type type)
{
    // The three types share display names; only the phaser's extras say "Phaser".
    static const auto make = [] (bool phaser) {
        EffectParameters<Settings> p ({});
        // The feedback range reaches 0.95 for every type, but the core cuts it to the type's own
        // limit: in the chorus, 0.95 acts as 0.6.
        p.number ("rate", &Settings::rate, "Mod Rate", linearRange (0.05f, 12.0f, 0.001f, 0.4f), 1.2f)
            .onOff ("sync", &Settings::sync, "Mod Sync", false)
            .choice ("division", &Settings::division, "Mod Division", namesOf (Delay::divisions), 8)
            .number ("depth", &Settings::depth, "Mod Depth", unitRange(), 0.4f)
            .number ("feedback", &Settings::feedback, "Mod Feedback", linearRange (0.0f, 0.95f, 0.001f), 0.0f)
            .number ("stereo", &Settings::stereo, "Mod Stereo", linearRange (0.0f, 180.0f, 0.1f), 90.0f)
            .onOff ("enabled", readByGraph, "Mod On", true);
        if (phaser)
            p.choice ("stages", &Settings::stages, "Phaser Stages", stageNames(), 2)
                // The skew puts 1200 Hz at mid-travel.
                .number ("center", &Settings::center, "Phaser Center", linearRange (100.0f, 8000.0f, 0.1f, 0.35157427f), 1200.0f)
                .onOff ("notch", &Settings::notch, "Phaser Notch", false);
        return p;
    };
    static const auto plain = make (false);
    static const auto phaser = make (true);
    return type == Type::phaser ? phaser : plain;
}
} // namespace tolvar
