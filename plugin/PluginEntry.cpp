/*
 * Creates the plug-in's processor and hands it the function that builds its editor.
 */
#include "PluginEditor.h"
#include "PluginProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tolvar::TolvarAudioProcessor ([] (tolvar::TolvarAudioProcessor& processor) -> juce::AudioProcessorEditor* {
        return new tolvar::TolvarAudioProcessorEditor (processor);
    });
}
