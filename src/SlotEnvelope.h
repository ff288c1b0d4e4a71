#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace tolvar
{
class ModulationEngine;
struct TempoProvider;

namespace pid
{
    // "slot.<n>.env.a." for envelope 0, "slot.<n>.env.b." for any other.
    juce::String slotEnvPrefix (int slot, int envelope);
} // namespace pid

// One of the two modulation envelopes of a slot: a drawn curve and its playback modes.
class SlotEnvelope
{
public:
    static constexpr int maxNodes = 256;

    struct Node
    {
        float x = 0.0f;
        float y = 0.0f;
        float curve = 0.0f;   // bend of the segment starting here, -1..1
        int32_t type = 0;     // 0 curve, 1 S-curve, 2 sine
    };

    struct CurveBuffer
    {
        std::array<Node, maxNodes> nodes {};
        int32_t count = 0;
    };

    // The trigger detector of one sub-block.
    struct TriggerInput
    {
        float level = 0.0f;
        float hysteresisDb = 6.0f;
        float holdOffMs = 0.0f;
    };

    enum Mode : int { drawMode = 0, followMode, triggerMode, randomMode, adsrMode };

    // The 14 parameters of envelope e (0 = A, 1 = B) of slot n that sit inside the slot's host block.
    static void addParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e);

    // The six parameters added in a later version; they sit near the end of the host layout.
    static void addLaterParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int n, int e);

    // The 38 names of the rate choice; its stored index selects the cycle length.
    static const juce::StringArray& rateNames();

    // Cycle length in bars of the rate indices 0 to 35 ("Free" and "12 bars" have none here).
    static constexpr int numRateBars = 36;
    static constexpr double rateBars[numRateBars] = {
        128.0, 64.0, 32.0, 16.0, 8.0, 6.0, 4.0, 3.0, 2.0, 1.5, 1.0, 0.9375,
        0.875, 0.75, 0.5625, 0.5, 0.4375, 0.375, 1.0 / 3.0, 0.3125, 0.25, 0.1875, 1.0 / 6.0, 0.125,
        0.09375, 1.0 / 12.0, 0.0625, 0.046875, 1.0 / 24.0, 0.03125, 0.0234375, 1.0 / 48.0, 0.015625, 0.01171875, 1.0 / 96.0, 0.0078125
    };

    // Grid steps per bar of each grid choice; the choice names are these numbers.
    static constexpr int numGridDivisions = 11;
    static constexpr int gridDivisions[numGridDivisions] = { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 64 };

    // Binds the envelope's parameters and publishes the default triangle; message thread, once.
    void init (int slot, int envelope, ModulationEngine& engine, const TempoProvider& tempo);

    // Makes the given curve the envelope's curve (2 to 256 nodes, taken as they are); message thread.
    void setNodes (const Node* nodes, int count);

    // The curve's level at a position, always within [0, 1]; pure, any thread.
    static float evalCurve (const Node* nodes, int count, float position) noexcept;

    // The default curve: a triangle from 0 up to 1 at the middle and back to 0.
    static const std::array<Node, 3>& defaultCurve();

    // One sub-block; audio thread. After a rest the envelope first plays the time that passed as
    // one span with this sub-block's inputs, so its clock runs on and its levels settle.
    void tick (int numSamples, float keyLevel, const TriggerInput& trigger) noexcept;

    // A sub-block in which nothing reads the envelope.
    void rest (int numSamples) noexcept { restingSamples = juce::jmin (restingSamples + juce::jmax (numSamples, 0), maxRest); }

    // Returns the running state to its start, as preparation and reset do.
    void resetRunningState() noexcept;

    // The newest curve, taken by the audio thread at the start of a timed tick.
    const CurveBuffer& takeCurve() noexcept;
    const CurveBuffer& readCurve() const noexcept { return curves[(size_t) readIndex]; }

    int32_t slot = 0;
    int32_t envelope = 0;
    const TempoProvider* tempo = nullptr;
    const std::atomic<float>* modeValue = nullptr;
    const std::atomic<float>* polarityValue = nullptr;
    const std::atomic<float>* scaleValue = nullptr;
    const std::atomic<float>* rateValue = nullptr;
    const std::atomic<float>* freeRateValue = nullptr;
    const std::atomic<float>* gridValue = nullptr;
    const std::atomic<float>* gridSnapValue = nullptr;
    const std::atomic<float>* shuffleValue = nullptr;
    const std::atomic<float>* attackValue = nullptr;
    const std::atomic<float>* releaseValue = nullptr;
    const std::atomic<float>* followGainValue = nullptr;
    const std::atomic<float>* thresholdValue = nullptr;
    const std::atomic<float>* followLawValue = nullptr;
    const std::atomic<float>* smoothValue = nullptr;
    const std::atomic<float>* freeRunValue = nullptr;
    const std::atomic<float>* followThresholdValue = nullptr;
    const std::atomic<float>* adsrAttackValue = nullptr;
    const std::atomic<float>* adsrDecayValue = nullptr;
    const std::atomic<float>* adsrSustainValue = nullptr;
    const std::atomic<float>* adsrReleaseValue = nullptr;
    double sampleRate = 44100.0;

    // Read by the curve editor on the message thread.
    std::atomic<float> phase { 0.0f };
    std::atomic<float> output { 0.0f };

    // Cycle position at the start of the last tick's sub-block and its advance per sample (0 while a
    // host-synced envelope's host stands still), and the Random smoothing time; read by effects
    // that step the curve per sample.
    double blockPosition = 0.0;
    double positionIncrement = 0.0;
    double randomSmoothSeconds = 0.0;

    float followPeak = 0.0f;
    float followSmoothed = 0.0f;
    float adsrDetector = 0.0f;
    float adsrLevel = 0.0f;
    int32_t adsrStage = 2;
    bool adsrGate = false;
    double freePosition = 0.0;
    std::array<float, 16> randomLevels {};
    bool triggerArmed = true;
    double sinceHit = 1e9;
    std::atomic<bool> triggerPlaying { false };   // read by the curve editor
    float randomTarget = 0.0f;
    int64_t randomCycle = -1;
    juce::Random random;

    int32_t restingSamples = 0;
    static constexpr int32_t maxRest = 1 << 30;

    // Views taken of the envelope (ModulationSourceView); while above 0 it runs with nothing routed.
    mutable std::atomic<int> readers { 0 };

    std::array<CurveBuffer, 3> curves {};
    int32_t writeIndex = 0;
    int32_t readIndex = 2;
    std::atomic<int32_t> sharedIndex { 1 };
    CurveBuffer editCurve {};

private:
    void play (int numSamples, float keyLevel, const TriggerInput& trigger) noexcept;
    void publishEditCurve() noexcept;
};
} // namespace tolvar
