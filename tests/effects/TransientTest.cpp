/*
 * Checks Transient's parameter layout and the output of TransientCore at 48 kHz. Most audio tests
 * build a Settings value with shape, send a synthetic signal through a fresh core with run, and
 * compare the result with the input. gainRange reduces such a pair to the highest and lowest gain
 * applied, so one table of cases can cover boosts and cuts. The ramp test drives the core
 * directly, because its settings must change between prepare and process.
 */
#include "effects/Transient.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

TEST (Transient, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Transient);
    expectParameters ([&] (auto& layout) { Transient::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("attack", "Transient Attack", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("sustain", "Transient Sustain", -1.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        floatRow ("speed", "Transient Speed", 0.25f, 4.0f, 0.001f, 0.5f, 1.0f),
        floatRow ("output", "Transient Output", -24.0f, 12.0f, 0.01f, 1.0f, 0.0f),
        switchRow ("enabled", "Transient On", true),
    });
}

using Settings = TransientCore::Settings;

Settings shape (float attack, float sustain, float output = 0.0f, float speed = 1.0f)
{
    // The fields are filled as attack, sustain, speed, output, while the arguments put output
    // before speed. With the last two swapped here, shape (0, 0, -24) would ask for a speed of
    // -24.
    return { attack, sustain, speed, output };
}

// A drum-like hit: silence, then a decaying 200 Hz tone.
juce::AudioBuffer<float> hit (int channels)
{
    // The tone enters at sample 2400, after exactly ten 200 Hz cycles, so its sine starts from
    // zero without a click. By sample 12000 the envelope is down to 0.8 * exp (-2), about 0.108.
    juce::AudioBuffer<float> buffer (channels, 24000);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < 24000; ++i)
            buffer.setSample (c, i, i < 2400 ? 0.0f
                                             : 0.8f * std::exp (-(float) (i - 2400) / 4800.0f)
                                                   * (float) std::sin (juce::MathConstants<double>::twoPi * 200.0 * i / 48000.0));
    return buffer;
}

juce::AudioBuffer<float> run (const Settings& settings, juce::AudioBuffer<float> buffer)
{
    TransientCore core;
    core.prepare (48000.0, 512, settings);
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

// The largest and smallest gain the shaper applied over a range, from the output against the input.
std::pair<float, float> gainRange (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int start, int end)
{
    // A range with no input above 0.001 returns 0 and 1e9, which fails the strict comparisons that
    // close the shaping test. The threshold keeps the division away from the tone's zero
    // crossings.
    float most = 0.0f, least = 1.0e9f;
    for (int i = start; i < end; ++i)
        if (std::abs (in.getSample (0, i)) > 1.0e-3f)
        {
            const float g = out.getSample (0, i) / in.getSample (0, i);
            most = std::max (most, g);
            least = std::min (least, g);
        }
    return { most, least };
}

TEST (Transient, NeutralSettingsPassTheInputExactly)
{
    juce::AudioBuffer<float> in (2, 4096);
    fillNoise (in, 1.0f, 9);
    const auto out = run (shape (0.0f, 0.0f), in);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ (out.getSample (0, i), in.getSample (0, i)) << i;
}

TEST (Transient, ShapesOnsetsAndTailsWithinTwentyFourDecibels)
{
    const auto in = hit (2);
    // 24 dB is a factor of about 15.85; its inverse, about 0.063, is the floor for the cuts.
    const float limit = juce::Decibels::decibelsToGain (24.0f) * 1.0001f;
    struct Case
    {
        Settings settings;
        int start, end;
        float atLeast, atMost;   // bounds of the applied gain over the range
    };
    const Case cases[] = {
        { shape (1.0f, 0.0f), 2400, 2600, 2.0f, limit },             // onset boosted, never beyond +24 dB
        { shape (-1.0f, 0.0f), 2400, 2600, 1.0f / limit, 0.9f },     // onset softened
        { shape (0.0f, -1.0f), 12000, 24000, 1.0f / limit, 0.9f },   // tail cut
        { shape (0.0f, 1.0f), 12000, 24000, 1.1f, limit },           // tail lifted
    };
    for (const auto& c : cases)
    {
        const auto [most, least] = gainRange (in, run (c.settings, in), c.start, c.end);
        EXPECT_LE (most, c.atMost) << c.settings.attack << " / " << c.settings.sustain;
        EXPECT_GE (least, c.atLeast) << c.settings.attack << " / " << c.settings.sustain;
        if (c.atMost <= 1.0f)
            EXPECT_LT (least, c.atMost);
        else
            EXPECT_GT (most, c.atLeast);
    }
}

TEST (Transient, SteadyLevelAndSilenceAreLeftAlone)
{
    // Two seconds of constant level let the reaction to the starting step die away before the last
    // sample is compared.
    juce::AudioBuffer<float> dc (2, 96000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (dc.getWritePointer (c), 0.5f, 96000);
    for (const auto& settings : { shape (1.0f, 1.0f), shape (-1.0f, -1.0f), shape (1.0f, -1.0f, 0.0f, 4.0f) })
    {
        const auto out = run (settings, dc);
        EXPECT_NEAR (out.getSample (0, 95999), 0.5f, 0.5f * 0.001f);
        juce::AudioBuffer<float> silence (2, 4096);
        silence.clear();
        EXPECT_EQ (run (settings, silence).getMagnitude (0, 4096), 0.0f);
    }
}

TEST (Transient, OutputChangeRampsOverTwentyMilliseconds)
{
    TransientCore core;
    core.prepare (48000.0, 2048, shape (0.0f, 0.0f));
    juce::AudioBuffer<float> buffer (1, 2048);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 2048);
    core.process (buffer, shape (0.0f, 0.0f, -24.0f));
    const float target = juce::Decibels::decibelsToGain (-24.0f);
    // 20 ms is 960 samples, so index 959 is the first on target and 958 is still above it. Index
    // 479 ends the first half, where a linear ramp from 1 to about 0.063 stands at about 0.532.
    EXPECT_GT (buffer.getSample (0, 958), target);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 959), target);
    EXPECT_NEAR (buffer.getSample (0, 479), 0.5f * (1.0f + target), 1.0e-4f);
}

TEST (Transient, MonoBufferKeysOnItsOnlyChannel)
{
    // hit writes the same samples to each channel, so both runs see the same level and must match
    // exactly.
    const auto stereo = run (shape (0.7f, -0.4f), hit (2));
    const auto mono = run (shape (0.7f, -0.4f), hit (1));
    for (int i = 0; i < mono.getNumSamples(); ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}
} // namespace
} // namespace tolvar
