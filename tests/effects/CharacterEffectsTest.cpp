#include "support/SlotEffectRun.h"
#include "support/EffectSweep.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace test;

// Finite and bounded over random settings, allocating nothing; none of these types has an icon
// readout, so their slot's readouts stay untouched.
TEST (CharacterEffects, StayFiniteOverRandomParametersAndWriteNoReadouts)
{
    for (const auto& [type, adder] : builtTypesOf ({ EffectFamily::character }))
    {
        SCOPED_TRACE (pid::effectKeys[type - 1]);
        expectFiniteOverRandomParameters (type, adder, 1000.0f, false);
    }
}

// A one-channel buffer is processed on channel 0 exactly as the left channel of a stereo pair.
TEST (CharacterEffects, ProcessAMonoBufferOnItsOnlyChannel)
{
    struct Case
    {
        pid::EffectType type;
        ParameterAdder adder;
        std::initializer_list<std::pair<const char*, float>> values;
    };
    const Case cases[] = {
        { pid::Distortion, test::parameterAdderOf (pid::Distortion), { { "mode", 12.0f }, { "drive", 80.0f }, { "lowCut", 90.0f } } },
        { pid::Distortion, test::parameterAdderOf (pid::Distortion), { { "mode", 3.0f }, { "focusLow", 400.0f } } },
        { pid::Loudness, test::parameterAdderOf (pid::Loudness), { { "mode", 3.0f }, { "amount", 70.0f }, { "tilt", 40.0f } } },
        { pid::ToneEQ, test::parameterAdderOf (pid::ToneEQ), { { "tone", 9.0f }, { "highCut", 3000.0f }, { "lowCut", 80.0f } } },
        { pid::Pummel, test::parameterAdderOf (pid::Pummel), { { "crush", 0.8f }, { "darkness", 0.4f } } },
    };
    for (const auto& c : cases)
    {
        SlotEffectRun run (c.type, c.adder, c.values);
        juce::AudioBuffer<float> mono (1, 2048);
        fillNoise (mono, 0.5f, 13);
        juce::AudioBuffer<float> stereo (2, 2048);
        for (int ch = 0; ch < 2; ++ch)
            stereo.copyFrom (ch, 0, mono, 0, 0, 2048);
        const auto monoOut = run.render (mono, 48000.0);
        const auto stereoOut = run.render (stereo, 48000.0);
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (monoOut.getSample (0, i), stereoOut.getSample (0, i)) << pid::effectKeys[c.type - 1] << " at " << i;
    }
}
} // namespace
} // namespace tolvar
