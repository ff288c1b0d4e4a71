#include "PluginHost.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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

// The host's buffers for every audio bus of one direction, at the prepared length.
struct HostBuses
{
    HostBuses (Vst::IComponent& component, Vst::BusDirection direction)
    {
        const auto count = static_cast<size_t> (std::max (0, component.getBusCount (Vst::kAudio, direction)));
        samples.resize (count);
        pointers.resize (count);
        for (size_t b = 0; b < count; ++b)
        {
            Vst::BusInfo info {};
            component.getBusInfo (Vst::kAudio, direction, static_cast<int32> (b), info);
            samples[b].assign (static_cast<size_t> (info.channelCount), std::vector<float> (blockSize));
            for (auto& channel : samples[b])
                pointers[b].push_back (channel.data());
            Vst::AudioBusBuffers bus {};
            bus.numChannels = info.channelCount;
            bus.channelBuffers32 = pointers[b].data();
            buffers.push_back (bus);
        }
    }

    template <typename Sample>
    void fill (Sample&& next)
    {
        for (auto& bus : samples)
            for (auto& channel : bus)
                std::generate (channel.begin(), channel.end(), next);
    }

    int count() const { return countIf ([] (float) { return true; }); }

    template <typename Test>
    int countIf (Test&& test) const
    {
        int found = 0;
        for (const auto& bus : samples)
            for (const auto& channel : bus)
                found += static_cast<int> (std::count_if (channel.begin(), channel.end(), test));
        return found;
    }

    std::vector<std::vector<std::vector<float>>> samples;   // bus, channel, sample
    std::vector<std::vector<float*>> pointers;
    std::vector<Vst::AudioBusBuffers> buffers;
};

// A block of the given length over the buses, with quiet noise in and the pattern in the outputs.
Vst::ProcessData block (HostBuses& inputs, HostBuses& outputs, int32 numSamples)
{
    juce::Random random (3);
    inputs.fill ([&random] { return 0.25f * (random.nextFloat() * 2.0f - 1.0f); });
    outputs.fill ([] { return pattern; });

    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = static_cast<int32> (inputs.buffers.size());
    data.numOutputs = static_cast<int32> (outputs.buffers.size());
    data.inputs = inputs.buffers.data();
    data.outputs = outputs.buffers.data();
    return data;
}

int written (const HostBuses& outputs)
{
    return outputs.countIf ([] (float s) { return s != pattern; });
}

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
    const std::unique_ptr<Vst::IAudioProcessor, void (*) (Vst::IAudioProcessor*)> held (
        processor, [] (Vst::IAudioProcessor* p) { p->release(); });

    HostBuses inputs (*component, Vst::kInput), outputs (*component, Vst::kOutput);
    ASSERT_GT (outputs.count(), 0);

    for (const int32 length : { -1, -blockSize, -(1 << 20), std::numeric_limits<int32>::min() })
    {
        SCOPED_TRACE (length);
        auto data = block (inputs, outputs, length);
        EXPECT_EQ (processor->process (data), kInvalidArgument);
        EXPECT_EQ (written (outputs), 0);
    }

    // Proper blocks: every output sample written, finite, and the sound not silent.
    int loud = 0;
    for (int b = 0; b < 20; ++b)
    {
        auto data = block (inputs, outputs, blockSize);
        ASSERT_EQ (processor->process (data), kResultTrue) << "block " << b;
        ASSERT_EQ (written (outputs), outputs.count()) << "block " << b;
        ASSERT_EQ (outputs.countIf ([] (float s) { return ! std::isfinite (s); }), 0) << "block " << b;
        loud += outputs.countIf ([] (float s) { return std::abs (s) > 1.0e-4f; });
    }
    EXPECT_GT (loud, 0);
    plugin->releaseResources();
}
} // namespace
} // namespace tolvar::test
