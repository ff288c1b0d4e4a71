#pragma once

#include "dsp/CellClock.h"
#include "dsp/LinearRamp.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <utility>

namespace tolvar
{
constexpr int numBands = 3;

// The bands of the multiband compressor, low to high: the key begins each band parameter's
// identifier, the name its display name.
extern const char* const bandKeys[numBands];
extern const char* const bandNames[numBands];

// The multiband compressor's processing, fed with its parameter values once per block. Each block
// it publishes the gain change of the low, mid and high band in dB (0 or below) into three readouts.
class MultibandCore
{
public:
    struct Settings
    {
        float lowFreq = 200.0f, highFreq = 2500.0f;   // Hz
        float lowThreshold = -18.0f, lowRatio = 3.0f, lowGain = 0.0f;
        float midThreshold = -18.0f, midRatio = 3.0f, midGain = 0.0f;
        float highThreshold = -18.0f, highRatio = 3.0f, highGain = 0.0f;
        float attack = 10.0f, release = 150.0f;       // ms
        float output = 0.0f;                          // dB
    };

    // The readouts the band gain changes go to (entries 0 to 2), or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    // Gives a dry signal the allpass response the band split gives the wet one.
    void alignDry (juce::AudioBuffer<float>& dry, int numSamples) noexcept;

    // The crossover pair in use after clamping.
    std::pair<float, float> crossovers() const noexcept { return { applied.low, applied.high }; }

private:
    struct Pair
    {
        float low = 0.0f, high = 0.0f;
        bool operator== (const Pair& other) const noexcept { return low == other.low && high == other.high; }
    };

    // An allpass at each crossover in series: what the three bands add up to.
    struct AllpassChain
    {
        juce::dsp::LinkwitzRileyFilter<float> atLow, atHigh;
        Pair tuned;

        void prepare (const juce::dsp::ProcessSpec& spec);
        void retune (const Pair& crossovers) noexcept;
        float process (int channel, float x) noexcept { return atHigh.processSample (channel, atLow.processSample (channel, x)); }
    };

    void setCrossovers (float requestedLow, float requestedHigh) noexcept;

    double sampleRate = 44100.0;
    juce::dsp::LinkwitzRileyFilter<float> lowCrossover, highCrossover, lowBandAllpass;
    Pair applied;
    AllpassChain wetSum;   // the unity-gain wet signal, formed exactly as alignDry forms the dry one
    AllpassChain dryChain;
    // The dry chain takes the crossovers the wet side applied before, at a cell's start only, so
    // the calls a host's blocks cut inside a cell do not move it.
    dsp::CellClock cells;
    float envelopes[numBands] {};
    dsp::LinearRamp bandGains[numBands];
    dsp::LinearRamp outputGain;
    SlotReadouts* readouts = nullptr;
};

// Three-band compressor on fourth-order Linkwitz-Riley crossovers.
class MultibandCompressor final : public CoreEffect<MultibandCore>
{
public:
    MultibandCompressor (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    void alignDry (juce::AudioBuffer<float>& dry, int numSamples) override { core.alignDry (dry, numSamples); }
};
} // namespace tolvar
