/*
 * Checks the Crush parameters and then BitcrushCore stage by stage: sample and hold, quantiser,
 * smoothing low-pass and focus band. The crush helper builds the settings, and run passes a buffer
 * through a newly prepared core in blocks. To look at one stage, the tests set the others so that
 * they change nothing, such as 16 bits, a rate equal to the sample rate or no smoothing.
 */
#include "effects/Bitcrush.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"

#include <cmath>

namespace tolvar
{
namespace
{
using namespace test;

const auto prefix = pid::effectPrefix (5, pid::Crush);

// Shared by the parameter list test and the fixture, so both look parameters up under the prefix
// they were added with.
void build (juce::AudioProcessorValueTreeState::ParameterLayout& layout) { Bitcrush::parameters().addTo (layout, prefix); }

TEST (Bitcrush, ParametersInCreationOrder)
{
    // A row gives suffix, name, lowest and highest value, step, skew and default. The rows stand
    // in creation order, so a reordering of the parameters fails even if their values are
    // unchanged.
    expectParameters (build, prefix, {
        floatRow ("bits", "Crush Bits", 1.0f, 16.0f, 0.01f, 1.0f, 8.0f),
        floatRow ("rate", "Crush Rate", 20.0f, 48000.0f, 1.0f, 0.3f, 11025.0f).withText (11025.0f, "11025"),
        switchRow ("enabled", "Crush On", true),
        floatRow ("smooth", "Crush Smooth", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f),
        floatRow ("focusLow", "Crush Focus Low", 20.0f, 20000.0f, 0.1f, 0.19885139f, 20.0f),
        floatRow ("focusHigh", "Crush Focus High", 20.0f, 20000.0f, 0.1f, 0.19885139f, 20000.0f),
        switchRow ("focusCut", "Crush Focus Cut", false),
    });
}

// The skew follows from the centre: ln 0.5 / ln ((632 - 20) / (20000 - 20)) = 0.19885. Changing
// either end of the range moves the centre unless the skew is worked out again.
TEST (Bitcrush, FocusKnobsCentreOn632Hertz)
{
    ParameterLayoutFixture fixture (build);
    for (const auto* suffix : { "focusLow", "focusHigh" })
        EXPECT_NEAR (fixture.tree().getParameter (prefix + suffix)->convertFrom0to1 (0.5f), 632.0f, 0.1f) << suffix;
}

using Settings = BitcrushCore::Settings;

// The focus fields keep the defaults of Settings; tests that need a band set them afterwards.
Settings crush (float bits, float rate, float smooth = 0.0f)
{
    Settings s;
    s.bits = bits;
    s.rate = rate;
    s.smooth = smooth;
    return s;
}

// The buffer is taken by value, so the caller's copy stays dry for comparison. A new core for each
// call means that the hold and the filters start without history.
juce::AudioBuffer<float> run (const Settings& settings, juce::AudioBuffer<float> buffer, double sampleRate, int block = 512)
{
    BitcrushCore core;
    core.prepare (sampleRate, block);
    processInBlocks (buffer, block, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

// Over 9600 samples the ramp climbs 0.0001875 a sample, about six 16-bit steps, so a hold that is
// off by one sample exceeds the 1/32768 tolerance.
juce::AudioBuffer<float> ramp (int channels, int length)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, -0.9f + 1.8f * (float) i / (float) length);
    return buffer;
}

TEST (Bitcrush, SampleAndHoldAtTheReducedRate)
{
    struct Case
    {
        double sampleRate;
        float rate;
        int holdLength;
    };
    // The hold is sampleRate / rate: 44100 / 11025 = 4 and 48000 / 20 = 2400. The last case asks
    // for more than the sample rate and must still hold for one sample, not less.
    const Case cases[] = { { 44100.0, 11025.0f, 4 }, { 48000.0, 20.0f, 2400 }, { 48000.0, 48000.0f, 1 }, { 44100.0, 48000.0f, 1 } };
    for (const auto& c : cases)
    {
        const auto out = run (crush (16.0f, c.rate), ramp (2, 9600), c.sampleRate);
        const auto in = ramp (2, 9600);
        for (int i = 0; i < 9600; ++i)
        {
            // Taken at once after a reset, then every holdLength samples, across block boundaries.
            const int taken = i - i % c.holdLength;
            ASSERT_NEAR (out.getSample (0, i), in.getSample (0, taken), 1.0f / 32768.0f) << c.rate << " at " << i;
        }
    }
}

TEST (Bitcrush, QuantiserSteps)
{
    // Levels are round (x * 2^(bits - 1)) / 2^(bits - 1): at 8 bits 0.3 * 128 = 38.4 gives 38 /
    // 128. Bits are kept within 1 to 16, so 0.5 acts as 1 and turns 0.7 into 1, and 20 acts as 16.
    const std::tuple<float, float, float> cases[] = {
        { 8.0f, 0.3f, 38.0f / 128.0f }, { 8.0f, -0.3f, -38.0f / 128.0f }, { 1.0f, 0.3f, 0.0f },
        { 1.0f, 0.6f, 1.0f }, { 1.0f, -0.6f, -1.0f }, { 0.5f, 0.7f, 1.0f }, { 16.0f, 0.3f, std::round (0.3f * 32768.0f) / 32768.0f },
        { 20.0f, 0.3f, std::round (0.3f * 32768.0f) / 32768.0f },
    };
    for (const auto& [bits, input, expected] : cases)
    {
        juce::AudioBuffer<float> buffer (2, 16);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), input, 16);
        const auto out = run (crush (bits, 48000.0f), buffer, 48000.0);
        EXPECT_FLOAT_EQ (out.getSample (0, 7), expected) << bits << " bits, " << input;
        EXPECT_FLOAT_EQ (out.getSample (1, 7), expected) << bits << " bits, " << input;
    }
}

TEST (Bitcrush, SmoothingLowPassFollowsTheRate)
{
    // At the full rate and 16 bits only the smoothing acts: at 100 it sits at 0.167 x rate.
    const double sr = 44100.0;
    // Gives the change in level from input to output in dB, measured over the second half so that
    // the filters have settled.
    auto levelOf = [&] (double frequency, float smooth) {
        juce::AudioBuffer<float> buffer (2, 8820);
        fillSine (buffer, frequency, sr, 0.5f);
        return rmsDb (run (crush (16.0f, 44100.0f, smooth), buffer, sr), 0, 4410, 4410) - rmsDb (buffer, 0, 4410, 4410);
    };
    EXPECT_NEAR (levelOf (1000.0, 100.0f), 0.0f, 0.3f);
    EXPECT_LT (levelOf (14700.0, 100.0f), -18.0f);
    EXPECT_NEAR (levelOf (14700.0, 0.0f), 0.0f, 0.01f);
    // Two second-order Butterworth sections: -6 dB at the cutoff.
    EXPECT_NEAR (levelOf (0.167 * 44100.0, 100.0f), -6.02f, 0.3f);
}

TEST (Bitcrush, FocusBandConfinesTheCrush)
{
    const double sr = 48000.0;
    juce::AudioBuffer<float> low (2, 9600);
    fillSine (low, 100.0, sr, 0.5f);
    // These settings make the crush itself inaudible, so the levels below show the band split
    // alone.
    Settings settings = crush (16.0f, 48000.0f);
    settings.focusLow = 1000.0f;
    settings.focusHigh = 4000.0f;

    // Without cut the band and the rest add back to the input; with cut only the band is left.
    const auto kept = run (settings, low, sr);
    EXPECT_NEAR (rmsDb (kept, 0, 4800, 4800), rmsDb (low, 0, 4800, 4800), 0.01f);
    settings.focusCut = 1.0f;
    const auto cut = run (settings, low, sr);
    EXPECT_LT (rmsDb (cut, 0, 4800, 4800) - rmsDb (low, 0, 4800, 4800), -18.0f);

    // A coarse crush inside the band leaves a low tone outside it nearly untouched.
    settings = crush (2.0f, 1000.0f);
    settings.focusLow = 3000.0f;
    const auto outside = run (settings, low, sr);
    EXPECT_NEAR (rmsDb (outside, 0, 4800, 4800), rmsDb (low, 0, 4800, 4800), 0.5f);
}

// At 48 kHz a rate of 5000 gives a hold of 9.6 samples, so the fractional hold, the quantiser and
// the smoothing all have to agree exactly.
TEST (Bitcrush, MonoBufferIsHeldOnItsOnlyChannel)
{
    const auto stereo = run (crush (6.0f, 5000.0f, 40.0f), ramp (2, 2048), 48000.0);
    const auto mono = run (crush (6.0f, 5000.0f, 40.0f), ramp (1, 2048), 48000.0);
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (mono.getSample (0, i), stereo.getSample (0, i)) << i;
}

TEST (Bitcrush, SmoothingIsTwoOfJucesButterworthLowPasses)
{
    const double sr = 44100.0;
    const auto settings = crush (16.0f, 44100.0f, 60.0f);
    juce::AudioBuffer<float> in (1, 2048);
    fillNoise (in, 0.8f, 21);
    for (int i = 0; i < 2048; ++i)
        in.setSample (0, i, std::round (in.getSample (0, i) * 32768.0f) / 32768.0f);   // already on the 16-bit grid
    const auto out = run (settings, in, sr);

    // The cutoff is (0.5 - 0.333 * smooth / 100) * rate, here 0.3002 * 44100 = 13239 Hz.
    const float cutoff = (0.5f - 0.333f * 0.6f) * 44100.0f;
    juce::dsp::IIR::Filter<float> first, second;
    // The two filters share one set of coefficients but keep separate states, so they act as two
    // sections in series.
    first.coefficients = second.coefficients =
        new juce::dsp::IIR::Coefficients<float> (juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (sr, cutoff));
    for (int i = 0; i < 2048; ++i)
        ASSERT_FLOAT_EQ (out.getSample (0, i), second.processSample (first.processSample (in.getSample (0, i)))) << i;
}
} // namespace
} // namespace tolvar
