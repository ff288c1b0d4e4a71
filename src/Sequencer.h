#pragma once

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tolvar
{
struct TempoProvider;

//==============================================================================
// Tells the message thread whether the audio thread may still hold a snapshot it replaced: the
// audio thread marks the span in which it reads snapshots (spans may nest), and a replacement is
// stamped right after the swap. Only one audio thread reads.
class AudioReaders
{
public:
    struct Stamp
    {
        uint64_t completed = 0;
        bool reading = false;
    };

    void enter() noexcept { depth.fetch_add (1, std::memory_order_seq_cst); }
    void leave() noexcept
    {
        if (depth.fetch_sub (1, std::memory_order_seq_cst) == 1)
            completed.fetch_add (1, std::memory_order_seq_cst);
    }

    // Taken after the old pointer was swapped out: a span that starts later sees the new one.
    Stamp stamp() const noexcept
    {
        const auto done = completed.load (std::memory_order_seq_cst);
        return { done, depth.load (std::memory_order_seq_cst) > 0 };
    }

    bool released (Stamp s) const noexcept
    {
        return ! s.reading || completed.load (std::memory_order_seq_cst) != s.completed;
    }

    class Scope
    {
    public:
        explicit Scope (AudioReaders& r) noexcept : readers (r) { readers.enter(); }
        ~Scope() { readers.leave(); }

    private:
        AudioReaders& readers;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

private:
    std::atomic<int> depth { 0 };
    std::atomic<uint64_t> completed { 0 };
};

// Keeps replaced snapshots alive for one to two timer periods, and beyond while the audio thread
// is still in the span in which it may have loaded one; only the message thread frees them, never
// under the lock. Replacements faster than the timer, as when a host steps through its programs
// with no message loop running, would keep every snapshot until it fires: past `kept` waiting,
// the oldest that no reading span can hold go at the next replacement.
template <typename Core>
class RetireLists
{
public:
    explicit RetireLists (size_t keptForTheTimer = 1) : kept (keptForTheTimer) {}

    ~RetireLists()
    {
        releaseBackToFront (freeNext);
        releaseBackToFront (retired);
    }

    // Moves the owned snapshot to the retired list and takes ownership of the next one. Called after
    // the published pointer was switched to the next one.
    void replace (std::shared_ptr<Core>& owner, std::shared_ptr<Core> next)
    {
        const auto stamp = readers.stamp();
        std::vector<Retired> released;
        {
            const juce::ScopedLock sl (lock);
            if (owner != nullptr)
                retired.push_back ({ std::move (owner), stamp });
            owner = std::move (next);
            size_t waiting = freeNext.size() + retired.size();
            // Oldest first: freeNext before retired, each in the order replaced.
            for (auto* list : { &freeNext, &retired })
                for (auto& entry : *list)
                    if (waiting > kept && readers.released (entry.stamp))
                    {
                        released.push_back (std::move (entry));
                        --waiting;
                    }
            for (auto* list : { &freeNext, &retired })
                list->erase (std::remove_if (list->begin(), list->end(),
                                             [] (const Retired& entry) { return entry.core == nullptr; }),
                             list->end());
        }
        released.clear();
    }

    // One timer tick: frees what was retired before the previous tick and no reader can hold.
    void advance()
    {
        std::vector<Retired> released;
        {
            const juce::ScopedLock sl (lock);
            for (auto& entry : freeNext)
                if (readers.released (entry.stamp))
                    released.push_back (std::move (entry));
            freeNext.erase (std::remove_if (freeNext.begin(), freeNext.end(),
                                            [] (const Retired& entry) { return entry.core == nullptr; }),
                            freeNext.end());
            for (auto& entry : retired)
                freeNext.push_back (std::move (entry));
            retired.clear();
        }
        releaseBackToFront (released);
    }

    size_t waiting() const
    {
        const juce::ScopedLock sl (lock);
        return retired.size() + freeNext.size();
    }

    AudioReaders readers;

private:
    struct Retired
    {
        std::shared_ptr<Core> core;
        AudioReaders::Stamp stamp;
    };

    static void releaseBackToFront (std::vector<Retired>& list)
    {
        while (! list.empty())
            list.pop_back();
        list.shrink_to_fit();
    }

    const size_t kept;
    juce::CriticalSection lock;
    std::vector<Retired> retired, freeNext;
};

//==============================================================================
// One modulation route: a source (LFO or slot envelope) added to one parameter.
struct ModRoute
{
    enum SourceKind : int32_t { lfoSource = 0, envSource = 1, seqSource = 2, slotEnvSource = 3 };

    int32_t srcKind = lfoSource;
    int32_t srcIndex = 0;      // LFO 0..7, or slot × 2 + envelope for a slot envelope
    juce::String dest;         // full identifier of the destination parameter
    int32_t destSlot = -1;     // index of the destination's value record, -1 when none
    float amount = 0.0f;
};

// A modulation source as the editor names it: an LFO (kind 0, index 0..7), a sequencer row (kind 2,
// index = row) or a slot envelope (kind 3, index = slot x 2, plus 1 for envelope B).
struct SourceRef
{
    int kind = 0;
    int index = 0;
};

// The routes of the processor. Edited on the message thread only by clone, change and publish; the
// audio thread reads the published list through one pointer load.
class ModMatrix : public juce::Timer
{
public:
    static constexpr int maxRoutes = 64;

    struct Core
    {
        Core() { routes.reserve (maxRoutes); }
        std::vector<ModRoute> routes;
    };

    ModMatrix();
    ~ModMatrix() override;

    std::shared_ptr<Core> cloneOwner() const;
    void publish (std::shared_ptr<Core> next);

    // Appends a route; -1 (and no change) when the list is full.
    int addRoute (const ModRoute& route);

    // Edits between the two reach the audio thread together at the end, as one snapshot: a state
    // load adds its routes one by one, and each published snapshot waits for the timer to go.
    void beginBatch() { ++batching; }
    void endBatch();
    // Replaced snapshots the timer has not freed yet.
    size_t waitingSnapshots() const { return retire.waiting(); }

    void timerCallback() override;

    // The published list, for the audio thread and for readers that only look.
    const Core* published() const noexcept { return current.load (std::memory_order_acquire); }
    // The published list kept alive for as long as the caller holds it. Message thread.
    std::shared_ptr<const Core> publishedShared() const { return owner; }

    // The audio thread marks the span in which it reads the published list.
    AudioReaders& readers() noexcept { return retire.readers; }

    std::atomic<Core*> current { nullptr };

private:
    std::shared_ptr<Core> owner;
    std::shared_ptr<Core> batched;   // the latest edit of the open batch, not yet published
    int batching = 0;
    const Core& owned() const { return batched != nullptr ? *batched : *owner; }
    RetireLists<Core> retire;

    JUCE_DECLARE_NON_COPYABLE (ModMatrix)
};

//==============================================================================
// One sequencer row in one scene. Shared fields are equal in all scenes; steps, muted, ties,
// probability and ratchets belong to each scene; the play fields are written by playback only.
struct SequencerRow
{
    static constexpr int maxSteps = 32;
    static constexpr uint32_t defaultSeed = 0x9e3779b9u;

    juce::String dest;
    int32_t destSlot = -1;
    int32_t length = 16;
    int32_t division = 8;
    bool smoothing = false;
    float amount = 1.0f;
    std::array<float, maxSteps> steps {};
    bool muted = false;
    bool gate = false;
    float gateLength = 1.0f;
    uint32_t ties = 0;
    std::array<float, maxSteps> probability = filled (1.0f);
    std::array<uint8_t, maxSteps> ratchets = filledCounts (1);
    int32_t direction = 0;
    float swing = 0.0f;
    float vary = 0.0f;
    uint32_t seed = defaultSeed;

    // Written by the audio thread, read by the panel: stored and loaded whole.
    std::atomic<float> playPosition { 0.0f };
    std::atomic<int32_t> playStep { 0 };
    std::atomic<float> playValue { 0.0f };

    SequencerRow() = default;
    SequencerRow (const SequencerRow& other) { *this = other; }
    SequencerRow& operator= (const SequencerRow& other);

    // The pattern index of absolute step k, by direction.
    int patternIndex (int64_t k) const noexcept;

    // The value of a value row at absolute step k, -1..1 (probability and variation applied).
    float valueOutput (int64_t k) const noexcept;

    // Works out the row's position and output at beat b0 and stores them in the play fields.
    void evaluate (double b0) noexcept;

    // The seeded random unit in [0, 1) of a key and salt.
    double randomUnit (int64_t key, uint64_t salt) const noexcept;

private:
    static std::array<float, maxSteps> filled (float v) { std::array<float, maxSteps> a; a.fill (v); return a; }
    static std::array<uint8_t, maxSteps> filledCounts (uint8_t v) { std::array<uint8_t, maxSteps> a; a.fill (v); return a; }
};

// The SplitMix64 finaliser of z + the golden gamma.
uint64_t splitMix64 (uint64_t z) noexcept;

// The step sequencer: eight scenes of the same rows, each a copy-on-write snapshot.
class Sequencer : public juce::Timer
{
public:
    static constexpr int numScenes = 8;
    static constexpr int maxRows = 32;

    struct Core
    {
        Core() { rows.reserve (maxRows); }
        std::vector<SequencerRow> rows;
    };

    Sequencer();
    ~Sequencer() override;

    std::shared_ptr<Core> cloneOwner (int scene) const;
    void publish (int scene, std::shared_ptr<Core> next);

    int addRow (const juce::String& dest, int destSlot);
    void removeRow (int row);
    void moveRow (int from, int to);
    void setStep (int row, int step, float value);
    void setMuted (int row, bool muted);
    void setTie (int row, int step, bool tied);
    void setPattern (int row, const SequencerRow& source, int scene);
    void rotate (int row, int n);

    // The rows the message thread owns for a scene (0..7), edits of an open batch included.
    const Core& ownedScene (int scene) const
    {
        const auto s = (size_t) juce::jlimit (0, numScenes - 1, scene);
        return batchedScenes[s] != nullptr ? *batchedScenes[s] : *sceneOwners[s];
    }

    // Edits between the two reach the audio thread together at the end, one snapshot per scene: a
    // state load makes dozens of edits, each replacing all eight scenes, and each published
    // snapshot waits for the timer to go.
    void beginBatch() { ++batching; }
    void endBatch();
    // Replaced snapshots the timer has not freed yet.
    size_t waitingSnapshots() const { return retire.waiting(); }
    int rowCount() const { return (int) ownedScene (0).rows.size(); }

    // The beat a scene asked for at beat takes over: the next bar (mode 0, a bar of at least one
    // beat), the next beat (mode 1), or at once.
    static double switchBeatFor (int mode, double beat, double beatsPerBar) noexcept;

    // Audio thread: lets an armed scene take over at b0, then evaluates the playing scene's rows.
    void switchScene (double b0, const TempoProvider& tempo) noexcept;
    void evaluateRows (double b0) noexcept;

    // The published rows of the playing scene (audio thread), or of any scene for readers.
    Core* playingCore() const noexcept;
    // The audio thread marks the span in which it reads the published scenes.
    AudioReaders& readers() noexcept { return retire.readers; }
    Core* publishedScene (int scene) const noexcept;
    // A published scene kept alive for as long as the caller holds it. Message thread.
    std::shared_ptr<const Core> publishedSceneShared (int scene) const
    {
        return sceneOwners[(size_t) juce::jlimit (0, numScenes - 1, scene)];
    }

    void timerCallback() override;

    double beatClock = 0.0;
    juce::Random seedSource;
    std::array<std::atomic<Core*>, numScenes> currentScenes;
    std::atomic<int32_t> playingScene { 0 };
    std::atomic<int32_t> selectedScene { 0 };
    std::atomic<int32_t> switchMode { 0 };
    std::atomic<int32_t> armedScene { -1 };
    std::atomic<double> switchBeat { 0.0 };

private:
    int selectedSceneClamped() const noexcept;
    // Clone, change one row and publish, in the selected scene only.
    void editSelectedScene (int row, const std::function<void (SequencerRow&)>& change);
    bool validRow (int row) const { return row >= 0 && row < rowCount(); }

    std::array<std::shared_ptr<Core>, numScenes> sceneOwners;
    std::array<std::shared_ptr<Core>, numScenes> batchedScenes;   // the open batch's, not yet published
    int batching = 0;
    RetireLists<Core> retire { numScenes };   // one load replaces every scene

    JUCE_DECLARE_NON_COPYABLE (Sequencer)
};
} // namespace tolvar
