#pragma once

#include "CoreEffect.h"
#include "ParameterHelpers.h"
#include "dsp/LinearRamp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace tolvar
{
// The tempo-synced slice shuffle, type "shuffle".
class ShuffleEffect
{
public:
    // The span that replacement slices are drawn from; the "length" choice indexes it.
    static constexpr std::array<parameterHelpers::LengthChoice, 3> lengths { {
        { "1/2 bar", 2.0 },
        { "1 bar", 4.0 },
        { "2 bars", 8.0 },
    } };

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);
};

// The rotating-speaker cabinet, type "rotary": a horn for the treble and a drum for the bass, each
// rotor's turning heard through two microphones as Doppler and level swings.
class RotaryEffect : public Effect
{
public:
    RotaryEffect (ModulationEngine& modulation, const juce::String& prefix);

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;

    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& prefix);

    struct Settings
    {
        float fast = 0.0f, ramp = 0.8f, drive = 0.2f, balance = 0.0f, width = 0.8f;
    };

    struct Rotor
    {
        double angle = 0.0;   // radians
        double speed = 0.0;   // turns per second
    };

    const Rotor& horn() const noexcept { return hornRotor; }
    const Rotor& drum() const noexcept { return drumRotor; }

private:
    BoundSettings<Settings> parameters;
    float* readouts = nullptr;
    double sampleRate = 44100.0;
    bool prepared = false;
    Rotor hornRotor, drumRotor;
    std::vector<float> hornLine, drumLine;
    int writeIndex = 0;
    bool started = false;
    juce::dsp::LinkwitzRileyFilter<float> crossover;
    dsp::LinearRamp drive, balance, width;
};
} // namespace tolvar
