#pragma once

#include "dsp/CellClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tolvar
{
struct SequencerRow;

// Cuts the stream into cells, each served by one modulation tick: a cell ends at the next multiple
// of the grid's length counted from the stream's start, or earlier where a scene switch or a
// sequencer step, ratchet or gate edge falls, or where the key window ends. Host blocks do not cut
// cells: a cell that runs past the block's end is finished in the next block with the values its
// tick published, so every tick lasts the same time at any buffer size. A MIDI scene request is
// taken at the first cell that starts at or after it. A pure function of its inputs; the audio
// callback copies the engine's scene fields in and out.
struct SubBlockScheduler
{
    static constexpr int gridLength = dsp::cellSamples;
    static constexpr int recycleLimit = 32;
    static_assert (gridLength <= recycleLimit, "the recycle ring holds a whole cell");

    // The scene a MIDI event asks for (note-on 36..43 with velocity, program change 0..7), or -1.
    static int sceneRequestOf (const juce::MidiMessage& message) noexcept;

    // The longest cell while key levels are needed: max (16 samples, 1 ms).
    static int keyLimitFor (double sampleRate) noexcept;

    // What cuts the cells that start in one host block, fixed for the whole block.
    struct Block
    {
        int numSamples = 0;
        juce::int64 streamStart = 0;  // samples since prepare or reset at the block's first sample
        const juce::MidiBuffer* midi = nullptr;
        bool keyNeeded = false;
        int keyLimit = 16;
        bool recycleOn = false;
        double startBeat = 0.0;       // the host position at the block's start, quarter notes
        double beatsPerSecond = 2.0;  // max (tempo, 20) / 60
        bool advance = false;         // the host position is valid and the host plays
        double sampleRate = 44100.0;  // the processor's
    };

    // The modulation engine's scene and clock fields that the schedule reads and writes.
    struct Scenes
    {
        int requested = 0;
        int playing = 0;
        int switchMode = 0;    // 0 next bar, 1 next beat, 2 immediately
        int scheduled = -1;
        double switchBeat = 0.0;
        double beatClock = 0.0;
        double engineSampleRate = 44100.0;
        double tempo = 120.0;
        bool positionValid = false;
        bool hostPlaying = false;
        double beatsPerBar = 4.0;
    };

    // Where the stream stands on the grid, carried from block to block by the audio callback and
    // cleared at prepare and reset: the samples since then, what is left of the cell the last tick
    // served, and the key levels. A tick cannot hear a cell that a later block finishes, so it reads
    // the levels of the cell before (one cell late at any buffer size).
    struct Stream
    {
        juce::int64 position = 0;
        int cellLeft = 0;
        float follow = 0.0f, trigger = 0.0f;           // the current cell's so far
        float lastFollow = 0.0f, lastTrigger = 0.0f;   // the last finished cell's
    };

    // The scene requests of a block, walked in order as the sub-blocks advance.
    class Requests
    {
    public:
        explicit Requests (const juce::MidiBuffer* midi) noexcept;
        bool pending() const noexcept { return position >= 0; }
        int nextPosition() const noexcept { return position; }
        int nextScene() const noexcept { return scene; }
        void advance() noexcept;

    private:
        void findNext() noexcept;
        juce::MidiBufferIterator current, end;
        int position = -1;
        int scene = 0;
    };

    // The position at sample pos of the block, in quarter notes.
    static double beatAt (const Block& block, const Scenes& scenes, int pos) noexcept;

    // Samples from beat to the row's next step, ratchet or gate edge (at least 1), or 0 when the row
    // makes no cuts.
    static int samplesToNextEdge (const SequencerRow& row, double beat, double beatsPerSample) noexcept;

    // Samples from the stream position to the next grid line (1 .. gridLength).
    static int samplesToGridLine (juce::int64 streamPosition) noexcept;

    // One turn of the cell loop: applies the requests due at pos, schedules the requested scene and
    // returns the length of the cell that starts at pos, which may run past the block's end.
    static int next (const Block& block, int pos, Requests& requests, Scenes& scenes,
                     const std::vector<SequencerRow>* playingRows) noexcept;
};
} // namespace tolvar
