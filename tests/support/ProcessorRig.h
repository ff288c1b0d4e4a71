#pragma once

#include "PluginProcessor.h"

#include "support/MessageLoop.h"
#include "support/TestEffects.h"

#include <gtest/gtest.h>

#include <vector>

namespace tolvar::test
{
// A processor driven the way a host drives it, with helpers to set parameters by plain value and
// to put probe effects (pure delays with a tail) into the slots in place of a built graph.
struct ProcessorRig
{
    struct Probe
    {
        int latency = 0;
        double tail = 0.0;
        int branch = 0;             // 0 Main, 1 to 3 a split's branch
        bool startsSplit = false;
        float constantOutput = 0.0f;
    };

    TolvarAudioProcessor processor;
    std::vector<ProbeEffect*> probes;

    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Runs the message thread's pending updates (graph rebuilds, latency reports): until the
    // processor's poller, every 10 ms, has had its turn since the call.
    static void settleMessages() { EXPECT_TRUE (pumpUntilTimersHaveRun (20)); }

    // Slots 0, 1, ... hold the probes in order; the rest are empty.
    void installProbes (const std::vector<Probe>& specs)
    {
        std::array<EffectGraph::SlotRoute, pid::numSlots> routes {};
        std::vector<EffectGraph::Stage> stages;
        probes.clear();
        for (size_t n = 0; n < specs.size() && n < routes.size(); ++n)
        {
            auto effect = std::make_unique<ProbeEffect> (specs[n].latency);
            effect->tail = specs[n].tail;
            effect->constantOutput = specs[n].constantOutput;
            probes.push_back (effect.get());
            EffectGraph::Stage stage;
            stage.effect = std::move (effect);
            routes[n].branch = specs[n].branch;
            routes[n].startsSplit = specs[n].startsSplit;
            routes[n].stageIndex = static_cast<int> (stages.size());
            stages.push_back (std::move (stage));
        }
        processor.graph.install (EffectGraph::Core::create (std::move (stages), routes, &processor.sidechain, &processor.tempo));
    }

    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Runs a signal through in blocks; returns the output.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<float> block (input.getNumChannels(), blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int len = std::min (blockSize, input.getNumSamples() - start);
            block.setSize (input.getNumChannels(), len, false, false, true);
            for (int c = 0; c < input.getNumChannels(); ++c)
                block.copyFrom (c, 0, input, c, start, len);
            midi.clear();
            processor.processBlock (block, midi);
            for (int c = 0; c < input.getNumChannels(); ++c)
                output.copyFrom (c, start, block, c, 0, len);
        }
        return output;
    }
};
} // namespace tolvar::test
