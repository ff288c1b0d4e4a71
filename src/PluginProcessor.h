#pragma once

#include "EffectParameterHost.h"
#include "ParameterIds.h"
#include "SlotControls.h"

namespace tolvar
{
class TolvarAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::AsyncUpdater
{
public:
    TolvarAudioProcessor();
    ~TolvarAudioProcessor() override;

    // The host-visible parameters, in the hosts' index order.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();
    // Every parameter of every effect type in every slot, slot by slot.
    static juce::AudioProcessorValueTreeState::ParameterLayout makeEffectParameterLayout();

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Tolvar9"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Init"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    // Message thread only.
    void rebuildGraph();

    juce::UndoManager undoManager;
    EffectParameterHost effectHost;
    juce::AudioProcessorValueTreeState effectParameters;
    juce::AudioProcessorValueTreeState parameters;
    SlotControls slotControls;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvarAudioProcessor)
};
} // namespace tolvar
