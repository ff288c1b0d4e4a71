#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <vector>

namespace tolvar
{
class Effect;
struct ScopeTap;

// What the graph hands the gate with every chunk.
struct SlotGateStrip
{
    float mix = 1.0f;    // wet share 0..1
    float gain = 1.0f;   // linear factor on the wet part
    int law = 0;         // 0 Linear, 1 Equal Power, 2 Full Dry; anything else acts as 0
};

// Turns an effect into a slot: latency-aligned dry/wet mix with a mix law, wet gain, fading on and
// off, sleeping once a switched-off slot has rung out, meters and the scope feed.
class SlotGate
{
public:
    SlotGate() = default;
    SlotGate (SlotGate&& other) noexcept;
    SlotGate& operator= (SlotGate&&) = delete;
    SlotGate (const SlotGate&) = delete;
    SlotGate& operator= (const SlotGate&) = delete;

    // Null pointers leave the slot without meters or scope.
    void connect (std::atomic<float>* inputLevelDb, std::atomic<float>* outputLevelDb, ScopeTap* scopeTap) noexcept;

    // Prepares the effect too, then resets to the slot's present state.
    void prepare (Effect& effect, double sampleRate, int maximumBlockSize, bool active, SlotGateStrip strip);
    void reset (bool active, SlotGateStrip strip) noexcept;

    // numSamples must not exceed the prepared block size.
    void processChunk (juce::AudioBuffer<float>& buffer, Effect& effect, bool active, SlotGateStrip strip) noexcept;
    void runEffect (juce::AudioBuffer<float>& buffer, Effect& effect, int numChannels) noexcept;

    // Any thread: hosts ask for the tail from threads of their own while audio runs.
    bool isAsleep() const noexcept { return asleep.load (std::memory_order_relaxed); }
    int getLatency() const noexcept { return latency; }
    int getBlockSize() const noexcept { return blockSize; }

    // Audio thread: set while the calls that follow continue one host block, whose peak the meters
    // then show; otherwise each call's own.
    bool metersContinue = false;

private:
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> dryDelay;
    int maximumDryDelay = 1;
    int dryDelayLength = 0;
    juce::AudioBuffer<float> dryBuffer;
    std::vector<float> wetGain;
    std::vector<float> mixHistory;
    int mixHistoryPosition = 0;
    double sampleRate = 44100.0;
    int blockSize = 0;
    int latency = 0;
    float rampStep = 1.0f;
    float activeLevel = 1.0f;
    float mix = 1.0f;
    float gain = 1.0f;
    // The step of each sample towards the last target, kept from call to call.
    struct Step
    {
        float target = 1.0f, step = 0.0f;
        void aim (float current, float newTarget, float most) noexcept;
    };
    Step mixStep, gainStep;
    float awakeLevel = 1.0f;
    std::atomic<bool> asleep { false };
    int fullyWetRun = 0;
    double inactiveSamples = 0.0;
    double silentSamples = 0.0;
    float inputPeak = 0.0f, outputPeak = 0.0f;   // the meters' peaks so far, linear
    std::atomic<float>* inputLevel = nullptr;
    std::atomic<float>* outputLevel = nullptr;
    ScopeTap* scope = nullptr;

    void delayDry (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;
};
} // namespace tolvar
