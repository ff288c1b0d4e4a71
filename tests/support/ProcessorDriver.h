#pragma once

#include "PluginProcessor.h"
#include "support/SampleChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#if __has_include("EffectFactory.h")
 #include "EffectFactory.h"
 #define TOLVAR_TEST_HAS_FACTORY 1
#endif
#if __has_include("EffectGraph.h")
 #include "EffectGraph.h"
 #define TOLVAR_TEST_HAS_GRAPH 1
#endif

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

    // The effect types the factory can build, in type order; empty before the factory exists.
    static std::vector<int> registeredTypes()
    {
        std::vector<int> types;
#if TOLVAR_TEST_HAS_FACTORY
        for (int type = 1; type <= pid::numEffectTypes; ++type)
            if (effectCreatorFor (static_cast<pid::EffectType> (type)) != nullptr)
                types.push_back (type);
#endif
        return types;
    }

    static std::string typeName (int type)
    {
        return type >= 1 && type <= pid::numEffectTypes ? pid::effectNames[type - 1] : "the default state";
    }

    // Slots whose output the graph replaced because it was not finite, over the whole process.
    static int nonFiniteResets()
    {
#if TOLVAR_TEST_HAS_GRAPH
        return EffectGraph::nonFiniteResets.load();
#else
        return 0;
#endif
    }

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
        runPendingUpdate (processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        runPendingUpdate (processor);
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
    template <typename Processor>
    static void runPendingUpdate (Processor& p)
    {
        if constexpr (std::is_base_of_v<juce::AsyncUpdater, Processor>)
            p.handleUpdateNowIfNeeded();
    }

    std::map<juce::String, juce::RangedAudioParameter*> byId;
};
} // namespace tolvar::test
