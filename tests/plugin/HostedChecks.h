#pragma once

#include "PluginHost.h"
#include "../support/SampleChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

// What the conformance tests do to a hosted instance, for either format.
namespace tolvar::test
{
using Loader = std::function<std::unique_ptr<juce::AudioPluginInstance> (double, int, juce::String&)>;

struct HostedFormat
{
    const char* name;
    Loader load;
    // Loads into a host whose calls may run beside this one's on another thread.
    Loader loadInASecondHost;

    HostedFormat inASecondHost() const { return { name, loadInASecondHost, loadInASecondHost }; }
};

inline const HostedFormat& hostedVst3()
{
    static const HostedFormat format { "VST3", loadVst3, loadVst3 };
    return format;
}

inline const HostedFormat& hostedLv2()
{
    static const HostedFormat format { "LV2", loadLv2, loadLv2InASecondHost };
    return format;
}

// Destroys an instance from any thread, on the host's message thread (which must run its loop):
// JUCE's hosting keeps timers there that read the instance. That thread is not the plug-in's, so
// the plug-in is still destroyed from a host thread of its own.
inline void destroyOnHostMessageThread (std::unique_ptr<juce::AudioPluginInstance> plugin)
{
    auto* messages = juce::MessageManager::getInstance();
    if (! messages->isThisTheMessageThread())
        messages->callFunctionOnMessageThread (
            [] (void* instance) -> void* {
                delete static_cast<juce::AudioPluginInstance*> (instance);
                return nullptr;
            },
            plugin.release());
}

// A new instance prepared for stereo, as a host sets it up; null with the reason in error.
inline std::unique_ptr<juce::AudioPluginInstance> loadPrepared (const HostedFormat& format, double sampleRate,
                                                                int blockSize, juce::String& error)
{
    auto plugin = format.load (sampleRate, blockSize, error);
    if (plugin != nullptr)
        prepareStereo (*plugin, sampleRate, blockSize);
    return plugin;
}

// The same, with a failed load reported as a test failure.
inline std::unique_ptr<juce::AudioPluginInstance> loadPreparedExpectingSuccess (const HostedFormat& format,
                                                                               double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = loadPrepared (format, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

inline int bufferChannels (const juce::AudioPluginInstance& plugin)
{
    return juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
}

// Runs a stereo signal through in blocks of blockSize (a whole number of them) and returns the
// output; beforeBlock, when given, is told where each block starts before it is processed.
inline juce::AudioBuffer<float> runThrough (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                            int blockSize, const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::AudioBuffer<float> block (bufferChannels (plugin), blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);
        block.clear();
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, start, blockSize);
        midi.clear();
        plugin.processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, blockSize);
    }
    return output;
}

// Runs one block of noise through the plug-in and describes the first bad output sample.
inline std::string processNoise (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int numSamples,
                                 juce::Random& random)
{
    buffer.setSize (bufferChannels (plugin), numSamples, false, false, true);
    buffer.clear();
    fillNoise (buffer, 2, random);
    buffer.applyGain (0.5f);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    return findBadSample (buffer, plugin.getTotalNumOutputChannels(), numSamples);
}

// Runs blocks of noise on its own thread, as a host's audio thread does, until it has run the given
// number or is stopped, and remembers the first bad sample it saw.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& p, int blockLength, int blocks)
        : plugin (p), blockSize (blockLength), numBlocks (blocks)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { join(); }

    void stop() noexcept { stopping = true; }

    void join()
    {
        if (thread.joinable())
            thread.join();
    }

    bool isRunning() const noexcept { return ! finished.load(); }
    const std::string& firstBadSample() const noexcept { return bad; }

private:
    void run()
    {
        juce::Random random (3);
        juce::AudioBuffer<float> buffer (bufferChannels (plugin), blockSize);
        for (int b = 0; b < numBlocks && bad.empty() && ! stopping; ++b)
        {
            bad = processNoise (plugin, buffer, blockSize, random);
            if (! bad.empty())
                bad += " in block " + std::to_string (b);
        }
        finished = true;
    }

    juce::AudioPluginInstance& plugin;
    const int blockSize, numBlocks;
    std::string bad;
    std::atomic<bool> finished { false }, stopping { false };
    std::thread thread;
};

inline void PrintTo (const HostedFormat& format, std::ostream* os) { *os << format.name; }

// The host parameters the LV2 description lists: the plug-in's own, without anything a wrapper adds.
inline int describedParameterCount()
{
    const auto text = lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    int count = 0;
    for (int at = text.indexOf ("a lv2:Parameter ;"); at >= 0; at = text.indexOf (at + 1, "a lv2:Parameter ;"))
        ++count;
    return count;
}

// The plug-in's own parameters as the host sees them. JUCE's VST3 wrapper can add 2,080 that stand
// for the MIDI controllers, a program parameter for the program list and, when the plug-in names no
// bypass parameter, a bypass of its own; JUCE's LV2 host makes a bypass of the port that enables the
// plug-in. Those are dropped while there are more parameters than the plug-in describes.
inline std::vector<juce::AudioProcessorParameter*> pluginParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> parameters;
    juce::AudioProcessorParameter* program = nullptr;
    for (auto* parameter : plugin.getParameters())
    {
        if (parameter->getName (100).startsWith ("MIDI CC "))
            continue;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == juce::String ((juce::uint32) 0x70727374))  // the VST3 wrapper's 'prst'
                program = parameter;
        parameters.push_back (parameter);
    }
    const auto described = (size_t) describedParameterCount();
    for (auto* extra : { program, plugin.getBypassParameter() })
        if (parameters.size() > described && extra != nullptr)
            parameters.erase (std::remove (parameters.begin(), parameters.end(), extra), parameters.end());
    return parameters;
}

// A host parameter by the plug-in's identifier: the LV2 names it by its symbol, the VST3 by the hash
// JUCE's wrapper makes of it.
inline juce::AudioProcessorParameter* hostParameter (juce::AudioPluginInstance& plugin, const juce::String& identifier)
{
    const auto symbol = identifier.replaceCharacter ('.', '_');
    const auto hash = juce::String ((juce::uint32) identifier.hashCode() & 0x7fffffffu);
    for (auto* parameter : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
        {
            const auto id = hosted->getParameterID();
            if (id == hash || id == symbol || id.endsWith (":" + symbol))
                return parameter;
        }
    return nullptr;
}

inline void setRandomValues (juce::AudioPluginInstance& plugin, juce::Random& random, bool notifyingHost)
{
    for (auto* parameter : pluginParameters (plugin))
    {
        const auto value = random.nextFloat();
        if (notifyingHost)
            parameter->setValueNotifyingHost (value);
        else
            parameter->setValue (value);
    }
}

inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}

// The plug-in's own state inside the one JUCE's hosting saves: the VST3 component's, or the LV2
// state's string property.
inline std::unique_ptr<juce::XmlElement> ownState (juce::AudioPluginInstance& plugin)
{
    const auto saved = stateOf (plugin);
    juce::MemoryBlock own;
    const auto outer = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    if (outer != nullptr && outer->getChildByName ("IComponent") != nullptr)
        own.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
    else
        own.fromBase64Encoding (saved.toString()
                                    .fromFirstOccurrenceOf (lv2Uri() + juce::String (":StateString> \""), false, false)
                                    .upToFirstOccurrenceOf ("\"", false, false));
    return juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
}

// Returns once the rebuild and latency report posted to the plug-in's own message thread so far (such
// as those a state restore starts) are in: saving the state takes that thread's lock and applies them.
inline void awaitPluginMessages (juce::AudioPluginInstance& plugin) { stateOf (plugin); }

// Lets the plug-in's own message-thread work (graph rebuilds, proxy rebinding, host notifications)
// finish: processes short blocks and runs the message loop until the saved state stops changing.
inline void settle (juce::AudioPluginInstance& plugin, int blockSize)
{
    juce::AudioBuffer<float> buffer (bufferChannels (plugin), blockSize);
    juce::MidiBuffer midi;
    juce::MemoryBlock previous;
    for (int round = 0; round < 40; ++round)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        midi.clear();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        auto state = stateOf (plugin);
        if (round > 1 && state == previous)
            return;
        previous = std::move (state);
    }
}
} // namespace tolvar::test
