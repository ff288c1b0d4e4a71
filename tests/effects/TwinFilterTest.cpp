/*
 * Checks the twin filter as a complete effect, from its parameters and reported timing to its
 * sound and its envelope modulation. TwinFilterRig adds access to the engine's first slot
 * envelope, which two of the tests set up by hand before the effect is created. The sound tests
 * then process whole buffers in blocks of 128 and judge the level, or compare two renders with
 * each other. The envelope tests also read the values that the effect publishes through the rig's
 * readouts.
 */
#include "effects/TwinFilter.h"

#include "SlotEnvelope.h"
#include "effects/MotionRig.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (TwinFilterParameters, MatchTheirTableInCreationOrder)
{
    // The withText pairs check how a value is displayed, not the default. Position 0.5 is 19.75 *
    // sqrt (1000), about 624.6 Hz, and shows as 625 Hz.
    const auto prefix = pid::effectPrefix (3, pid::TwinFilter);
    expectParameters ([&prefix] (auto& layout) { TwinFilterEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("freq1", "Twin Filter Freq", 0, 1, 0.001f, 1, 0.5f).withText (0.5f, "625 Hz"),
        floatRow ("res1", "Twin Filter Res", 0, 1, 0.001f, 1, 0).withText (0.5f, "50 %"),
        choiceRow ("shape1", "Twin Filter Shape", "Low Pass|Band Pass|High Pass|Band Reject", 0),
        choiceRow ("poles1", "Twin Filter Poles", "2|4|6|8", 1),
        floatRow ("input", "Twin Filter Drive", -24, 24, 0.01f, 1, 0).withText (3, "3.0 dB"),
        choiceRow ("style", "Twin Filter Style", "Clean|Fat|Squash|Dirt|Crunch|Shred|Pump|Op-Amp", 0),
        floatRow ("gain1", "Twin Filter Gain", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB"),
        switchRow ("filter2", "Twin Filter Filter 2", false),
        floatRow ("freq2", "Twin Filter Freq 2", 0, 1, 0.001f, 1, 0.6f).withText (1, "19.75 kHz"),
        floatRow ("res2", "Twin Filter Res 2", 0, 1, 0.001f, 1, 0).withText (1, "100 %"),
        choiceRow ("shape2", "Twin Filter Shape 2", "Low Pass|Band Pass|High Pass|Band Reject", 0),
        choiceRow ("poles2", "Twin Filter Poles 2", "2|4|6|8", 1),
        floatRow ("gain2", "Twin Filter Gain 2", -24, 24, 0.01f, 1, 0).withText (24, "24.0 dB"),
        switchRow ("link", "Twin Filter Link", false),
        switchRow ("parallel", "Twin Filter Parallel", false),
        switchRow ("enabled", "Twin Filter On", true),
        choiceRow ("envelope", "Twin Filter Envelope", "ENV A|ENV B", 0),
        floatRow ("freqMod1", "Twin Filter Freq Mod", -10, 10, 0.001f, 1, 0).withText (1.5f, "1.50 oct"),
        floatRow ("resMod1", "Twin Filter Res Mod", -60, 60, 0.001f, 1, 0).withText (-60, "-60.0 dB"),
        floatRow ("levelMod1", "Twin Filter Level Mod", -60, 60, 0.001f, 1, 0).withText (12.5f, "12.5 dB"),
        floatRow ("freqMod2", "Twin Filter Freq Mod 2", -10, 10, 0.001f, 1, 0).withText (-10, "-10.00 oct"),
        floatRow ("resMod2", "Twin Filter Res Mod 2", -60, 60, 0.001f, 1, 0).withText (60, "60.0 dB"),
        floatRow ("levelMod2", "Twin Filter Level Mod 2", -60, 60, 0.001f, 1, 0).withText (0, "0.0 dB"),
    });
}
struct TwinFilterRig : MotionRig
{
    TwinFilterRig() : MotionRig (pid::TwinFilter, parameterAdderOf (pid::TwinFilter)) {}

    // Returns a reference into the engine, so changes made through it reach the envelope itself
    // and not a copy.
    SlotEnvelope& envelopeA() { return engine().envelope (0); }
};

double rms (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    // start leaves out the settling part of the signal. It must be less than the buffer's length,
    // since the sum is divided by the number of samples left.
    double sum = 0.0;
    for (int i = start; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (buffer.getNumSamples() - start));
}

TEST (TwinFilter, ReportsNoLatencyAndAHalfSecondTail)
{
    TwinFilterRig rig;
    auto effect = rig.create();
    EXPECT_EQ (effect->latencySamples(), 0);
    EXPECT_EQ (effect->tailSeconds(), 0.5);
}

TEST (TwinFilter, HighPassAndBandRejectAloneKeepAFractionOfTheirInput)
{
    for (float shape : { 2.0f, 3.0f })
    {
        // Style 7 is Op-Amp and poles1 3 is the choice of 8 poles. The high-pass goes to the top
        // of its range, 19.75 kHz, far above its 40 Hz test tone; the notch sits at 0.5, the
        // frequency its tone is given.
        TwinFilterRig rig;
        // Op-Amp passes small signals unchanged, so only the filter and its compensation scale them.
        setAll (rig, { { "style", 7.0f }, { "shape1", shape }, { "freq1", shape == 2.0f ? 1.0f : 0.5f }, { "poles1", 3.0f } });
        auto effect = rig.create();
        // Far below a high-pass and at the centre of a notch the filter itself passes nothing.
        const double hz = shape == 2.0f ? 40.0 : 19.75 * std::pow (1000.0, 0.5);
        auto buffer = sine (2, 48000, hz, 48000.0, 0.02f);   // below the drive's knee
        processInBlocks (*effect, buffer, 128);
        // With the filter passing next to nothing, the 0.045 share of the input is what remains,
        // times the compensation: about 0.0432 for the high-pass and 0.0442 for the notch. The
        // sine's peak of 0.02 is divided by sqrt (2) to compare RMS with RMS, over the second half
        // of the buffer.
        const double compensation = shape == 2.0f ? std::pow (10.0, -0.35 / 20.0) : 0.98287886;
        EXPECT_NEAR (rms (buffer, 0, 24000) / (0.02 / std::sqrt (2.0)), 0.045 * compensation, 0.001) << shape;
    }
}

TEST (TwinFilter, AdsrGateOpensAtTheThresholdAndClosesBelowSevenTenthsOfIt)
{
    TwinFilterRig rig;
    std::atomic<float> mode { 4.0f }, threshold { -20.0f };   // T = 0.1
    // The envelope reads its mode and threshold through these pointers, so the test supplies its
    // own values in place of parameters.
    rig.envelopeA().modeValue = &mode;
    rig.envelopeA().thresholdValue = &threshold;
    auto effect = rig.create();

    struct Step
    {
        float level;
        bool open;
    };
    // The order matters, because one effect runs through the steps and keeps its gate state. With
    // T = 0.1 the gate opens above 0.1 and closes below 0.07, so 0.075 stays open only because
    // 0.105 opened it before.
    const Step steps[] { { 0.095f, false }, { 0.105f, true }, { 0.075f, true }, { 0.065f, false } };
    for (const auto& step : steps)
    {
        juce::AudioBuffer<float> buffer (2, 4800);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), step.level, 4800);
        processInBlocks (*effect, buffer, 128);
        // Each level lasts 100 ms. A closed gate need not have finished its release by then, so
        // the check asks for a fall below 0.9 and not for zero.
        if (step.open)
            EXPECT_EQ (rig.readout (0), 1.0f) << step.level;   // attack done, held at the full sustain
        else
            EXPECT_LT (rig.readout (0), 0.9f) << step.level;
    }
}

TEST (TwinFilter, DrawnEnvelopeSweepsTheCutoffAndShowsWhereItIs)
{
    const auto render = [] (float freq, float freqMod, float* display, float* readouts) {
        TwinFilterRig rig;
        setAll (rig, { { "freq1", freq }, { "freqMod1", freqMod }, { "res1", 0.6f } });
        rig.envelopeA().takeCurve();   // the default triangle, as the engine's tick takes it
        rig.envelopeA().blockPosition = 0.5;   // its top
        // With no increment the envelope stays at its top for the whole render, so the modulation
        // is a constant and can be matched by a fixed cutoff.
        rig.envelopeA().positionIncrement = 0.0;
        auto effect = rig.create();
        auto buffer = noise (2, 4096, 3);
        processInBlocks (*effect, buffer, 128);
        // readouts is written under the same condition as display, so a caller passes both or
        // neither.
        if (display != nullptr)
        {
            // The modulated position is read from the record of freq1. If its displayHold is not
            // 4, display becomes -1, outside the 0 to 1 range of freq1, and the comparison at the
            // end fails.
            const auto* record = rig.engine().findRecord (rig.prefix + "freq1");
            *display = record->displayHold == 4 ? record->display.load() : -1.0f;
            readouts[0] = rig.readout (0);
            readouts[1] = rig.readout (1);
        }
        return buffer;
    };
    float display = 0.0f, readouts[2] {};
    const auto swept = render (0.4f, 1.0f, &display, readouts);
    // One octave is log (2) / log (1000), about 0.1003 of the range, so 0.4 moves to about 0.5003,
    // from 313 Hz to 626 Hz. The second render sets that position directly and uses no modulation.
    const float octaveUp = 0.4f + std::log (2.0f) / std::log (1000.0f);
    const auto direct = render (octaveUp, 0.0f, nullptr, nullptr);
    for (int i = 0; i < swept.getNumSamples(); i += 7)
        ASSERT_NEAR (swept.getSample (0, i), direct.getSample (0, i), 1e-3f) << i;
    EXPECT_NEAR (display, octaveUp, 1e-4f);
    EXPECT_FLOAT_EQ (readouts[0], 1.0f);
    EXPECT_FLOAT_EQ (readouts[1], 0.5f);
}
} // namespace
} // namespace tolvar
