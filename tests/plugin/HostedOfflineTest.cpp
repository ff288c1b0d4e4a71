#include "HostedChecks.h"
#include "support/OfflineAutomation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The shipped binaries rendering offline (VST3's offline process mode, LV2's freewheeling port), as
// a host bounces: blocks back to back, automation inside process. A change that rebuilds the graph
// is heard from the block that carries it however fast the host renders, so two bounces of one
// session are the same.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int changeBlock = 20;
constexpr int numBlocks = changeBlock + 30;

// By host name, to normalised values (Bitcrush is type 16 of 87; Left/Right the last split mode).
const std::vector<OfflineAutomation>& graphChanges()
{
    static const std::vector<OfflineAutomation> changes {
        // The first slot's Clean Filter becomes a Bitcrush.
        { "slot type", {}, { { "Slot 1 Type", 16.0f / 87.0f } } },
        // A bit crusher on the first branch of a split and nothing on the second: from Copy to
        // Left/Right, the left channel is crushed alone and the right passes dry.
        { "split mode",
          { { "Slot 2 Type", 16.0f / 87.0f }, { "Slot 2 Branch", 1.0f / 3.0f }, { "Slot 3 Branch", 2.0f / 3.0f } },
          { { "Split at 2 Mode", 1.0f } } },
    };
    return changes;
}

juce::AudioBuffer<float> noiseInput()
{
    juce::Random random (11);
    juce::AudioBuffer<float> input (2, numBlocks * blockSize);
    fillNoise (input, 2, random);
    input.applyGain (0.5f);
    return input;
}

enum class Pace { fullSpeed, slowed };

struct Bounce
{
    juce::AudioBuffer<float> output;
    std::vector<int> latencies;   // what the host knows of the latency after each block
};

// A bounce on a fresh instance: the set-up points with the first block, the change (when asked) with
// changeBlock. Slowed, the host lets its message loop run for 2 ms after every block.
Bounce bounce (const HostedFormat& format, const OfflineAutomation& change, bool withChange, Pace pace)
{
    juce::String error;
    auto plugin = format.load (sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin == nullptr)
        return {};
    plugin->setNonRealtime (true);
    prepareStereo (*plugin, sampleRate, blockSize);

    const auto deliver = [&plugin] (const AutomationPoints& points) {
        for (const auto& [name, value] : points)
        {
            auto* parameter = parameterNamed (*plugin, name);
            EXPECT_NE (parameter, nullptr) << name;
            if (parameter != nullptr)
                parameter->setValue (value);
        }
    };

    Bounce result;
    result.output = runThrough (*plugin, noiseInput(), blockSize, [&] (int start) {
        const int block = start / blockSize;
        if (block > 0)
        {
            result.latencies.push_back (plugin->getLatencySamples());
            if (pace == Pace::slowed)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        }
        if (block == 0)
            deliver (change.setUp);
        if (block == changeBlock && withChange)
            deliver (change.change);
    });
    result.latencies.push_back (plugin->getLatencySamples());
    plugin->releaseResources();
    return result;
}

std::string describe (const std::optional<int>& block)
{
    return block.has_value() ? "block " + std::to_string (*block) : "no block";
}

class HostedOffline : public ::testing::TestWithParam<HostedFormat>
{
};

TEST_P (HostedOffline, GraphChangeIsHeardFromItsBlockAtAnyRenderSpeed)
{
    for (const auto& change : graphChanges())
    {
        const auto unchanged = bounce (GetParam(), change, false, Pace::fullSpeed).output;
        const auto fast = bounce (GetParam(), change, true, Pace::fullSpeed).output;
        const auto slow = bounce (GetParam(), change, true, Pace::slowed).output;
        ASSERT_EQ (fast.getNumSamples(), numBlocks * blockSize) << change.name;
        ASSERT_EQ (slow.getNumSamples(), numBlocks * blockSize) << change.name;
        ASSERT_EQ (unchanged.getNumSamples(), numBlocks * blockSize) << change.name;

        for (const auto& [pace, render] : { std::pair { "full speed", &fast }, { "slowed", &slow } })
        {
            const auto heard = firstDifferingBlock (unchanged, *render, blockSize);
            EXPECT_TRUE (heard.has_value() && (*heard == changeBlock || *heard == changeBlock + 1))
                << change.name << " at " << pace << ": delivered with block " << changeBlock << ", heard from "
                << describe (heard);
        }
        EXPECT_EQ (firstDifferingBlock (fast, slow, blockSize), std::nullopt) << change.name << ": the bounces differ";
    }
}

// JUCE's LV2 host reads the plug-in's latency port after every run (a VST3 host hears of a new
// latency on its message thread, later): the master engines' switches report theirs in the run that
// brings them, however fast the host renders.
TEST (HostedOfflineLv2, MasterSwitchReportsItsLatencyInItsBlock)
{
    const std::vector<OfflineAutomation> switches {
        { "master drive on", {}, { { "Master Drive On", 1.0f } }, true },
        { "master compress on", {}, { { "Master Compress On", 1.0f } }, true },
    };
    for (const auto& change : switches)
    {
        const auto render = bounce (hostedLv2(), change, true, Pace::fullSpeed);
        ASSERT_EQ (render.latencies.size(), (size_t) numBlocks) << change.name;
        EXPECT_GT (render.latencies[changeBlock], render.latencies[changeBlock - 1]) << change.name;
        EXPECT_EQ (render.latencies.back(), render.latencies[changeBlock]) << change.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedOffline, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& instance) { return std::string (instance.param.name); });
} // namespace
} // namespace tolvar::test
