#include "HostedChecks.h"
#include "../support/Spectrum.h"

#include <gtest/gtest.h>

namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

// The shipped VST3 with the controls a test needs, found by their host names.
struct HostedProcessor
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::String error;

    HostedProcessor() { plugin = loadVst3 (sampleRate, blockSize, error); }

    juce::AudioProcessorParameter* parameter (const juce::String& name) const
    {
        for (auto* p : plugin->getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }

    void set (const juce::String& name, float normalised)
    {
        auto* p = parameter (name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (normalised);
    }

    // An empty chain and the master drive and compressor as asked, both at amount 0.
    void start (bool drive, bool compressor)
    {
        prepareStereo (*plugin, sampleRate, blockSize);
        set ("Slot 1 Type", 0.0f);
        set ("Master Drive", 0.0f);
        set ("Master Compress", 0.0f);
        set ("Master Drive On", drive ? 1.0f : 0.0f);
        set ("Master Compress On", compressor ? 1.0f : 0.0f);
    }

    int channels() const { return bufferChannels (*plugin); }

    // Hands the changes over in blocks of silence and waits for the plug-in's own message thread
    // to finish what they started (a graph rebuild runs there, apart from the host's loop), then
    // prepares again, which reads the latency once more.
    void settle()
    {
        test::settle (*plugin, blockSize);
        prepareStereo (*plugin, sampleRate, blockSize);
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input) { return runThrough (*plugin, input, blockSize); }
};

// The sample of a channel with the largest magnitude.
int peakIndex (const juce::AudioBuffer<float>& output, int channel)
{
    int peak = 0;
    for (int i = 1; i < output.getNumSamples(); ++i)
        if (std::abs (output.getSample (channel, i)) > std::abs (output.getSample (channel, peak)))
            peak = i;
    return peak;
}

TEST (ProcessorBinary, Vst3BypassIsTheInputDelayedByTheReportedLatency)
{
    HostedProcessor host;
    ASSERT_NE (host.plugin, nullptr) << host.error;
    host.start (true, true);
    host.set ("Bypass", 1.0f);
    host.settle();

    const int latency = host.plugin->getLatencySamples();
    EXPECT_EQ (latency, 61 + 96);

    juce::AudioBuffer<float> input (2, 40 * blockSize);
    juce::Random random (3);
    fillNoise (input, 2, random);
    const auto output = host.run (input);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), i >= latency ? input.getSample (c, i - latency) : 0.0f)
                << "channel " << c << " sample " << i;
    host.plugin->releaseResources();
}

TEST (ProcessorBinary, Vst3AnImpulseComesOutAtTheReportedLatency)
{
    struct Row { bool drive; bool comp; int expected; };
    for (const auto& row : { Row { true, false, 61 }, Row { false, true, 96 }, Row { true, true, 157 } })
    {
        HostedProcessor host;
        ASSERT_NE (host.plugin, nullptr) << host.error;
        host.start (row.drive, row.comp);
        host.settle();
        ASSERT_EQ (host.plugin->getLatencySamples(), row.expected);

        juce::AudioBuffer<float> input (2, 8 * blockSize);
        input.clear();
        input.setSample (0, 3, 0.25f);
        input.setSample (1, 3, 0.25f);
        const auto output = host.run (input);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (peakIndex (output, c), 3 + row.expected) << "drive " << row.drive << ", compressor " << row.comp;
        host.plugin->releaseResources();
    }
}

// A spectral effect at neutral settings alone in slot 1, fully wet: its frame delay is the whole
// latency in both latency modes, which the state selects.
TEST (ProcessorBinary, Vst3SpectralImpulsePeaksAtTheReportedLatency)
{
    for (const bool low : { false, true })
    {
        HostedProcessor host;
        ASSERT_NE (host.plugin, nullptr) << host.error;
        host.start (false, false);
        // The host's state wraps the plug-in's own chunk in base64.
        juce::MemoryBlock state;
        host.plugin->getStateInformation (state);
        auto wrapper = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        ASSERT_NE (wrapper, nullptr);
        auto* component = wrapper->getChildByName ("IComponent");
        ASSERT_NE (component, nullptr);
        juce::MemoryBlock chunk;
        ASSERT_TRUE (chunk.fromBase64Encoding (component->getAllSubText()));
        auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), static_cast<int> (chunk.getSize()));
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("latencyMode", low ? "low" : "normal");
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        component->deleteAllTextElements();
        component->addTextElement (chunk.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*wrapper, state);
        host.plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        host.set ("Slot 1 Type", 35.0f / 87.0f);   // Shift, at scale 1 and no translation
        host.settle();
        const int latency = host.plugin->getLatencySamples();
        EXPECT_EQ (latency, low ? 512 : 2048);

        juce::AudioBuffer<float> input (2, latency + 8 * blockSize);
        input.clear();
        input.setSample (0, 3, 0.25f);
        input.setSample (1, 3, 0.25f);
        const auto output = host.run (input);
        for (int c = 0; c < 2; ++c)
        {
            const int peak = peakIndex (output, c);
            EXPECT_EQ (peak, 3 + latency) << (low ? "low latency" : "normal latency");
            EXPECT_NEAR (output.getSample (c, peak), 0.25f, 1.0e-5f);
        }
        host.plugin->releaseResources();
    }
}

// Effect types that add no latency: an impulse's dry half comes out at its own sample, with nothing
// before it. FM at depth 0 passes the input unchanged even fully wet.
TEST (ProcessorBinary, Vst3FilterAndSpaceEffectsAddNoLatency)
{
    struct Row { int type; const char* firstControl; bool fmIdentity; float wetAtOnset; };
    // The plate's onset mix answers at once, a little.
    const Row rows[] = { { 53, "Slot 1 Reflect Size", false, 0.0f }, { 56, "Slot 1 FM Rate", true, 0.0f },
                         { 57, "Slot 1 Vocoder Pitch", false, 0.0f }, { 86, "Slot 1 Doubler Mix", false, 0.0f },
                         { 81, "Slot 1 Plate Plate", false, 0.05f }, { 9, "Slot 1 Reverb Size", false, 0.0f },
                         { 15, "Slot 1 Granular Size", false, 0.0f }, { 25, "Slot 1 Pitch Shift", false, 0.0f },
                         { 26, "Slot 1 Shimmer Size", false, 0.0f }, { 60, "Slot 1 Dub Echo Time", false, 0.0f },
                         { 61, "Slot 1 Spring Decay", false, 0.0f },
                         { 71, "Slot 1 EchoChamber Mode", false, 0.0f }, { 84, "Slot 1 Twin Tap A in Beats", false, 0.0f },
                         { 85, "Slot 1 Splinter Pitch", false, 0.0f } };
    HostedProcessor host;
    ASSERT_NE (host.plugin, nullptr) << host.error;
    host.start (false, false);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        host.set ("Slot 1 Type", static_cast<float> (row.type) / 87.0f);
        host.set ("Slot 1 Mix", row.fmIdentity ? 1.0f : 0.5f);
        host.settle();
        ASSERT_NE (host.parameter (row.firstControl), nullptr);
        if (row.fmIdentity)
            host.set ("Slot 1 FM Depth", 0.0f);
        host.settle();
        ASSERT_EQ (host.plugin->getLatencySamples(), 0);

        juce::AudioBuffer<float> silence (2, 48000);
        silence.clear();
        host.run (silence);
        juce::AudioBuffer<float> input (2, 8 * blockSize);
        input.clear();
        input.setSample (0, 3, 0.25f);
        input.setSample (1, 3, 0.25f);
        const auto output = host.run (input);
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR (output.getSample (c, i), 0.0f, 1e-6f) << "channel " << c << " sample " << i;
            if (row.fmIdentity)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
            else
                EXPECT_NEAR (output.getSample (c, 3), 0.125f, 0.03f + row.wetAtOnset) << "channel " << c;
        }
    }
    host.plugin->releaseResources();
}

// Overload's network lags by one sample, which it reports, so the slot aligns its dry half: at half
// mix, quiet noise at drive 0 comes out one sample late with a flat spectrum (a dry half left
// unaligned would comb, 3 dB down at 12 kHz).
TEST (ProcessorBinary, Vst3OverloadReportsItsOneSampleAndAHalfMixIsFlat)
{
    HostedProcessor host;
    ASSERT_NE (host.plugin, nullptr) << host.error;
    host.start (false, false);
    host.set ("Slot 1 Type", 73.0f / 87.0f);
    host.set ("Slot 1 Mix", 0.5f);
    for (int round = 0; round < 30 && host.parameter ("Slot 1 Overload Drive") == nullptr; ++round)
        host.settle();
    ASSERT_NE (host.parameter ("Slot 1 Overload Drive"), nullptr);
    host.set ("Slot 1 Overload Drive", 0.0f);
    host.settle();
    ASSERT_EQ (host.plugin->getLatencySamples(), 1);

    constexpr int length = 48000, half = length / 2;
    juce::AudioBuffer<float> input (2, length);
    juce::Random random (11);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            input.setSample (c, i, 0.01f * (2.0f * random.nextFloat() - 1.0f));
    const auto output = host.run (input);

    int bestLag = -1;
    double best = 0.0;
    for (int lag = 0; lag < 4; ++lag)
    {
        double sum = 0.0;
        for (int i = half; i + lag < length; ++i)
            sum += (double) input.getSample (0, i) * output.getSample (0, i + lag);
        if (sum > best)
            best = sum, bestLag = lag;
    }
    EXPECT_EQ (bestLag, 1);

    // The settled second half, output taken one sample later.
    juce::AudioBuffer<float> in (2, half - 1), out (2, half - 1);
    for (int c = 0; c < 2; ++c)
    {
        in.copyFrom (c, 0, input, c, half, half - 1);
        out.copyFrom (c, 0, output, c, half + 1, half - 1);
    }
    double lowest = 1e9, highest = -1e9;
    for (const double f : { 100.0, 400.0, 1600.0, 6400.0, 12000.0, 18000.0 })
    {
        const double g = bandGainDb (in, out, 0, f, f * 1.15, sampleRate);
        lowest = std::min (lowest, g);
        highest = std::max (highest, g);
    }
    EXPECT_LT (highest - lowest, 0.1) << lowest << " .. " << highest;
    host.plugin->releaseResources();
}
} // namespace
} // namespace tolvar::test
