#include "PluginProcessor.h"
#include "PluginEditor.h"

namespace tolvar
{
TolvarAudioProcessor::TolvarAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
      effectParameters (effectHost, &undoManager, "TolvarEffects", makeEffectParameterLayout()),
      parameters (*this, &undoManager, "TolvarState", makeParameterLayout()),
      slotControls (parameters, effectParameters)
{
    rebuildGraph();

    for (int slot = 0; slot < pid::numSlots; ++slot)
        parameters.addParameterListener (pid::slotTypeID (slot), this);
}

TolvarAudioProcessor::~TolvarAudioProcessor()
{
    for (int slot = 0; slot < pid::numSlots; ++slot)
        parameters.removeParameterListener (pid::slotTypeID (slot), this);
    cancelPendingUpdate();
}

// May run on any thread, the audio thread included: it only schedules the rebuild.
void TolvarAudioProcessor::parameterChanged (const juce::String&, float)
{
    triggerAsyncUpdate();
}

void TolvarAudioProcessor::handleAsyncUpdate()
{
    rebuildGraph();
}

void TolvarAudioProcessor::rebuildGraph()
{
    for (int slot = 0; slot < pid::numSlots; ++slot)
        slotControls.bind (slot);
}

void TolvarAudioProcessor::prepareToPlay (double, int) {}

void TolvarAudioProcessor::releaseResources() {}

bool TolvarAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereo = juce::AudioChannelSet::stereo();
    if (layouts.getMainInputChannelSet() != stereo || layouts.getMainOutputChannelSet() != stereo)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        const auto sidechain = layouts.getChannelSet (true, 1);
        return sidechain.isDisabled() || sidechain == stereo || sidechain == juce::AudioChannelSet::mono();
    }
    return true;
}

void TolvarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    midi.clear();

    // Channels beyond the main output (the sidechain's) carry nothing out.
    for (int channel = getMainBusNumOutputChannels(); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* TolvarAudioProcessor::createEditor()
{
    return new TolvarAudioProcessorEditor (*this);
}
} // namespace tolvar
