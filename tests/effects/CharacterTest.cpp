/*
 * Checks the Reflect, FM and Vocoder effects: the parameters they create, the exact signal
 * behaviour of Reflect and FM, and limits that hold for all three. A rig is given its settings,
 * then creates a prepared effect, which processes a buffer in place block by block. Impulses,
 * sines and ramps are chosen so that gains, delays and sweeps can be read straight from the
 * output. The closing tests run over one table of the three types.
 */
#include "effects/Character.h"
#include "effects/MotionRig.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/Spectrum.h"
#include "support/RegisteredTypes.h"

#include <numeric>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ReflectEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Reflect);
    expectParameters ([&] (auto& layout) { ReflectEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("size", "Reflect Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f),
        floatRow ("damping", "Reflect Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f),
        floatRow ("width", "Reflect Width", 0.0f, 1.0f, 0.001f, 1.0f, 0.8f),
        switchRow ("enabled", "Reflect On", true),
    });
}

TEST (FMEffect, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::FM);
    // The skew of Rate puts the default at the middle of the knob: 0.1 + 4999.9 * 0.5^(1 /
    // 0.1815661) = 110.
    expectParameters ([&] (auto& layout) { FMEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("rate", "FM Rate", 0.1f, 5000.0f, 0.001f, 0.1815661f, 110.0f),
        floatRow ("depth", "FM Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        floatRow ("spread", "FM Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "FM On", true),
    });
}

const auto vocoderPrefix = pid::effectPrefix (2, pid::Vocoder);

void buildVocoder (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    VocoderEffect::parameters().addTo (layout, vocoderPrefix);
}

TEST (VocoderEffect, ParametersInCreationOrder)
{
    // The last number of a choice row is an index into its list, so bands starts at 16. Release
    // has its default at mid-knob: 5 + 495 * 0.5^(1 / 0.31546488) = 60.
    expectParameters (buildVocoder, vocoderPrefix, {
        floatRow ("pitch", "Vocoder Pitch", 0.0f, 96.0f, 1.0f, 1.0f, 48.0f).withText (48.0f, "C2"),
        choiceRow ("chord", "Vocoder Chord", "Unison|Octaves|Fifth|Major|Minor|Sus4|Maj7|Min7", 0),
        choiceRow ("bands", "Vocoder Bands", "8|12|16|24|32", 2),
        floatRow ("speed", "Vocoder Release", 5.0f, 500.0f, 0.1f, 0.31546488f, 60.0f),
        floatRow ("noise", "Vocoder Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.1f),
        floatRow ("shift", "Vocoder Shift", -12.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Vocoder On", true),
        floatRow ("lowHz", "Vocoder Low", 20.0f, 1000.0f, 0.1f, 0.4f, 120.0f),
        floatRow ("highHz", "Vocoder High", 2000.0f, 20000.0f, 1.0f, 0.4f, 7500.0f),
        floatRow ("shape", "Vocoder Shape", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("flatten", "Vocoder Flatten", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f),
        floatRow ("makeup", "Vocoder Makeup", -24.0f, 24.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("formant", "Vocoder Formant", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("resonance", "Vocoder Resonance", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("openEdges", "Vocoder Open Edges", false),
        floatRow ("breath", "Vocoder Breath", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
    });
}

// The octave is note / 12 - 2, rounded down: 69 is 5 * 12 + 9, which gives A in octave 3. Note 0
// therefore reads C-2.
TEST (VocoderEffect, PitchTextIsTheNoteNameWithMiddleCAsC3)
{
    ParameterLayoutFixture fixture (buildVocoder);
    auto* pitch = fixture.tree().getParameter (vocoderPrefix + "pitch");
    ASSERT_NE (pitch, nullptr);

    const std::pair<float, const char*> cases[] = {
        { 0.0f, "C-2" }, { 60.0f, "C3" }, { 61.0f, "C#3" }, { 69.0f, "A3" }, { 96.0f, "C6" },
    };
    // getText takes the normalised value, so the note number is converted first.
    for (const auto& [note, text] : cases)
        EXPECT_EQ (pitch->getText (pitch->convertTo0to1 (note), 0), juce::String (text)) << note;
}

MotionRig reflectRig()
{
    return MotionRig (pid::Reflect, test::parameterAdderOf (pid::Reflect));
}

MotionRig fmRig()
{
    return MotionRig (pid::FM, test::parameterAdderOf (pid::FM));
}

juce::AudioBuffer<float> stereoImpulse (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    return buffer;
}

// The 2200 samples outlast the 2028.6-sample span at size 0.4, so the response to the impulse
// holds every tap of both sets.
juce::AudioBuffer<float> reflectImpulse (float width, float damping)
{
    auto rig = reflectRig();
    setAll (rig, { { "size", 0.4f }, { "width", width }, { "damping", damping } });
    auto effect = rig.create (44100.0, 512);
    auto buffer = stereoImpulse (2200);
    processInBlocks (*effect, buffer, 512);
    return buffer;
}

// The inner product of the gains with themselves is the sum of their squares. The first gain
// follows from that and the ratio: with twelve taps it is sqrt ((1 - 0.7921) / (1 - 0.7921^12)) =
// 0.4705, where 0.7921 is 0.89 squared.
TEST (ReflectEffect, GainsFallBy089AndTheirSquaresAddUpToOne)
{
    const auto& g = ReflectCore::gains();
    EXPECT_NEAR (std::inner_product (g.begin(), g.end(), g.begin(), 0.0), 1.0, 1e-6);
    EXPECT_NEAR (g[0], 0.47053882f, 1e-7f);
    for (size_t j = 1; j < g.size(); ++j)
        EXPECT_NEAR (g[j] / g[j - 1], 0.89f, 1e-6f) << j;
}

// At size 0.4 and 44.1 kHz the span is 2028.6 samples. Each tap of an impulse is the input's
// one-pole response read at a fraction: its sum is the tap's signed gain, and its centroid the tap
// time plus the one-pole's own a / (1 - a).
TEST (ReflectEffect, WidthOneSendsEachSetOfTapsToItsOwnSide)
{
    const auto response = reflectImpulse (1.0f, 0.0f);
    // Zero damping puts the one-pole at 18 kHz, where a is about 0.077 and its own delay a / (1 -
    // a) about 0.083 samples.
    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * 18000.0 / 44100.0);
    const auto& g = ReflectCore::gains();
    for (int side = 0; side < 2; ++side)
        for (int j = 0; j < ReflectCore::numTaps; ++j)
        {
            // Times and signs are stored as the whole left set followed by the right set, while
            // both sets share one list of gains.
            const auto tap = static_cast<size_t> (side * ReflectCore::numTaps + j);
            const double at = ReflectCore::tapTimes[tap] * 2028.6;
            double sum = 0.0, moment = 0.0;
            // The 15 samples from just before the tap are enough for the one-pole to die away, and
            // must not reach into a neighbouring tap of the same side.
            for (int i = static_cast<int> (at) - 3; i < static_cast<int> (at) + 12; ++i)
            {
                sum += response.getSample (side, i);
                moment += i * static_cast<double> (response.getSample (side, i));
            }
            EXPECT_NEAR (sum, ReflectCore::tapSigns[tap] * g[static_cast<size_t> (j)], 1e-5) << side << ", " << j;
            EXPECT_NEAR (moment / sum - a / (1.0 - a), at, 0.005) << side << ", " << j;
        }
    EXPECT_NEAR (ReflectCore::tapTimes[0] * 2028.6, 148.1, 0.05);
    EXPECT_NEAR (ReflectCore::tapTimes[2 * ReflectCore::numTaps - 1] * 2028.6, 1994.1, 0.05);
    // The first tap comes at 148.1, so exact zeros before 140 show that the dry impulse is not
    // mixed into the output.
    for (int i = 0; i < 140; ++i)
        ASSERT_EQ (response.getSample (0, i), 0.0f) << i;
}

// Fails if narrowing only turned one set down, or if it summed the sets without the half that
// keeps the level.
TEST (ReflectEffect, WidthZeroGivesBothSidesTheMeanOfTheSets)
{
    const auto wide = reflectImpulse (1.0f, 0.0f);
    const auto narrow = reflectImpulse (0.0f, 0.0f);
    for (int i = 0; i < wide.getNumSamples(); ++i)
    {
        const float mean = 0.5f * (wide.getSample (0, i) + wide.getSample (1, i));
        ASSERT_NEAR (narrow.getSample (0, i), mean, 1e-6f) << i;
        ASSERT_NEAR (narrow.getSample (1, i), mean, 1e-6f) << i;
    }
}

TEST (ReflectEffect, FullDampingLowPassesTheInputAt1500Hz)
{
    const auto response = reflectImpulse (1.0f, 1.0f);
    // The first left tap alone, before the second arrives.
    const float* first = response.getReadPointer (0) + 140;
    // At 0 Hz the transform is the plain sum of the samples, which is the gain of the tap because
    // the one-pole passes DC unchanged. The absolute value removes the sign of the tap.
    const double dc = std::abs (dftAt (first, 120, 0.0, 44100.0));
    const double atCutoff = std::abs (dftAt (first, 120, 1500.0, 44100.0));
    // Samples 140 to 259 hold the tap at 148.1 and its decay: at 1500 Hz the one-pole keeps about
    // 0.81 a sample, so next to nothing is cut off.
    EXPECT_NEAR (dc, ReflectCore::gains()[0], 1e-4);
    EXPECT_NEAR (20.0 * std::log10 (atCutoff / dc), -3.0, 0.1);
}

TEST (ReflectEffect, TailFollowsTheSize)
{
    // The tail is 0.01 + 0.09 * size seconds: size 0.4 gives 0.046 s, which is the 2028.6 samples
    // used above at 44.1 kHz.
    const std::pair<float, double> cases[] = { { 0.4f, 0.046 }, { 1.0f, 0.1 }, { 0.0f, 0.01 } };
    for (const auto& [size, tail] : cases)
    {
        auto rig = reflectRig();
        setAll (rig, { { "size", size } });
        EXPECT_NEAR (rig.create()->tailSeconds(), tail, 1e-7) << size;
    }
    // Sizes outside 0 to 1 are clamped, so the tail stays between 0.01 and 0.1 s.
    EXPECT_EQ (ReflectCore::tailSeconds (-1.0f), 0.01);
    EXPECT_NEAR (ReflectCore::tailSeconds (3.0f), 0.1, 1e-12);
}

juce::AudioBuffer<float> fmOfSine (std::initializer_list<std::pair<const char*, float>> values, int numSamples)
{
    auto rig = fmRig();
    setAll (rig, values);
    auto effect = rig.create (48000.0, 512);
    auto buffer = sine (2, numSamples, 500.0, 48000.0, 1.0f);
    processInBlocks (*effect, buffer, 512);
    return buffer;
}

// The swept delay is a phase modulation of index 4 depth f / rate: the sidebands at 500 +- 50 k Hz
// come out at the Bessel levels J_k (2).
TEST (FMEffect, SidebandsFollowTheBesselLevelsOfTheIndex)
{
    // The index is 4 * 0.05 * 500 / 50 = 2. The length is 4800 samples to skip plus 48000 to
    // measure.
    const auto output = fmOfSine ({ { "rate", 50.0f }, { "depth", 0.05f } }, 52800);
    // In dB for k = 0 to 3: J_0 (2) is 0.2239, or -13.00 dB, and J_1 (2) is 0.5767, or -4.78 dB.
    const double levels[] = { -13.00, -4.78, -9.05, -17.79 };
    for (int k = 0; k < 4; ++k)
        for (const int side : { -1, 1 })
        {
            const double hz = 500.0 + side * 50.0 * k;
            // One whole second holds a whole number of cycles of every sideband, so they do not
            // leak into each other.
            const double db = 20.0 * std::log10 (magnitudeAt (output, 0, hz, 48000.0, 4800, 48000));
            EXPECT_NEAR (db, levels[k], 0.1) << hz << " Hz";
        }
}

// With 500 Hz and a 50 Hz sweep, half a sweep is exactly five cycles of the input.
TEST (FMEffect, SpreadOneRunsTheRightSweepInAntiphase)
{
    const auto spread = fmOfSine ({ { "rate", 50.0f }, { "depth", 0.05f }, { "spread", 1.0f } }, 9600);
    const auto shared = fmOfSine ({ { "rate", 50.0f }, { "depth", 0.05f }, { "spread", 0.0f } }, 9600);
    float antiphase = 0.0f, inPhase = 0.0f, apart = 0.0f;
    // The left channel is read 480 samples ahead, half a sweep at 50 Hz, so the range stops early
    // enough to stay inside the 9600 samples.
    for (int i = 2000; i < 9000; ++i)
    {
        antiphase = std::max (antiphase, std::abs (spread.getSample (1, i) - spread.getSample (0, i + 480)));
        apart = std::max (apart, std::abs (spread.getSample (1, i) - spread.getSample (0, i)));
        inPhase = std::max (inPhase, std::abs (shared.getSample (1, i) - shared.getSample (0, i)));
    }
    EXPECT_LT (antiphase, 2e-3f);
    // Without this check, two channels that were simply equal could pass for antiphase if the
    // sweep did nothing.
    EXPECT_GT (apart, 0.5f);
    EXPECT_EQ (inPhase, 0.0f);
}

// A linear ramp read at a fractional delay gives back its own position, so the output shows the delay.
TEST (FMEffect, SlowDeepSweepsHoldTheDepthAtTenMilliseconds)
{
    auto rig = fmRig();
    // By the index rule the sweep would swing by 4 * depth / (2 pi * rate) = 0.64 s either way.
    // The limit holds it at 10 ms, or 480 samples, so the delay runs from 0 to 960.
    setAll (rig, { { "rate", 1.0f }, { "depth", 1.0f } });
    auto effect = rig.create (48000.0, 512);
    juce::AudioBuffer<float> buffer (1, 48000);
    for (int i = 0; i < 48000; ++i)
        buffer.setSample (0, i, static_cast<float> (i) / 48000.0f);
    processInBlocks (*effect, buffer, 512);

    double worst = 0.0, deepest = 0.0;
    // Starting beyond the longest delay of 960 samples keeps every read on the ramp itself, not on
    // the silence before it.
    for (int i = 1000; i < 48000; ++i)
    {
        // The output is (i - delay) / 48000, so scaling it back and subtracting from i leaves the
        // delay in samples.
        const double delay = i - 48000.0 * buffer.getSample (0, i);
        // The sweep starts at zero delay and reaches its deepest point half a second in, at i =
        // 24000.
        const double expected = (1.0 - std::cos (juce::MathConstants<double>::twoPi * i / 48000.0)) * 480.0;
        worst = std::max (worst, std::abs (delay - expected));
        deepest = std::max (deepest, delay);
    }
    EXPECT_LT (worst, 0.1);
    EXPECT_NEAR (deepest, 960.0, 0.1);
}

TEST (FMEffect, DepthZeroIsAnExactIdentity)
{
    auto rig = fmRig();
    // Rate and spread are set to odd values on purpose, since neither may have an effect once the
    // depth is zero.
    setAll (rig, { { "depth", 0.0f }, { "rate", 3137.0f }, { "spread", 0.6f } });
    auto effect = rig.create (44100.0, 256);
    auto buffer = noise (2, 4096, 3);
    const auto input = buffer;
    processInBlocks (*effect, buffer, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << c << ", " << i;
}

TEST (FMEffect, ReadoutCountsBlocks)
{
    auto rig = fmRig();
    expectBlockCounter (rig);
}

// One row of the table below: bound is the largest output allowed under random settings, and
// takesReadouts tells whether the effect writes to the readouts of its slot.
struct CharacterType
{
    pid::EffectType type;
    TypeRig::Adder adder;
    float bound;
    bool takesReadouts;
};

// The twelve gains of Reflect add up to about 3.22, so input peaks of 1 cannot reach its bound of
// 4 even if all taps line up.
const CharacterType characterEffects[] = {
    { pid::Reflect, test::parameterAdderOf (pid::Reflect), 4.0f, false },
    { pid::FM, test::parameterAdderOf (pid::FM), 1.0f, true },
    { pid::Vocoder, test::parameterAdderOf (pid::Vocoder), 2.0e4f, true },
};

TEST (ReflectFMVocoder, StayFiniteOverRandomParametersWithoutAllocating)
{
    for (const auto& t : characterEffects)
    {
        // Effect types count from 1 while the keys start at 0.
        SCOPED_TRACE (pid::effectKeys[t.type - 1]);
        expectFiniteOverRandomParameters (t.type, t.adder, t.bound, t.takesReadouts);
    }
}

// One channel is processed as the left of two equal channels; a third channel is left alone and a
// buffer without channels is no error.
TEST (ReflectFMVocoder, ProcessOnlyTheFirstTwoChannels)
{
    for (const auto& t : characterEffects)
    {
        SCOPED_TRACE (pid::effectKeys[t.type - 1]);
        // Three separate instances with equal settings, so no run inherits state from another and
        // differences can come only from the channel count.
        auto mono = makeSlotEffect (t.type, t.adder, 0, {}, 44100.0);
        auto stereo = makeSlotEffect (t.type, t.adder, 0, {}, 44100.0);
        auto wide = makeSlotEffect (t.type, t.adder, 0, {}, 44100.0);
        auto one = noise (1, 2048, 9);
        juce::AudioBuffer<float> two (2, 2048), three (3, 2048);
        for (int c = 0; c < 3; ++c)
        {
            if (c < 2)
                two.copyFrom (c, 0, one, 0, 0, 2048);
            three.copyFrom (c, 0, one, 0, 0, 2048);
        }
        processInBlocks (*mono.effect, one, 512);
        processInBlocks (*stereo.effect, two, 512);
        processInBlocks (*wide.effect, three, 512);
        for (int i = 0; i < 2048; ++i)
        {
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << i;
            ASSERT_EQ (three.getSample (1, i), two.getSample (1, i)) << i;
        }
        // The buffers were processed in place, so the input is made again from the same seed for
        // comparison with the third channel.
        const auto input = noise (1, 2048, 9);
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (three.getSample (2, i), input.getSample (0, i)) << i;

        // Uses an instance that has already run, so the empty buffer meets live state.
        juce::AudioBuffer<float> none (0, 64);
        mono.effect->process (none);
        EXPECT_EQ (mono.effect->latencySamples(), 0);
    }
}
} // namespace
} // namespace tolvar
