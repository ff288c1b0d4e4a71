#include "effects/Modulation.h"

#include "effects/Delay.h"
#include "effects/CoreEffect.h"
#include "ModulationEngine.h"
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
        float feedbackLimit, depthScale, centreDelayMs, tailBase;
    };

    TypeConstants constantsOf (Modulation::Type type)
    {
        switch (type)
        {
            case Modulation::Type::flanger: return { 0.92f, 0.2f, 3.0f, 0.005f };
            case Modulation::Type::phaser: return { 0.95f, 0.5f, 0.0f, 0.002f };
            case Modulation::Type::chorus: break;
        }
        return { 0.6f, 0.8f, 12.0f, 0.02f };
    }

    // Decades of the phaser's log sweep scale, 20 Hz up to fmax.
    double sweepDecades (double sampleRate) noexcept
    {
        return std::log10 (std::fmin (0.49 * sampleRate, 20000.0)) - std::log10 (20.0);
    }
} // namespace

Modulation::Modulation (ModulationEngine& modulation, const juce::String& prefix, const TempoProvider& tempoProvider,
                        Type effectType)
    : tempo (tempoProvider),
      type (effectType),
      feedbackLimit (constantsOf (effectType).feedbackLimit),
      depthScale (constantsOf (effectType).depthScale),
      centreDelayMs (constantsOf (effectType).centreDelayMs),
      tailBase (constantsOf (effectType).tailBase)
{
    rate = modulation.bindValue (prefix + "rate");
    sync = modulation.bindValue (prefix + "sync");
    division = modulation.bindValue (prefix + "division");
    depth = modulation.bindValue (prefix + "depth");
    feedback = modulation.bindValue (prefix + "feedback");
    stereo = modulation.bindValue (prefix + "stereo");
    if (type == Type::phaser)
    {
        stages = modulation.bindValue (prefix + "stages");
        center = modulation.bindValue (prefix + "center");
        notch = modulation.bindValue (prefix + "notch");
    }
    readouts = readoutsFor (modulation, prefix);
}

const juce::StringArray& Modulation::stageNames()
{
    static const juce::StringArray names { "2", "4", "6", "8", "10", "12" };
    return names;
}

int Modulation::phaserStageCount (int choice) noexcept
{
    return choice < 0 ? 2 : 2 + 2 * std::min (choice, 5);
}

float Modulation::lfoRate() const noexcept
{
    if (! dsp::isOn (readOr (sync, 0.0f)))
        return readOr (rate, 1.2f);
    const int d = static_cast<int> (std::trunc (readOr (division, 8.0f)));
    const double period = Delay::secondsForDivision (d, tempo.bpm.load (std::memory_order_relaxed));
    return juce::jlimit (0.05f, 12.0f, static_cast<float> (1.0 / period));
}

float Modulation::normalisedCentre() const noexcept
{
    const double hz = juce::jlimit (100.0f, 8000.0f, readOr (center, 1200.0f));
    return static_cast<float> ((std::log10 (hz) - std::log10 (20.0)) / sweepDecades (sampleRate));
}

float Modulation::coefficientAt (float position) const noexcept
{
    const double hz = 20.0 * std::pow (10.0, static_cast<double> (position) * sweepDecades (sampleRate));
    const double t = std::tan (juce::MathConstants<double>::pi * hz / sampleRate);
    return static_cast<float> (t / (1.0 + t));
}

void Modulation::prepare (double newSampleRate, int)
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
        const auto length = static_cast<size_t> (std::ceil (0.02 * sampleRate)) + 4;
        for (auto& line : lines)
            line.assign (length, 0.0f);
    }
    reset();
}

void Modulation::reset()
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    feedbackState = {};
    phase = 0.0f;
    controlCounter = 0;
    writeIndex = 0;
    for (auto& channel : allPass)
        channel.fill (0.0f);
    if (type == Type::phaser)
    {
        const float c = normalisedCentre();
        centreRamp.setCurrentAndTarget (c);
        coefficient.fill (coefficientAt (juce::jlimit (0.0f, 1.0f, c)));
    }
    depthRamp.setCurrentAndTarget (readOr (depth, 0.4f) * depthScale);
    feedbackRamp.setCurrentAndTarget (juce::jlimit (-feedbackLimit, feedbackLimit, readOr (feedback, 0.0f)));
}

double Modulation::tailSeconds() const
{
    const double g = std::fmin (std::fabs (readOr (feedback, 0.0f)), feedbackLimit);
    if (g < 0.001)
        return tailBase;
    if (g >= 0.9999)
        return 1000000.0;
    return tailBase * (std::log (0.001) / std::log (g) + 1.0);
}

void Modulation::process (juce::AudioBuffer<float>& buffer)
{
    depthRamp.setTarget (readOr (depth, 0.4f) * depthScale);
    feedbackRamp.setTarget (juce::jlimit (-feedbackLimit, feedbackLimit, readOr (feedback, 0.0f)));
    if (type == Type::phaser)
        processPhaser (buffer);
    else
        processDelay (buffer);
    if (readouts != nullptr)
        readouts->set (0, phase);
}

void Modulation::processDelay (juce::AudioBuffer<float>& buffer)
{
    const float increment = twoPi / static_cast<float> (sampleRate) * lfoRate();
    const float stereoOffset = readOr (stereo, 90.0f) * pi / 180.0f;
    const bool twoChannels = buffer.getNumChannels() >= 2;
    const int numChannels = std::min (buffer.getNumChannels(), 2);
    const int length = static_cast<int> (lines[0].size());
    if (length == 0)
        return;
    const float samplesPerMs = 0.001f * static_cast<float> (sampleRate);
    float lfoDepthMs = 0.0f;

    auto tap = [&] (size_t channel, float x, float lfo, float f) {
        auto& line = lines[channel];
        line[static_cast<size_t> (writeIndex)] = x - feedbackState[channel];
        const float delayMs = std::fmax (centreDelayMs + lfoDepthMs * lfo, 1.0f);
        float position = static_cast<float> (writeIndex) - delayMs * samplesPerMs;
        if (position < 0.0f)
            position += static_cast<float> (length);
        const int i = std::min (static_cast<int> (position), length - 1);
        const float fraction = position - static_cast<float> (i);
        const int next = i + 1 == length ? 0 : i + 1;
        const float a = line[static_cast<size_t> (i)];
        const float value = a + fraction * (line[static_cast<size_t> (next)] - a);
        feedbackState[channel] = f * value;
        return value;
    };

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        lfoDepthMs = 10.0f * depthRamp.getNextValue();
        const float f = feedbackRamp.getNextValue();
        if (numChannels > 0)
            buffer.setSample (0, n, tap (0, buffer.getSample (0, n), std::sin (phase - pi), f));
        if (twoChannels)
            buffer.setSample (1, n, tap (1, buffer.getSample (1, n), std::sin (phase + stereoOffset - pi), f));
        writeIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
        phase += increment;
        if (phase >= twoPi)
            phase -= twoPi;
    }
}

void Modulation::processPhaser (juce::AudioBuffer<float>& buffer)
{
    const float increment = twoPi / (0.25f * static_cast<float> (sampleRate)) * lfoRate();
    const float stereoOffset = readOr (stereo, 90.0f) * pi / 180.0f;
    centreRamp.setTarget (normalisedCentre());
    const int stageCount = phaserStageCount (static_cast<int> (std::trunc (readOr (stages, 2.0f))));
    const bool addInput = dsp::isOn (readOr (notch, 0.0f));
    const int numChannels = std::min (buffer.getNumChannels(), 2);

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        if (controlCounter == 0)
        {
            const float e = depthRamp.getNextValue();
            const float c = centreRamp.getNextValue();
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
                float& s = states[static_cast<size_t> (k)];
                const float lowPass = s + a * (v - s);
                s = lowPass + a * (v - s);
                v = 2.0f * lowPass - v;
            }
            feedbackState[channel] = v * g;
            buffer.setSample (ch, n, addInput ? x + v : v);
        }
        controlCounter = (controlCounter + 1) & 3;
    }
}

const EffectParameterList& Modulation::parameters (Type type)
{
    // The three types share display names; only the phaser's extras say "Phaser".
    static const auto make = [] (bool phaser) {
        EffectParameters<NoSettings> p ({});
        p.number ("rate", boundByEffect, "Mod Rate", linearRange (0.05f, 12.0f, 0.001f, 0.4f), 1.2f)
            .onOff ("sync", boundByEffect, "Mod Sync", false)
            .choice ("division", boundByEffect, "Mod Division", namesOf (Delay::divisions), 8)
            .number ("depth", boundByEffect, "Mod Depth", unitRange(), 0.4f)
            .number ("feedback", boundByEffect, "Mod Feedback", linearRange (0.0f, 0.95f, 0.001f), 0.0f)
            .number ("stereo", boundByEffect, "Mod Stereo", linearRange (0.0f, 180.0f, 0.1f), 90.0f)
            .onOff ("enabled", readByGraph, "Mod On", true);
        if (phaser)
            p.choice ("stages", boundByEffect, "Phaser Stages", stageNames(), 2)
                // The skew puts 1200 Hz at mid-travel.
                .number ("center", boundByEffect, "Phaser Center", linearRange (100.0f, 8000.0f, 0.1f, 0.35157427f), 1200.0f)
                .onOff ("notch", boundByEffect, "Phaser Notch", false);
        return p;
    };
    static const auto plain = make (false);
    static const auto phaser = make (true);
    return type == Type::phaser ? phaser : plain;
}
} // namespace tolvar
