/*
 * Exercises a four-band equaliser with a console stage at three levels: its parameter layout,
 * ParametricEQCore run on plain control structs, and the ParametricEQ effect that takes the same
 * controls from parameters. Core tests mostly start from flat() and run through equalised(), which
 * prepares a new core with the controls it then processes. Filter curves are compared with a
 * double precision reference computed by cookbook() and cookbookDb(), within a tolerance;
 * pass-through, block splitting and mono use are compared bit for bit. One effect test uses the
 * core as its own reference, so it proves the wiring of parameters, not the sound.
 */
#include "EffectFactory.h"
#include "effects/ParametricEQ.h"
#include "support/AllocationCounter.h"
#include "support/EffectRig.h"
#include "support/EffectSweep.h"
#include "support/LockCounter.h"
#include "support/ParameterLayoutFixture.h"
#include "support/ReferenceSignals.h"
#include "support/RegisteredTypes.h"
#include "support/SampleChecks.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <cmath>
#include <complex>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

// Index 2 here and index 0 in eqPrefix further down give the layout tests and the effect tests
// different prefixes.
const auto prefix = pid::effectPrefix (2, pid::EQ);

void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { ParametricEQ::parameters().addTo (layout, prefix); }

TEST (ParametricEQ, ParametersInCreationOrder)
{
    // Ids count bands from 0 but names count from 1, so band2.q is shown as EQ B3 Q. With the
    // gains at 0 dB and the character at Off, these defaults are what the bit-for-bit default test
    // at the end relies on. The last row also pins rounding in the text: -7.26 reads as -7.3 dB.
    expectParameters (build, prefix, {
        floatRow ("band0.freq", "EQ B1 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 80.0f),
        floatRow ("band0.gain", "EQ B1 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band0.q", "EQ B1 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band0.enabled", "EQ B1 On", true),
        floatRow ("band1.freq", "EQ B2 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 350.0f),
        floatRow ("band1.gain", "EQ B2 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band1.q", "EQ B2 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band1.enabled", "EQ B2 On", true),
        floatRow ("band2.freq", "EQ B3 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 2500.0f),
        floatRow ("band2.gain", "EQ B3 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band2.q", "EQ B3 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band2.enabled", "EQ B3 On", true),
        floatRow ("band3.freq", "EQ B4 Freq", 20.0f, 20000.0f, 0.01f, 0.3f, 9000.0f),
        floatRow ("band3.gain", "EQ B4 Gain", -18.0f, 18.0f, 0.01f, 1.0f, 0.0f),
        floatRow ("band3.q", "EQ B4 Q", 0.1f, 10.0f, 0.001f, 0.4f, 0.707f),
        switchRow ("band3.enabled", "EQ B4 On", true),
        choiceRow ("character", "EQ Character", "Off|Console", 0),
        floatRow ("drive", "EQ Drive", -15.0f, 15.0f, 0.01f, 1.0f, 0.0f).withText (-7.26f, "-7.3 dB"),
    });
}

TEST (ParametricEQ, DriveTextHasOneDecimalAndDecibels)
{
    ParameterLayoutFixture fixture (build);
    auto* drive = fixture.tree().getParameter (prefix + "drive");
    // A wrong id gives a null pointer, and the assertion ends the test before the loop
    // dereferences it.
    ASSERT_NE (drive, nullptr);

    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0.0 dB" }, { 15.0f, "15.0 dB" }, { -15.0f, "-15.0 dB" }, { 3.14f, "3.1 dB" },
    };
    // getText takes a normalised value, so each decibel figure goes through convertTo0to1 first: 0
    // dB in the range of -15 to 15 is passed as 0.5.
    for (const auto& [value, text] : cases)
        EXPECT_EQ (drive->getText (drive->convertTo0to1 (value), 0), juce::String (text)) << value;
}

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// The Audio EQ Cookbook shelves and bell in double precision: b0, b1, b2, a0, a1, a2.
std::array<double, 6> cookbook (int band, double sampleRate, double frequency, double q, double gainDb)
{
    // The gain is divided by 40, not 20, because a enters both numerator and denominator. A bell
    // at its centre has the gain (alpha * a) / (alpha / a) = a * a, so 12 dB gives a = 1.995 and
    // an amplitude factor of 3.98.
    const double a = std::pow (10.0, gainDb / 40.0), w0 = twoPi * frequency / sampleRate;
    const double c = std::cos (w0), s = std::sin (w0);
    if (band == 1 || band == 2)
    {
        const double alpha = s / (2.0 * q);
        return { 1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a };
    }
    // Bands 0 and 3 are the low and the high shelf. Their formulas differ only in the signs of the
    // cosine terms and of the middle coefficients, so one expression with sign serves both.
    const double beta = std::sqrt (a) * s / q, sign = band == 0 ? 1.0 : -1.0;
    return { a * ((a + 1.0) - sign * (a - 1.0) * c + beta), sign * 2.0 * a * ((a - 1.0) - sign * (a + 1.0) * c),
             a * ((a + 1.0) - sign * (a - 1.0) * c - beta), (a + 1.0) + sign * (a - 1.0) * c + beta,
             -sign * 2.0 * ((a - 1.0) + sign * (a + 1.0) * c), (a + 1.0) + sign * (a - 1.0) * c - beta };
}

// Evaluates the transfer function on the unit circle at the given frequency, in decibels. It takes
// the ratio of both polynomials, so the coefficients need no division by a0 beforehand.
double cookbookDb (const std::array<double, 6>& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -twoPi * frequency / sampleRate), z2 = z1 * z1;
    return 20.0 * std::log10 (std::abs ((c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2)));
}

// Supplies the neutral starting point, taking the other values from the struct's defaults. Band 1
// is set to 1000 Hz because the gain ramp test computes its expected coefficients for that
// frequency.
ParametricEQControls flat()
{
    ParametricEQControls controls;
    controls.bands[1].frequency = 1000.0f;
    return controls;
}

// Runs the whole input as a single block through a new core, so no filter state carries over
// between calls. Preparing with the same controls that are processed keeps the gain ramp out of
// the result; the input itself stays unchanged because a copy is processed.
juce::AudioBuffer<float> equalised (const ParametricEQControls& controls, const juce::AudioBuffer<float>& input,
                                    double sampleRate = 48000.0)
{
    ParametricEQCore core;
    core.prepare (sampleRate, input.getNumSamples(), controls);
    auto buffer = input;
    core.process (buffer, controls);
    return buffer;
}

TEST (ParametricEQCore, BandsMatchTheCookbookWithinFiveHundredthsOfADecibel)
{
    struct Case { int band; float frequency, q, gain; };
    std::vector<Case> cases;
    for (float gain : { -12.0f, 12.0f })
    {
        cases.push_back ({ 0, 80.0f, 0.707f, gain });
        cases.push_back ({ 3, 9000.0f, 0.707f, gain });
    }
    // The bell is tried at both ends of the Q and gain ranges in the parameter table, where
    // rounding and warping errors would show most.
    for (float q : { 0.1f, 1.0f, 10.0f })
        for (float gain : { -18.0f, 18.0f })
            cases.push_back ({ 1, 1000.0f, q, gain });

    for (double sampleRate : { 44100.0, 48000.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, band " << c.band << ", " << c.frequency << " Hz, Q "
                                             << c.q << ", " << c.gain << " dB");
            auto controls = flat();
            auto& band = controls.bands[static_cast<size_t> (c.band)];
            band.frequency = c.frequency;
            band.q = c.q;
            band.gain = c.gain;
            // The impulse response must die away inside the buffer, or the measured spectrum would
            // be cut short. The longest ring here is Q 10 at +18 dB: its poles lie at a radius of
            // about 0.9977, which over 16384 samples decays by roughly e to the power of -38.
            juce::AudioBuffer<float> impulse (1, 16384);
            impulse.clear();
            impulse.setSample (0, 0, 1.0f);
            const auto out = equalised (controls, impulse, sampleRate);
            const auto reference = cookbook (c.band, sampleRate, c.frequency, c.q, c.gain);
            // Steps of 10 percent space the points evenly on a logarithmic axis. Stopping at 0.45
            // of the rate, 21600 Hz at 48 kHz, keeps them below Nyquist.
            for (double f = 20.0; f <= 0.45 * sampleRate; f *= 1.1)
                EXPECT_NEAR (test::responseDb (out, f, sampleRate), cookbookDb (reference, f, sampleRate), 0.05) << f << " Hz";
        }
}

TEST (ParametricEQCore, FlatBandsWithTheCharacterOffPassTheInputBitForBit)
{
    const auto input = [] { juce::AudioBuffer<float> b (2, 2048); test::fillNoise (b, 1.0f, 4); return b; }();
    for (double sampleRate : { 32000.0, 44100.0, 48000.0, 96000.0 })
        for (float q : { 0.1f, 0.707f, 10.0f })
        {
            auto controls = flat();
            for (auto& band : controls.bands)
                band.q = q;
            auto allOff = controls;
            for (auto& band : allOff.bands)
                band.enabled = 0.0f;
            // A disabled band must ignore its gain: with 9 dB set here, the output still has to
            // equal the input.
            allOff.bands[2].gain = 9.0f;
            for (const auto& c : { controls, allOff })
            {
                const auto out = equalised (c, input, sampleRate);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 2048; ++i)
                        ASSERT_EQ (out.getSample (ch, i), input.getSample (ch, i)) << sampleRate << " " << q;
            }
        }
}

// A host block that ends inside a cell changes no sample, down the tail where the bands ring out
// below the threshold at which their states are cleared.
TEST (ParametricEQCore, HostBlocksEndingInsideCellsChangeNoSample)
{
    ParametricEQControls controls;
    for (const auto& [band, gain] : { std::pair { 0, 3.99f }, { 1, -2.4f }, { 2, 2.81f } })
        controls.bands[band].gain = gain;
    const auto input = reference::pannedChords (48000.0, 0.5, 0.5);
    // Each call builds its own core, so the runs differ only in how the input is split. The
    // prepared maximum of 4096 lies above the largest block requested, 2048.
    const auto equalisedIn = [&] (const std::vector<int>& blocks) {
        ParametricEQCore core;
        core.prepare (48000.0, 4096, controls);
        auto buffer = input;
        processInCalls (buffer, cellCalls (blocks, buffer.getNumSamples()), [&] (auto& view) { core.process (view, controls); });
        return buffer;
    };
    const auto expected = equalisedIn ({ 2048 });
    for (const auto& blocks : std::vector<std::vector<int>> { { 1 }, { 517 }, { 31, 3, 700 } })
        EXPECT_EQ (findFirstDifference (expected, equalisedIn (blocks)), "") << "blocks of " << blocks.front();
}

TEST (ParametricEQCore, FlatCoefficientsHaveEqualNumeratorAndDenominator)
{
    for (int band = 0; band < 4; ++band)
        for (float frequency : { 20.0f, 1000.0f, 20000.0f })
        {
            // With equal numerator and denominator the filter's response is exactly 1. The
            // comparison is exact because a near match would not give the bit-for-bit pass-through
            // tested above.
            const auto c = ParametricEQ::bandCoefficients (band, 48000.0, frequency, 0.707f, 0.0f);
            EXPECT_EQ (c[0], c[3]) << band;
            EXPECT_EQ (c[1], c[4]) << band;
            EXPECT_EQ (c[2], c[5]) << band;
        }
}

TEST (ParametricEQCore, FrequenciesAreHeldBelowTheRateLimit)
{
    for (int band = 0; band < 4; ++band)
    {
        // 20000 Hz lies above the 16000 Hz Nyquist limit of this rate, where the sine of w0 turns
        // negative and the cookbook poles would leave the unit circle. The expected limit is 0.499
        // of the rate: 0.499 * 32000 = 15968.
        EXPECT_EQ (ParametricEQ::bandCoefficients (band, 32000.0, 20000.0f, 1.0f, 6.0f),
                   ParametricEQ::bandCoefficients (band, 32000.0, 15968.0f, 1.0f, 6.0f));
        // The lower end is held too: 5 Hz must give the same coefficients as 20 Hz.
        EXPECT_EQ (ParametricEQ::bandCoefficients (band, 48000.0, 5.0f, 1.0f, 6.0f),
                   ParametricEQ::bandCoefficients (band, 48000.0, 20.0f, 1.0f, 6.0f));
    }
}

TEST (ParametricEQCore, MonoUsesTheLeftFiltersAndTheFirstConsoleChannel)
{
    auto controls = flat();
    controls.bands[1].gain = 9.0f;
    controls.bands[3].gain = -6.0f;
    controls.character = 1.0f;
    controls.drive = 6.0f;
    juce::AudioBuffer<float> stereo (2, 1024);
    test::fillNoise (stereo, 0.8f, 9);
    juce::AudioBuffer<float> mono (1, 1024);
    // The mono input is a copy of the left stereo channel, so any influence of the right channel
    // on the left would show as a difference.
    mono.copyFrom (0, 0, stereo, 0, 0, 1024);
    const auto a = equalised (controls, mono), b = equalised (controls, stereo);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST (ParametricEQCore, ConsoleClipperBendsTheNegativeHalfEarlierAndLower)
{
    // The curve is linear from -0.5692 to 0.9721, then bends along a parabola into a flat ceiling.
    // On the positive side x = 0.9731 is 0.001 past the knee and loses 0.001 * 0.001 / 0.004 =
    // 0.00025. That parabola levels off 0.002 past the knee, at 0.9741, where its value is 0.9731.
    // The negative one levels off at -0.8564 with -0.7128.
    const std::pair<float, float> cases[] = {
        { 1.0f, 0.9731f },   { 5.0f, 0.9731f },   { 0.9721f, 0.9721f }, { 0.5f, 0.5f },   { 0.0f, 0.0f },
        { -0.5692f, -0.5692f }, { -1.0f, -0.7128f }, { -4.0f, -0.7128f },
        { 0.9731f, 0.9731f - 0.001f * 0.001f / 0.004f }, { -0.7f, -0.7f + 0.1308f * 0.1308f / 0.5744f },
    };
    for (auto [x, y] : cases)
        EXPECT_FLOAT_EQ (ConsoleCharacter::clip (x), y) << x;

}

TEST (ParametricEQCore, ConsoleCompensatesPositiveDriveAndRemovesTheClippersOffset)
{
    struct Case { float drive, expectedGainDb; };
    // Positive drive is partly taken back, by 0.332 dB for each dB: 15 * 0.332 = 4.98 and 6 *
    // 0.332 = 1.992. Negative drive gets no make-up gain, so -6 dB stays -6 dB.
    for (const auto& c : { Case { 15.0f, 15.0f - 4.98f }, Case { 6.0f, 6.0f - 1.992f }, Case { -6.0f, -6.0f }, Case { 0.0f, 0.0f } })
    {
        auto controls = flat();
        controls.character = 1.0f;
        controls.drive = c.drive;
        juce::AudioBuffer<float> sine (1, 9600);
        // The level is low enough to stay in the clipper's linear part: even 15 dB of drive raises
        // 0.05 only to about 0.28, below the nearer knee at 0.5692.
        for (int i = 0; i < 9600; ++i)
            sine.setSample (0, i, 0.05f * static_cast<float> (std::sin (twoPi * 1000.0 * i / 48000.0)));
        const auto out = equalised (controls, sine);
        // Only the second half is measured, so the onset does not count. At 48 samples per period
        // the sine is sampled exactly at its peaks, which makes the magnitude a fair measure of
        // gain.
        const float gainDb = juce::Decibels::gainToDecibels (out.getMagnitude (0, 4800, 4800) / 0.05f);
        EXPECT_NEAR (gainDb, c.expectedGainDb, 0.02f) << c.drive;
    }

    // A loud sine clips lower on its negative half; the blocker takes the resulting offset out.
    auto controls = flat();
    controls.character = 1.0f;
    controls.drive = 6.0f;
    juce::AudioBuffer<float> loud (1, 96000);
    for (int i = 0; i < 96000; ++i)
        loud.setSample (0, i, static_cast<float> (std::sin (twoPi * 100.0 * i / 48000.0)));
    const auto out = equalised (controls, loud);
    double mean = 0.0;
    // The first second lets the blocker settle. The next 48000 samples hold exactly 100 periods of
    // 480 samples, so the sine itself averages to zero and what remains is offset.
    for (int i = 48000; i < 96000; ++i)
        mean += out.getSample (0, i);
    EXPECT_NEAR (mean / 48000.0, 0.0, 1.0e-3);
    // Guards the mean check, which silence would also pass.
    EXPECT_GT (out.getMagnitude (0, 48000, 48000), 0.5f);
}

TEST (ParametricEQCore, AGainChangeReachesItsCoefficientsFiftyMillisecondsLaterInBlockSteps)
{
    ParametricEQCore core;
    auto controls = flat();
    core.prepare (48000.0, 480, controls);
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    // One block at the old gain comes first, so the change below arrives while the core is
    // running.
    core.process (block, controls);

    controls.bands[1].gain = 12.0f;
    const auto normalisedB0 = [] (float gain)
    {
        const auto c = ParametricEQ::bandCoefficients (1, 48000.0, 1000.0f, 0.707f, gain);
        // The core's stored b0 is compared after division by a0, hence the same division here.
        return c[0] / c[3];
    };
    // 50 ms are five blocks of 480 samples; the gain moves 12/5 dB per block, then stays.
    for (int b = 1; b <= 7; ++b)
    {
        core.process (block, controls);
        const float b0 = core.getCoefficients (1).coefficients[0];
        const float expected = normalisedB0 (12.0f * static_cast<float> (std::min (b, 5)) / 5.0f);
        EXPECT_NEAR (b0, expected, 1.0e-5f) << "block " << b;
    }
}

TEST (ParametricEQCore, ProcessAllocatesAndLocksNothing)
{
    ParametricEQCore core;
    auto controls = flat();
    controls.character = 1.0f;
    core.prepare (48000.0, 128, controls);
    juce::AudioBuffer<float> buffer (2, 128);
    test::fillNoise (buffer, 0.5f, 2);
    // The counters start after the core and the buffer are set up, since both may allocate; only
    // process and reset are measured.
    AllocationCounter allocations;
    LockCounter locks;
    for (int b = 0; b < 200; ++b)
    {
        for (auto& band : controls.bands)
        {
            // Settings move in every block, so coefficients keep being recomputed while counting.
            // Gain runs from -18 to 18 dB and drive from -15 to 15 dB, the frequency grows by
            // about 7.3 times over 200 blocks, and the bands are off in every third block.
            band.gain = static_cast<float> (b % 37) - 18.0f;
            band.frequency *= 1.01f;
            band.enabled = static_cast<float> (b % 3 != 0);
        }
        controls.drive = static_cast<float> (b % 31) - 15.0f;
        core.process (buffer, controls);
    }
    core.reset();
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (locks.count(), 0u);
}

const auto eqPrefix = pid::effectPrefix (0, pid::EQ);

EffectRig eqRig()
{
    return EffectRig ([] (auto& layout) { ParametricEQ::parameters().addTo (layout, eqPrefix); });
}

// Four bands of up to full boost and the console's drive, every setting drawn anew, over blocks of
// 1, 37 and 512 samples: finite, bounded, allocating nothing.
TEST (ParametricEQEffect, FiniteOverRandomSettingsWithoutAllocating)
{
    test::expectFiniteOverRandomParameters (pid::EQ, test::parameterAdderOf (pid::EQ), 200.0f, false);
}

TEST (ParametricEQEffect, BandsAndCharacterComeFromTheirOwnRecords)
{
    auto rig = eqRig();
    ParametricEQControls controls;
    const float frequencies[] = { 120.0f, 600.0f, 3000.0f, 11000.0f };
    for (int b = 0; b < 4; ++b)
    {
        const auto band = eqPrefix + "band" + juce::String (b) + ".";
        auto& c = controls.bands[static_cast<size_t> (b)];
        // The values differ from band to band, with gains of -5, -2, 1 and 4 dB, so a mixed-up
        // record would change the output. Band 2 is off with a nonzero gain, so its switch matters
        // as well.
        c = { frequencies[b], 3.0f * static_cast<float> (b) - 5.0f, 0.5f + static_cast<float> (b), b == 2 ? 0.0f : 1.0f };
        rig.set (band + "freq", c.frequency);
        rig.set (band + "gain", c.gain);
        rig.set (band + "q", c.q);
        rig.set (band + "enabled", c.enabled);
    }
    controls.character = 1.0f;
    controls.drive = 7.5f;
    rig.set (eqPrefix + "character", controls.character);
    rig.set (eqPrefix + "drive", controls.drive);

    // The index 0 matches the one in eqPrefix, under which the values were set. Creating through
    // the rig also checks that the type id yields a ParametricEQ.
    auto built = rig.create (0, pid::EQ);
    ASSERT_NE (dynamic_cast<ParametricEQ*> (built.get()), nullptr);
    auto& effect = *built;
    ParametricEQCore core;
    effect.prepare (44100.0, 256);
    core.prepare (44100.0, 256, controls);
    // The noise changes with each block while both objects keep running, so their filter states
    // must agree across block borders too.
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> a (2, 256);
        test::fillNoise (a, 0.9f, static_cast<unsigned> (block));
        auto expected = a;
        effect.process (a);
        core.process (expected, controls);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (a.getSample (ch, i), expected.getSample (ch, i)) << block << " " << ch << " " << i;
    }
}

TEST (ParametricEQEffect, DefaultSettingsPassTheSignalBitForBitWithoutAllocatingOrLocking)
{
    auto rig = eqRig();
    ParametricEQ effect (rig.engine(), eqPrefix);
    effect.prepare (48000.0, 512);
    juce::AudioBuffer<float> a (2, 512);
    test::fillNoise (a, 1.0f, 3);
    // The copy is taken before the counters exist, because copying a buffer allocates.
    const auto input = a;
    AllocationCounter allocations;
    LockCounter locks;
    effect.process (a);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (locks.count(), 0u);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (a.getSample (ch, i), input.getSample (ch, i));
}
} // namespace
} // namespace tolvar
