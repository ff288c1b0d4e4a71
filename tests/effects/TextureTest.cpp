/*
 * Checks a vinyl, an octaver and an ensemble effect, each against a short model of its own: a
 * swinging delay, shifted sine lines, and three panned delay voices. A rig function builds a new
 * rig for one type, setAll writes its parameters, and create returns the effect that then
 * processes a buffer in place. Delays are read from a line whose samples hold their own index,
 * pitches from spectral peaks, and crackle by counting bursts on silence. Phases an effect
 * publishes for display are read back through the rig, and their timing and unit differ between
 * effects.
 */
#include "effects/Texture.h"

#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <utility>

namespace tolvar
{
namespace
{
using namespace test;

TEST (VinylParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (2, pid::Vinyl);
    expectParameters ([&] (auto& layout) { VinylEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("crackle", "Vinyl Crackle", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("noise", "Vinyl Noise", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("rumble", "Vinyl Rumble", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f).withText (0.2f, "0.200"),
        floatRow ("wow", "Vinyl Wow", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        floatRow ("wear", "Vinyl Wear", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f).withText (0.3f, "0.300"),
        switchRow ("enabled", "Vinyl On", true),
    });
}

// The decimals in the text follow the step: 0.001 shows three, the 0.1 of the tone shows one, and
// the interval's whole steps show none.
TEST (OctaverParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (3, pid::Octaver);
    expectParameters ([&] (auto& layout) { OctaverEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("sub", "Octaver Sub", 0.0f, 1.0f, 0.001f, 1.0f, 0.7f).withText (0.7f, "0.700"),
        floatRow ("sub2", "Octaver Sub 2", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("up", "Octaver Up", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("interval", "Octaver Interval", -12.0f, 12.0f, 1.0f, 1.0f, 7.0f).withText (7.0f, "7"),
        floatRow ("voice", "Octaver Voice", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("tone", "Octaver Tone", 300.0f, 12000.0f, 0.1f, 0.4f, 4000.0f).withText (4000.0f, "4000.0"),
        floatRow ("dry", "Octaver Dry", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        switchRow ("enabled", "Octaver On", true),
    });
}

TEST (EnsembleParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Ensemble);
    expectParameters ([&] (auto& layout) { EnsembleEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("speed", "Ensemble Speed", 0.1f, 3.0f, 0.001f, 0.5f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("depth", "Ensemble Depth", 0.0f, 1.0f, 0.001f, 1.0f, 0.6f).withText (0.6f, "0.600"),
        floatRow ("shimmer", "Ensemble Shimmer", 0.0f, 1.0f, 0.001f, 1.0f, 0.4f).withText (0.4f, "0.400"),
        floatRow ("width", "Ensemble Width", 0.0f, 1.0f, 0.001f, 1.0f, 1.0f).withText (1.0f, "1.000"),
        switchRow ("enabled", "Ensemble On", true),
    });
}

constexpr double twoPi = juce::MathConstants<double>::twoPi;

// Functions rather than shared objects, so each test starts from its own engine and default values
// and nothing set in one test reaches the next.
MotionRig vinylRig() { return { pid::Vinyl, test::parameterAdderOf (pid::Vinyl) }; }
MotionRig octaverRig() { return { pid::Octaver, test::parameterAdderOf (pid::Octaver) }; }
MotionRig ensembleRig() { return { pid::Ensemble, test::parameterAdderOf (pid::Ensemble) }; }

TEST (VinylEffect, LatencyIsTheDelayCentre)
{
    auto rig = vinylRig();
    // The centre is 2 ms: 88.2 samples at 44.1 kHz, reported as the whole number 88, and exactly
    // 96 and 192 at the other two rates.
    for (const auto& [rate, latency] : { std::pair { 44100.0, 88 }, { 48000.0, 96 }, { 96000.0, 192 } })
        EXPECT_EQ (rig.create (rate)->latencySamples(), latency) << rate;
}

TEST (VinylEffect, AllControlsAtZeroOnlyDelay)
{
    auto rig = vinylRig();
    // With wow at 0 the delay rests on a whole 96 samples, so the noise comes back unchanged apart
    // from the shift. The first 96 samples are the empty delay line.
    setAll (rig, { { "crackle", 0.0f }, { "noise", 0.0f }, { "rumble", 0.0f }, { "wow", 0.0f }, { "wear", 0.0f } });
    expectOutputOfNoise (rig, 48000.0, 512, 4096, [] (const auto& in, int c, int i) {
        return i < 96 ? 0.0f : in.getSample (c, i - 96);
    }, 1.0e-6f);
}

TEST (VinylEffect, WowSwingsTheDelayAtTheTurntableRate)
{
    constexpr double rate = 48000.0;
    for (float wow : { 1.0f, 0.5f })
    {
        auto rig = vinylRig();
        setAll (rig, { { "crackle", 0.0f }, { "noise", 0.0f }, { "rumble", 0.0f }, { "wow", wow }, { "wear", 0.0f } });
        auto effect = rig.create (rate, 512);
        auto buffer = frameLine (1, 96000);
        processInBlocks (*effect, buffer, 512);
        // Full wow swings by 57.6 samples around 96, so the delay runs from 38.4 to 153.6.
        // Starting at 200 keeps the reads inside the recorded line.
        for (int i = 200; i < 96000; i += 997)
        {
            const double delay = i - frameOf (buffer, 0, i);
            // The phase moves before the read, hence i + 1. In the 2 s buffer the turntable makes
            // 1.1 turns, so both ends of the swing are covered.
            const double expected = 96.0 + std::sin (twoPi * 0.55 * (i + 1) / rate) * wow * 0.0012 * rate;
            ASSERT_NEAR (delay, expected, 0.05) << "wow " << wow << " at " << i;
        }
    }
}

// Clicks on silence: a click is a burst after at least 64 silent samples.
int countClicks (float crackle, double rate, int numSamples)
{
    auto rig = vinylRig();
    // Crackle is the only source left on, so whatever rises above the threshold on the silent
    // input is a click.
    setAll (rig, { { "crackle", crackle }, { "noise", 0.0f }, { "rumble", 0.0f }, { "wow", 0.0f }, { "wear", 0.0f } });
    auto effect = rig.create (rate, 512);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    processInBlocks (*effect, buffer, 512);
    // Starts at 64 as if silence had gone before, so a burst on the very first sample counts.
    int clicks = 0, quiet = 64;
    for (int i = 0; i < numSamples; ++i)
    {
        if (std::fabs (buffer.getSample (0, i)) > 1.0e-5f)
        {
            // Only the first loud sample after the gap counts; the zero crossings and the tail of
            // a burst do not reach 64 quiet samples in a row unless it has ended. Two clicks
            // closer together than that count as one.
            clicks += quiet >= 64 ? 1 : 0;
            quiet = 0;
        }
        else
            ++quiet;
    }
    return clicks;
}

TEST (VinylEffect, CrackleDensityGrowsWithTheSquareOfTheControl)
{
    struct Case
    {
        float crackle;
        double perSecond;
    };
    for (const auto& c : { Case { 1.0f, 40.0 }, Case { 0.5f, 10.0 }, Case { 0.0f, 0.0 } })
    {
        // The rate is 40 × crackle² a second and 441000 samples are 10 s: 400 clicks at full, 100
        // at half. A linear control would give 200 at half, far outside the tolerance.
        const double expected = c.perSecond * 10.0;
        const int clicks = countClicks (c.crackle, 44100.0, 441000);
        // For random clicks the count scatters by about the root of its mean, so four times that
        // is allowed, plus 15 % for clicks that merge: 400 ± 140 and 100 ± 55. At crackle 0 the
        // tolerance is 0 as well, so a single click fails.
        EXPECT_NEAR (clicks, expected, 4.0 * std::sqrt (expected) + 0.15 * expected) << c.crackle;
    }
}

TEST (VinylEffect, WritesTheTurntablePhaseInTurns)
{
    auto rig = vinylRig();
    auto effect = rig.create (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 30000);
    buffer.clear();
    processInBlocks (*effect, buffer, 512);
    // 30000 samples at 0.55 Hz make 0.34375 of a turn. The last block is a partial one of 304
    // samples, and the value includes it, so the phase shown is the one at the end of the block.
    EXPECT_NEAR (rig.readout (0), std::fmod (30000 * 0.55 / 48000.0, 1.0), 1.0e-5);
}

TEST (OctaverEffect, IntervalRoundsHalfAwayFromZero)
{
    // The halves tell the rounding rules apart: 0.5 must give 1 and -0.5 must give -1, where
    // rounding to even would give 0 for both. The ratio then comes from whole semitones only.
    const std::pair<float, double> cases[] = { { 7.0f, 7.0 }, { -12.0f, -12.0 }, { 0.5f, 1.0 }, { -0.5f, -1.0 },
                                               { 0.49f, 0.0 }, { 11.6f, 12.0 } };
    for (const auto& [semitones, whole] : cases)
        EXPECT_DOUBLE_EQ (OctaverEffect::intervalRatio (semitones), std::pow (2.0, whole / 12.0)) << semitones;
}

// The strongest line within 24 Hz of a frequency: the shifter's crossfades split a shifted sine into
// lines spaced by the rate at which its taps restart.
double bandPeak (const juce::AudioBuffer<float>& buffer, double hz, double rate)
{
    double peak = 0.0;
    // Takes 25 probes 2 Hz apart and keeps the strongest, so a line moved a few hertz off the
    // exact pitch is still found.
    for (double f = hz - 24.0; f <= hz + 24.0; f += 2.0)
        peak = std::max (peak, magnitudeAt (buffer, 0, f, rate, 8000, 16384));
    return peak;
}

TEST (OctaverEffect, EachVoiceShiftsASineToItsPitch)
{
    constexpr double rate = 48000.0, input = 880.0;
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, float>> settings;
        double expected;
    };
    const Case cases[] = {
        { "sub: an octave down", { { "sub", 1.0f } }, 440.0 },
        { "sub 2: two octaves down", { { "sub2", 1.0f } }, 220.0 },
        { "up: an octave up", { { "up", 1.0f } }, 1760.0 },
        { "interval 7", { { "voice", 1.0f }, { "interval", 7.0f } }, input * std::pow (2.0, 7.0 / 12.0) },
        { "interval -12", { { "voice", 1.0f }, { "interval", -12.0f } }, 440.0 },
    };
    // The pitches the voices can produce plus the input itself, so both a wrong voice and leaking
    // dry signal are caught. 1318.51 is 880 × 2^(7/12).
    const double candidates[] = { 220.0, 440.0, 880.0, 1318.51, 1760.0 };
    for (const auto& c : cases)
    {
        auto rig = octaverRig();
        // Silences the dry path and the voices first; the case then turns its own voice on. In the
        // other order this call would switch that voice off again. The tone goes to the top of its
        // range.
        setAll (rig, { { "sub", 0.0f }, { "sub2", 0.0f }, { "up", 0.0f }, { "voice", 0.0f }, { "dry", 0.0f }, { "tone", 12000.0f } });
        setAll (rig, c.settings);
        auto effect = rig.create (rate, 512);
        juce::AudioBuffer<float> buffer (2, 48000);
        fillSine (buffer, input, rate, 0.5f);
        processInBlocks (*effect, buffer, 512);
        const double found = bandPeak (buffer, c.expected, rate);
        EXPECT_GT (found, 0.1) << c.name;
        for (double other : candidates)
        {
            // Skips the expected pitch itself. The comparison allows 1 Hz because 1318.51 is a
            // rounded value and would not equal the computed one.
            if (std::abs (other - c.expected) > 1.0)
            {
                EXPECT_GT (found, 4.0 * bandPeak (buffer, other, rate)) << c.name << " vs " << other;
            }
        }
    }
}

TEST (OctaverEffect, DryAloneIsTheInputAtItsLevel)
{
    auto rig = octaverRig();
    // Only sub and dry need setting, as the second sub, the up voice and the interval voice
    // default to 0. The tolerance is 0: the dry path has no delay, and halving a sample is exact.
    setAll (rig, { { "sub", 0.0f }, { "dry", 0.5f } });
    expectOutputOfNoise (rig, 44100.0, 37, 2000, [] (const auto& in, int c, int i) { return 0.5f * in.getSample (c, i); },
                         0.0f);
}

// The ensemble's output for a frame line on both inputs, in frames, from its voice delays and pan angles;
// the four-point reads reproduce a line exactly.
std::pair<double, double> ensembleExpected (int i, double rate, float speed, float depth, float shimmer, float width)
{
    // Both phases move before the read, hence i + 1. The slow one follows the speed control, the
    // fast one stays at 6 Hz.
    const double chorus = (i + 1) * twoPi * speed / rate, wobble = (i + 1) * twoPi * 6.0 / rate;
    const double pi4 = juce::MathConstants<double>::pi / 4.0;
    // At width 0 the three angles meet at a quarter of pi, the centre. At width 1 they are 0, a
    // quarter and half of pi, which puts the first voice fully left and the last fully right.
    const double angles[] = { (1.0 - width) * pi4, pi4, (1.0 + width) * pi4 };
    double left = 0.0, right = 0.0;
    for (int v = 0; v < 3; ++v)
    {
        const double offset = v * twoPi / 3.0;
        // The depth term swings from 0 upwards and not around 0, so depth only lengthens the
        // delay. At 48 kHz with depth and shimmer full it is 480 + 0 .. 192 ± 19.2 samples.
        const double delay = 0.01 * rate + depth * 0.002 * rate * (1.0 + std::sin (chorus + offset))
                             + shimmer * 0.0004 * rate * std::sin (wobble + offset);
        const double voice = (i - delay) * 0.4386913478374481;
        // The factor root 2 brings a centred voice to a gain of 1 on both sides, as root 2 × cos
        // (pi / 4) = 1. A voice at the edge gets about 1.414 on one side and 0 on the other.
        left += std::sqrt (2.0) * std::cos (angles[v]) * voice;
        right += std::sqrt (2.0) * std::sin (angles[v]) * voice;
    }
    return { left, right };
}

TEST (EnsembleEffect, VoicesFollowTheirDelaysAndPanning)
{
    struct Case
    {
        double rate;
        float speed, depth, shimmer, width;
    };
    for (const auto& c : { Case { 48000.0, 0.6f, 0.6f, 0.4f, 1.0f }, Case { 44100.0, 3.0f, 1.0f, 0.0f, 0.5f },
                           Case { 96000.0, 0.1f, 0.0f, 1.0f, 0.0f } })
    {
        auto rig = ensembleRig();
        setAll (rig, { { "speed", c.speed }, { "depth", c.depth }, { "shimmer", c.shimmer }, { "width", c.width } });
        auto effect = rig.create (c.rate, 512);
        auto buffer = frameLine (2, 40000);
        processInBlocks (*effect, buffer, 512);
        // The longest delay is 14.4 ms, or 1382 samples at 96 kHz. From 2000 on the voices
        // therefore read the recorded line and not the silence before it.
        for (int i = 2000; i < 40000; i += 1009)
        {
            const auto [left, right] = ensembleExpected (i, c.rate, c.speed, c.depth, c.shimmer, c.width);
            ASSERT_NEAR (frameOf (buffer, 0, i), left, 0.05) << c.rate << " at " << i;
            ASSERT_NEAR (frameOf (buffer, 1, i), right, 0.05) << c.rate << " at " << i;
        }
    }
}

TEST (EnsembleEffect, WidthZeroIsCentred)
{
    auto rig = ensembleRig();
    setAll (rig, { { "width", 0.0f } });
    auto effect = rig.create (48000.0, 512);
    auto buffer = noise (2, 8192, 3);
    processInBlocks (*effect, buffer, 512);
    // With the voices at the centre, cosine and sine of the angle agree and both sides get the
    // same sum. They may differ in the last bits, so the comparison allows for rounding.
    for (int i = 0; i < 8192; ++i)
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
    // The longest delay a voice can reach: 10 ms base, 4 ms at the top of the depth swing and 0.4
    // ms of shimmer. It is expected here although depth and shimmer are at their lower defaults.
    EXPECT_EQ (effect->tailSeconds(), 0.0144);
}

TEST (EnsembleEffect, PublishesBothPhasesAtTheStartOfEachBlock)
{
    auto rig = ensembleRig();
    auto effect = rig.create (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 500);
    buffer.clear();
    // The first block publishes the phases before moving them, so it shows 0. The second shows
    // what the 500 samples of the first added.
    effect->process (buffer);
    EXPECT_EQ (rig.readout (0), 0.0f);
    effect->process (buffer);
    // These phases are in radians, unlike the turns of the vinyl: at the default speed of 0.6 Hz,
    // 500 samples make 0.00625 turns, or about 0.0393.
    EXPECT_NEAR (rig.readout (0), 500 * twoPi * 0.6 / 48000.0, 1.0e-5);
    EXPECT_NEAR (rig.readout (1), 500 * twoPi * 6.0 / 48000.0, 1.0e-5);
    EXPECT_EQ (rig.readout (2), 0.0f);
    EXPECT_EQ (rig.readout (3), 0.0f);
}

TEST (TextureEffects, StayFiniteAndBoundedWithoutAllocating)
{
    // The vinyl writes one readout, the ensemble two, the octaver none.
    for (const auto& [makeRig, readouts] : { std::pair { &vinylRig, 1 }, { &octaverRig, 0 }, { &ensembleRig, 2 } })
    {
        auto rig = makeRig();
        // The checks run in a shared helper, so a failure there would not say which effect was
        // under test. The trace adds the parameter prefix to the message.
        SCOPED_TRACE (rig.prefix.toStdString());
        expectFiniteAndBoundedOverRandomSettings (rig, 16.0f, readouts);
    }
}
} // namespace
} // namespace tolvar
