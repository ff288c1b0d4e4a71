/*
 * Checks the four-voice resonator by exciting it with small impulses or noise and measuring what
 * rings on. Impulse responses give the tuning of the voices, a burst followed by silence gives the
 * decay, and the engine's readouts give the voice peaks published after a block. Effects are
 * normally made by a TypeRig in a fixed slot, so the readouts can be found under that slot. One
 * test builds the effect directly to give it a prefix without a slot.
 */
#include "effects/Resonator.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace test;

TEST (Resonator, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (7, pid::Resonator);
    expectParameters ([&] (auto& layout) { Resonator::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("note", "Resonator Note", 24.0f, 96.0f, 0.01f, 1.0f, 48.0f),
        choiceRow ("chord", "Resonator Chord",
                   "Unison|Octaves|Fifths|Major|Minor|Sus4|Major 7|Minor 7|Stacked 5ths", 4),
        floatRow ("decay", "Resonator Decay", 0.05f, 10.0f, 0.001f, 0.4f, 1.5f),
        floatRow ("brightness", "Resonator Brightness", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f),
        floatRow ("spread", "Resonator Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Resonator On", true),
    });
}

constexpr int rigSlot = 4;

// Equal temperament with note 69 at 440 Hz, so note 48 is 130.81 Hz. Fractional notes are allowed,
// which the unison case needs.
double midiHz (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }

TEST (Resonator, VoicesSoundTheChordOnTheNote)
{
    // { chord index, note, the voices' MIDI pitches, tolerance }; an impulse small enough to keep the
    // saturator linear. The unison's detuned voices (up to 14 cents) merge into one peak.
    const std::tuple<int, float, std::array<double, 4>, double> cases[] = {
        { 4, 48.0f, { 48, 51, 55, 60 }, 0.002 },   // Minor: 130.81, 155.56, 196.00, 261.63 Hz
        { 3, 50.0f, { 50, 54, 57, 62 }, 0.002 },
        { 2, 45.0f, { 45, 52, 57, 64 }, 0.002 },
        { 5, 48.0f, { 48, 53, 55, 60 }, 0.002 },
        { 6, 48.0f, { 48, 52, 55, 59 }, 0.002 },
        { 7, 48.0f, { 48, 51, 55, 58 }, 0.002 },
        { 8, 36.0f, { 36, 43, 50, 57 }, 0.002 },
        { 1, 36.0f, { 36, 48, 60, 72 }, 0.002 },
        { 0, 69.0f, { 69.035, 69.035, 69.035, 69.035 }, 0.008 },   // 68.93 .. 69.14
    };
    constexpr double sr = 44100.0;
    for (const auto& [chord, note, pitches, tolerance] : cases)
    {
        SCOPED_TRACE (Resonator::chordNames()[chord]);
        TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
        auto effect = rig.make ({ { "chord", static_cast<float> (chord) }, { "note", note }, { "brightness", 1.0f },
                                  { "decay", 2.0f }, { "spread", 0.0f } });
        // The block size covers the whole response, because all 32768 samples are processed in one
        // call.
        effect->prepare (sr, 1 << 15);
        juce::AudioBuffer<float> response (1, 1 << 15);
        response.clear();
        response.setSample (0, 0, 0.01f);
        effect->process (response);
        // The tolerance is a frequency ratio: 0.002 is about 3.5 cents, and the 0.008 of the
        // unison about 14 cents, as wide as its detuning.
        for (const double pitch : pitches)
            EXPECT_NEAR (peakNear (response, 0, midiHz (pitch), sr) / midiHz (pitch), 1.0, tolerance) << pitch;
    }
}

TEST (Resonator, DarkerLoopsStayInTune)
{
    // The loop low-pass's phase delay comes off the loop, so the fundamental holds at any brightness.
    for (const float brightness : { 0.0f, 0.4f, 1.0f })
    {
        TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
        // With octaves on note 45 the lowest voice is 110 Hz and the next one is 220 Hz, so no
        // other fundamental lies near the peak being measured.
        auto effect = rig.make ({ { "chord", 1.0f }, { "note", 45.0f }, { "brightness", brightness }, { "decay", 4.0f } });
        effect->prepare (48000.0, 1 << 15);
        juce::AudioBuffer<float> response (1, 1 << 15);
        response.clear();
        response.setSample (0, 0, 0.01f);
        effect->process (response);
        EXPECT_NEAR (peakNear (response, 0, 110.0, 48000.0) / 110.0, 1.0, 0.004) << brightness;
    }
}

TEST (Resonator, SpreadPansTheOuterVoicesApart)
{
    for (const float spread : { 0.0f, 1.0f })
    {
        TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
        auto effect = rig.make ({ { "spread", spread } });
        effect->prepare (48000.0, 4096);
        auto buffer = noise (2, 4096, 2);
        buffer.applyGain (0.1f);
        effect->process (buffer);
        float difference = 0.0f;
        for (int i = 0; i < 4096; ++i)
            difference = std::max (difference, std::abs (buffer.getSample (0, i) - buffer.getSample (1, i)));
        // At spread 0 both channels must match bit for bit; at 1 a clear difference is enough.
        if (spread == 0.0f)
            EXPECT_EQ (difference, 0.0f);
        else
            EXPECT_GT (difference, 1.0e-3f);
    }
}

TEST (Resonator, RingsOutOverTheDecayTimeItReportsAsTail)
{
    TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
    auto effect = rig.make ({ { "decay", 0.3f } });
    EXPECT_NEAR (effect->tailSeconds(), 0.3, 1.0e-6);
    constexpr double sr = 48000.0;
    effect->prepare (sr, 512);
    juce::AudioBuffer<float> buffer (2, 48000);
    buffer.clear();
    // The burst shares memory with the first 4800 samples of buffer, so filling it leaves 0.1 s of
    // noise followed by silence in one continuous run.
    juce::AudioBuffer<float> burst (buffer.getArrayOfWritePointers(), 2, 0, 4800);
    fillNoise (burst, 0.2f, 6);
    processInBlocks (buffer, 512, [&] (auto& view) { effect->process (view); });
    const float atStop = rmsDb (buffer, 0, 4800, 2400);
    // This window starts 14400 samples, or 0.3 s, after the first one. A decay time of 0.3 s
    // should lower the level by about 60 dB, and the limits allow 50 to 75.
    const float afterDecay = rmsDb (buffer, 0, 4800 + 14400, 2400);
    EXPECT_LT (afterDecay, atStop - 50.0f);
    EXPECT_GT (afterDecay, atStop - 75.0f);
}

TEST (Resonator, PublishesTheVoicePeaksOfEachBlock)
{
    TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
    auto effect = rig.make ({});
    effect->prepare (48000.0, 512);
    auto buffer = noise (2, 512, 1);
    effect->process (buffer);
    // The reference stays valid for the rest of the test, and each call to snapshot fetches the
    // current peaks.
    const auto& readouts = rig.rig.engine().readouts (rigSlot);
    for (const float peak : readouts.snapshot())
    {
        EXPECT_GT (peak, 0.0f);
        EXPECT_LT (peak, 2.0f);
    }
    // Reset clears the ringing voices. The silent block after it must then publish zeros in place
    // of the earlier peaks.
    effect->reset();
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    effect->process (silence);
    for (const float peak : readouts.snapshot())
        EXPECT_EQ (peak, 0.0f);
}

TEST (Resonator, PrefixWithoutASlotPublishesNothing)
{
    TypeRig rig (pid::Resonator, test::parameterAdderOf (pid::Resonator), rigSlot);
    // Slot 9 matches no slot of the engine, so the effect has nowhere to publish. It still has to
    // sound, and the loop over the readouts shows that it did not write into another slot instead.
    Resonator effect (rig.rig.engine(), "slot.9.resonator.");
    effect.prepare (48000.0, 512);
    auto buffer = noise (1, 512, 1);
    effect.process (buffer);
    EXPECT_GT (buffer.getMagnitude (0, 0, 512), 0.0f);
    for (const auto& slot : rig.rig.engine().allReadouts())
        for (const float readout : slot.snapshot())
            EXPECT_EQ (readout, 0.0f);
}

TEST (Resonator, FiniteOverRandomSettingsWithoutAllocating)
{
    expectFiniteOverRandomParameters (pid::Resonator, test::parameterAdderOf (pid::Resonator), 2.0f, true);
}
} // namespace
} // namespace tolvar
