#pragma once

#include "EffectFactory.h"
#include "EffectGraph.h"
#include "PluginProcessor.h"
#include "support/SampleChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Drives an in-process processor the way a host does, by parameter identifier, for tests and
// benchmarks that sweep over whatever the processor offers.
namespace tolvar::test
{
class ProcessorDriver
{
public:
    ProcessorDriver()
    {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                byId[withId->getParameterID()] = withId;
    }

    // The effect types the factory can build, in type order.
    static std::vector<int> registeredTypes()
    {
        std::vector<int> types;
        for (int type = 1; type <= pid::numEffectTypes; ++type)
            if (effectCreatorFor (static_cast<pid::EffectType> (type)) != nullptr)
                types.push_back (type);
        return types;
    }

    static std::string typeName (int type)
    {
        return type >= 1 && type <= pid::numEffectTypes ? pid::effectNames[type - 1] : "the default state";
    }

    // Slots whose output the graph replaced because it was not finite, over the whole process.
    static int nonFiniteResets() { return EffectGraph::nonFiniteResets.load(); }

    bool has (const juce::String& id) const { return byId.count (id) > 0; }

    // Sets a parameter in its real units, as the host would; ignored when the processor has none.
    void set (const juce::String& id, float value)
    {
        if (auto it = byId.find (id); it != byId.end())
            it->second->setValueNotifyingHost (it->second->convertTo0to1 (value));
    }

    // Every parameter not in the kept list gets a random normalised value.
    void randomise (juce::Random& random, const juce::StringArray& kept)
    {
        for (auto& [id, parameter] : byId)
            if (! kept.contains (id))
                parameter->setValueNotifyingHost (random.nextFloat());
    }

    juce::StringArray idsMatching (const std::function<bool (const juce::String&)>& predicate) const
    {
        juce::StringArray ids;
        for (auto& entry : byId)
            if (predicate (entry.first))
                ids.add (entry.first);
        return ids;
    }

    // Runs the message-thread work that parameter changes scheduled (graph rebuilds, latency reports).
    void settle()
    {
        processor.applyPendingUpdates();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processor.applyPendingUpdates();
    }

    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (juce::jmax (2, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), blockSize);
        midi.ensureSize (4096);
    }

    void fillNoise (int numSamples, juce::Random& random)
    {
        buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }

    void process()
    {
        processor.processBlock (buffer, midi);
        midi.clear();
    }

    // The first output sample that is NaN, infinite or subnormal, described; empty when none is.
    std::string findBadSample() const { return test::findBadSample (buffer, 2, buffer.getNumSamples()); }

    TolvarAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

private:
    std::map<juce::String, juce::RangedAudioParameter*> byId;
};
} // namespace tolvar::test
