#pragma once

#include "EffectGraph.h"
#include "EffectParameterHost.h"
#include "PendingValues.h"
#include "HostBypass.h"
#include "KeyFilter.h"
#include "MasterSection.h"
#include "MessageThreadGuard.h"
#include "ModulationEngine.h"
#include "ParameterIndex.h"
#include "ParameterIds.h"
#include "PlainXmlReader.h"
#include "PresetManager.h"
#include "RecyclePath.h"
#include "SidechainInput.h"
#include "SlotControls.h"
#include "SlotReadouts.h"
#include "SnapshotBank.h"
#include "SubBlockScheduler.h"
#include "UndoHistory.h"
#include "dsp/BlockDelay.h"
#include "dsp/LinearRamp.h"

#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <vector>

namespace tolvar
{
// A parameter value a state load applied: what it was given, the normalised value that gave, and
// what its tree stores of that.
struct AppliedValue
{
    float input = std::numeric_limits<float>::quiet_NaN();
    float normalised = std::numeric_limits<float>::quiet_NaN();
    double stored = std::numeric_limits<double>::quiet_NaN();
};

// Threads: hosts construct, prepare, save, restore, change programs and destroy from threads of
// their own while the plug-in's message thread runs timers and asynchronous updates (the formats
// on Linux keep a private one). Everything that reaches the value trees, the undo manager, the
// preset manager, the snapshots or a graph rebuild therefore runs on the message thread or holds
// the message manager lock (`MessageThreadGuard`); only a graph rebuild is also made by the audio
// thread of an offline render, which cannot wait for that lock (see rebuildLock). Parameter values
// may change on any thread: they are atomics, and their listeners only store values, which the
// message thread polls (or, offline, the audio thread takes before its block). The program names
// hosts list are a snapshot of the preset manager's, read without the lock.
class TolvarAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeBroadcaster,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater
{
public:
    // Makes the editor. The editor library supplies it: the engine knows no editor, and a processor
    // built without one has none.
    using EditorFactory = juce::AudioProcessorEditor* (*) (TolvarAudioProcessor&);

    explicit TolvarAudioProcessor (EditorFactory makeEditor = nullptr);
    ~TolvarAudioProcessor() override;

    // The host-visible parameters, in the hosts' index order.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();
    // Every parameter of every effect type in every slot, slot by slot.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeEffectParameterLayout();

    const juce::String getName() const override { return "Tolvar9"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    // The host's bypass switch, apart from the "bypass" parameter (see HostBypass).
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return editorFactory != nullptr; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    // Message thread only, or the audio thread while the host renders offline.
    void rebuildGraph();
    // The rebuild and latency report that are waiting or asked for, now; onRenderThread from an
    // offline render's own thread.
    void applyPendingUpdates (bool onRenderThread = false);
    void requestRebuild();        // from any thread; the message thread rebuilds at its next message
    bool isRebuildPending() const noexcept;
    void markStyleAsLoaded (int slot);

    // The latency the host is told: the graph's and that of the master stages that are on.
    int currentLatency() const noexcept;

    //==============================================================================
    // Full state, session state, snapshots and slot swap (ProcessorState.cpp). Message thread.
    static constexpr int currentStateVersion = 15;
    juce::ValueTree copyParameterState() const;
    juce::ValueTree getFullState() const;
    void setFullState (const juce::ValueTree& state);   // any stored version; invalid trees are ignored
    void changeStateKeepingUndo (const std::function<void()>& change);
    // An undo or redo of the history (`step`), brought to its end at once: the host controls stay
    // out of the way while it runs and show their effects after, and what that leaves for the trees
    // to flush is written past the history. It takes back the step the history names: values not
    // yet recorded stay as they are, outside any step.
    bool revert (const std::function<bool()>& step);

    // The full state now, as getFullState gives it, without the parameters named in leftOut.
    SoundRecord recordSound (const juce::StringArray& leftOut);
    // The full state a record holds.
    juce::ValueTree stateOf (const SoundRecord& record) const;
    // setFullState of the state a record holds.
    void applySound (const SoundRecord& record);
    // Writes the live parameter values into both trees past the undo manager, so their deferred
    // write-back finds nothing left to record.
    void writeTreesWithoutUndo();
    juce::uint64 parameterFingerprint() const;
    static const juce::StringArray& masterSectionParameterIDs();
    // Exchanges the slots' parameters, routes, rows, curves and loaded styles; records nothing for
    // undo (doing it again undoes it, which is how the editor's undo step works).
    void swapSlots (int a, int b);

    //==============================================================================
    // What the editor reads on the message thread; the audio callback writes it.

    // Linear peaks of the last block; the averages are mean squares; the master compressor's gain
    // reduction of the last block in dB (0 or below; 0 while it is off).
    struct Meters
    {
        std::atomic<float> inputPeak[2] {}, outputPeak[2] {};
        std::atomic<float> matchInput { 0.0f }, matchOutput { 0.0f };
        std::atomic<float> compressorReduction { 0.0f };
    };
    const Meters& getMeters() const noexcept { return meters; }
    // The values the slot's effect shows in its animated icon.
    const SlotReadouts& getSlotReadouts (int slot) const noexcept { return modulation.readouts (juce::jlimit (0, pid::numSlots - 1, slot)); }

    //==============================================================================
    // Held from before the first member is made until the constructor ends, and again from the
    // start of the destructor until the last member is gone: it stays the first member.
    MessageThreadGuard lifetimeGuard;
    UndoHistory undoManager { *this };
    EffectParameterHost effectHost;
    juce::AudioProcessorValueTreeState effectParameters;
    juce::AudioProcessorValueTreeState parameters;
    TempoProvider tempo;
    SidechainInput sidechain;
    ModulationEngine modulation;
    SlotControls slotControls;
    PresetManager presets;
    EffectGraph graph;
    MasterSection master;
    Meters meters;   // the audio callback's; a test may stand in for it
    std::atomic<bool> resetRequested { true };   // consumed by the audio callback
    std::atomic<bool> masterLocked { false };
    bool keepUndo = false;                        // true only inside changeStateKeepingUndo
    std::array<std::vector<float>, pid::numSlots> loadedStyles;   // the echo styles as last loaded
    SnapshotBank snapshots;
    std::atomic<bool> lowLatency { false };
    int editorPage = 0;   // the editor's last page, for the next editor of this instance; message thread
    int scopeMode = 1;    // the slot scope's last mode (Spectrum at first), for the next scope; not saved

private:
    // Runs a function on the message thread at a steady pace.
    class RequestPoller : public juce::Timer
    {
    public:
        void timerCallback() override;
        std::function<void()> function;
    };

    using Value = const std::atomic<float>*;

    juce::dsp::Gain<float> inputGain;
    // What the parameter listeners ask for, from any thread; the poller or the next
    // applyPendingUpdates takes it. Playing in real time, a host's automation reaches the graph
    // within a poll. Rendering offline, the audio thread takes it before the block that brought it,
    // however fast the host renders (a poll would land hundreds of blocks later).
    enum Request { rebuildRequest = 1, latencyRequest = 2 };
    std::atomic<int> pendingRequests { 0 };
    static constexpr int requestPollMilliseconds = 10;
    RequestPoller requestPoller;
    // Held while requests are taken and the graph they ask for is built and published, and while
    // the slot controls are bound: by the message thread, and offline by the audio thread, which
    // so waits for a rebuild under way rather than run the block on the graph from before it. Its
    // holders never wait for the audio thread or the message thread, so waiting for it cannot
    // deadlock a host that blocks either. Nothing is told to the host under it: the controls' new
    // values and the latency report come after.
    mutable juce::CriticalSection rebuildLock;
    dsp::BlockDelay bypassDelay;
    int bypassDelayCapacity = 1;
    int bypassDelaySamples = 0;
    bool bypassActive = false;
    HostBypass hostBypass;

    KeyFilter followKey;
    KeyFilter triggerKey;
    SubBlockScheduler::Stream stream;   // audio thread
    Value triggerHysteresis = nullptr, triggerHoldOff = nullptr;

    Value inputGainValue = nullptr, outputGainValue = nullptr, recycleValue = nullptr;
    dsp::LinearRamp recycleAmount;
    RecyclePath recycle;
    const EffectGraph::Core* recycleCore = nullptr;
    bool recycleWasOn = false;
    Value bypassValue = nullptr, sceneSwitchValue = nullptr;

    juce::MidiBuffer effectMidi;
    EditorFactory editorFactory;

    // setFullState on a tree of its own, which it takes apart; PARAMs the reader left as texts
    // (leadingParams) come before the tree's own children. Hosts hear of the values that change,
    // or of every value when they restore a session: some (LV2) keep values of their own until the
    // plug-in reports one, the unsnapped ones they wrote and their reading of the defaults.
    void applyFullState (juce::ValueTree state, const std::vector<PlainXmlDeferral::Param>& leadingParams = {},
                         bool announceEveryValue = false);
    ParameterIndex parameterIndex;   // built at the first state load; message thread
    // Whether each tree (host, effect) lists exactly one plain PARAM per parameter in a fresh
    // tree's order and nothing else, as the last state load left it: reading a record, writing
    // values back or taking the next state in place then needs no look at each PARAM's identifier.
    // Only state loads change the trees' children. Message thread.
    std::array<bool, 2> plainTrees { false, false };
    bool plainTree (bool effect) const;
    // What applying a stored value (input) last left each parameter of JUCE's own types, whose
    // conversions never change: its normalised value and the value its tree stores. The same input
    // onto the same value changes nothing, and the conversions, a power function each on skewed
    // ranges, were most of what a load costs. By entry position; message thread.
    std::vector<AppliedValue> appliedValues;
    // Whether the trees may have values to take before a record of the sound.
    PendingValues pendingValues;
    // The echo style values of each slot, looked up once: every state load reads them all.
    std::array<std::vector<const std::atomic<float>*>, pid::numSlots> styleValues;

    // The graph's shape, its slot types and routing, as the last rebuild read it: a state load
    // rebuilds exactly when the shape it leaves differs, whatever its parameters announced.
    std::vector<const std::atomic<float>*> shapeValues;
    std::vector<float> builtShape;
    std::atomic<bool> loadingState { false };   // the shape's listeners leave the rebuild to the load
    bool shapeDiffersFromGraph() const noexcept;
    size_t lastSessionBytes = 0;     // the last saved session's size, room for the next one

    void buildGraph();   // rebuildGraph without the latency report; under rebuildLock
    int buildPendingGraph();   // the requests taken; the host is not told of new bindings yet
    void bindSlotControls();
    void bindEverySlot();   // under rebuildLock
    void announceBindings();
    void reportLatency (bool onRenderThread = false);
    juce::CriticalSection latencyLock;
    void publishSidechain (const juce::AudioBuffer<float>& buffer) noexcept;
    void readTransport() noexcept;
    void processWithHostBypass (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool hostBypassed) noexcept;
    void processMain (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void measureInput (const juce::AudioBuffer<float>& main, float (&inputPeaks)[2]) noexcept;
    void processBypassed (juce::AudioBuffer<float>& main, juce::MidiBuffer& midi, const float (&inputPeaks)[2]) noexcept;
    void finishBypassedBlock (juce::MidiBuffer& midi, const float (&inputPeaks)[2]) noexcept;
    void processSubBlocks (juce::AudioBuffer<float>& main, const juce::MidiBuffer& midi) noexcept;
    struct CellPart;
    void processCellPart (juce::AudioBuffer<float>& main, const CellPart& part) noexcept;
    void finishBlock (juce::AudioBuffer<float>& main, juce::MidiBuffer& midi, double inputMeanSquare) noexcept;
    bool keyLevelsNeeded() const noexcept;
    float outputGainTarget() const noexcept;
    float recycleTarget() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvarAudioProcessor)
};
} // namespace tolvar
