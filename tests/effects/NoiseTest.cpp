/*
 * Measures what the Noise effect adds to a signal: level, spectrum, crackle rate and reaction to
 * the input, besides its parameters and readouts. Most tests call addedNoise, which runs a new
 * effect over a constant input and takes that input away again, then measure the rest with toneDb,
 * bandDb or an RMS. The generators start alike in each new effect, so two runs that differ in one
 * setting can be compared closely. Profiles are chosen by their index in the type list, which must
 * match NoiseEffect::profiles.
 */
#include "effects/Noise.h"

#include "support/EffectRig.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>
#include <map>
#include <vector>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (NoiseParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Noise);
    // The order of the type names is part of the contract: the tests below select 5 for "Mains
    // Hum", 7 for "Radio Static" and 11 for "White" by number.
    expectParameters ([&prefix] (auto& layout) { NoiseEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("type", "Noise Type", "Vinyl|Worn Vinyl|Tape 7.5 ips|Tape 15 ips|Tube Desk|Mains Hum|"
                "Fuzz Pedal|Radio Static|VHS|Cassette|8-bit|White|Pink|Room Tone|"
                "Studio|Space Radio", 0),
        floatRow ("level", "Noise Level", -60, 12, 0.1f, 1, -18).withText (-18, "-18.0").withLabel ("dB"),
        floatRow ("tone", "Noise Tone", -12, 12, 0.1f, 1, 0).withText (12, "12.0").withLabel ("dB"),
        floatRow ("follow", "Noise Follow", 0, 100, 0.1f, 1, 0).withText (0, "0.0").withLabel ("%"),
        floatRow ("duck", "Noise Duck", 0, 100, 0.1f, 1, 0).withText (100, "100.0").withLabel ("%"),
        switchRow ("enabled", "Noise On", true),
    });
}

TEST (NoiseProfiles, UnusedHumPairsStayZero)
{
    // Entries from humCount on are unused and must be 0, so a count that is too low for its table
    // shows up here.
    for (const auto& profile : NoiseEffect::profiles)
        for (int j = profile.humCount; j < NoiseCore::numHum; ++j)
        {
            EXPECT_EQ (profile.hum[(size_t) j].hz, 0.0f) << profile.name;
            EXPECT_EQ (profile.hum[(size_t) j].db, 0.0f) << profile.name;
        }
}

constexpr int slot = 1;

// The noise a slot adds to a constant input (out - in) for the given parameter values.
juce::AudioBuffer<float> addedNoise (const std::map<juce::String, float>& values, double sampleRate, int length,
                                     float input = 0.0f, int channels = 2, const std::vector<int>& callLengths = { 512 })
{
    // The rig is kept alongside the effect until the function returns, since the effect runs on
    // the rig's parameters. Values not in the map stay at their defaults, so the level is -18 dB
    // unless given.
    auto [rig, effect] = makeSlotEffect (pid::Noise, test::parameterAdderOf (pid::Noise), slot, values, sampleRate);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), input, length);
    // The capture is given an initialiser because C++17 lambdas cannot capture a structured
    // binding by name.
    processInCalls (buffer, callLengths, [&effect = effect] (auto& view) { effect->process (view); });
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::add (buffer.getWritePointer (c), -input, length);
    return buffer;
}

// RMS in dB of the sine component at a frequency (a single DFT bin over whole cycles).
float toneDb (const juce::AudioBuffer<float>& buffer, int channel, double frequency, double sampleRate, int start, int length)
{
    // The phase counts from the start of the range, not of the buffer; that turns the sum but
    // leaves its magnitude alone.
    std::complex<double> sum;
    for (int i = 0; i < length; ++i)
        sum += (double) buffer.getSample (channel, start + i)
             * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
    // Twice the magnitude over the length is the sine's peak, and dividing by the square root of 2
    // makes it an RMS: a peak of 0.1 gives -23 dB. The range has to hold whole cycles, or other
    // partials leak into the result.
    return (float) (20.0 * std::log10 (std::abs (sum) * 2.0 / length / std::sqrt (2.0)));
}

// RMS in dB of channel 0 after a fourth-order low-pass (below) or high-pass (above) at a corner.
float bandDb (const juce::AudioBuffer<float>& buffer, double sampleRate, float corner, bool above)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // Two second-order filters in series make the fourth order. They share one set of
    // coefficients, but each keeps its own state.
    juce::dsp::IIR::Filter<float> first, second;
    first.coefficients = above ? Coefficients::makeHighPass (sampleRate, corner) : Coefficients::makeLowPass (sampleRate, corner);
    second.coefficients = first.coefficients;
    double sum = 0.0;
    // The first quarter still passes through the filters, so that they settle, but does not count
    // in the sum.
    const int skip = buffer.getNumSamples() / 4;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float y = second.processSample (first.processSample (buffer.getSample (0, i)));
        if (i >= skip)
            sum += (double) y * y;
    }
    // The small addend keeps the logarithm finite: silence reads as -300 dB.
    return (float) (10.0 * std::log10 (sum / (buffer.getNumSamples() - skip) + 1.0e-30));
}

TEST (Noise, LevelAtTheFloorPassesTheInputUntouched)
{
    const auto prefix = pid::effectPrefix (slot, pid::Noise);
    EffectRig rig ([&] (auto& layout) { NoiseEffect::parameters().addTo (layout, prefix); });
    rig.set (prefix + "level", -60.0f);
    auto& readouts = rig.engine().readouts (slot);
    // A value put there beforehand shows whether process writes at all: at the lowest level the
    // slot must leave its readouts as well as the samples alone.
    fillReadouts (readouts, -7.0f);
    auto effect = rig.create (slot, pid::Noise);
    effect->prepare (48000.0, 512);
    auto buffer = noise (2, 512, 3);
    const auto in = buffer;
    effect->process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), in.getSample (c, i));
    EXPECT_EQ (readouts.get (0), -7.0f);
    // The answer does not depend on the level: even at the floor the effect counts as a sound
    // source.
    EXPECT_TRUE (effect->generatesSound());
}

// Each hum partial comes out at the slot level plus the profile's reference level plus its own dB.
TEST (Noise, HumPartialsSitAtTheirProfileLevels)
{
    const double rate = 44100.0;
    // Two seconds, of which the second is measured. A range of 44100 samples at 44100 Hz puts
    // whole-numbered frequencies on whole cycles.
    const auto buffer = addedNoise ({ { "type", 5.0f } }, rate, 88200);   // "Mains Hum"
    const auto& mains = NoiseEffect::profiles[5];
    // The quieter partials sink into the band noise; the four strongest stand well clear of it.
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR (toneDb (buffer, 0, mains.hum[(size_t) j].hz, rate, 44100, 44100), -18.0f + mains.levelDb + mains.hum[(size_t) j].db, 0.6f)
            << mains.hum[(size_t) j].hz << " Hz";
}

TEST (Noise, LevelMovesTheWholeBedByItsDecibels)
{
    // Both runs draw the same noise, so the difference is the gain alone, 6 - (-30) = 36 dB, and
    // the tolerance can be tight.
    const auto quiet = addedNoise ({ { "type", 11.0f }, { "level", -30.0f } }, 48000.0, 8192);
    const auto loud = addedNoise ({ { "type", 11.0f }, { "level", 6.0f } }, 48000.0, 8192);
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (rmsDb (loud, c, 0, 8192) - rmsDb (quiet, c, 0, 8192), 36.0f, 0.01f);
}

// Spectral shape of the beds: with constant-Q bands a band's power grows with its centre, so the power
// of the lowest three bands against the highest two follows from the table (beds without hum).
TEST (Noise, ProfilesTiltTheirSpectrumAsTabled)
{
    const double rate = 48000.0;
    for (int type : { 0, 8, 9, 10, 11, 12 })
    {
        const auto& bands = NoiseEffect::profiles[(size_t) type].bands;
        // Band k contributes its gain squared times 2^k, as each band is an octave wider than the
        // one before. With equal gains the lowest three would sum to 7 and the highest two to 768,
        // a difference of -20.4 dB.
        auto power = [&] (int from, int to) {
            double sum = 0.0;
            for (int k = from; k <= to; ++k)
                sum += (double) bands[(size_t) k] * bands[(size_t) k] * std::exp2 (k);
            return 10.0 * std::log10 (sum);
        };
        const auto buffer = addedNoise ({ { "type", (float) type } }, rate, 96000);
        // The corners lie between the bands being compared: 150 Hz is above band 2 at 125 Hz, and
        // 6 kHz is below band 8 at 8 kHz. The filters' slopes and the overlap of the bands account
        // for the wide tolerance.
        const float measured = bandDb (buffer, rate, 150.0f, false) - bandDb (buffer, rate, 6000.0f, true);
        EXPECT_NEAR (measured, power (0, 2) - power (8, 9), 3.0) << NoiseEffect::profiles[(size_t) type].name;
    }
}

TEST (Noise, RadioStaticIsBandLimited)
{
    const double rate = 48000.0;
    const auto limited = addedNoise ({ { "type", 7.0f } }, rate, 48000);
    // Its strongest bands are 31.25 Hz and 16 kHz; fourth-order limits at 150 and 2500 Hz take them far down.
    EXPECT_LT (bandDb (limited, rate, 40.0f, false), bandDb (limited, rate, 500.0f, true) - 20.0f);
    // Both limits are judged against what remains above 500 Hz, so the test does not depend on the
    // overall level.
    EXPECT_LT (bandDb (limited, rate, 12000.0f, true), bandDb (limited, rate, 500.0f, true) - 30.0f);
}

TEST (Noise, ToneTiltsTheBedTowardsTheHighsOrTheLows)
{
    const double rate = 48000.0;
    const auto flat = addedNoise ({ { "type", 11.0f } }, rate, 48000);
    // The untilted bed is the reference; since the same noise is drawn again, the differences
    // below come from the tone alone.
    const float lowFlat = bandDb (flat, rate, 60.0f, false), highFlat = bandDb (flat, rate, 10000.0f, true);
    // Positive tone raises the highs and lowers the lows by nearly its full value at the ends, and
    // negative tone mirrors this.
    for (const auto& [tone, lowChange, highChange] : { std::tuple { 12.0f, -11.0f, 11.5f }, std::tuple { -12.0f, 11.0f, -11.5f } })
    {
        const auto tilted = addedNoise ({ { "type", 11.0f }, { "tone", tone } }, rate, 48000);
        EXPECT_NEAR (bandDb (tilted, rate, 60.0f, false) - lowFlat, lowChange, 1.0f) << tone;
        EXPECT_NEAR (bandDb (tilted, rate, 10000.0f, true) - highFlat, highChange, 1.0f) << tone;
    }
}

// Follow and duck against a steady input power, measured on the added noise once the envelopes settle.
TEST (Noise, FollowAndDuckSetTheBedFromTheInputPower)
{
    const double rate = 48000.0;
    // The follow rows fit 0.66 dB per dB around -17 dB, held between -60 and 12: an input of -27
    // dB is 10 below and gives -6.6, while 10 dB would give 17.8 and stops at 12. Duck works the
    // other way, cutting more as the input rises and nothing at -55 dB.
    const struct { float follow, duck, inputPowerDb, changeDb; } rows[] = {
        { 100.0f, 0.0f, -17.0f, 0.0f },     { 100.0f, 0.0f, -27.0f, -6.6f }, { 100.0f, 0.0f, -300.0f, -60.0f },
        { 100.0f, 0.0f, 10.0f, 12.0f },     { 0.0f, 100.0f, -18.0f, -24.0f }, { 0.0f, 100.0f, -45.0f, -7.275f },
        { 0.0f, 100.0f, -55.0f, 0.0f },
    };
    for (const auto& row : rows)
    {
        // A constant's power in dB is 20 log10 of its value. The -300 dB row stands for true
        // silence and uses an exact 0.
        const float input = row.inputPowerDb < -200.0f ? 0.0f : std::pow (10.0f, row.inputPowerDb / 20.0f);
        const auto plain = addedNoise ({ { "type", 11.0f } }, rate, 48000, input);
        const auto shaped = addedNoise ({ { "type", 11.0f }, { "follow", row.follow }, { "duck", row.duck } }, rate, 48000, input);
        // The second half is compared, after 0.5 s for the envelopes. Dividing by the plain run
        // removes the bed's own level and spectrum from the result.
        EXPECT_NEAR (rmsDb (shaped, 0, 24000, 24000) - rmsDb (plain, 0, 24000, 24000), row.changeDb, 0.05f)
            << "follow " << row.follow << " duck " << row.duck << " at " << row.inputPowerDb << " dB";
    }
}

TEST (Noise, CrackleComesAtTheProfileRate)
{
    // Vinyl clicks rise far above its bed; count the onsets over a minute at 48 kHz.
    const double rate = 48000.0;
    const auto buffer = addedNoise ({ { "type", 0.0f }, { "level", 0.0f } }, rate, 60 * 48000, 0.0f, 1);
    const float threshold = 4.0f * buffer.getRMSLevel (0, 0, buffer.getNumSamples());
    // Starting above 480 lets a click at the very beginning count.
    int clicks = 0, quiet = 1000;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // A new click needs 480 samples, 10 ms, without a crossing before it, so the ringing of
        // one click is not counted several times.
        if (std::abs (buffer.getSample (0, i)) > threshold && quiet >= 480)
            ++clicks;
        quiet = std::abs (buffer.getSample (0, i)) > threshold ? 0 : quiet + 1;
    }
    // 2.36 clicks a second are about 142 in the minute; the tolerance admits roughly 106 to 178.
    EXPECT_NEAR (clicks / 60.0, 2.36, 0.6);
}

TEST (Noise, IsRepeatableAfterResetAndAlikeInTwoSlots)
{
    // Two slots share one parameter tree, each under its own prefix. Equal output from both means
    // that the slot number has no part in seeding the generators.
    const auto prefixA = pid::effectPrefix (0, pid::Noise), prefixB = pid::effectPrefix (5, pid::Noise);
    EffectRig rig ([&] (auto& layout) {
        NoiseEffect::parameters().addTo (layout, prefixA);
        NoiseEffect::parameters().addTo (layout, prefixB);
    });
    auto a = rig.create (0, pid::Noise), b = rig.create (5, pid::Noise);
    a->prepare (48000.0, 512);
    b->prepare (48000.0, 512);
    juce::AudioBuffer<float> first (2, 4096), second (2, 4096), other (2, 4096);
    first.clear();
    second.clear();
    other.clear();
    processInBlocks (first, 512, [&] (auto& view) { a->process (view); });
    // Reset must bring back the generators as well as the filters, or the second run would
    // continue the first one's random sequence.
    a->reset();
    processInBlocks (second, 512, [&] (auto& view) { a->process (view); });
    processInBlocks (other, 512, [&] (auto& view) { b->process (view); });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
        {
            ASSERT_EQ (first.getSample (c, i), second.getSample (c, i));
            ASSERT_EQ (first.getSample (c, i), other.getSample (c, i));
        }
}

// The wander and the crackle draw from the same generators: the draws fall on the same samples
// whatever lengths the calls have, so a host's blocks change nothing.
TEST (Noise, SoundsTheSameHoweverTheCallsAreCut)
{
    const std::map<juce::String, float> vinyl { { "type", 0.0f }, { "level", -12.0f } };
    // Ten seconds hold some two dozen crackles at the profile's rate, so draws that shift with the
    // call length have room to show.
    const int length = 10 * 48000;
    const auto expected = addedNoise (vinyl, 48000.0, length, 0.1f, 2, { 32 });
    for (const auto& lengths : { std::vector<int> { 517 }, std::vector<int> { 2048 }, std::vector<int> { 1, 4000, 77, 31, 900 } })
    {
        const auto noise = addedNoise (vinyl, 48000.0, length, 0.1f, 2, lengths);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (noise.getSample (c, i), expected.getSample (c, i))
                    << "calls of " << lengths.front() << " first differ at channel " << c << " sample " << i;
    }
}

TEST (Noise, PublishesGainAndBlockCounterOfItsSlot)
{
    const auto prefix = pid::effectPrefix (slot, pid::Noise);
    EffectRig rig ([&] (auto& layout) { NoiseEffect::parameters().addTo (layout, prefix); });
    // Every slot starts from 0, because the last check takes any other value as a sign that a slot
    // was written.
    for (auto& entry : rig.engine().allReadouts())
        fillReadouts (entry, 0.0f);
    auto effect = rig.create (slot, pid::Noise);
    effect->prepare (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int b = 0; b < 3; ++b)
        effect->process (buffer);
    const auto& readouts = rig.engine().allReadouts();
    // Readout 0 is the gain, near 1 under default settings, and readout 1 counts the processed
    // blocks, so three calls give 3. The remaining two belong to no one here and stay 0.
    EXPECT_GT (readouts[slot].get (0), 0.5f);
    EXPECT_LT (readouts[slot].get (0), 2.0f);
    EXPECT_EQ (readouts[slot].get (1), 3.0f);
    EXPECT_EQ (readouts[slot].get (2), 0.0f);
    EXPECT_EQ (readouts[slot].get (3), 0.0f);
    for (int n = 0; n < pid::numSlots; ++n)
        EXPECT_EQ (readouts[(size_t) n].get (0) != 0.0f, n == slot) << n;
}

TEST (Noise, StaysFiniteBoundedAndAllocationFree)
{
    expectFiniteOverRandomParameters (pid::Noise, test::parameterAdderOf (pid::Noise), 200.0f, true);
}
} // namespace
} // namespace tolvar
