/*
 * Works out how long each modulation cell lasts. For a cell's start, next takes the MIDI scene
 * requests due, updates the planned switch in Scenes, then returns the shortest distance to the
 * grid line, the key and recycle limits, the switch and the rows' edges. Requests only moves
 * forward and Scenes keeps the plan between calls, so the cells of a block must be asked for in
 * rising order of pos.
 */
#include "SubBlockScheduler.h"

#include "Sequencer.h"
#include "dsp/ClampedIndex.h"
#include "dsp/TempoDivisions.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
    // In beats: a switch this close ahead counts as reached.
    constexpr double beatEpsilon = 1.0e-9;
    // In steps: a position that rounding left just short of an edge counts as past it, so the edge
    // does not cut a second, one-sample cell.
    constexpr double stepEpsilon = 1.0e-7;
} // namespace

int SubBlockScheduler::sceneRequestOf (const juce::MidiMessage& message) noexcept
{
    // The false leaves out note-ons with velocity 0, which stand for note-offs. Note 38 asks for
    // scene 2.
    if (message.isNoteOn (false))
    {
        const int note = message.getNoteNumber();
        return note >= 36 && note <= 43 ? note - 36 : -1;
    }
    if (message.isProgramChange())
    {
        const int program = message.getProgramChangeNumber();
        return program >= 0 && program <= 7 ? program : -1;
    }
    return -1;
}

int SubBlockScheduler::keyLimitFor (double sampleRate) noexcept
{
    // 48000 Hz gives 48 samples; 8000 Hz would give 8 and is held at 16.
    return std::max (16, static_cast<int> (std::nearbyint (sampleRate * 0.001)));
}

SubBlockScheduler::Requests::Requests (const juce::MidiBuffer* midi) noexcept
{
    // position keeps its -1, so pending() is false and next never moves the iterators.
    if (midi == nullptr)
        return;
    current = midi->cbegin();
    end = midi->cend();
    findNext();
}

void SubBlockScheduler::Requests::findNext() noexcept
{
    // Stays -1 when no request is left, which ends pending(). Otherwise current rests on the event
    // found, so advance has to step over it before searching again.
    position = -1;
    for (; current != end; ++current)
    {
        const auto event = *current;
        const int requested = sceneRequestOf (event.getMessage());
        if (requested >= 0)
        {
            position = event.samplePosition;
            scene = requested;
            return;
        }
    }
}

void SubBlockScheduler::Requests::advance() noexcept
{
    if (current != end)
        ++current;
    findNext();
}

double SubBlockScheduler::beatAt (const Block& block, const Scenes& scenes, int pos) noexcept
{
    // At 2 beats per second and 48000 Hz, sample 24000 lies 1 beat after the block's start.
    // Without advance, pos has no effect.
    if (block.advance)
        return block.startBeat + pos * block.beatsPerSecond / block.sampleRate;
    return scenes.positionValid ? block.startBeat : scenes.beatClock;
}

// Works in steps, then converts to samples. With quarter-beat steps, swing 0.25 and beat 0.3, s is
// 1.2, still in the first step, which lasts to 1.25. The 0.05 steps left are 0.0125 beats, or 300
// samples at 120 BPM and 48000 Hz.
int SubBlockScheduler::samplesToNextEdge (const SequencerRow& row, double beat, double beatsPerSample) noexcept
{
    if (row.length <= 0 || row.muted || (row.smoothing && ! row.gate))
        return 0;

    const double stepBeats = dsp::tempoDivision (row.division).beats;
    const double s = beat / stepBeats;
    const double shifted = s + stepEpsilon;
    const double swing = std::clamp (static_cast<double> (row.swing), 0.0, 0.5);
    const double pair = std::floor (shifted / 2.0);

    // Swing lengthens the first step of each pair and shortens the second.
    double counter, start, duration;
    if (shifted - 2.0 * pair < 1.0 + swing)
    {
        counter = 2.0 * pair;
        start = counter;
        duration = 1.0 + swing;
    }
    else
    {
        counter = 2.0 * pair + 1.0;
        start = counter + swing;
        duration = 1.0 - swing;
    }
    const double phase = std::clamp ((shifted - start) / duration, 0.0, 1.0);

    double edge = 1.0;
    if (row.gate)
    {
        // Within these bounds a double still holds every whole number exactly.
        const int step = row.patternIndex (dsp::clampedIndex (counter, int64_t { -1000000000000000 }, int64_t { 1000000000000000 }));
        const int stored = row.ratchets[static_cast<size_t> (std::clamp (step, 0, SequencerRow::maxSteps - 1))];
        const int ratchets = std::clamp (stored, 1, 4);
        const double count = ratchets;
        const double gateLength = row.gateLength;
        for (int k = 0; k < ratchets; ++k)
            for (const double fraction : { k / count, (k + gateLength) / count })
                if (fraction > phase && fraction < edge)
                    edge = fraction;
    }

    const double samples = std::ceil ((edge * duration + start - s - stepEpsilon) * stepBeats / beatsPerSample);
    return dsp::clampedIndex (samples, 1, 1000000000);
}

int SubBlockScheduler::samplesToGridLine (juce::int64 streamPosition) noexcept
{
    // The remainder of a negative position is negative, hence the correction: -1 gives 1. A
    // position on a line gives a whole gridLength, not 0.
    const auto into = streamPosition % gridLength;
    return gridLength - static_cast<int> (into < 0 ? into + gridLength : into);
}

int SubBlockScheduler::next (const Block& block, int pos, Requests& requests, Scenes& scenes,
                             const std::vector<SequencerRow>* playingRows) noexcept
{
    // Of several requests due by pos, the last one wins.
    while (requests.pending() && requests.nextPosition() <= pos)
    {
        scenes.requested = std::clamp (requests.nextScene(), 0, 7);
        requests.advance();
    }

    int len = samplesToGridLine (block.streamStart + pos);
    if (block.keyNeeded)
        len = std::min (len, block.keyLimit);
    if (block.recycleOn)
        len = std::min (len, recycleLimit);

    const double beat = beatAt (block, scenes, pos);
    const double beatsPerSample = std::max (scenes.tempo, 20.0) / (scenes.engineSampleRate * 60.0);
    const bool stoppedWithPosition = scenes.positionValid && ! scenes.hostPlaying;

    if (scenes.requested == scenes.playing)
    {
        // Asking for the playing scene again cancels a switch still waiting.
        scenes.scheduled = -1;
    }
    else if (scenes.requested != scenes.scheduled)
    {
        // The switch beat is set once for each new request; worked out again at every cell, it
        // could move ahead with the beat.
        scenes.scheduled = scenes.requested;
        scenes.switchBeat = stoppedWithPosition ? beat : Sequencer::switchBeatFor (scenes.switchMode, beat, scenes.beatsPerBar);
    }

    // The beat stands still here, so no switch or row edge can come nearer.
    if (stoppedWithPosition)
        return std::max (1, len);

    if (scenes.scheduled >= 0 && scenes.switchBeat > beat + beatEpsilon)
    {
        const double toSwitch = std::ceil ((scenes.switchBeat - beat - beatEpsilon) / beatsPerSample);
        len = std::min (len, dsp::clampedIndex (toSwitch, 1, 1000000000));
    }

    if (playingRows != nullptr)
        for (const auto& row : *playingRows)
            if (const int edge = samplesToNextEdge (row, beat, beatsPerSample); edge > 0)
                len = std::min (len, edge);

    // A cell of 0 samples would keep the caller's loop from moving on.
    return std::max (1, len);
}
} // namespace tolvar
