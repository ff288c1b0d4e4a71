#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;

// One of the eight global LFOs: a bipolar signal in [-1, 1], free running or locked to the host.
class LFO
{
public:
    // Appends the six host parameters of LFO i (0 to 7): shape, rate, sync, division, depth, phase.
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int i);

    // Binds the LFO's parameters to the engine's final values; message thread, once.
    void init (int index, ModulationEngine& engine, const TempoProvider& tempo);

    // Restarts the phase and the sample-and-hold sequence from the LFO's fixed seed.
    void prepare (double sampleRate, int maximumBlockSize);

    // One sub-block of n samples; audio thread.
    void tick (int n) noexcept;

    // A sub-block in which nothing reads the LFO: the next tick first moves a free-running phase
    // on by the time that passed, at the rate it then has.
    void rest (int n) noexcept { restingSamples = juce::jmin (restingSamples + (juce::int64) juce::jmax (n, 0), maxRest); }

    int index = 0;
    const TempoProvider* tempo = nullptr;
    const std::atomic<float>* shapeValue = nullptr;
    const std::atomic<float>* rateValue = nullptr;
    const std::atomic<float>* syncValue = nullptr;
    const std::atomic<float>* divisionValue = nullptr;
    const std::atomic<float>* depthValue = nullptr;
    const std::atomic<float>* phaseValue = nullptr;
    double sampleRate = 44100.0;
    float phase = 0.0f;
    float heldValue = 0.0f;
    int32_t cycle = -1;
    float output = 0.0f;
    juce::Random random;
    juce::int64 restingSamples = 0;
    static constexpr juce::int64 maxRest = juce::int64 (1) << 40;

    // Views taken of the LFO (ModulationSourceView); while above 0 it runs with nothing routed.
    mutable std::atomic<int> readers { 0 };

    // Read by the LFO panel on the message thread.
    std::atomic<float> shownPhase { 0.0f };
    std::atomic<float> shownRate { 1.0f };
    std::atomic<float> shownBlockSeconds { 0.0f };
    std::atomic<int32_t> heldHead { 0 };
    std::array<std::atomic<float>, 32> heldHistory {};

    // Division indices ordered by length, longest first (the LFO panel's knob order).
    static const std::array<int, 14>& divisionsByLength();
};
} // namespace tolvar
