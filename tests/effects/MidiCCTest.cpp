#include "effects/MidiCC.h"
#include "support/EffectRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (MidiCC, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::MidiCC);
    expectParameters ([&] (auto& layout) { MidiCC::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("value", "Midi CC Value", 0.0f, 127.0f, 1.0f, 1.0f, 0.0f).withText (64.0f, "64"),
        floatRow ("number", "Midi CC Number", 0.0f, 127.0f, 1.0f, 1.0f, 1.0f),
        floatRow ("channel", "Midi CC Channel", 1.0f, 16.0f, 1.0f, 1.0f, 1.0f),
        switchRow ("enabled", "Midi CC On", true),
    });
}

std::vector<std::vector<int>> messagesOf (const juce::MidiBuffer& buffer)
{
    std::vector<std::vector<int>> messages;
    for (const auto metadata : buffer)
    {
        std::vector<int> bytes { metadata.samplePosition };
        for (int i = 0; i < metadata.numBytes; ++i)
            bytes.push_back (metadata.data[i]);
        messages.push_back (bytes);
    }
    return messages;
}

TEST (MidiCC, SendsOnlyWhatChanged)
{
    using Messages = std::vector<std::vector<int>>;
    struct Step
    {
        MidiCCCore::Settings settings;
        Messages expected;   // { position, status, controller, value }
    };
    const std::pair<const char*, std::vector<Step>> cases[] = {
        { "defaults once", { { {}, { { 7, 0xb0, 1, 0 } } }, { {}, {} }, { {}, {} } } },
        { "channel 16", { { { 0.0f, 1.0f, 16.0f }, { { 7, 0xbf, 1, 0 } } } } },
        { "halves to even", { { { 64.5f, 1.0f, 1.0f }, { { 7, 0xb0, 1, 64 } } }, { { 65.5f, 1.0f, 1.0f }, { { 7, 0xb0, 1, 66 } } },
                              { { 65.6f, 1.0f, 1.0f }, {} } } },
        { "channel alone resends", { { { 100.0f, 7.0f, 2.0f }, { { 7, 0xb1, 7, 100 } } }, { { 100.0f, 7.0f, 3.0f }, { { 7, 0xb2, 7, 100 } } } } },
        { "clamped", { { { 300.0f, -5.0f, 40.0f }, { { 7, 0xbf, 0, 127 } } }, { { 0.0f, 200.0f, 0.0f }, { { 7, 0xb0, 127, 0 } } } } },
    };
    for (const auto& [name, steps] : cases)
    {
        MidiCCCore core;
        for (const auto& step : steps)
        {
            juce::MidiBuffer output;
            core.render (output, 7, step.settings);
            EXPECT_EQ (messagesOf (output), step.expected) << name;
        }
    }
}

TEST (MidiCC, ResetForgetsWhatWasSent)
{
    MidiCCCore core;
    juce::MidiBuffer output;
    core.render (output, 0, {});
    core.reset();
    core.render (output, 3, {});
    EXPECT_EQ (messagesOf (output), (std::vector<std::vector<int>> { { 0, 0xb0, 1, 0 }, { 3, 0xb0, 1, 0 } }));
}

TEST (MidiCC, SendsNothingWhileBypassedOrOff)
{
    const auto prefix = pid::effectPrefix (2, pid::MidiCC);
    EffectRig rig ([&] (auto& layout) { MidiCC::parameters().addTo (layout, prefix); });
    auto effect = rig.create (2, pid::MidiCC);
    ASSERT_NE (effect, nullptr);
    effect->prepare (48000.0, 512);
    juce::MidiBuffer output;

    effect->setBypassed (true);
    effect->renderMidi (output, 0);
    rig.set (prefix + "enabled", 0.0f);
    effect->setBypassed (false);
    effect->renderMidi (output, 0);
    EXPECT_TRUE (output.isEmpty());

    // Switched on again it sends what it has not sent yet, on the processor's sub-block position.
    rig.set (prefix + "enabled", 1.0f);
    rig.set (prefix + "channel", 16.0f);
    effect->renderMidi (output, 64);
    EXPECT_EQ (messagesOf (output), (std::vector<std::vector<int>> { { 64, 0xbf, 1, 0 } }));

    // Its audio passes untouched.
    juce::AudioBuffer<float> buffer (2, 64);
    fillNoise (buffer, 1.0f, 5);
    const auto in = buffer;
    effect->process (buffer);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (buffer.getSample (0, i), in.getSample (0, i));
}
} // namespace
} // namespace tolvar
