/*
 * Checks four effects that move spectral content to other frequencies: scaling and shifting,
 * mirroring about a pivot, rotating with wrap-around and bending around a centre. After the
 * parameter tables, steady sines show where the map sends a tone, random spectra show that moving
 * bins together adds no energy, and the last tests cover the near-zero shift and content pushed
 * below 0 Hz. The shared remapTypes table pairs a type with its parameter adder, and the test
 * cases pick entries by position.
 */
#include "effects/SpectralRemap.h"
#include "support/ParameterLayoutFixture.h"
#include "support/SpectralTypes.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <random>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

TEST (SpectralShift, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::SpShift);
    // The skew puts a scale of 1, no change, at the middle of the control: ln 0.5 / ln (0.75 /
    // 3.75) = 0.4307.
    expectParameters ([&] (auto& layout) { SpectralShift::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("scale", "Shift Scale", 0.25f, 4.0f, 0.0001f, 0.43067655f, 1.0f),
        floatRow ("translate", "Shift Translate", -5000.0f, 5000.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Shift On", true),
    });
}

TEST (SpectralMirror, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Mirror);
    expectParameters ([&] (auto& layout) { SpectralMirror::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("pivot", "Mirror Pivot", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        switchRow ("enabled", "Mirror On", true),
    });
}

TEST (SpectralRotate, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Rotate);
    expectParameters ([&] (auto& layout) { SpectralRotate::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("rotate", "Rotate Amount", -10000.0f, 10000.0f, 0.1f, 1.0f, 0.0f),
        switchRow ("enabled", "Rotate On", true),
    });
}

TEST (SpectralTwist, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Twist);
    expectParameters ([&] (auto& layout) { SpectralTwist::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("center", "Twist Center", 20.0f, 20000.0f, 0.01f, 0.22990455f, 1000.0f),
        floatRow ("amount", "Twist Amount", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Twist On", true),
    });
}
struct RemapType
{
    pid::EffectType type;
    SpectralAdder adder;
};

// Cases below index this table by number, so a new entry belongs at the end: 0 shifts, 1 mirrors,
// 2 rotates and 3 twists.
const RemapType remapTypes[] = {
    { pid::SpShift, test::parameterAdderOf (pid::SpShift) },
    { pid::Mirror, test::parameterAdderOf (pid::Mirror) },
    { pid::Rotate, test::parameterAdderOf (pid::Rotate) },
    { pid::Twist, test::parameterAdderOf (pid::Twist) },
};

TEST (SpectralRemap, MovesASteadySineWhereTheMapSays)
{
    struct Case { RemapType remap; std::map<juce::String, float> settings; double in, out; };
    // Mirroring gives pivot² / f, so 500 Hz becomes 1000² / 500 = 2000 Hz and the pivot stays put.
    // Twist at amount 1 squares the ratio to the centre: 2000 Hz is 2 times it and lands at 4
    // times, 500 Hz is half and lands at a quarter. Rotation wraps at the Nyquist frequency of 24
    // kHz: 23500 + 1000 - 24000 = 500 Hz.
    const Case cases[] = {
        { remapTypes[1], { { "pivot", 1000.0f } }, 500.0, 2000.0 },
        { remapTypes[1], { { "pivot", 1000.0f } }, 1000.0, 1000.0 },
        { remapTypes[0], { { "scale", 2.0f } }, 440.0, 880.0 },
        { remapTypes[3], { { "center", 1000.0f }, { "amount", 1.0f } }, 2000.0, 4000.0 },
        { remapTypes[3], { { "center", 1000.0f }, { "amount", 1.0f } }, 500.0, 250.0 },
        { remapTypes[2], { { "rotate", 1000.0f } }, 23500.0, 500.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (pid::effectKeys[c.remap.type - 1]) + " " + juce::String (c.in) + " Hz");
        SpectralRig rig (c.remap.type, c.remap.adder);
        auto effect = rig.make (c.settings);
        effect->prepare (48000.0, 128);
        auto buffer = sineBuffer (c.in, 48000.0, 2 * 48000 + 4096, 0.5f);
        runSpectral (*effect, buffer);
        // Measuring starts after one second plus 4096 samples, past latency and start-up, and the
        // 48000 samples reach exactly to the end of the buffer. One second of signal resolves
        // about 1 Hz, which matches the tolerance.
        EXPECT_NEAR (peakFrequency (buffer, 0, 48000 + 4096, 48000, 48000.0), c.out, 1.0);
        EXPECT_NEAR (peakFrequency (buffer, 1, 48000 + 4096, 48000, 48000.0), c.out, 1.0);
    }
}

TEST (SpectralRemap, NoFrameComesOutLouderThanItWentIn)
{
    struct Case { RemapType remap; std::map<juce::String, float> settings; };
    // Where several bins land on one, adding them in phase could raise the energy: four equal bins
    // summed give 16 times the energy of one, against 4 times going in.
    const Case cases[] = {
        { remapTypes[0], { { "scale", 0.25f } } },                      // crowds everything together
        { remapTypes[0], { { "scale", 1.0f }, { "translate", 3.0f } } },
        { remapTypes[1], { { "pivot", 300.0f } } },
        { remapTypes[2], { { "rotate", -7000.0f } } },
        { remapTypes[3], { { "center", 2000.0f }, { "amount", -1.0f } } },
    };
    // The fixed seed makes a failure repeatable on the same standard library. The generator runs
    // on through the cases, so each gets different spectra.
    std::mt19937 random (11);
    std::normal_distribution<float> gauss;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (pid::effectKeys[c.remap.type - 1]);
        SpectralRig rig (c.remap.type, c.remap.adder);
        auto effect = rig.make (c.settings);
        effect->prepare (44100.0, 128);
        const int bins = effect->getBins();
        std::vector<std::complex<float>> left (static_cast<size_t> (bins)), right (left.size());
        for (int round = 0; round < 20; ++round)
        {
            double energyIn[2] = {}, energyOut[2] = {};
            for (int k = 0; k < bins; ++k)
            {
                left[static_cast<size_t> (k)] = { gauss (random), gauss (random) };
                // The right channel carries 100 times the left's energy. Each has its own bound,
                // so a gain on the quiet side can't hide in the loud one's total.
                right[static_cast<size_t> (k)] = 10.0f * left[static_cast<size_t> (k)];
                // The input energy has to be summed before processFrame, which replaces the bins
                // in place.
                energyIn[0] += std::norm (left[static_cast<size_t> (k)]);
                energyIn[1] += std::norm (right[static_cast<size_t> (k)]);
            }
            // The cast is needed because brace initialisation rejects the narrowing from a signed
            // int that isn't a constant.
            SpectralEffect::Frame frame { { left.data(), right.data() }, 2, static_cast<std::uint64_t> (round) };
            effect->processFrame (frame);
            for (int k = 0; k < bins; ++k)
            {
                energyOut[0] += std::norm (left[static_cast<size_t> (k)]);
                energyOut[1] += std::norm (right[static_cast<size_t> (k)]);
            }
            EXPECT_LE (energyOut[0], energyIn[0] * (1.0 + 1.0e-5));
            EXPECT_LE (energyOut[1], energyIn[1] * (1.0 + 1.0e-5));
        }
    }
}

TEST (SpectralShift, ATranslationOfAtMostATwentiethHertzPassesUnchanged)
{
    // The two values straddle the limit: 0.05 Hz must still give the delayed input, while 0.06 Hz
    // must differ from it clearly.
    for (const float translate : { 0.05f, 0.06f })
    {
        SpectralRig rig (pid::SpShift, test::parameterAdderOf (pid::SpShift));
        auto effect = rig.make ({ { "scale", 1.0f }, { "translate", translate } });
        const float worst = worstDifferenceFromDelayedInput (*effect, 48000.0, 4);
        if (translate <= 0.05f)
            EXPECT_LE (worst, 1.0e-5f);
        else
            EXPECT_GT (worst, 1.0e-2f);
    }
}

TEST (SpectralShift, ANegativeTranslationRemovesWhatFallsBelowZero)
{
    SpectralRig rig (pid::SpShift, test::parameterAdderOf (pid::SpShift));
    // The 3000 Hz tone would land at 3000 - 5000 = -2000 Hz. It has to vanish and not fold back to
    // 2000 Hz.
    auto effect = rig.make ({ { "scale", 1.0f }, { "translate", -5000.0f } });
    effect->prepare (48000.0, 128);
    auto buffer = sineBuffer (3000.0, 48000.0, 48000, 0.5f);
    runSpectral (*effect, buffer);
    // The first 8192 samples, four frame lengths, are skipped so that the tone's onset doesn't
    // count.
    EXPECT_LT (rmsDb (buffer, 0, 8192, 32768), -100.0f);
}
} // namespace
} // namespace tolvar
