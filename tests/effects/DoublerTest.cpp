/*
 * Checks the doubler at two levels: the slot effect for its parameters, tail and random settings,
 * and its core directly for the sound. The core tests prepare a core with their settings, pass
 * sines or noise through it in blocks and measure level, frequency or exact samples. A core must
 * be prepared before it is rendered, and it keeps its state between calls, so a test that needs a
 * clean start makes a new one.
 */
#include "effects/Doubler.h"

#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (DoublerParameters, MatchTheirTableInCreationOrder)
{
    // Knobs are stored from 0 to 1 and the text shows the mapped value, so the two can look far
    // apart: a delay of 0 reads "50.0 %" and a detune of 0.5 reads "100.0 %".
    const auto prefix = pid::effectPrefix (3, pid::Doubler);
    expectParameters ([&prefix] (auto& layout) { DoublerEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("mix", "Doubler Mix", 0, 1, 0.0001f, 1, 1).withText (1, "100 %"),
        floatRow ("detune", "Doubler Detune", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "100.0 %"),
        floatRow ("delay", "Doubler Delay", 0, 1, 0.0001f, 1, 0.5f).withText (0, "50.0 %"),
        floatRow ("focus", "Doubler Focus", 0, 1, 0.0001f, 1, 0).withText (1, "10.0 kHz"),
        floatRow ("output", "Doubler Output", 0, 1, 0.0001f, 1, 1.0f / 3.0f).withText (1, "6.0 dB"),
        choiceRow ("style", "Doubler Style", "I|II|III", 0),
        switchRow ("enabled", "Doubler On", true),
    });
}

using Settings = DoublerCore::Settings;
constexpr double rate = 48000.0;

juce::AudioBuffer<float> render (DoublerCore& core, const Settings& settings, juce::AudioBuffer<float> buffer, int block = 256)
{
    // The buffer is taken by value and processed in place, so the caller's input stays intact for
    // comparison. The core must already be prepared.
    processInBlocks (buffer, block, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

juce::AudioBuffer<float> sineOf (double hz, int numSamples, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    fillSine (buffer, hz, rate, 0.5f);
    return buffer;
}

// The frequency of a channel from its rising zero crossings, interpolated, over a stretch.
double measuredHz (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // Counts whole periods between the first and the last crossing: 11 crossings spread over 480
    // samples are 10 periods, or 1000 Hz at 48 kHz. The stretch must hold at least two crossings,
    // otherwise last - first is zero.
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (int i = start + 1; i < start + length; ++i)
    {
        const float a = buffer.getSample (channel, i - 1), b = buffer.getSample (channel, i);
        // A sample of exactly 0 counts as the end of a rise but not as the start of one, so no
        // crossing is counted twice.
        if (a < 0.0f && b >= 0.0f)
        {
            // Linear interpolation finds the crossing between two samples: a = -0.25 and b = 0.75
            // give 0.25, a quarter of a sample after i - 1. Whole-sample positions would blur
            // shifts as small as the detune.
            const double at = i - 1 + a / (a - b);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return (crossings - 1) * rate / (last - first);
}

TEST (Doubler, MixZeroIsTheFlatCrossoverSum)
{
    for (const float focus : { 0.0f, 0.5f, 1.0f })
        for (const double hz : { 40.0, 300.0, 1000.0, 4000.0, 15000.0 })
        {
            DoublerCore core;
            Settings settings;
            settings.mix = 0.0f;
            settings.focus = focus;
            core.prepare (rate, 256, settings);
            const auto input = sineOf (hz, 24000);
            const auto output = render (core, settings, input);
            // Levels are compared rather than samples, because a crossover can sum flat and still
            // turn the phase. The first 12000 samples let the filters settle, and the other 12000
            // hold whole cycles of each test tone, 10 of them at 40 Hz.
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR (rmsDb (output, c, 12000, 12000) - rmsDb (input, c, 12000, 12000), 0.0f, 0.02f)
                    << "focus " << focus << ", " << hz << " Hz, channel " << c;
        }
}

TEST (Doubler, EachSideIsDetunedByNineCentsTheStyleSaysWhichWay)
{
    const double sharp = 1000.0 * std::exp2 (9.0 / 1200.0), flat = 1000.0 * std::exp2 (-9.0 / 1200.0);
    EXPECT_NEAR (sharp, 1005.21, 0.005);
    EXPECT_NEAR (flat, 994.82, 0.01);
    // Each entry gives the style and the expected left and right frequency. Styles 0 and 1 put the
    // sharp voice on the left; style 2 swaps the sides.
    for (const auto& [style, left, right] : { std::tuple { 0.0f, sharp, flat }, std::tuple { 1.0f, sharp, flat },
                                              std::tuple { 2.0f, flat, sharp } })
    {
        DoublerCore core;
        Settings settings;
        settings.style = style;
        core.prepare (rate, 256, settings);
        // No splice falls in the first three seconds at these windows and rates.
        const auto output = render (core, settings, sineOf (1000.0, 96000));
        // The tolerance is about 0.5 Hz against a shift of about 5.2 Hz, so a voice left at 1000
        // Hz or moved the wrong way fails.
        EXPECT_NEAR (measuredHz (output, 0, 4800, 48000), left, 0.0005 * left) << "style " << style;
        EXPECT_NEAR (measuredHz (output, 1, 4800, 48000), right, 0.0005 * right) << "style " << style;
    }
    EXPECT_EQ (doubler::channelCents (0.5f, 0), (std::array<int, 2> { 9, -9 }));
    EXPECT_EQ (doubler::channelCents (0.5f, 2), (std::array<int, 2> { -9, 9 }));
    EXPECT_EQ (doubler::channelCents (1.0f, 1), (std::array<int, 2> { 18, -18 }));
    // A negative amount does not mirror the positive one: -1 gives the unequal pair 5 and -4,
    // where 1 gives 18 and -18.
    EXPECT_EQ (doubler::channelCents (-1.0f, 0), (std::array<int, 2> { 5, -4 }));
}

// At the shortest delay channel 0's voice crosses its window in under two seconds.
TEST (Doubler, ASpliceCrossfadesOverTwoMillisecondsWithoutADip)
{
    DoublerCore core;
    Settings settings;
    settings.delay = 0.0f;
    core.prepare (rate, 256, settings);
    const auto input = sineOf (1000.0, 120000);
    auto output = input;
    int spliceAt = -1, faded = 0;
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        // A one-sample view into output, not a copy, so the core writes its result there. Stepping
        // by single samples lets the crossfade counter be read after each of them.
        juce::AudioBuffer<float> one (output.getArrayOfWritePointers(), 2, i, 1);
        core.process (one, settings);
        if (core.crossfadeRemaining (0) > 0)
        {
            if (spliceAt < 0)
                spliceAt = i;
            // Counting stops 200 samples after the first splice, so the fade of a later one cannot
            // add to the total.
            if (i < spliceAt + 200)
                ++faded;
        }
    }
    ASSERT_GT (spliceAt, 48000);
    EXPECT_EQ (faded, 95);   // the splice sample plays the old position alone, then 95 more fade

    // The reference level comes from well before the splice. The windows of 480 samples then slide
    // across it in steps of 48, so a dip shows up wherever it falls. The assertion that the splice
    // comes after sample 48000 also keeps these reads inside the buffer.
    const float steady = rmsDb (output, 0, spliceAt - 9600, 4800);
    for (int start = spliceAt - 960; start < spliceAt + 960; start += 48)
        EXPECT_NEAR (rmsDb (output, 0, start, 480), steady, 0.5f) << start - spliceAt;
}

TEST (Doubler, TailIsSixtyMilliseconds)
{
    auto made = makeSlotEffect (pid::Doubler, test::parameterAdderOf (pid::Doubler), 3, {});
    EXPECT_EQ (made.effect->tailSeconds(), 0.06);
    EXPECT_EQ (made.effect->latencySamples(), 0);
}

TEST (Doubler, StaysFiniteOverRandomParametersWithoutAllocating)
{
    // A focus change keeps the crossover states, so a jump of the knob rings for a moment (at a
    // fixed focus the peak stays near the input's).
    expectFiniteOverRandomParameters (pid::Doubler, test::parameterAdderOf (pid::Doubler), 64.0f, false);
}

TEST (Doubler, AMonoBufferRunsChannelZerosVoiceAlone)
{
    DoublerCore mono, stereo;
    const Settings settings;
    mono.prepare (rate, 256, settings);
    stereo.prepare (rate, 256, settings);
    const auto one = render (mono, settings, noise (1, 4800, 4));
    juce::AudioBuffer<float> two (2, 4800);
    two.copyFrom (0, 0, noise (1, 4800, 4), 0, 0, 4800);
    // The second channel gets noise from another seed, so any leak from it into channel 0 would
    // break the exact match with the mono run.
    two.copyFrom (1, 0, noise (1, 4800, 5), 0, 0, 4800);
    two = render (stereo, settings, two);
    for (int i = 0; i < 4800; ++i)
        ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << i;
}
} // namespace
} // namespace tolvar
