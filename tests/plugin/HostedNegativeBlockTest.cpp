#include "PluginHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// A VST3 host that breaks the rules with a negative block length, through the shipped binary's own
// process call: JUCE's hosting never sends one, so the test calls the audio processor directly.
namespace tolvar::test
{
namespace
{
using namespace Steinberg;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float pattern = 7.25f;   // no sound of the plug-in's from quiet noise is this value

// The host's buffers for every audio bus the component has, at the prepared length.
struct HostBuses
{
    HostBuses (Vst::IComponent& component)
    {
        for (auto direction : { Vst::kInput, Vst::kOutput })
        {
            auto& buses = direction == Vst::kInput ? inputs : outputs;
            for (int32 b = 0; b < component.getBusCount (Vst::kAudio, direction); ++b)
            {
                Vst::BusInfo info {};
                component.getBusInfo (Vst::kAudio, direction, b, info);
                buses.emplace_back (static_cast<size_t> (info.channelCount), std::vector<float> (blockSize));
            }
        }
        for (auto* buses : { &inputs, &outputs })
        {
            auto& pointers = buses == &inputs ? inputPointers : outputPointers;
            auto& vst = buses == &inputs ? inputBuses : outputBuses;
            for (auto& bus : *buses)
            {
                pointers.emplace_back();
                for (auto& channel : bus)
                    pointers.back().push_back (channel.data());
            }
            for (auto& channels : pointers)
            {
                Vst::AudioBusBuffers buffers {};
                buffers.numChannels = static_cast<int32> (channels.size());
                buffers.channelBuffers32 = channels.data();
                vst.push_back (buffers);
            }
        }
    }

    Vst::ProcessData block (int32 numSamples)
    {
        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = static_cast<int32> (inputBuses.size());
        data.numOutputs = static_cast<int32> (outputBuses.size());
        data.inputs = inputBuses.data();
        data.outputs = outputBuses.data();
        return data;
    }

    void fill (float inputLevel)
    {
        juce::Random random (3);
        for (auto& bus : inputs)
            for (auto& channel : bus)
                for (auto& sample : channel)
                    sample = inputLevel * (random.nextFloat() * 2.0f - 1.0f);
        for (auto& bus : outputs)
            for (auto& channel : bus)
                std::fill (channel.begin(), channel.end(), pattern);
    }

    int outputSamplesNotPattern() const
    {
        int changed = 0;
        for (const auto& bus : outputs)
            for (const auto& channel : bus)
                changed += static_cast<int> (std::count_if (channel.begin(), channel.end(), [] (float s) { return s != pattern; }));
        return changed;
    }

    int outputSamples() const
    {
        int total = 0;
        for (const auto& bus : outputs)
            total += static_cast<int> (bus.size()) * blockSize;
        return total;
    }

    std::vector<std::vector<std::vector<float>>> inputs, outputs;
    std::vector<std::vector<float*>> inputPointers, outputPointers;
    std::vector<Vst::AudioBusBuffers> inputBuses, outputBuses;
};

// A negative length is refused before anything is copied: the host's output stays as it was, and
// the instance plays on with proper blocks afterwards.
TEST (HostedNegativeBlock, Vst3RefusesANegativeLengthAndLeavesTheOutputUntouched)
{
    juce::String error;
    auto plugin = loadVst3 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    prepareStereo (*plugin, sampleRate, blockSize);

    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } found;
    plugin->getExtensions (found);
    auto* component = found.component;
    ASSERT_NE (component, nullptr);
    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)), kResultOk);
    ASSERT_NE (processor, nullptr);

    HostBuses buses (*component);
    ASSERT_FALSE (buses.outputs.empty());

    for (const int32 length : { -1, -blockSize, -(1 << 20), std::numeric_limits<int32>::min() })
    {
        SCOPED_TRACE (length);
        buses.fill (0.25f);
        auto data = buses.block (length);
        EXPECT_EQ (processor->process (data), kInvalidArgument);
        EXPECT_EQ (buses.outputSamplesNotPattern(), 0);
    }

    // Proper blocks: every output sample written, finite, and the sound not silent.
    double energy = 0.0;
    for (int b = 0; b < 20; ++b)
    {
        buses.fill (0.25f);
        auto data = buses.block (blockSize);
        ASSERT_EQ (processor->process (data), kResultTrue) << "block " << b;
        ASSERT_EQ (buses.outputSamplesNotPattern(), buses.outputSamples()) << "block " << b;
        for (const auto& channel : buses.outputs.front())
            for (float s : channel)
            {
                ASSERT_TRUE (std::isfinite (s)) << "block " << b;
                energy += static_cast<double> (s) * s;
            }
    }
    EXPECT_GT (energy, 0.0);

    processor->release();
    plugin->releaseResources();
}
} // namespace
} // namespace tolvar::test
