#include "HostedChecks.h"

#include <gtest/gtest.h>

#include <cmath>

// The host's own bypass switch of the shipped binaries: JUCE's VST3 wrapper adds one, an LV2 host
// uses the port that enables the plug-in.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr int expectedLatency = 61 + 96; // the master drive's and the master compressor's
constexpr int rampSamples = 960;         // 20 ms

class HostBypass : public ::testing::TestWithParam<HostedFormat>
{
protected:
    void SetUp() override
    {
        plugin = loadPreparedExpectingSuccess (GetParam(), sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        bypass = plugin->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        // An empty chain behind the master drive and compressor at amount 0, 12 dB quieter, so the
        // processed signal is the input delayed and at a quarter of its level.
        set ("Slot 1 Type", 0.0f);
        set ("Master Drive", 0.0f);
        set ("Master Compress", 0.0f);
        set ("Master Drive On", 1.0f);
        set ("Master Compress On", 1.0f);
        set ("Output Gain", plainToNormalised ("Output Gain", -12.0f));
        settle (*plugin, blockSize);
        prepareStereo (*plugin, sampleRate, blockSize);
        ASSERT_EQ (plugin->getLatencySamples(), expectedLatency);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    juce::AudioProcessorParameter* find (const juce::String& name) const
    {
        for (auto* p : pluginParameters (*plugin))
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }

    float plainToNormalised (const juce::String& name, float plain) const
    {
        auto* p = find (name);
        return p != nullptr ? p->getValueForText (juce::String (plain)) : 0.0f;
    }

    void set (const juce::String& name, float normalised)
    {
        auto* p = find (name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (normalised);
    }

    // The host's bypass turns to the value of `bypassed` for the block that starts at each sample,
    // as a host switches it between blocks.
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, const std::function<bool (int)>& bypassed)
    {
        return runThrough (*plugin, input, blockSize, [&] (int start) { bypass->setValue (bypassed (start) ? 1.0f : 0.0f); });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* bypass = nullptr;
};

TEST_P (HostBypass, IsTheInputDelayedByTheReportedLatencyAfterTheRamp)
{
    juce::AudioBuffer<float> input (2, 40 * blockSize);
    juce::Random random (3);
    fillNoise (input, 2, random);
    input.applyGain (0.5f);
    const auto output = run (input, [] (int) { return true; });

    const int settled = 2 * rampSamples;
    float worst = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = settled; i < output.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (output.getSample (c, i) - input.getSample (c, i - expectedLatency)));
    EXPECT_LE (worst, 1.0e-6f);
}

// A 100 Hz sine switched into bypass and out again: the output moves by no more from one sample
// to the next than the sine itself plus one step of the fade between the two levels.
TEST_P (HostBypass, SwitchesOnAndOffWithoutAStepLargerThanTheRamps)
{
    constexpr float amplitude = 0.5f;
    constexpr double frequency = 100.0;
    juce::AudioBuffer<float> input (2, 60 * blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

    const int on = 20 * blockSize, off = 40 * blockSize;
    const auto output = run (input, [=] (int start) { return start >= on && start < off; });

    const float sineStep = amplitude * (float) (juce::MathConstants<double>::twoPi * frequency / sampleRate);
    const float fadeStep = amplitude / rampSamples; // the two levels differ by less than the sine
    for (int c = 0; c < 2; ++c)
    {
        float largest = 0.0f;
        int at = 0;
        for (int i = 2 * expectedLatency; i < output.getNumSamples(); ++i)
        {
            const float step = std::abs (output.getSample (c, i) - output.getSample (c, i - 1));
            if (step > largest)
            {
                largest = step;
                at = i;
            }
        }
        EXPECT_LE (largest, sineStep + fadeStep + 1.0e-4f) << "channel " << c << " at sample " << at;
    }
    // It did switch: bypassed, the sine comes out at its full level, processed 12 dB or more below.
    EXPECT_NEAR (output.getMagnitude (0, off - 4 * blockSize, 4 * blockSize), amplitude, 0.01f);
    EXPECT_LT (output.getMagnitude (0, on - 4 * blockSize, 4 * blockSize), amplitude / 3.9f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostBypass, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
