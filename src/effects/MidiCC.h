#pragma once

#include "effects/CoreEffect.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The control-change sender, fed with its parameter values once per sub-block.
class MidiCCCore
{
public:
    struct Settings
    {
        float value = 0.0f;     // 0 .. 127
        float number = 1.0f;    // controller 0 .. 127
        float channel = 1.0f;   // 1 .. 16
    };

    // Adds one control change at the sample position when the value, controller or channel moved
    // since the last one sent (or since the last reset).
    void render (juce::MidiBuffer& output, int samplePosition, const Settings& settings);
    void reset() noexcept { lastValue = lastNumber = lastChannel = -1; }

private:
    int lastValue = -1, lastNumber = -1, lastChannel = -1;
};

// Sends a MIDI control change whenever its value, controller number or channel changes.
// Its messages go to the processor's MIDI output through renderMidi; the audio is left alone.
class MidiCC final : public Effect
{
public:
    using Settings = MidiCCCore::Settings;

    MidiCC (ModulationEngine& modulation, const juce::String& prefix);

    static const EffectParameters<Settings>& parameters();

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    void renderMidi (juce::MidiBuffer& midiOutput, int samplePosition) override;

private:
    BoundSettings<Settings> bound;
    const std::atomic<float>* enabled;
    MidiCCCore core;
};
} // namespace tolvar
