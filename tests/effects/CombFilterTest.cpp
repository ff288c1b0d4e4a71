/*
 * Checks the comb filter from three sides: the parameters it registers, the loop that tune() works
 * out for given settings, and the sound it makes. Most tests build an effect through a TypeRig,
 * feed it an impulse, and compare echo positions or spectral peaks with values worked out from the
 * sample rate and the frequency. Settings passed to make() are in place before the effect is
 * prepared, while comb.set() changes them on a live effect. That order matters for the glide test,
 * which needs the old frequency to be the starting point.
 */
#include "effects/CombFilter.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

#include <map>

namespace tolvar
{
namespace
{
using namespace test;

// Row order is part of what is compared, so a parameter inserted in the middle fails here even if
// each row is right. The numbers in a floatRow read as minimum, maximum, step, skew and default.
TEST (CombFilter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (6, pid::Comb);
    expectParameters ([&] (auto& layout) { CombFilter::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("frequency", "Comb Frequency", 20.0f, 8000.0f, 0.1f, 0.3f, 220.0f),
        floatRow ("feedback", "Comb Feedback", 0.0f, 0.995f, 0.001f, 1.0f, 0.5f),
        switchRow ("enabled", "Comb On", true),
        floatRow ("damping", "Comb Damping", 200.0f, 20000.0f, 0.1f, 0.3f, 20000.0f),
        floatRow ("spread", "Comb Spread", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("positive", "Comb Polarity", true),
        floatRow ("ff", "Comb Feed-forward", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("normalise", "Comb Normalise", true),
        floatRow ("loopLowCut", "Comb Loop Low Cut", 0.0f, 500.0f, 0.1f, 1.0f, 0.0f),
        floatRow ("tilt", "Comb Loop Tilt", 0.0f, 3.0f, 0.001f, 1.0f, 0.0f),
    });
}

// An empty map leaves the parameters at their defaults, so the arguments given to tune() repeat
// the defaults from the layout test: 220 Hz, feedback 0.5, damping 20000 Hz and tilt 0.
TEST (CombFilter, TuneAndTailAtTheDefaults)
{
    TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
    auto made = comb.make ({});
    auto* effect = dynamic_cast<CombFilter*> (made.get());
    ASSERT_NE (effect, nullptr);
    effect->prepare (44100.0, 512);
    // At these settings the loop filters take nothing off the delay, so it is the plain period:
    // 44100 / 220 = 200.4545 samples. The tail below is one period plus the time to fall by 60 dB:
    // (ln 0.001 / ln 0.5 + 1) / 220 = 10.966 / 220 = 0.0498 s.
    const auto loop = effect->tune (220.0, 0.5, 20000.0, 0.0);
    EXPECT_NEAR (loop.delay, 200.4545f, 1.0e-3f);
    EXPECT_NEAR (loop.gain, 0.6580f, 1.0e-4f);
    EXPECT_FALSE (loop.tiltOn);
    EXPECT_NEAR (effect->tailSeconds(), 0.0498, 1.0e-4);

    // The delay is held inside the buffer however short the loop filters' phase asks for.
    EXPECT_EQ (effect->tune (8000.0, -0.9, 200.0, 3.0).delay, 2.0f);

    // With no feedback one pass of the line is left, 1 / 220 s. The effect is not prepared again,
    // so tailSeconds() has to read the parameter as it stands now.
    comb.set ("feedback", 0.0f);
    EXPECT_NEAR (effect->tailSeconds(), 1.0 / 220.0, 1.0e-9);
}

TEST (CombFilter, FeedForwardAndFeedbackOffGiveTheInputAndOneDelayedCopy)
{
    // 48000 / 240 is a whole number of samples, so the fractional read lands on one sample.
    const std::tuple<float, std::vector<std::pair<int, float>>> cases[] = {
        { 0.0f, { { 0, 1.0f } } },
        { 1.0f, { { 0, 1.0f }, { 200, 1.0f } } },
    };
    // Normalise stays at its default of on, so these cases also show that it leaves the level
    // alone when feedback is 0: both taps come out at 1.0.
    for (const auto& [ff, taps] : cases)
    {
        TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
        auto effect = comb.make ({ { "frequency", 240.0f }, { "feedback", 0.0f }, { "ff", ff } });
        const auto response = impulseResponse (*effect, 48000.0, 1024);
        std::vector<float> expected (1024, 0.0f);
        for (const auto& [at, value] : taps)
            expected[static_cast<size_t> (at)] = value;
        for (int i = 0; i < 1024; ++i)
            ASSERT_NEAR (response.getSample (0, i), expected[static_cast<size_t> (i)], 1.0e-6f) << "ff " << ff << ", sample " << i;
    }
}

// Positive feedback adds up at whole multiples of the frequency; inverted feedback needs half a
// turn more, which moves the peaks to 0.5, 1.5 and 2.5 times it and turns the old peaks into
// troughs.
TEST (CombFilter, ResonatesAtTheFrequencyAndItsHarmonicsWhateverTheLoopFilters)
{
    struct Case
    {
        const char* name;
        std::map<juce::String, float> values;
        std::vector<double> peaks, troughs;   // multiples of the set frequency
    };
    const Case cases[] = {
        { "positive", { { "feedback", 0.9f } }, { 1, 2, 3, 4 }, { 0.5, 1.5, 2.5 } },
        { "inverted: odd multiples of half", { { "feedback", 0.9f }, { "positive", 0.0f } }, { 0.5, 1.5, 2.5 }, { 1, 2, 3 } },
        { "damped", { { "feedback", 0.9f }, { "damping", 3000.0f } }, { 1, 2 }, { 1.5 } },
        // The tilt cascade's phase is solved at the fundamental only; its harmonics spread.
        { "tilted", { { "feedback", 0.9f }, { "tilt", 2.0f } }, { 1 }, { 1.5 } },
        { "inverted, damped and tilted", { { "feedback", 0.95f }, { "positive", 0.0f }, { "damping", 5000.0f }, { "tilt", 1.0f } }, { 0.5 }, { 1 } },
    };
    // 48000 / 330 = 145.45 samples, so the loop length is fractional and rounding it would put the
    // peaks off pitch.
    constexpr double sr = 48000.0, f = 330.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
        auto values = c.values;
        values["frequency"] = static_cast<float> (f);
        auto effect = comb.make (values);
        // 32768 samples are 0.68 s. The slowest loop here, feedback 0.95, needs about 135 passes
        // of 3.03 ms, or 0.41 s, to fall by 60 dB, so the ring is not cut short enough to blur the
        // peaks.
        const auto response = impulseResponse (*effect, sr, 1 << 15);
        // Dividing by the expected frequency makes the tolerance relative: 0.4 percent, about 7
        // cents, at each harmonic.
        for (const double k : c.peaks)
            EXPECT_NEAR (peakNear (response, 0, k * f, sr) / (k * f), 1.0, 0.004) << "peak " << k;
        // An ideal loop at feedback 0.9 has a gain of 1 / 0.1 at a peak and 1 / 1.9 in a trough,
        // 25.6 dB apart. Asking for 12 dB leaves room for loop filters that flatten the comb.
        const double firstPeak = responseDb (response, c.peaks.front() * f, sr);
        for (const double k : c.troughs)
            EXPECT_LT (responseDb (response, k * f, sr), firstPeak - 12.0) << "trough " << k;
    }
}

TEST (CombFilter, SpreadTunesTheRightChannelUpToAFifth)
{
    TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
    auto effect = comb.make ({ { "frequency", 300.0f }, { "feedback", 0.9f }, { "spread", 1.0f } });
    const auto response = impulseResponse (*effect, 48000.0, 1 << 15, 2);
    EXPECT_NEAR (peakNear (response, 0, 300.0, 48000.0) / 300.0, 1.0, 0.002);
    // Full spread is seven equal-tempered semitones: 300 Hz becomes 449.5 Hz on the right, while
    // the left stays at the set frequency.
    const double fifth = 300.0 * std::pow (2.0, 7.0 / 12.0);
    EXPECT_NEAR (peakNear (response, 1, fifth, 48000.0) / fifth, 1.0, 0.002);
}

TEST (CombFilter, FrequencyChangeGlidesOverFiftyMilliseconds)
{
    TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
    auto made = comb.make ({ { "frequency", 220.0f } });
    auto* effect = dynamic_cast<CombFilter*> (made.get());
    ASSERT_NE (effect, nullptr);
    // Preparing at 220 Hz before the change fixes where the glide starts. The block of 1200
    // samples is 25 ms, half of the glide, so one process() call ends at the half-way point.
    effect->prepare (48000.0, 1200);
    juce::AudioBuffer<float> buffer (1, 1200);
    buffer.clear();
    comb.set ("frequency", 440.0f);
    effect->process (buffer);   // 25 ms: half-way in pitch
    // Half-way in pitch is the geometric mean, 220 * 1.4142 = 311.1 Hz, or 154.3 samples. tune()
    // is handed that frequency directly, so this line only fixes the number; the echo below
    // measures the glide itself.
    EXPECT_NEAR (effect->tune (220.0 * std::sqrt (2.0), 0.5, 20000.0, 0.0).delay, 48000.0f / (220.0f * std::sqrt (2.0f)), 1.0e-3f);
    // The next block starts from the half-way pitch: a loop of 48000 / 311.1 samples, read back by
    // an impulse entering now.
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    comb.set ("feedback", 0.0f);
    comb.set ("ff", 1.0f);
    effect->process (buffer);
    // Sample 0 holds the impulse passing straight through, so the search for the largest echo
    // starts after it.
    int echo = 1;
    for (int i = 2; i < 1200; ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, echo)))
            echo = i;
    // The pitch keeps rising while the impulse travels. At an octave per 2400 samples the delay
    // has shrunk to about 148 samples when the echo arrives, between the two bounds.
    EXPECT_GT (echo, 110);   // 440 Hz would be 109 samples
    EXPECT_LT (echo, 155);   // 311 Hz 154, 220 Hz 218
}

TEST (CombFilter, MonoBufferAndExtraChannels)
{
    TypeRig comb (pid::Comb, test::parameterAdderOf (pid::Comb));
    auto effect = comb.make ({ { "feedback", 0.8f } });
    effect->prepare (48000.0, 512);
    juce::AudioBuffer<float> mono (1, 512);
    fillNoise (mono, 0.5f, 4);
    effect->process (mono);   // must not touch a second channel that is not there
    // process() works in place, so the input is kept apart for comparison. The third channel must
    // match exactly, which rules out even a gain of one applied with rounding.
    const auto input = noise (3, 512, 8);
    auto output = input;
    effect->process (output);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (output.getSample (2, i), input.getSample (2, i));
}

TEST (CombFilter, FiniteOverRandomSettingsWithoutAllocating)
{
    expectFiniteOverRandomParameters (pid::Comb, test::parameterAdderOf (pid::Comb), 1000.0f, false);
}
} // namespace
} // namespace tolvar
