#include "HostedChecks.h"

#include <gtest/gtest.h>

// The shipped binaries treated as demanding hosts and validators treat them, in both formats.
namespace tolvar::test
{
namespace
{
constexpr double defaultRate = 48000.0;
constexpr int defaultBlock = 512;

class Conformance : public ::testing::TestWithParam<HostedFormat>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = defaultRate, int blockSize = defaultBlock)
    {
        return loadPreparedExpectingSuccess (GetParam(), sampleRate, blockSize);
    }
};

TEST_P (Conformance, ReportsNameLatencyTailAndParameters)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    settle (*plugin, defaultBlock);

    EXPECT_EQ (plugin->getName(), juce::String ("Tolvar9"));
    EXPECT_GE (plugin->getLatencySamples(), 0);
    EXPECT_GE (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_LE (plugin->getTailLengthSeconds(), 30.0);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());

    EXPECT_EQ ((int) pluginParameters (*plugin).size(), describedParameterCount());
}

TEST_P (Conformance, OffersStereoInAndOutWithAnOptionalSidechain)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    ASSERT_GE (plugin->getBusCount (true), 1);
    EXPECT_LE (plugin->getBusCount (true), 2);
}

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet mainIn, mainOut, sidechain;
    bool accepted;
};

TEST (ConformanceVst3, AcceptsOnlyStereoMainBusesAndASidechainOfUpToTwoChannels)
{
    juce::String error;
    auto plugin = loadVst3 (defaultRate, defaultBlock, error);
    ASSERT_NE (plugin, nullptr) << error;
    ASSERT_EQ (plugin->getBusCount (true), 2);

    using Set = juce::AudioChannelSet;
    const LayoutCase cases[] = {
        { "sidechain off", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "mono sidechain", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "stereo sidechain", Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "mono input", Set::mono(), Set::stereo(), Set::disabled(), false },
        { "mono output", Set::stereo(), Set::mono(), Set::disabled(), false },
        { "5.1 input", Set::create5point1(), Set::stereo(), Set::disabled(), false },
        { "5.1 sidechain", Set::stereo(), Set::stereo(), Set::create5point1(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = { c.mainIn, c.sidechain };
        layout.outputBuses = { c.mainOut };
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.name;
    }
}

// A host may leave the sidechain bus off and its ports unconnected (JUCE's LV2 hosting connects them
// to null). The plug-in then plays as with a silent sidechain, also in the blocks larger than
// prepared that LV2 hosts send.
TEST_P (Conformance, PlaysWithTheSidechainBusOffAsWithASilentOne)
{
    juce::String error;
    auto off = GetParam().load (defaultRate, defaultBlock, error);
    ASSERT_NE (off, nullptr) << error;
    auto layout = off->getBusesLayout();
    ASSERT_EQ (layout.inputBuses.size(), 2);
    layout.inputBuses = { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled() };
    layout.outputBuses = { juce::AudioChannelSet::stereo() };
    ASSERT_TRUE (off->setBusesLayout (layout));
    off->setRateAndBufferSizeDetails (defaultRate, defaultBlock);
    off->prepareToPlay (defaultRate, defaultBlock);
    ASSERT_EQ (off->getTotalNumInputChannels(), 2);

    auto silent = load();
    ASSERT_NE (silent, nullptr);
    ASSERT_EQ (silent->getTotalNumInputChannels(), 4);

    const std::vector<int> lengths { defaultBlock, 64, 0, defaultBlock, 1, 2 * defaultBlock };
    juce::Random forOff (31), forSilent (31);
    juce::AudioBuffer<float> offBuffer, silentBuffer;
    for (size_t b = 0; b < lengths.size(); ++b)
    {
        const auto bad = processNoise (*off, offBuffer, lengths[b], forOff);
        ASSERT_TRUE (bad.empty()) << bad << " in block " << b;
        ASSERT_TRUE (processNoise (*silent, silentBuffer, lengths[b], forSilent).empty());
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < lengths[b]; ++i)
                ASSERT_NEAR (offBuffer.getSample (c, i), silentBuffer.getSample (c, i), 1.0e-6f)
                    << "block " << b << " channel " << c << " sample " << i;
    }
}

// 10 blocks of noise at every rate and block size, an empty block between, and (where the format
// lets a host break its promise) blocks of twice the prepared size. Each rate is prepared for the
// largest block and then for a small one, as hosts do when their buffer setting changes.
TEST_P (Conformance, ProcessesCleanlyAtEveryRateAndBlockSize)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const std::vector<int> blockSizes { 1, 16, 64, 512, 1024 };
    struct Preparation
    {
        int maximumBlock;
        std::vector<int> blocks;
    };
    const Preparation preparations[] = { { 1024, blockSizes }, { 16, { 1, 16 } } };
    juce::Random random (11);
    juce::AudioBuffer<float> buffer;

    for (const auto rate : rates)
    {
        auto plugin = load (rate, preparations[0].maximumBlock);
        ASSERT_NE (plugin, nullptr);
        for (const auto& preparation : preparations)
        {
            // Straight to preparation: JUCE's VST3 host skips it when the details already match.
            plugin->prepareToPlay (rate, preparation.maximumBlock);
            for (const auto blockSize : preparation.blocks)
            {
                std::vector<int> lengths (10, blockSize);
                lengths.insert (lengths.begin() + 5, 0);
                for (const auto length : lengths)
                {
                    const auto bad = processNoise (*plugin, buffer, length, random);
                    ASSERT_TRUE (bad.empty()) << bad << " at " << rate << " Hz, prepared for "
                                              << preparation.maximumBlock << ", block of " << length;
                }
            }
            // Hosts of either format send blocks above the prepared size in practice.
            for (int b = 0; b < 3; ++b)
            {
                const auto bad = processNoise (*plugin, buffer, 2 * preparation.maximumBlock, random);
                ASSERT_TRUE (bad.empty()) << bad << " at " << rate << " Hz in a block of twice the prepared "
                                          << preparation.maximumBlock;
            }
        }
        plugin->releaseResources();
    }
}

// Host automation jumping at every 32-sample sub-block: each sub-block moves a random eighth of the
// parameters, so that every parameter moves several times.
TEST_P (Conformance, SurvivesRandomAutomationOfEveryParameter)
{
    auto plugin = load (defaultRate, 32);
    ASSERT_NE (plugin, nullptr);
    const auto parameters = pluginParameters (*plugin);
    juce::Random random (23);
    juce::AudioBuffer<float> buffer;

    for (int subBlock = 0; subBlock < 64; ++subBlock)
    {
        for (auto* parameter : parameters)
            if (random.nextInt (8) == 0)
                parameter->setValue (random.nextFloat());
        const auto bad = processNoise (*plugin, buffer, 32, random);
        ASSERT_TRUE (bad.empty()) << bad << " in sub-block " << subBlock;
        if (subBlock % 16 == 15)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

// Preparation at a new rate without releasing first must leave the instance as a fresh one.
TEST_P (Conformance, PreparesAgainAtANewRateWithoutRelease)
{
    constexpr double newRate = 96000.0;
    auto reprepared = load (44100.0, defaultBlock);
    auto fresh = load (newRate, defaultBlock);
    ASSERT_NE (reprepared, nullptr);
    ASSERT_NE (fresh, nullptr);

    juce::Random random (5);
    juce::AudioBuffer<float> buffer;
    for (int b = 0; b < 4; ++b)
        ASSERT_TRUE (processNoise (*reprepared, buffer, defaultBlock, random).empty());

    reprepared->prepareToPlay (newRate, defaultBlock);
    settle (*reprepared, defaultBlock);
    settle (*fresh, defaultBlock);
    reprepared->prepareToPlay (newRate, defaultBlock);
    fresh->prepareToPlay (newRate, defaultBlock);
    EXPECT_EQ (reprepared->getLatencySamples(), fresh->getLatencySamples());

    juce::AudioBuffer<float> other;
    for (int b = 0; b < 8; ++b)
    {
        juce::Random left (100 + b), right (100 + b);
        ASSERT_TRUE (processNoise (*reprepared, buffer, defaultBlock, left).empty());
        ASSERT_TRUE (processNoise (*fresh, other, defaultBlock, right).empty());
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < defaultBlock; ++i)
                ASSERT_NEAR (buffer.getSample (c, i), other.getSample (c, i), 1.0e-6f)
                    << "block " << b << " channel " << c << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, Conformance, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
