#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/DelayRing.h"
#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tolvar
{
// Four tuned delay-line resonators playing a chord on a note. After each block it publishes the
// four voices' peaks in its readouts 0 to 3.
class ResonatorCore
{
public:
    static constexpr int numVoices = 4, numChords = 9;

    // Each "chord" choice's semitones of the four voices above the note; the icon draws them too.
    static constexpr std::array<std::array<int, numVoices>, numChords> chordIntervals { {
        { 0, 0, 0, 0 }, { 0, 12, 24, 36 }, { 0, 7, 12, 19 }, { 0, 4, 7, 12 }, { 0, 3, 7, 12 },
        { 0, 5, 7, 12 }, { 0, 4, 7, 11 }, { 0, 3, 7, 10 }, { 0, 7, 14, 21 },
    } };
    // The unison chord's slight detune of each voice, in semitones.
    static constexpr std::array<float, numVoices> unisonDetune { 0.0f, 0.07f, -0.07f, 0.14f };

    struct Settings
    {
        float note = 48.0f;   // MIDI note
        float chord = 4.0f;
        float decay = 1.5f;   // seconds
        float brightness = 0.6f;
        float spread = 0.5f;
    };

    void setReadouts (SlotReadouts* slotReadouts) noexcept { readouts = slotReadouts; }
    void prepare (double sampleRate, int maximumBlockSize);
    void reset() noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

private:
    struct Voice
    {
        dsp::DelayRing delayLine;
        float lowPass = 0.0f;
        float delay = 100.0f;   // negative: not tuned yet, the next block starts on its target
        float leftGain = 1.0f, rightGain = 1.0f;
    };

    SlotReadouts* readouts = nullptr;
    double sampleRate = 44100.0;
    int length = 0;
    std::array<Voice, numVoices> voices;
    std::array<dsp::DcBlocker, 2> dcBlockers;   // each loop passes 0 Hz with gain 1 / (1 - g)
};

class Resonator final : public CoreEffect<ResonatorCore>
{
public:
    static constexpr int numVoices = ResonatorCore::numVoices;

    Resonator (ModulationEngine& modulation, const juce::String& prefix);

    // The nine chord names, in the order of the "chord" choice.
    static const juce::StringArray& chordNames();

    static const EffectParameters<Settings>& parameters();

    double tailSeconds() const override { return readSettings().decay; }
};
} // namespace tolvar
