#include "effects/Reverb.h"

#include "effects/MotionRig.h"
#include "effects/TailCases.h"
#include "support/Decay.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (ReverbParameters, MatchTheStoredLayout)
{
    const auto prefix = pid::effectPrefix (4, pid::Reverb);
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
        while (i < b.getNumSamples() && b.getSample (0, i) == 0.0f)
            ++i;
        return i;
    };
    ASSERT_LT (onset (plain), 2000);
    EXPECT_EQ (onset (delayed) - onset (plain), 4800);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < plain.getNumSamples(); i += 7)
        {
            ASSERT_FLOAT_EQ (delayed.getSample (c, i + 4800 < plain.getNumSamples() ? i + 4800 : 0),
                             i + 4800 < plain.getNumSamples() ? plain.getSample (c, i) : delayed.getSample (c, 0));
            ASSERT_NEAR (quiet.getSample (c, i), 0.031622777f * plain.getSample (c, i), 1e-7f) << i;
        }
}

TEST (Reverb, AMonoBufferFeedsBothSidesAndWritesOnlyTheLeft)
{
    const auto settings = plainNetwork (0.55f, 0.55f);
    const auto stereo = responseOf (settings, 0.5, 2);
    const auto mono = responseOf (settings, 0.5, 1);
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

TEST (Reverb, StaysFiniteWithoutAllocatingOverRandomParameters)
{
    expectFiniteOverRandomParameters (pid::Reverb, test::parameterAdderOf (pid::Reverb), 50.0f, false);
}
} // namespace
} // namespace tolvar
