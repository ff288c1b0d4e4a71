/*
 * Plays noise through the built VST3 and LV2 plug-ins and compares the level of two frequency
 * bands going in and coming out, both times with the same low-pass check. Between these, the
 * VST3's parameter list is checked by position and name, and a slot's type is changed to see its
 * control renamed. That change travels from the parameter through a processed block to the message
 * thread, so the steps must run in this order. The last test loads no plug-in: it reads the LV2
 * description as plain text.
 */
#include "PluginHost.h"
#include "../support/Spectrum.h"
#include "../support/MessageLoop.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::test
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The default sound's slot 0 holds the clean filter at 1200 Hz: lows pass, highs fall 12 dB per octave.
void expectDefaultLowPass (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_NEAR (bandGainDb (input, output, c, 100.0, 400.0, sampleRate), 0.0, 0.5) << "channel " << c;
        // 9600 Hz is three octaves above 1200 Hz, so at 12 dB per octave the band starts about 36
        // dB down and falls further towards 12000 Hz; -35 leaves roughly 1 dB of room at its lower
        // edge.
        EXPECT_LT (bandGainDb (input, output, c, 9600.0, 12000.0, sampleRate), -35.0) << "channel " << c;
    }
}

TEST (PluginBinaries, Vst3LoadsReportsItsNameAndPlaysTheDefaultLowPass)
{
    juce::String error;
    auto plugin = loadVst3 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    EXPECT_EQ (plugin->getName(), juce::String ("Tolvar9"));
    prepareStereo (*plugin, sampleRate, blockSize);

    // 94 blocks of 512 are 48128 samples, just over a second at 48 kHz.
    const int numBlocks = 94;
    juce::AudioBuffer<float> input (2, numBlocks * blockSize), output (2, numBlocks * blockSize);
    juce::Random random (1);
    fillNoise (input, 2, random);
    input.applyGain (0.5f);

    // processBlock reads its inputs from and writes its outputs to the same buffer, so it must be
    // as wide as the larger side, and at least two channels for the stereo copies.
    juce::AudioBuffer<float> buffer (juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        // The buffer still holds the last block's output; clearing it keeps channels past the
        // first two silent as inputs.
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, b * blockSize, blockSize);
        plugin->processBlock (buffer, midi);
        // The plug-in may leave events in the buffer, which would otherwise go back in with the
        // next block.
        midi.clear();
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, b * blockSize, buffer, c, 0, blockSize);
    }
    expectDefaultLowPass (input, output);
    plugin->releaseResources();
}

// The host sees the 797 parameters in their order. JUCE's VST3 wrapper adds its own "Bypass" after them
// (the processor names none of its own as the host bypass), and "Program" for the preset list.
TEST (PluginBinaries, Vst3ShowsTheHostParametersAndProxiesFollowTheirEffect)
{
    juce::String error;
    auto plugin = loadVst3 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    prepareStereo (*plugin, sampleRate, blockSize);

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 797 + 2);
    EXPECT_EQ (parameters[0]->getName (100), "Input Gain");
    EXPECT_EQ (parameters[23]->getName (100), "Slot 1 Type");
    EXPECT_EQ (parameters[563]->getName (100), "LFO 1 Shape");
    EXPECT_EQ (parameters[796]->getName (100), "Master Recycle");
    EXPECT_EQ (parameters[797]->getName (100), "Bypass");
    EXPECT_EQ (parameters[798]->getName (100), "Program");

    // Slots lie 60 parameters apart (types at 23 and 83), with a slot's first control 8 after its
    // type (31 and 91). Adding a parameter before or inside a slot shifts these indices.
    auto* slot2Type = parameters[83];
    auto* slot2Control1 = parameters[91];
    ASSERT_EQ (slot2Type->getName (100), "Slot 2 Type");
    EXPECT_EQ (slot2Control1->getName (100), "Slot 2 Control 1");

    // The host picks the compressor for slot 2; the plug-in rebinds on its message thread.
    slot2Type->setValueNotifyingHost (6.0f / 87.0f);
    juce::AudioBuffer<float> buffer (juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels()), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    // The processor receives the changed value with a process call, so a block has to run, even a
    // silent one, before the rename can be waited for.
    plugin->processBlock (buffer, midi);
    // The wait ends at whatever new name appears; the exact name is checked below.
    EXPECT_TRUE (test::pumpUntil ([&] { return slot2Control1->getName (100) != "Slot 2 Control 1"; }));

    // Choices are normalised as index / 87, so the 6/87 set above is the choice at index 6,
    // counted from 0.
    EXPECT_EQ (slot2Type->getCurrentValueAsText(), "Comp");
    EXPECT_EQ (slot2Control1->getName (100), "Slot 2 Comp Threshold");
    EXPECT_EQ (parameters[31]->getName (100), "Slot 1 Filter Mode"); // slot 1 keeps its clean filter
    plugin->releaseResources();
}

TEST (PluginBinaries, Lv2RendersAWavFileThroughTheDefaultLowPass)
{
    juce::String error;
    auto plugin = loadLv2 (sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;
    prepareStereo (*plugin, sampleRate, blockSize);

    const int numBlocks = 94;
    juce::AudioBuffer<float> input (2, numBlocks * blockSize);
    juce::Random random (7);
    fillNoise (input, 2, random);
    input.applyGain (0.5f);

    const auto wav = juce::File::createTempFile (".wav");
    {
        // This scope destroys the writer before the file is read back, which flushes the samples
        // and completes the header with the final length.
        juce::WavAudioFormat format;
        // JUCE writes 32-bit WAV as floating point, so peaks above 1 are not clipped and rounding
        // does not disturb the measured attenuation. The writer takes over the stream.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            format.createWriterFor (new juce::FileOutputStream (wav), sampleRate, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);

        const int channels = juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < numBlocks; ++b)
        {
            block.clear();
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, b * blockSize, blockSize);
            plugin->processBlock (block, midi);
            midi.clear();
            // The block may be wider than the file; the writer has two channels and takes the
            // first two.
            ASSERT_TRUE (writer->writeFromAudioSampleBuffer (block, 0, blockSize));
        }
    }

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::FileInputStream (wav), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, input.getNumSamples());
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    reader->read (&output, 0, output.getNumSamples(), 0, true, true);
    wav.deleteFile();

    expectDefaultLowPass (input, output);
}

// The installed LV2 description: an enumerated parameter's scale points carry values in the
// parameter's own units, evenly from its minimum to its maximum (the scene choice A to H is 0 to
// 7), and the maintainer's homepage and mail are absolute addresses.
TEST (PluginBinaries, Lv2DescriptionGivesScalePointsInTheParametersUnits)
{
    // A missing file also loads as an empty string, so the next check catches it.
    const auto text = lv2Bundle().getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (text.isNotEmpty());

    // The number is read up to the first character that cannot belong to it, so the rest of the
    // statement does no harm. A key that does not occur gives 0.
    const auto numberAfter = [] (const juce::String& statement, const juce::String& key) {
        return statement.fromFirstOccurrenceOf (key, false, false).trimStart().getDoubleValue();
    };

    int enumerated = 0;
    bool sawScene = false;
    juce::StringArray wrong;
    // fromTokens splits at single characters, not at strings, so the blank lines between
    // statements first become one control character. The empty quote set keeps quotation marks
    // from affecting the split.
    for (const auto& statement : juce::StringArray::fromTokens (text.replace ("\n\n", "\x01"), "\x01", ""))
    {
        if (! statement.contains ("lv2:scalePoint"))
            continue;
        ++enumerated;
        const auto minimum = numberAfter (statement, "lv2:minimum");
        const auto maximum = numberAfter (statement, "lv2:maximum");
        juce::StringArray labels;
        std::vector<double> values;
        // Starting after the first scale point skips a parameter label that stands before it. A
        // round takes the next label and value, then moves past that rdf:value, so a point's label
        // must come before its value in the text.
        for (auto rest = statement.fromFirstOccurrenceOf ("lv2:scalePoint", false, false); rest.contains ("rdf:value");
             rest = rest.fromFirstOccurrenceOf ("rdf:value", false, false))
        {
            labels.add (rest.fromFirstOccurrenceOf ("rdfs:label \"", false, false).upToFirstOccurrenceOf ("\"", false, false));
            values.push_back (numberAfter (rest, "rdf:value"));
        }
        const auto name = statement.upToFirstOccurrenceOf ("\n", false, false);
        // Two points are also what keeps the divisor below, size - 1, from being zero.
        ASSERT_GE (values.size(), 2u) << name;
        // For the scene, 0 + (7 - 0) * 4 / 7 gives 4 for E; a normalised 0.571 there would be
        // reported. Stopping at the first bad point keeps one entry per parameter, so the size of
        // the list counts parameters.
        for (size_t i = 0; i < values.size(); ++i)
            if (std::abs (values[i] - (minimum + (maximum - minimum) * (double) i / (double) (values.size() - 1))) > 1.0e-4)
            {
                wrong.add (name + " point " + juce::String ((int) i) + " is " + juce::String (values[i]));
                break;
            }

        if (statement.contains ("rdfs:label \"Scene\" ;"))
        {
            sawScene = true;
            EXPECT_EQ (labels.joinIntoString (","), "A,B,C,D,E,F,G,H");
            EXPECT_EQ (values.back(), 7.0);
        }
    }
    EXPECT_TRUE (wrong.isEmpty()) << wrong.size() << " of " << enumerated << " enumerated parameters, the first: "
                                  << wrong.joinIntoString (", ", 0, 3);
    // Without this and the scene check, a text in which no statement matched would pass with an
    // empty list of errors.
    EXPECT_GT (enumerated, 100);
    EXPECT_TRUE (sawScene);

    EXPECT_TRUE (text.contains ("foaf:homepage <https://")) << "homepage";
    EXPECT_TRUE (text.contains ("foaf:mbox <mailto:")) << "mail";
}
} // namespace
} // namespace tolvar::test
