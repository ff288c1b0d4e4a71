#include "PluginHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

// An LV2 host that breaks the rules with a sample count the plug-in's int lengths cannot hold (what a
// negative length becomes as LV2's uint32), through the shipped binary's own descriptor: JUCE's
// hosting never sends one, so the test is a small host of its own.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int32_t blockSize = 512;
constexpr float pattern = 7.25f;   // no sound of the plug-in's from quiet noise is this value

// The ports in the bundle's description: four audio inputs, two outputs, the atom ports, then the
// latency, free-wheeling and enable controls.
enum Port : uint32_t { firstInput = 0, firstOutput = 4, eventsIn = 6, eventsOut = 7, latency = 8, freeWheeling = 9, enabled = 10 };

class Lv2BinaryHost
{
public:
    Lv2BinaryHost()
    {
        library = dlopen (lv2Bundle().getChildFile ("libTolvar9.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry (0) : nullptr;
        if (descriptor == nullptr)
            return;

        options = { LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                                         map (LV2_ATOM__Int), &maximumBlock },
                    LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        const std::array<const LV2_Feature*, 4> features { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        instance = descriptor->instantiate (descriptor, sampleRate, lv2Bundle().getFullPathName().toRawUTF8(), features.data());
        if (instance == nullptr)
            return;

        for (uint32_t port = 0; port < firstOutput; ++port)
            descriptor->connect_port (instance, port, inputs[port].data());
        for (uint32_t port = firstOutput; port < eventsIn; ++port)
            descriptor->connect_port (instance, port, outputs[port - firstOutput].data());
        descriptor->connect_port (instance, eventsIn, &eventsInBuffer);
        descriptor->connect_port (instance, eventsOut, eventsOutBuffer.data());
        descriptor->connect_port (instance, latency, &controls[0]);
        descriptor->connect_port (instance, freeWheeling, &controls[1]);
        descriptor->connect_port (instance, enabled, &controls[2]);
        descriptor->activate (instance);
    }

    ~Lv2BinaryHost()
    {
        if (instance != nullptr)
        {
            descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        if (library != nullptr)
            dlclose (library);
    }

    bool loaded() const { return instance != nullptr; }

    // Quiet noise in, the pattern in the outputs and empty event buffers, then the plug-in's run.
    void run (uint32_t sampleCount)
    {
        juce::Random random (3);
        for (auto& channel : inputs)
            for (auto& sample : channel)
                sample = 0.25f * (random.nextFloat() * 2.0f - 1.0f);
        for (auto& channel : outputs)
            std::fill (channel.begin(), channel.end(), pattern);
        eventsInBuffer.atom = { sizeof (LV2_Atom_Sequence_Body), map (LV2_ATOM__Sequence) };
        eventsInBuffer.body = { 0, 0 };
        auto* out = reinterpret_cast<LV2_Atom*> (eventsOutBuffer.data());
        *out = { static_cast<uint32_t> (eventsOutBuffer.size() - sizeof (LV2_Atom)), map (LV2_ATOM__Chunk) };
        descriptor->run (instance, sampleCount);
    }

    int outputSamplesNotPattern() const
    {
        int changed = 0;
        for (const auto& channel : outputs)
            changed += static_cast<int> (std::count_if (channel.begin(), channel.end(), [] (float s) { return s != pattern; }));
        return changed;
    }

    std::array<std::vector<float>, 2> outputs { std::vector<float> (blockSize), std::vector<float> (blockSize) };

private:
    LV2_URID map (const char* uri) { return mapUri (this, uri); }

    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& ids = static_cast<Lv2BinaryHost*> (handle)->ids;
        return ids.emplace (uri, static_cast<LV2_URID> (ids.size() + 1)).first->second;
    }

    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map uridMap { this, mapUri };
    int32_t maximumBlock = blockSize;
    std::array<LV2_Options_Option, 2> options {};
    const LV2_Feature mapFeature { LV2_URID__map, &uridMap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    std::array<std::vector<float>, 4> inputs { std::vector<float> (blockSize), std::vector<float> (blockSize),
                                               std::vector<float> (blockSize), std::vector<float> (blockSize) };
    LV2_Atom_Sequence eventsInBuffer {};
    alignas (8) std::array<char, 8192> eventsOutBuffer {};
    std::array<float, 3> controls { 0.0f, 0.0f, 1.0f };
};

// A count above the largest int is refused before anything is read or written: the host's output
// stays as it was, and the instance plays on with proper blocks afterwards.
TEST (Lv2SampleCount, ACountBeyondTheLargestIntLeavesTheOutputUntouched)
{
    Lv2BinaryHost host;
    ASSERT_TRUE (host.loaded());

    host.run (blockSize);
    EXPECT_EQ (host.outputSamplesNotPattern(), 2 * blockSize);

    constexpr auto largestInt = static_cast<uint32_t> (std::numeric_limits<int32_t>::max());
    for (const uint32_t count : { largestInt + 1, std::numeric_limits<uint32_t>::max() })
    {
        SCOPED_TRACE (count);
        host.run (count);
        EXPECT_EQ (host.outputSamplesNotPattern(), 0);
    }

    double energy = 0.0;
    for (int b = 0; b < 20; ++b)
    {
        host.run (blockSize);
        ASSERT_EQ (host.outputSamplesNotPattern(), 2 * blockSize) << "block " << b;
        for (const auto& channel : host.outputs)
            for (float s : channel)
            {
                ASSERT_TRUE (std::isfinite (s)) << "block " << b;
                energy += static_cast<double> (s) * s;
            }
    }
    EXPECT_GT (energy, 0.0);
}
} // namespace
} // namespace tolvar::test
