#pragma once

#include "LFO.h"
#include "ParameterChanges.h"
#include "Sequencer.h"
#include "SlotEnvelope.h"
#include "SlotReadouts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tolvar
{
// The transport as the audio callback last saw it. Written by the audio callback, read by the
// engine, the LFOs and tempo-synced effects.
struct TempoProvider
{
    std::atomic<double> bpm { 120.0 };
    std::atomic<bool> playing { false };
    std::atomic<bool> positionValid { false };
    std::atomic<double> ppq { 0.0 };          // quarter notes at the start of the current sub-block
    std::atomic<double> beatsPerBar { 4.0 };
};

// One effect slot's scope feed: the slot gate appends the channel average while a view is showing.
// The gate stores the samples and the rate relaxed, then the new position with release; the view
// loads the position with acquire and copies what lies before it. Only the view writes the flag.
struct ScopeTap
{
    static constexpr int ringSize = 16384;
    static constexpr juce::uint32 ringMask = ringSize - 1;

    std::atomic<bool> viewerActive { false };
    std::array<std::atomic<float>, ringSize> ring {};
    std::atomic<juce::uint32> writePosition { 0 };   // every sample ever written; wraps at 2^32
    std::atomic<float> sampleRate { 48000.0f };
};

namespace pid
{
    struct Scale
    {
        const char* name;
        int mask;   // bit p: the note p semitones above the root is in the scale
    };

    constexpr int numScales = 15;
    extern const Scale scales[numScales];

    // The nearest offset to b semitones whose pitch class lies in scale k (ties towards zero).
    int snapToScale (int b, int k) noexcept;

    // 0 none, 1 frequency in Hz, 2 semitones, 3 frequency ratio; key = "<effect>.<name>".
    int pitchKindOf (const juce::String& key);

    // The one parameter of an effect that the slot's drift moves, or an empty text.
    juce::String driftParamName (const juce::String& effectKey);
} // namespace pid

// The audio side's single source of parameter values: one record per ranged parameter of both
// trees, the modulation sources, and the per-slot meters and scope feeds. Never copied or moved:
// effects and displays keep pointers into it for its whole life.
class ModulationEngine
{
public:
    static constexpr int numSlots = 9;
    static constexpr int numLfos = 8;
    static constexpr int numEnvelopes = 18;
    static constexpr int numReadouts = SlotReadouts::size;

    // The value record of one parameter ("slot" here does not mean an effect slot).
    struct Slot
    {
        juce::String id;
        std::atomic<float> value { 0.0f };    // published final value in real units
        std::atomic<float>* raw = nullptr;    // the tree's current value
        float minValue = 0.0f, maxValue = 0.0f;
        juce::NormalisableRange<float> range;
        float work = 0.0f;
        std::atomic<float> display { 0.0f };   // what the editor shows; an effect may post its own
        int displayHold = 0;                    // audio thread only
        float defaultValue = 0.0f;
        bool isFloat = false;
        bool isBool = false;
        int slot = -1;
        int pitchKind = 0;
        float base = 0.0f;
        float glideOffset = 0.0f;
        bool glideWasOn = false;
        // Requested once from the message thread (values first, then the flag with release); from
        // then on only the tick writes the pair.
        std::atomic<float> left { 0.0f }, right { 0.0f };
        std::atomic<bool> pairRequested { false };
        std::atomic<bool> bound { false };   // a reader asked for the value (bindValue or bindStereoPair)
        bool drifts = false;
        bool modulated = false;
        bool active = false;
        bool always = false;
        int type = -1;
        std::atomic<bool> dormant { false };
        std::atomic<bool> displayBound { false };   // an effect may hold its display (bindDisplay); the tick reads it
        juce::uint32 touchedTick = 0;     // the last forced tick that processed the record

        // Audio thread: an effect shows the value it applies in place of the published one, for 4 publishes.
        void postDisplay (float v) noexcept
        {
            display.store (v, std::memory_order_relaxed);
            displayHold = 4;
        }

        float normalise (float v) const noexcept;
        float denormalise (float normalised) const noexcept;
    };

    struct SlotBlock
    {
        Slot* glideRecord = nullptr;
        Slot* stereoRecord = nullptr;
        Slot* driftRecord = nullptr;
        Slot* mixRecord = nullptr;
        Slot* typeRecord = nullptr;
        int lastType = -1;
        juce::uint32 typeBits = 0xffffffff;   // the type value's bits as updateInPlay last read them
        float glideCoef = 1.0f;
        float stereoOffset = 0.0f;
        float driftOffset = 0.0f;
        float driftSlow = 0.0f, driftSlowTarget = 0.0f;
        float driftFast = 0.0f, driftFastTarget = 0.0f;
        float driftSlowTimer = 0.0f, driftFastTimer = 0.0f;
        bool glideOnAtForcedTick = false;   // what the records' glide saw at the last forced tick
    };

    ModulationEngine (juce::AudioProcessorValueTreeState& hostTree,
                      juce::AudioProcessorValueTreeState& effectTree,
                      const TempoProvider& tempo);
    ~ModulationEngine();

    // While the audio callback is stopped: the rate and block size, every LFO restarted from its
    // seed, every slot envelope's running state cleared (curves kept) and the own beat clock at 0.
    void prepare (double newSampleRate, int newBlockSize);

    // The processor's reset: one forced tick of 0 samples, then the envelopes' running state cleared.
    void reset() noexcept;

    // One audio sub-block; the first sub-block of every host block is forced.
    void tick (int numSamples, bool force) noexcept;

    // Rebuilds the records in play when a slot changed its effect type; the next forced tick then
    // processes all of them.
    void updateInPlay() noexcept;

    // Finishes one record for the tick and stores its final value.
    void publish (Slot& record) noexcept;

    // Binding by full identifier (first match wins); null when no record has it. The binds mark the
    // record as read and count identifiers no record carries: a layout test expects none.
    Slot* findRecord (juce::StringRef identifier) const;
    std::atomic<float>* bindValue (juce::StringRef identifier) const;
    // The record's left/right pair: copies the final value into both and asks the tick to spread it.
    Slot* bindStereoPair (juce::StringRef identifier);
    // The record whose display an effect overwrites (setting displayHold) with the value it uses.
    Slot* bindDisplay (juce::StringRef identifier) const;
    int unmatchedBindings() const noexcept { return unmatched.load (std::memory_order_relaxed); }

    // Index in records of the first record with the identifier, or -1.
    int resolveDestSlot (juce::StringRef identifier) const;

    // Message thread (the gate rows also on the audio thread of an offline render, as it rebuilds
    // the graph): gate rows and slot swap. They, and the capture and restore of the modulation
    // state, hold editLock, so a host restoring state on its own thread never edits at the same
    // time; editors that change routes, rows or curves directly take it too.
    void addSequencerRowFor (juce::StringRef identifier);
    void syncSlotGateRows();
    void swapSlotModulation (int a, int b);

    // Telemetry, written on the audio thread and read by the editor on the message thread: the
    // slot's input and output peaks in dBFS, its scope feed and its effect's readouts.
    using PeakMeters = std::array<std::atomic<float>, 2>;
    PeakMeters& peakMeters (int slot) noexcept { return peakStore[static_cast<size_t> (slot)]; }
    const PeakMeters& peakMeters (int slot) const noexcept { return peakStore[static_cast<size_t> (slot)]; }
    ScopeTap& scope (int slot) noexcept { return scopeStore[static_cast<size_t> (slot)]; }
    SlotReadouts& readouts (int slot) noexcept { return readoutStore[static_cast<size_t> (slot)]; }
    const SlotReadouts& readouts (int slot) const noexcept { return readoutStore[static_cast<size_t> (slot)]; }
    std::array<SlotReadouts, numSlots>& allReadouts() noexcept { return readoutStore; }
    const std::array<SlotReadouts, numSlots>& allReadouts() const noexcept { return readoutStore; }

    // Where the LFOs and the playing scene's sequencer rows stand, as the audio thread last left
    // them; safe to take on the message thread while audio runs.
    struct Positions
    {
        std::array<float, numLfos> lfoPhase {};                  // 0 .. 1
        int rows = 0;                                            // rows of the playing scene
        std::array<float, Sequencer::maxRows> rowPosition {};    // steps, with the fraction
        std::array<int, Sequencer::maxRows> rowStep {};
    };
    Positions positions() const noexcept;

    // The sources. Their editing functions are for the message thread (under getEditLock() where
    // they say so); the audio thread runs them through tick.
    LFO& lfo (int index) noexcept { return lfoBank[static_cast<size_t> (index)]; }
    const LFO& lfo (int index) const noexcept { return lfoBank[static_cast<size_t> (index)]; }
    SlotEnvelope& envelope (int index) noexcept { return envelopeBank[static_cast<size_t> (index)]; }
    const SlotEnvelope& envelope (int index) const noexcept { return envelopeBank[static_cast<size_t> (index)]; }
    ModMatrix& matrix() noexcept { return routeMatrix; }
    const ModMatrix& matrix() const noexcept { return routeMatrix; }
    Sequencer& sequencer() noexcept { return stepSequencer; }
    const Sequencer& sequencer() const noexcept { return stepSequencer; }

    // The audio callback's key and trigger inputs for the envelopes, set before each tick.
    void setKeyLevel (float level) noexcept { keyLevel = level; }
    void setTriggerLevel (float level) noexcept { trigger.level = level; }
    void setTriggerTiming (float hysteresisDb, float holdOffMs) noexcept
    {
        trigger.hysteresisDb = hysteresisDb;
        trigger.holdOffMs = holdOffMs;
    }

    // Every record in creation order (host tree first); the records of one slot's effect type.
    const std::vector<std::unique_ptr<Slot>>& allRecords() const noexcept { return records; }
    const std::vector<Slot*>& recordsOfType (int slot, int type) const noexcept;
    const Slot* magnitudeRecord() const noexcept { return magnitude; }
    const SlotBlock& slotBlock (int slot) const noexcept { return slotBlocks[static_cast<size_t> (slot)]; }

    double getSampleRate() const noexcept { return sampleRate; }
    const TempoProvider& getTempo() const noexcept { return tempo; }
    int getBlockSize() const noexcept { return blockSize; }

    // Taken by the message-thread edits and the state capture and restore; never on the audio thread.
    juce::CriticalSection& getEditLock() const noexcept { return editLock; }

private:
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
    };

    struct ShownPositions
    {
        std::array<std::atomic<float>, numLfos> lfoPhase {};
        std::atomic<int> rows { 0 };
        std::array<std::atomic<float>, Sequencer::maxRows> rowPosition {};
        std::array<std::atomic<int>, Sequencer::maxRows> rowStep {};
    };

    void showPositions() noexcept;
    void collectForcedRecords() noexcept;
    void touch (Slot& record) noexcept;
    void touchDestinations() noexcept;
    void rebuildWatches() noexcept;

    std::array<PeakMeters, numSlots> peakStore;
    std::array<ScopeTap, numSlots> scopeStore;
    std::array<SlotReadouts, numSlots> readoutStore;   // written by the slot's effect
    ShownPositions shown;
    juce::Random driftRandom;
    juce::int64 driftSeed = 0;   // drawn once: every prepare and reset replays the same drift
    Slot* magnitude = nullptr;
    std::array<SlotBlock, numSlots> slotBlocks;
    std::vector<Slot*> activeList;
    std::vector<Slot*> inPlay;
    // A forced tick processes only what can have moved since the last one: the active records, the
    // watched ones (pairs, drifting, held displays), those whose tree value was set, the
    // destinations of routes and rows, and the mixes when the magnitude moves. All sized at
    // construction; the audio thread only fills them.
    std::vector<Slot*> forcedRecords;
    std::vector<Slot*> watched;
    ParameterChanges changes;   // by index in records
    juce::uint32 forcedTick = 1;
    bool fullPassDue = true;
    // Magnitude below 100 % or modulated at the last forced tick: every tick then scales the mixes,
    // so the slots' own settings stay active. Otherwise they are processed only when they move.
    bool mixesScaled = false;
    // Bumped on the message thread after a bind that changes what the tick must watch.
    mutable std::atomic<int> bindings { 0 };
    int bindingsSeen = 0;
    std::vector<std::vector<Slot*>> byType;   // slot × 88 + type
    std::vector<Slot*> globals;
    juce::AudioProcessorValueTreeState& hostTree;
    const TempoProvider& tempo;
    std::vector<std::unique_ptr<Slot>> records;
    std::array<LFO, numLfos> lfoBank;
    std::array<SlotEnvelope, numEnvelopes> envelopeBank;
    ModMatrix routeMatrix;
    Sequencer stepSequencer;
    float keyLevel = 0.0f;
    SlotEnvelope::TriggerInput trigger;
    double sampleRate = 44100.0;
    int blockSize = 512;
    mutable juce::CriticalSection editLock;

    void addRecords (juce::AudioProcessorValueTreeState& tree, bool effectTree);
    void runSources (int numSamples) noexcept;
    Slot* bindRecord (juce::StringRef identifier) const;
    void applyRoute (const ModRoute& route, bool full) noexcept;
    void applyPitchRoute (Slot& record, const SlotEnvelope& env, float amount) noexcept;
    void applyRows (bool full) noexcept;
    void advanceDrift (SlotBlock& block, int numSamples) noexcept;
    void restartDrift() noexcept;
    bool decideActive (const Slot& record) const noexcept;
    Slot* recordAt (int index) const noexcept;

    std::unordered_map<juce::String, int, StringHash> indexById;
    // Binds of identifiers no record carries. Binding runs on the message thread, and on the audio
    // thread of an offline render while it rebuilds the graph.
    mutable std::atomic<int> unmatched { 0 };

    JUCE_DECLARE_NON_COPYABLE (ModulationEngine)
};
} // namespace tolvar
