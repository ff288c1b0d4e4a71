#pragma once

#include "EffectParameterHost.h"
#include "ModulationEngine.h"
#include "ParameterIds.h"
#include "PresetManager.h"
#include "SlotControls.h"
#include "SnapshotBank.h"

#include <atomic>
#include <functional>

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

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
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

    //==============================================================================
    // Full state, session state, snapshots and slot swap (ProcessorState.cpp). Message thread.
    static constexpr int currentStateVersion = 15;
    juce::ValueTree copyParameterState() const;
    juce::ValueTree getFullState() const;
    void setFullState (const juce::ValueTree& state);   // any stored version; invalid trees are ignored
    void changeStateKeepingUndo (const std::function<void()>& change);
    juce::uint64 parameterFingerprint() const;
    static const juce::StringArray& masterSectionParameterIDs();
    void swapSlots (int a, int b);

    std::atomic<bool> masterLocked { false };
    std::atomic<bool> lowLatency { false };
    std::atomic<bool> resetRequested { false };   // consumed by the audio callback
    bool keepUndo = false;                        // true only inside changeStateKeepingUndo
    SnapshotBank snapshots;
    TempoProvider tempo;
    ModulationEngine modulation { parameters, effectParameters, tempo };
    PresetManager presets { *this, parameters };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvarAudioProcessor)
};
} // namespace tolvar
