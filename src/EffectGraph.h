#pragma once

#include "ParameterIds.h"
#include "SlotGate.h"
#include "dsp/LinearRamp.h"
#include "effects/Effect.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace tolvar
{
class ModulationEngine;
struct SidechainInput;
struct TempoProvider;

namespace routing
{
    // One parallel split: consecutive slots on branches 1 to 3.
    struct Span
    {
        int first = 0;
        int last = 0;
        int branches = 2;

        bool operator== (const Span& o) const noexcept { return first == o.first && last == o.last && branches == o.branches; }
        bool operator!= (const Span& o) const noexcept { return ! (*this == o); }
    };

    // The splits formed by the slots' branch numbers (0 Main, 1 to 3) and starts-split flags.
    std::vector<Span> findSpans (const std::array<int, pid::numSlots>& branch,
                                 const std::array<bool, pid::numSlots>& startsSplit);
} // namespace routing

// The running signal graph of the nine slots. The message thread builds complete cores and publishes
// them with one pointer store; the audio thread only loads that pointer. Replaced cores are freed on
// the message thread 500 to 1000 ms later.
class EffectGraph : public juce::Timer
{
public:
    using Value = const std::atomic<float>*;

    struct SlotRoute
    {
        int stageIndex = -1;
        int branch = 0;
        bool startsSplit = false;
        std::array<Value, 3> levels {};
        int splitMode = 0;
        std::array<Value, 2> crossovers {};
    };

    struct Stage
    {
        std::unique_ptr<Effect> effect;
        Value slotOn = nullptr;
        Value effectOn = nullptr;
        Value mix = nullptr;
        Value gain = nullptr;
        Value globalLaw = nullptr;
        Value slotLaw = nullptr;
        SlotGate gate;

        bool isOn() const noexcept;
        SlotGateStrip strip() const noexcept;
    };

    struct Branch
    {
        int number = 1;
        std::vector<int> slots;
        Value level = nullptr;
        dsp::LinearRamp levelSmoother;
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None> compensation;
        int maximumDelay = 1;
        int delay = 0;
        juce::AudioBuffer<float> work;
        int latency = 0;
    };

    struct Block
    {
        std::vector<int> slots;
        std::vector<Branch> branches;
        int latency = 0;
        int splitMode = 0;
        std::array<Value, 2> crossovers {};
        juce::dsp::LinkwitzRileyFilter<float> lowCrossover;
        juce::dsp::LinkwitzRileyFilter<float> highCrossover;
        juce::dsp::LinkwitzRileyFilter<float> lowBandAllpass;
        float appliedLowCrossover = 0.0f;
        float appliedHighCrossover = 0.0f;

        void setCrossovers (double sampleRate) noexcept;
        float branchGain (const Branch& branch) const noexcept;
    };

    struct Core
    {
        std::vector<Stage> stages;
        std::vector<Block> blocks;
        int latency = 0;
        int blockSize = 512;
        double sampleRate = 44100.0;
        SidechainInput* sidechain = nullptr;
        TempoProvider* tempo = nullptr;

        // Blocks from the slots' routes; stage indices in the routes refer to stages.
        static std::shared_ptr<Core> create (std::vector<Stage> stages,
                                             const std::array<SlotRoute, pid::numSlots>& routes,
                                             SidechainInput* sidechain, TempoProvider* tempo);

        void prepare (double sampleRate, int maximumBlockSize);
        void process (juce::AudioBuffer<float>& buffer) noexcept;
        void reset() noexcept;
        // Whether the calls that follow continue the host block the meters show.
        void continueMeters (bool continues) noexcept;
        void runStage (Stage& stage, juce::AudioBuffer<float>& buffer) noexcept;
        void processSplit (Block& block, juce::AudioBuffer<float>& buffer) noexcept;
    };

    EffectGraph();
    ~EffectGraph() override;

    // Message thread: builds, prepares and publishes a new core from the slot and routing parameters.
    void rebuildFromAPVTS (juce::AudioProcessorValueTreeState& parameters, ModulationEngine& modulation,
                           TempoProvider& tempo);
    // Message thread: prepares a built core and makes it the one the audio thread runs.
    void install (std::shared_ptr<Core> core);

    enum User { audioUser, otherUser };
    static constexpr int readerHolds = 4;

    // The running core, kept alive for as long as this lives, however long its holder is held up.
    // The audio thread has a hold of its own (audioUser) across its block. Any other thread
    // (otherUser) takes a free one of readerHolds, or is counted when all are taken: hosts ask for
    // the tail and reset from several threads of their own at once.
    class ScopedCore
    {
    public:
        ScopedCore (const EffectGraph& graph, User user) noexcept
            : owner (graph), hold (graph.takeHold (user)), core (graph.enter (hold)) {}
        ~ScopedCore() { owner.leave (hold); }
        Core* get() const noexcept { return core; }

    private:
        const EffectGraph& owner;
        int hold;
        Core* core;
        JUCE_DECLARE_NON_COPYABLE (ScopedCore)
    };

    // Audio thread.
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    // Resets every effect, gate, branch and band filter of the running core.
    void reset() noexcept;

    // The processor's preparation: stores the host's rate and block size and prepares the running core.
    void prepare (double newSampleRate, int newBlockSize);
    void setLowLatency (bool shouldBeLowLatency) noexcept { lowLatency = shouldBeLowLatency; }
    bool isLowLatency() const noexcept { return lowLatency; }
    void setSidechainInput (SidechainInput* input) noexcept { sidechainInput = input; }

    // The core the audio thread runs (never null). Only for a thread no rebuild can race with: any
    // other reads a core inside a ScopedCore.
    Core* getCurrentCore() const noexcept { return current.load (std::memory_order_acquire); }
    // What the running core adds to the host latency; any thread.
    int getLatencySamples() const noexcept { return latency.load (std::memory_order_acquire); }

    void timerCallback() override;

    // Replaced cores not yet freed; at most maxWaitingCores beyond those a thread may still be inside.
    size_t waitingCores() const;
    static constexpr size_t maxWaitingCores = 4;

    // Slots reset because their output was not finite, over the whole process.
    static std::atomic<int> nonFiniteResets;

private:
    // A core stays alive while a thread runs it: each hold names the core its thread is inside, and
    // a retired core is freed only once no hold does and no counted reader is inside any core.
    static constexpr int numHolds = 1 + readerHolds;
    static constexpr int countedHold = -1;

    int takeHold (User user) const noexcept;
    Core* enter (int hold) const noexcept;
    void leave (int hold) const noexcept;
    bool isInUse (const Core* core) const noexcept;

    std::atomic<Core*> current { nullptr };
    // Published with the core it belongs to: a core replaced meanwhile may already be freed.
    std::atomic<int> latency { 0 };
    mutable std::array<std::atomic<Core*>, numHolds> inUse {};
    mutable std::array<std::atomic<bool>, readerHolds> taken {};
    mutable std::atomic<int> countedReaders { 0 };
    std::shared_ptr<Core> owner;
    mutable juce::CriticalSection lock;
    std::vector<std::shared_ptr<Core>> retired;
    std::vector<std::shared_ptr<Core>> graveyard;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool lowLatency = false;
    SidechainInput* sidechainInput = nullptr;

    JUCE_DECLARE_NON_COPYABLE (EffectGraph)
};
} // namespace tolvar
