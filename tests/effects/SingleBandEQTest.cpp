/*
 * Checks the low shelf, bell and high shelf, first as parameter tables and then as sound. Band
 * puts one shape into a factory rig, and each test measures an impulse response or compares noise
 * sample by sample before and after processing. Effects made from one Band share its parameters,
 * so a value set later applies to the earlier ones too. Tests with two effects therefore set the
 * value again just before each one runs.
 */
#include "effects/SingleBandEQ.h"
#include "support/EffectSweep.h"
#include "effects/SingleBandEQ.h"
#include "effects/SpecialFilters.h"
#include "support/RegisteredTypes.h"
#include "support/ParameterLayoutFixture.h"

namespace tolvar
{
namespace
{
using namespace test;

// The shape selects the parameter table and the type selects the identifier prefix, so both must
// name the same filter.
struct ShapeCase
{
    SingleBandEQ::Shape shape;
    pid::EffectType type;
    std::vector<ParameterRow> rows;
};

TEST (SingleBandEQ, EachShapeGetsItsNamesDefaultsAndQRange)
{
    // Shelves take a Q of 0.3 to 2, the bell 0.05 to 10. With the skew of 0.3, JUCE places the low
    // shelf's 200 Hz default at (180 / 19980)^0.3, about 0.24 of the normalised range.
    const ShapeCase cases[] = {
        { SingleBandEQ::LowShelf, pid::LowShelf, {
            floatRow ("freq", "Low Shelf Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 200.0f),
            floatRow ("gain", "Low Shelf Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "Low Shelf Q", 0.3f, 2.0f, 0.001f, 0.6f, 0.707f),
            switchRow ("enabled", "Low Shelf On", true) } },
        { SingleBandEQ::Bell, pid::Bell, {
            floatRow ("freq", "Bell Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 1000.0f),
            floatRow ("gain", "Bell Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "Bell Q", 0.05f, 10.0f, 0.001f, 0.4f, 1.0f),
            switchRow ("enabled", "Bell On", true) } },
        { SingleBandEQ::HighShelf, pid::HighShelf, {
            floatRow ("freq", "High Shelf Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 5000.0f),
            floatRow ("gain", "High Shelf Gain", -40.0f, 40.0f, 0.01f, 1.0f, 0.0f),
            floatRow ("q", "High Shelf Q", 0.3f, 2.0f, 0.001f, 0.6f, 0.707f),
            switchRow ("enabled", "High Shelf On", true) } },
    };

    for (const auto& c : cases)
    {
        const auto prefix = pid::effectPrefix (3, c.type);
        SCOPED_TRACE (prefix);
        expectParameters ([&] (auto& layout) { SingleBandEQ::parameters (c.shape).addTo (layout, prefix); }, prefix, c.rows);
    }
}

// A band of the shape from the factory in slot 0, with its three values set.
struct Band : TypeRig
{
    explicit Band (pid::EffectType bandType) : TypeRig (bandType, parameterAdderOf (bandType)) {}

    // The qualified call is needed: this overload hides the base class's make, so a plain make
    // with one list would not compile. The "enabled" switch is not set here and keeps its default,
    // on.
    std::unique_ptr<Effect> make (float freq, float gain, float q)
    {
        return TypeRig::make ({ { "freq", freq }, { "gain", gain }, { "q", q } });
    }
};

TEST (SingleBandEQ, ShelfAndBellGainsAtTheirFrequencies)
{
    struct Case
    {
        pid::EffectType type;
        float freq, gain, q;
        double probe, expectedDb, toleranceDb;
    };
    constexpr double sr = 48000.0;
    // Shelves are probed far out on both sides: 5 Hz, and 23900 Hz just below the 24 kHz Nyquist
    // limit, where one side must show the full gain and the other none. Bells are probed at their
    // centre, where the gain must be exact whatever the Q, and once far away.
    const Case cases[] = {
        { pid::LowShelf, 1000.0f, 12.0f, 0.707f, 5.0, 12.0, 0.05 },
        { pid::LowShelf, 1000.0f, 12.0f, 0.707f, 20000.0, 0.0, 0.1 },
        { pid::LowShelf, 200.0f, -18.0f, 0.707f, 5.0, -18.0, 0.05 },
        { pid::HighShelf, 1000.0f, 12.0f, 0.707f, 5.0, 0.0, 0.05 },
        { pid::HighShelf, 1000.0f, 12.0f, 0.707f, 23900.0, 12.0, 0.1 },
        { pid::HighShelf, 5000.0f, -9.0f, 2.0f, 23900.0, -9.0, 0.3 },
        { pid::Bell, 1000.0f, 12.0f, 1.0f, 1000.0, 12.0, 0.01 },
        { pid::Bell, 1000.0f, 12.0f, 1.0f, 20.0, 0.0, 0.1 },
        { pid::Bell, 3000.0f, -24.0f, 4.0f, 3000.0, -24.0, 0.01 },
        { pid::Bell, 300.0f, 40.0f, 10.0f, 300.0, 40.0, 0.01 },
        { pid::Bell, 1000.0f, -40.0f, 0.05f, 1000.0, -40.0, 0.05 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.freq) + " Hz " + juce::String (c.gain) + " dB at "
                      + juce::String (c.probe) + " Hz");
        Band band (c.type);
        auto effect = band.make (c.freq, c.gain, c.q);
        // 65536 samples last about 1.37 s at 48 kHz, so even the 5 Hz probe sees almost seven
        // periods; a much shorter response would blur the lowest readings.
        const auto response = impulseResponse (*effect, sr, 1 << 16);
        EXPECT_NEAR (responseDb (response, c.probe, sr), c.expectedDb, c.toleranceDb);
    }
}

TEST (SingleBandEQ, ZeroGainIsTheIdentityForEveryShape)
{
    for (const auto type : { pid::LowShelf, pid::Bell, pid::HighShelf })
    {
        Band band (type);
        auto effect = band.make (733.0f, 0.0f, 0.4f);
        effect->prepare (44100.0, 512);
        const auto input = noise (2, 512, 3);
        auto output = input;
        effect->process (output);
        // The comparison is exact, so coefficients that only nearly cancel at 0 dB would fail.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << type;
    }
}

TEST (SingleBandEQ, FrequencyIsHeldWithinTwentyHertzAndJustBelowNyquist)
{
    // { sample rate, set frequency, frequency it must act as }
    const std::tuple<double, float, float> cases[] = { { 32000.0, 20000.0f, 15968.0f }, { 48000.0, 5.0f, 20.0f } };
    // 20000 Hz lies above the 16000 Hz Nyquist limit of the first case and must act as 0.499 ×
    // 32000 = 15968 Hz; 5 Hz must act as 20 Hz.
    for (const auto& [sr, set, actsAs] : cases)
    {
        Band band (pid::Bell);
        auto a = band.make (set, 9.0f, 2.0f);
        auto b = band.make (actsAs, 9.0f, 2.0f);
        // Making the second effect left "freq" at actsAs, so the value under test is put back
        // before the first one is measured.
        band.set ("freq", set);
        const auto ra = impulseResponse (*a, sr, 4096);
        band.set ("freq", actsAs);
        const auto rb = impulseResponse (*b, sr, 4096);
        for (int i = 0; i < 4096; ++i)
            ASSERT_NEAR (ra.getSample (0, i), rb.getSample (0, i), 1.0e-6f) << sr << " Hz, sample " << i;
    }
}

TEST (SingleBandEQ, GainJumpGlidesOverThreeMillisecondsInChunks)
{
    // 0 to 12 dB at 48 kHz: 144 samples, coefficients renewed every 32 with the value at the chunk's
    // end, so the first 32 samples already carry 32 / 144 of the jump and sample 160 on the full gain.
    Band band (pid::Bell);
    auto ramped = band.make (1000.0f, 0.0f, 1.0f);
    ramped->prepare (48000.0, 512);
    // The reference stands still at the gain the glide reaches by the end of its first chunk: 12 ×
    // 32 / 144, about 2.67 dB. It is created after the gain is set, so it has no jump of its own
    // to glide over.
    band.set ("gain", 12.0f * 32.0f / 144.0f);
    auto firstChunk = band.rig.create (0, pid::Bell);
    firstChunk->prepare (48000.0, 512);

    const auto input = noise (1, 512, 5);
    auto a = input, b = input;
    band.set ("gain", 12.0f);
    ramped->process (a);
    // Both effects read the same gain, so it returns to the reference value before the second one
    // runs.
    band.set ("gain", 12.0f * 32.0f / 144.0f);
    firstChunk->process (b);
    for (int i = 0; i < 32; ++i)
        ASSERT_NEAR (a.getSample (0, i), b.getSample (0, i), 1.0e-5f) << i;
    // Sample 40 lies in the second chunk, where the glide has moved on to 12 × 64 / 144, about
    // 5.33 dB, so the two outputs must part.
    EXPECT_GT (std::abs (a.getSample (0, 40) - b.getSample (0, 40)), 1.0e-4f);
}

TEST (SingleBandEQ, ProcessesAtMostTwoChannels)
{
    Band band (pid::Bell);
    auto effect = band.make (1000.0f, 12.0f, 1.0f);
    effect->prepare (48000.0, 256);
    const auto input = noise (3, 256, 9);
    auto output = input;
    effect->process (output);
    // One sample well into the block is enough to show that channels 0 and 1 are filtered; the
    // third must come back bit for bit.
    EXPECT_GT (std::abs (output.getSample (0, 100) - input.getSample (0, 100)), 1.0e-4f);
    EXPECT_GT (std::abs (output.getSample (1, 100) - input.getSample (1, 100)), 1.0e-4f);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (output.getSample (2, i), input.getSample (2, i));
}

TEST (SingleBandEQ, FiniteOverRandomSettingsWithoutAllocating)
{
    for (const auto& [type, adder] : builtTypesOf ({ EffectFamily::eq }))
        if (type == pid::LowShelf || type == pid::Bell || type == pid::HighShelf)
        {
            // Effect types count from 1 and the key table from 0, hence the minus one.
            SCOPED_TRACE (pid::effectKeys[type - 1]);
            expectFiniteOverRandomParameters (type, adder, 200.0f, false);
        }
}
} // namespace
} // namespace tolvar
