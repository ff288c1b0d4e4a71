/*
 * Supplies the AudioProcessor that a juce::AudioProcessorValueTreeState must be constructed with,
 * answering the required virtual functions with fixed or empty results. The state functions do
 * nothing, so parameter values cannot be saved or restored through this object.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvar
{
// The processor the hidden effect-parameter tree belongs to; never shown to a host, processes nothing.
class EffectParameterHost : public juce::AudioProcessor
{
public:
    EffectParameterHost();
    ~EffectParameterHost() override;

    const juce::String getName() const override { return "Tolvar9 Effects"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves the buffer as it came, so audio passed in would go through unchanged instead of being
    // silenced.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program is reported although there are no presets, because some hosts cope badly with a
    // count of 0.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectParameterHost)
};
} // namespace tolvar
