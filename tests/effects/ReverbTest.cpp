/*
 * Checks the reverb's stored parameter layout, then measures ReverbCore by its response to
 * impulses and sines. The impulse tests shape their settings with plainNetwork and take the output
 * of a fresh core from responseOf, reading decay times, correlation, onsets and levels from that
 * buffer. The movement tests use modulated, which steps one setting per block, and compare a
 * moving run with a still one in dB. The tail and random-parameter tests go through the effect
 * registered under pid::Reverb instead. Each run builds its own core, so no ringing carries over
 * between tests.
 */
#include "effects/Reverb.h"

#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/Decay.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"
#include "support/Spectrum.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ReverbParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Reverb);
    // The tone and hpf ranges, steps and skews in these rows are written out again in
    // ModulatedToneAndHighPassGlideWithoutZipperNoise, so a change to either row has to be carried
    // there too.
    expectParameters ([&] (auto& layout) { Reverb::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("size", "Reverb Size", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f).withText (0.55f, "0.550"),
        floatRow ("decay", "Reverb Decay", 0.0f, 1.0f, 0.001f, 1.0f, 0.55f).withText (0.55f, "0.550"),
        floatRow ("damping", "Reverb Damping", 500.0f, 18000.0f, 0.01f, 0.3f, 6500.0f).withText (6500.0f, "6500.00"),
        floatRow ("preDelay", "Reverb Pre-Delay", 0.0f, 200.0f, 0.01f, 1.0f, 12.0f).withText (12.0f, "12.00"),
        floatRow ("rt60", "Reverb RT60", 0.0f, 30.0f, 0.001f, 0.4f, 0.0f).withText (0.0f, "0.000"),
        floatRow ("tone", "Reverb Tone", 100.0f, 20000.0f, 0.1f, 0.3f, 20000.0f).withText (20000.0f, "20000.0"),
        floatRow ("hpf", "Reverb HPF", 20.0f, 10000.0f, 0.1f, 0.3f, 20.0f).withText (20.0f, "20.0"),
        floatRow ("level", "Reverb Level", -30.0f, 12.0f, 0.01f, 1.0f, 0.0f).withText (0.0f, "0.00"),
        switchRow ("enabled", "Reverb On", true),
    });
}

constexpr double rate = 48000.0;

// Settings that leave the network's own decay to be measured: no damping to speak of, no tone
// filters, no pre-delay.
ReverbCore::Settings plainNetwork (float size, float decay, float rt60 = 0.0f)
{
    ReverbCore::Settings s;
    s.size = size;
    s.decay = decay;
    // Zero leaves the loop gain to decay; the positive values used below take over from it. The
    // tests of decay and size therefore rely on the default argument.
    s.rt60 = rt60;
    s.damping = 18000.0f;
    s.tone = 20000.0f;
    s.hpf = 20.0f;
    s.preDelay = 0.0f;
    return s;
}

// The stereo response of a fresh core to an impulse on both channels, or to the given input.
juce::AudioBuffer<float> responseOf (const ReverbCore::Settings& settings, double seconds, int channels = 2)
{
    ReverbCore core;
    core.prepare (rate, 512, settings);
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (seconds * rate));
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, 1.0f);
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

TEST (Reverb, Rt60SetsTheDecayOfEveryBand)
{
    for (const float rt60 : { 1.0f, 2.0f, 8.0f })
    {
        // 1.4 decay times leave room for a fall of 84 dB; at 8 s that is 11.7 s of audio. Dividing
        // by rt60 makes the tolerance relative, so 7.2 to 8.8 s passes there.
        const auto response = responseOf (plainNetwork (0.55f, 0.55f, rt60), 1.4 * rt60 + 0.5);
        for (const double band : { 250.0, 1000.0 })
            EXPECT_NEAR (t30Seconds (octaveBand (response, 0, band, rate), rate) / rt60, 1.0, 0.1) << rt60 << " s at " << band << " Hz";
    }
}

TEST (Reverb, DecaySetsTheNetworkGainAndTheTailCoversIt)
{
    const std::pair<float, float> cases[] = { { 0.55f, 0.55f }, { 0.2f, 0.1f }, { 1.0f, 1.0f } };
    for (const auto& [size, decay] : cases)
    {
        // A network that spreads its energy evenly over its lines loses ln c per mean line length.
        const double c = 0.45 + 0.52 * decay;
        const double meanLine = 0.0604 * (1.5 * size + 0.5);
        const double expected = std::log (0.001) / std::log (c) * meanLine;
        const auto response = responseOf (plainNetwork (size, decay), 0.75 * expected + 1.0);
        ReverbCore core;
        const double tail = core.tailSeconds (plainNetwork (size, decay));
        for (const double band : { 250.0, 1000.0 })
        {
            const double t30 = t30Seconds (octaveBand (response, 0, band, rate), rate);
            EXPECT_NEAR (t30 / expected, 1.0, 0.15) << "size " << size << ", decay " << decay << " at " << band << " Hz";
            // The reported tail counts passes of the longest line and adds one, while the measured
            // decay follows the mean line, so the tail must be the larger: about 3.0 s against 1.8
            // s in the first case.
            EXPECT_LT (t30, tail) << "size " << size << ", decay " << decay << " at " << band << " Hz";
        }
    }
}

TEST (Reverb, TailFollowsTheLongestLineAndTheLoopGain)
{
    const double longest = 1.325 * 0.0971, unity = 2.0 * 0.0971;
    const double defaults = 0.012 + longest * (std::log (0.001) / std::log (0.736) + 1.0);
    const double widest = unity * (std::log (0.001) / std::log (0.97) + 1.0);
    EXPECT_NEAR (defaults, 3.04, 0.005);
    EXPECT_NEAR (widest, 44.2, 0.05);
    // Each case overrides the defaults. With rt60 at 2 the tail is those 2 s plus the default 12
    // ms of pre-delay, and the last two cases differ by that 12 ms alone.
    expectTails (pid::Reverb, test::parameterAdderOf (pid::Reverb), {
        { {}, defaults },
        { { { "rt60", 2.0f } }, 2.012 },
        { { { "decay", 1.0f }, { "size", 1.0f } }, 0.012 + widest },
        { { { "decay", 1.0f }, { "size", 1.0f }, { "preDelay", 0.0f } }, widest },
    });
}

TEST (Reverb, EvenAndOddLinesMakeADecorrelatedPair)
{
    auto settings = plainNetwork (0.55f, 0.55f);
    settings.damping = 6500.0f;
    const auto response = responseOf (settings, 1.5);
    double lr = 0.0, ll = 0.0, rr = 0.0;
    for (int i = static_cast<int> (0.1 * rate); i < response.getNumSamples(); ++i)
    {
        const double l = response.getSample (0, i), r = response.getSample (1, i);
        lr += l * r, ll += l * l, rr += r * r;
    }
    // This is the normalised correlation: 1 for identical channels, -1 for inverted ones and near
    // 0 for unrelated ones. The absolute value makes an inverted pair fail too.
    EXPECT_LT (std::abs (lr / std::sqrt (ll * rr)), 0.5);
}

TEST (Reverb, PreDelayAndLevelMoveAndScaleTheWholeResponse)
{
    auto settings = plainNetwork (0.55f, 0.55f);
    const auto plain = responseOf (settings, 0.5);
    settings.preDelay = 100.0f;
    const auto delayed = responseOf (settings, 0.5);
    settings.preDelay = 0.0f;
    settings.level = -30.0f;
    const auto quiet = responseOf (settings, 0.5);

    auto onset = [] (const juce::AudioBuffer<float>& b) {
        int i = 0;
        // The comparison is exact, so any stray non-zero sample counts as the onset. A silent
        // response returns the buffer length, 24000, which the limit of 2000 below rejects.
        while (i < b.getNumSamples() && b.getSample (0, i) == 0.0f)
            ++i;
        return i;
    };
    ASSERT_LT (onset (plain), 2000);
    EXPECT_EQ (onset (delayed) - onset (plain), 4800);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < plain.getNumSamples(); i += 7)
        {
            // Once i + 4800 reaches the end of the 24000 samples, both arguments fall back to
            // delayed sample 0, which keeps the index in range and compares equal.
            ASSERT_FLOAT_EQ (delayed.getSample (c, i + 4800 < plain.getNumSamples() ? i + 4800 : 0),
                             i + 4800 < plain.getNumSamples() ? plain.getSample (c, i) : delayed.getSample (c, 0));
            ASSERT_NEAR (quiet.getSample (c, i), 0.031622777f * plain.getSample (c, i), 1e-7f) << i;
        }
}

TEST (Reverb, AMonoBufferFeedsBothSidesAndWritesOnlyTheLeft)
{
    const auto settings = plainNetwork (0.55f, 0.55f);
    // responseOf puts an impulse on each channel it is given, so exact equality needs the single
    // mono input to count for both sides.
    const auto stereo = responseOf (settings, 0.5, 2);
    const auto mono = responseOf (settings, 0.5, 1);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

// A 200 Hz sine through a fresh core whose control moves once a 512-sample block, as an LFO of `hz`
// leaves it: `amount` of its range either way from `base` (`range` maps 0..1 onto the control).
template <typename Range>
juce::AudioBuffer<float> modulated (float ReverbCore::Settings::*control, const Range& range, float amount, double hz,
                                    double seconds, float base)
{
    ReverbCore::Settings settings;
    settings.*control = base;
    ReverbCore core;
    core.prepare (rate, 512, settings);
    // The swing is applied in the 0..1 domain. For the pre-delay, 12 ms is 0.06 there, and an
    // amount of 0.02 moves it between 8 and 16 ms.
    const float still = range.convertTo0to1 (settings.*control);
    auto buffer = sine (2, static_cast<int> (seconds * rate), 200.0, rate, 0.25f);
    // Faded in over 0.1 s, so that no onset rings through the network with high frequencies.
    const auto fade = static_cast<int> (0.1 * rate);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < fade; ++i)
            buffer.setSample (c, i, buffer.getSample (c, i) * static_cast<float> (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade)));
    int start = 0;
    processInBlocks (buffer, 512, [&] (auto& view) {
        // start counts the samples already processed, so the control takes its value at the
        // block's first sample and holds it to the end. A 0.5 Hz cycle becomes about 188 steps,
        // which the core has to smooth.
        const double phase = juce::MathConstants<double>::twoPi * hz * start / rate;
        const float moved = still + amount * static_cast<float> (std::sin (phase));
        // A tone based at 20 kHz sits at 1, so the clamp holds it there for half of each cycle
        // while the other half dips to 0.7 for an amount of 0.3.
        settings.*control = range.convertFrom0to1 (std::clamp (moved, 0.0f, 1.0f));
        core.process (view, settings);
        start += view.getNumSamples();
    });
    return buffer;
}

// The power of the second difference over both channels from one second on, in dB of the signal's:
// what a jump in the signal adds to most.
double secondDifferenceDb (const juce::AudioBuffer<float>& b)
{
    double sum = 0.0, power = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = static_cast<int> (rate); i < b.getNumSamples(); ++i)
        {
            const double d = b.getSample (c, i) - 2.0 * b.getSample (c, i - 1) + b.getSample (c, i - 2);
            sum += d * d;
            power += static_cast<double> (b.getSample (c, i)) * b.getSample (c, i);
        }
    return 10.0 * std::log10 (sum / power);
}

// The share of the left channel's power above 12 kHz from one second on, in dB.
double above12kHzDb (const juce::AudioBuffer<float>& b)
{
    const AveragedSpectrum spectrum (b, 0, static_cast<int> (rate), b.getNumSamples() - static_cast<int> (rate), rate);
    // The floor keeps the logarithm finite when the upper band is empty.
    return 10.0 * std::log10 (std::max (spectrum.bandPower (12000.0, 24000.0), 1e-30) / spectrum.bandPower (0.0, 24000.0));
}

TEST (Reverb, ModulatedSizeAndPreDelayMoveTheReadsWithoutCrackling)
{
    // The reads jumped a sample or more at block starts: 14 and 20 dB more second difference.
    const juce::NormalisableRange<float> unit (0.0f, 1.0f), preDelay (0.0f, 200.0f);
    // An amount of 0 takes the same path with the control at rest, so the limits are relative to
    // the reverb's own output; 3 dB lets the second difference double in power.
    const double still = secondDifferenceDb (modulated (&ReverbCore::Settings::size, unit, 0.0f, 0.5, 6.0, 0.55f));
    EXPECT_LT (secondDifferenceDb (modulated (&ReverbCore::Settings::size, unit, 0.02f, 0.5, 6.0, 0.55f)), still + 3.0);
    EXPECT_LT (secondDifferenceDb (modulated (&ReverbCore::Settings::preDelay, preDelay, 0.02f, 0.5, 6.0, 12.0f)), still + 3.0);
}

TEST (Reverb, ModulatedToneAndHighPassGlideWithoutZipperNoise)
{
    // The designs stepped once a block (and switched on and off at their edges): 90 and 75 dB more
    // above 12 kHz from the defaults.
    const juce::NormalisableRange<float> tone (100.0f, 20000.0f, 0.1f, 0.3f), hpf (20.0f, 10000.0f, 0.1f, 0.3f);
    struct Case
    {
        const char* name;
        float ReverbCore::Settings::*control;
        // Refers to one of the local ranges above, which have to outlive the cases.
        const juce::NormalisableRange<float>& range;
        float base;
    };
    const Case cases[] = {
        { "tone from off", &ReverbCore::Settings::tone, tone, 20000.0f },
        { "tone from 2 kHz", &ReverbCore::Settings::tone, tone, 2000.0f },
        { "high-pass from off", &ReverbCore::Settings::hpf, hpf, 20.0f },
    };
    for (const auto& c : cases)
    {
        const double still = above12kHzDb (modulated (c.control, c.range, 0.0f, 2.0, 4.0, c.base));
        EXPECT_LT (above12kHzDb (modulated (c.control, c.range, 0.3f, 2.0, 4.0, c.base)), still + 6.0) << c.name;
    }
}

TEST (Reverb, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Reverb, test::parameterAdderOf (pid::Reverb), 50.0f, false);
}
} // namespace
} // namespace tolvar
