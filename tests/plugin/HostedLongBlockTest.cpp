#include "HostedChecks.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Hosts that send blocks longer than the maximum they declared (variable buffer sizes, offline
// renders), through the shipped binaries: no buffer is written past, the instance goes away
// cleanly, and the sound is that of a host that declared the longer blocks.
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int declaredBlock = 256;
constexpr int longestBlock = 4096;

// Longer than declared, some not a whole number of declared blocks, one that fits.
const std::vector<int>& blockLengths()
{
    static const std::vector<int> lengths { 1024, 4096, 1024, 1000, 4096, 256, 1024, 4096, 3000, 1024 };
    return lengths;
}

// What a host sends with the blocks. Scene requests where a player plays them: inside the long
// blocks, beyond their first declared length.
struct HostEvent
{
    int block, sample;
    juce::MidiMessage message;
};

const std::vector<HostEvent>& hostEvents()
{
    static const std::vector<HostEvent> events {
        { 1, 3000, juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100) },
        { 3, 700, juce::MidiMessage::programChange (1, 5) },
        { 7, 2100, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90) },
    };
    return events;
}

// Automation points, which reach the plug-in at the start of their block. The Midi CC slot's value
// (named after its type by the VST3 host, by its position by the LV2 host) sends a controller from
// a long block. The delay's mix moves in a block that fits: a slot spreads a small change over the
// chunk it falls in, which hangs on the declared length in either format.
struct AutomationPoint
{
    int block;
    std::vector<juce::String> names;
    float value;
};

const std::vector<AutomationPoint>& automation()
{
    static const std::vector<AutomationPoint> points {
        { 1, { "Slot 3 Midi CC Value", "Slot 3 Control 1" }, 0.5f },
        { 5, { "Slot 1 Mix" }, 0.5f },
    };
    return points;
}

juce::AudioProcessorParameter* named (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : pluginParameters (plugin))
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

void automate (juce::AudioPluginInstance& plugin, const AutomationPoint& point)
{
    for (const auto& name : point.names)
        if (auto* parameter = named (plugin, name))
        {
            parameter->setValue (point.value);
            return;
        }
    ADD_FAILURE() << "no parameter " << point.names.front();
}

// A sound with memory in every part (a delay at part mix and a reverb in the chain, the master drive
// and compressor on) and a slot that sends MIDI.
void setUpSound (juce::AudioPluginInstance& plugin)
{
    const std::pair<const char*, float> values[] = {
        { "Slot 1 Type", 8.0f / 87.0f }, // Delay
        { "Slot 2 Type", 9.0f / 87.0f }, // Reverb
        { "Slot 1 Mix", 0.6f },
        { "Slot 3 Type", 34.0f / 87.0f }, // Midi CC
        { "Slot 4 Type", 20.0f / 87.0f }, // Tremolo
        { "Master Drive On", 1.0f },
        { "Master Compress On", 1.0f },
        { "Master Drive", 0.4f },
        { "Master Compress", 0.5f },
    };
    for (const auto& [name, value] : values)
    {
        auto* parameter = named (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }
}

// A new instance with that sound, prepared for blocks of up to `maximumBlock` samples.
std::unique_ptr<juce::AudioPluginInstance> prepared (const HostedFormat& format, int maximumBlock)
{
    auto plugin = loadPreparedExpectingSuccess (format, sampleRate, maximumBlock);
    if (plugin == nullptr)
        return nullptr;
    setUpSound (*plugin);
    settle (*plugin, declaredBlock);
    // JUCE's LV2 host makes a new instance here and restores the state into it.
    plugin->prepareToPlay (sampleRate, maximumBlock);
    plugin->reset();
    awaitPluginMessages (*plugin);
    // The LV2 host's new instance moves its slots to the restored values over some blocks, and a
    // slot spreads each small step over the chunk it falls in, which hangs on the declared length:
    // those blocks are ones that fit both preparations alike.
    settle (*plugin, declaredBlock);
    juce::AudioBuffer<float> silence (bufferChannels (*plugin), declaredBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < 48; ++b)
    {
        silence.clear();
        plugin->processBlock (silence, midi);
        midi.clear();
    }
    return plugin;
}

// A host playing at 120 beats a minute in 4/4 from the start, as far as the block it plays. The
// tremolo follows its beat.
struct PlayingTransport : juce::AudioPlayHead
{
    juce::int64 samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const double seconds = (double) samples / sampleRate;
        info.setTimeInSamples (samples);
        info.setTimeInSeconds (seconds);
        info.setBpm (120.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setIsPlaying (true);
        info.setPpqPosition (seconds * 2.0);
        info.setPpqPositionOfLastBarStart (std::floor (seconds * 2.0 / 4.0) * 4.0);
        return info;
    }
};

struct Render
{
    juce::AudioBuffer<float> audio;
    std::vector<std::vector<juce::MidiMessage>> midiPerBlock;
};

// Noise on every input channel (the sidechain's too) in the block lengths above, with the host's
// events and automation, and the host's transport playing or absent.
Render render (juce::AudioPluginInstance& plugin, bool hostPlays)
{
    int total = 0;
    for (const auto length : blockLengths())
        total += length;

    Render result { juce::AudioBuffer<float> (2, total), {} };
    juce::Random random (17);
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    PlayingTransport transport;
    plugin.setPlayHead (hostPlays ? &transport : nullptr);
    int start = 0;
    for (size_t b = 0; b < blockLengths().size(); ++b)
    {
        transport.samples = start;
        const int length = blockLengths()[b];
        block.setSize (bufferChannels (plugin), length, false, false, true);
        fillNoise (block, plugin.getTotalNumInputChannels(), random);
        block.applyGain (0.5f);
        midi.clear();
        for (const auto& event : hostEvents())
            if (event.block == (int) b)
                midi.addEvent (event.message, event.sample);
        for (const auto& point : automation())
            if (point.block == (int) b)
                automate (plugin, point);

        plugin.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            result.audio.copyFrom (c, start, block, c, 0, length);
        auto& out = result.midiPerBlock.emplace_back();
        for (const auto event : midi)
            out.push_back (event.getMessage());
        start += length;
    }
    plugin.setPlayHead (nullptr);
    return result;
}

class HostedLongBlock : public ::testing::TestWithParam<HostedFormat>
{
};

TEST_P (HostedLongBlock, SoundsAsAHostThatDeclaredTheLongerBlocksAndIsDestroyedCleanly)
{
    for (const bool hostPlays : { false, true })
    {
        SCOPED_TRACE (hostPlays ? "the host playing" : "no transport");
        auto declaredLonger = prepared (GetParam(), longestBlock);
        auto declaredShorter = prepared (GetParam(), declaredBlock);
        ASSERT_NE (declaredLonger, nullptr);
        ASSERT_NE (declaredShorter, nullptr);

        const auto expected = render (*declaredLonger, hostPlays);
        const auto rendered = render (*declaredShorter, hostPlays);
        // A write past the wrapper's buffers shows at the latest when the instance frees them.
        declaredShorter->releaseResources();
        declaredShorter.reset();

        ASSERT_GT (expected.audio.getMagnitude (0, 0, expected.audio.getNumSamples()), 0.01f);
        float worst = 0.0f;
        int worstAt = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < expected.audio.getNumSamples(); ++i)
                if (const auto difference = std::abs (rendered.audio.getSample (c, i) - expected.audio.getSample (c, i));
                    difference > worst)
                {
                    worst = difference;
                    worstAt = i;
                }
        EXPECT_EQ (worst, 0.0f) << "at sample " << worstAt;

        ASSERT_EQ (rendered.midiPerBlock.size(), expected.midiPerBlock.size());
        for (size_t b = 0; b < expected.midiPerBlock.size(); ++b)
        {
            ASSERT_EQ (rendered.midiPerBlock[b].size(), expected.midiPerBlock[b].size()) << "block " << b;
            for (size_t e = 0; e < expected.midiPerBlock[b].size(); ++e)
            {
                EXPECT_EQ (rendered.midiPerBlock[b][e].getDescription(), expected.midiPerBlock[b][e].getDescription());
                EXPECT_EQ (rendered.midiPerBlock[b][e].getTimeStamp(), expected.midiPerBlock[b][e].getTimeStamp());
            }
        }
    }
}

// The VST3 wrapper's pieces are cut from storage sized when the host prepares: long blocks with MIDI
// in and out and the host playing take nothing from the heap. The first block after preparing is not counted: it
// allocates alike whatever length the host declared. (JUCE's LV2 client grows its own buffer for
// each block longer than any before.)
TEST (HostedLongBlockVst3, TakesNothingFromTheHeap)
{
    PlayingTransport transport;
    auto plugin = prepared (hostedVst3(), declaredBlock);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayHead (&transport);
    auto* controllerValue = named (*plugin, "Slot 3 Midi CC Value");
    ASSERT_NE (controllerValue, nullptr);
    juce::Random random (5);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    const int lengths[] = { declaredBlock, longestBlock, longestBlock };
    for (int b = 0; b < 3; ++b)
    {
        juce::AudioBuffer<float> block (bufferChannels (*plugin), lengths[b]);
        fillNoise (block, plugin->getTotalNumInputChannels(), random);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 37, (juce::uint8) 100), lengths[b] - 100);
        controllerValue->setValue (0.25f * (float) (b + 1));

        AllocationCounter allocations;
        plugin->processBlock (block, midi);
        transport.samples += lengths[b];
        if (b == 0)
            continue;
        EXPECT_EQ (allocations.count(), 0u) << "block " << b;
        EXPECT_EQ (allocations.frees(), 0u) << "block " << b;
        EXPECT_EQ (midi.getNumEvents(), 1) << "the slot's controller, block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedLongBlock, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
