#pragma once

#include "PluginProcessor.h"

#include <algorithm>

namespace tolvar::test
{
// Plays input's samples [start, start + n) as one host block, in its first two channels, into the
// same samples of output.
inline void playSpan (juce::AudioProcessor& processor, juce::AudioBuffer<float>& block, juce::MidiBuffer& midi,
                      const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int start, int n)
{
    block.setSize (block.getNumChannels(), n, false, false, true);
    block.clear();
    for (int c = 0; c < 2; ++c)
        block.copyFrom (c, 0, input, c, start, n);
    processor.processBlock (block, midi);
    midi.clear();
    for (int c = 0; c < 2; ++c)
        output.copyFrom (c, start, block, c, 0, n);
}

// One processor with its own buffers, prepared once, that plays a preset's state as a host does:
// the factory library's tool and its test hear the presets through the same player.
struct PresetPlayer
{
    static constexpr int blockSize = 256, settleBlocks = 20;

    explicit PresetPlayer (double rate = 48000.0) : sampleRate (rate)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        block.setSize (std::max ({ 2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() }), blockSize);
    }

    // Message thread: the state becomes the sound, migrated, its graph built, and the processor is
    // prepared again, so that what it plays does not depend on what played before (the
    // free-running LFOs start at their phase).
    void load (const juce::ValueTree& state)
    {
        processor.setFullState (state);
        processor.applyPendingUpdates();
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // From a reset processor. The ramps (output gain, mixes) that a reset leaves running from the
    // previous values get a moment of silence to arrive first. Any thread, while no other thread
    // uses this player.
    juce::AudioBuffer<float> play (const juce::AudioBuffer<float>& input)
    {
        for (int i = 0; i < settleBlocks; ++i)
        {
            block.setSize (block.getNumChannels(), blockSize, false, false, true);
            block.clear();
            processor.processBlock (block, midi);
            midi.clear();
        }
        processor.reset();
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int n = std::min (blockSize, input.getNumSamples() - start);
            playSpan (processor, block, midi, input, output, start, n);
        }
        return output;
    }

    double sampleRate;
    TolvarAudioProcessor processor;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};
} // namespace tolvar::test
