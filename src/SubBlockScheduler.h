#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tolvar
{
struct SequencerRow;

// Cuts a host block into sub-blocks so that every event that changes the modulation (a MIDI scene
// request, a scene switch, a sequencer step, ratchet or gate edge) starts a sub-block, and keeps
// sub-blocks short while key levels are needed or the recycle path feeds back. A pure function of
// its inputs; the audio callback copies the engine's scene fields in and out.
struct SubBlockScheduler
{
    static constexpr int recycleLimit = 32;

    // The scene a MIDI event asks for (note-on 36..43 with velocity, program change 0..7), or -1.
    static int sceneRequestOf (const juce::MidiMessage& message) noexcept;

    // The longest sub-block while key levels are needed: max (16 samples, 1 ms).
    static int keyLimitFor (double sampleRate) noexcept;

    // What cuts one host block, fixed for the whole block.
    struct Block
    {
        int numSamples = 0;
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

    // Steps 1 to 6 of one turn of the sub-block loop: applies the requests due at pos, schedules the
    // requested scene and returns the length of the sub-block that starts at pos.
    static int next (const Block& block, int pos, Requests& requests, Scenes& scenes,
                     const std::vector<SequencerRow>* playingRows) noexcept;
};
} // namespace tolvar
