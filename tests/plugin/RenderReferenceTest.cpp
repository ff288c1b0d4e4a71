#include "HostedChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cstdlib>

// A short render of the default state in each format against the reference committed with the
// sources, so that a change to the sound is always a deliberate one. tools/make-reference-renders.sh
// writes a new reference (TOLVAR_WRITE_REFERENCE=1 makes the VST3 case write instead of compare).
namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 16;

juce::File referenceFile() { return juce::File (TOLVAR_REFERENCE_DIR).getChildFile ("default-state-48k.wav"); }

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin)
{
    juce::Random random (2024);
    juce::AudioBuffer<float> output (2, numBlocks * blockSize);
    juce::AudioBuffer<float> block (bufferChannels (plugin), blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        block.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                // Noise over a slow sine, so that both the level and the spectrum move.
                const auto t = (double) (b * blockSize + i) / sampleRate;
                const auto sine = 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
                block.setSample (c, i, (float) sine + 0.2f * (random.nextFloat() * 2.0f - 1.0f));
            }
        plugin.processBlock (block, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }
    return output;
}

bool write (const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::AudioBuffer<float> read (const juce::File& file)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (file), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}

class RenderReference : public ::testing::TestWithParam<HostedFormat>
{
};

TEST_P (RenderReference, DefaultStateSoundsAsRecorded)
{
    juce::String error;
    auto plugin = loadPrepared (GetParam(), sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    settle (*plugin, blockSize);
    // JUCE's LV2 host makes a new instance here and restores the state into it, which rebuilds the
    // graph on the plug-in's thread; the render must not start before that has happened.
    plugin->prepareToPlay (sampleRate, blockSize);
    plugin->reset();
    awaitPluginMessages (*plugin);
    const auto rendered = render (*plugin);

    if (std::getenv ("TOLVAR_WRITE_REFERENCE") != nullptr && std::string (GetParam().name) == "VST3")
    {
        ASSERT_TRUE (write (rendered, referenceFile())) << referenceFile().getFullPathName();
        return;
    }

    const auto reference = read (referenceFile());
    ASSERT_EQ (reference.getNumChannels(), 2) << "no reference render; run tools/make-reference-renders.sh";
    ASSERT_EQ (reference.getNumSamples(), rendered.getNumSamples());
    // Only float rounding may differ: the same code on another compiler or instruction set.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rendered.getNumSamples(); ++i)
        {
            const auto expected = reference.getSample (c, i);
            ASSERT_NEAR (rendered.getSample (c, i), expected, 1.0e-6f + 1.0e-5f * std::abs (expected))
                << "channel " << c << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderReference, ::testing::Values (hostedVst3(), hostedLv2()),
                          [] (const auto& formatInfo) { return std::string (formatInfo.param.name); });
} // namespace
} // namespace tolvar::test
