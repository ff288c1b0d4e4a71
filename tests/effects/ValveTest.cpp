/*
 * Checks the valve effect from its limiting curve outward: the curve alone, the two-stage model
 * around it, the one-period cycle, and then the whole effect in a slot. The curve and the model
 * are held against double-precision references written out here. The effect is rendered in blocks
 * of 512 samples and compared with JUCE's own oversampler and filter designs, or with a second
 * render of itself. Several of those comparisons are exact, so both sides must see the same input,
 * the same block sizes and the same starting state.
 */
#include "effects/Valve.h"

#include "support/EffectRig.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (ValveParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Valve);
    // Input and Output read 0 dB in the middle and 15 dB at the end of their travel, and the tone
    // test further down measures the same gains in the audio.
    expectParameters ([&prefix] (auto& layout) { ValveEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("input", "Valve Input", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.00 dB"),
        floatRow ("output", "Valve Output", 0, 1, 0.0001f, 1, 0.5f).withText (1, "15.00 dB"),
        floatRow ("bass", "Valve Bass", 0, 1, 0.0001f, 1, 0.5f).withText (0.5f, "0.0"),
        floatRow ("treble", "Valve Treble", 0, 1, 0.0001f, 1, 0.5f).withText (0, "-10.0"),
        floatRow ("mix", "Valve Mix", 0, 1, 0.0001f, 1, 1).withText (1, "100.0 %"),
        choiceRow ("mic", "Valve Mic/Line", "Line|Mic", 0),
        switchRow ("noisy", "Valve Noisy", false),
        switchRow ("enabled", "Valve On", true),
    });
}
TEST (Valve, TransferLimitsSoftlyAboveAndHardlyBelow)
{
    // The curve is u / (1 + (|u| / knee)^power)^(1 / power), with knee 0.665 and power 2.9164
    // above zero, 0.4553 and 21.781 below. At the knee the bracket is 2, so 0.665 comes out as
    // 0.524 but -0.4553 as -0.441: the high power stays nearly straight up to its limit. Far out
    // the result is the knee itself.
    const struct { float u, g; } rows[] = {
        { 0.0f, 0.0f },
        { 0.001f, 0.001f },
        { 0.665f, 0.665f * std::pow (2.0f, -1.0f / 2.9164f) },
        { -0.4553f, -0.4553f * std::pow (2.0f, -1.0f / 21.781f) },
        { 0.2f, 0.2f / std::pow (1.0f + std::pow (0.2f / 0.665f, 2.9164f), 1.0f / 2.9164f) },
        { -0.3f, -0.3f / std::pow (1.0f + std::pow (0.3f / 0.4553f, 21.781f), 1.0f / 21.781f) },
        { 100.0f, 0.665f },
        { -100.0f, -0.4553f },   // far beyond the point where the plain power overflows
        { -1.0e6f, -0.4553f },
    };
    for (const auto& row : rows)
        EXPECT_NEAR (ValveModel::transfer (row.u), row.g, 1.0e-4f) << row.u;
}

// The curve as first written: each power as exp2 and log2 of floats.
float libraryTransfer (float u)
{
    // A power taken through log2 has no finite logarithm at zero, so zero input has to return
    // before it gets here.
    const auto raise = [] (float x, float p) { return std::exp2 (p * std::log2 (x)); };
    const auto limit = [&] (float knee, float power) {
        const float r = std::abs (u) / knee;
        if (r == 0.0f)
            return u;
        if (r <= 1.0f)
            return u / raise (1.0f + raise (r, power), 1.0f / power);
        // Above the knee the same curve is written with 1 / r. The inner power then stays between
        // 0 and 1, where r to the 21.781 would overflow a float at large inputs.
        return std::copysign (knee, u) / raise (1.0f + raise (1.0f / r, power), 1.0f / power);
    };
    return u >= 0.0f ? limit (0.665f, 2.9164f) : limit (0.4553f, 21.781f);
}

TEST (Valve, TransferFollowsTheExactCurveOnBothSides)
{
    double worst = 0.0;
    for (double u = -12.0; u < 12.0; u += 1.0e-4)
    {
        // The reference uses the input after its rounding to float, so the error measured belongs
        // to the curve and not to the step of the scan.
        const auto uf = static_cast<float> (u);
        const double knee = uf >= 0.0f ? 0.665 : 0.4553, power = uf >= 0.0f ? 2.9164 : 21.781;
        // The plain form is enough here: at -12 the inner power is near 1e31, far within the range
        // of a double.
        const double exact = uf / std::pow (1.0 + std::pow (std::abs (static_cast<double> (uf)) / knee, power), 1.0 / power);
        worst = std::max (worst, std::abs (ValveModel::transfer (uf) - exact));
    }
    EXPECT_LT (worst, 2.0e-7);
}

float exactTransfer (float u)
{
    const double knee = u >= 0.0f ? 0.665 : 0.4553, power = u >= 0.0f ? 2.9164 : 21.781;
    const double r = std::abs (static_cast<double> (u)) / knee;
    // Zero needs no case of its own, since its power is 0 and u is divided by 1. The work is in
    // double and rounds to float once, at the return.
    return static_cast<float> (r <= 1.0 ? u / std::pow (1.0 + std::pow (r, power), 1.0 / power)
                                        : std::copysign (knee, u) / std::pow (1.0 + std::pow (1.0 / r, power), 1.0 / power));
}

// The model, drifts and blockers included, driven over input levels and stage gains: its output
// with the curve it reads strays about as far from the model with the exact curve as the curve as
// first written (floats through exp2 and log2) does. The stage gain and the blockers carry a curve's
// rounding into the output many times over (up to 1e-5 at the hottest settings, for either curve), so
// the two agree within a millionth of the level the second stage is driven at.
TEST (Valve, ModelRendersAsCloseToTheExactCurveAsTheLibraryPowers)
{
    for (const float amplitude : { 0.05f, 0.5f, 2.0f, 8.0f })
        for (const float stageGain : { 0.18f, 1.0f, 5.6f })
        {
            // Each model keeps its own filter and drift state, so the curves need separate
            // instances that are fed the same samples in step. One shared model would mix the
            // curves' histories.
            ValveModel ours, plain, exact;
            for (auto* model : { &ours, &plain, &exact })
                model->setRate (96000.0);
            // The seed is set again for each pair of amplitude and gain, so every pair gets the
            // same noise, scaled only by the amplitude.
            juce::Random random (3);
            float oursOff = 0.0f, plainOff = 0.0f, apart = 0.0f;
            for (int i = 0; i < 48000; ++i)
            {
                const float x = amplitude * (0.7f * std::sin (0.0131f * static_cast<float> (i)) + 0.3f * (2.0f * random.nextFloat() - 1.0f));
                // The three calls differ only in the curve: process uses the model's own, and
                // processWith takes one as an argument.
                const float reference = exact.processWith (x, stageGain, exactTransfer);
                const float y = ours.process (x, stageGain), p = plain.processWith (x, stageGain, libraryTransfer);
                oursOff = std::max (oursOff, std::abs (y - reference));
                plainOff = std::max (plainOff, std::abs (p - reference));
                apart = std::max (apart, std::abs (y - p));
            }
            // The bound is relative: the model may stray up to twice as far from the exact curve
            // as the library powers do at the same setting, whatever size that error has.
            EXPECT_LE (oursOff, 2.0f * plainOff) << "amplitude " << amplitude << " stage gain " << stageGain;
            // The limit follows the drive level but does not go below 1e-6. At amplitude 8 and
            // gain 5.6 the level is 44.8, which allows 4.48e-5.
            EXPECT_LT (apart, 1.0e-6f * std::max (1.0f, amplitude * stageGain)) << "amplitude " << amplitude << " stage gain " << stageGain;
        }
}

TEST (Valve, CycleIsOneSettledAndRepeatablePeriod)
{
    float first[48], second[48], gentle[48];
    // The same arguments twice must give the same samples to the last bit, so no state may carry
    // over from one call to the next.
    ValveEffect::cycle (1.0f, 1.0f, 1.0f, first, 48);
    ValveEffect::cycle (1.0f, 1.0f, 1.0f, second, 48);
    ValveEffect::cycle (0.25f, 0.2f, 1.0f, gentle, 48);
    for (int j = 0; j < 48; ++j)
        ASSERT_EQ (first[j], second[j]) << j;

    // A gentle sine comes through both stages nearly linear: the output gain of 1.0299 on its level.
    const float gentlePeak = std::abs (*std::max_element (gentle, gentle + 48, [] (float x, float y) { return std::abs (x) < std::abs (y); }));
    // The level of 0.05 is the product of the first two arguments, 0.25 and 0.2, and gives a peak
    // of about 0.0515. The largest magnitude is taken from either half of the cycle.
    EXPECT_NEAR (gentlePeak, 1.0299f * 0.05f, 0.002f);
    // At full level the upper half meets the soft limit and the lower half the hard one, so the
    // peaks must differ in size. A symmetric curve would fail here.
    const auto [low, high] = std::minmax_element (first, first + 48);
    EXPECT_GT (std::abs (*high - (-*low)), 0.02f) << "the two halves limit differently";
}

constexpr int slot = 8;

SlotEffect makeValve (const std::map<juce::String, float>& values, double sampleRate = 48000.0)
{
    return makeSlotEffect (pid::Valve, test::parameterAdderOf (pid::Valve), slot, values, sampleRate);
}

TEST (Valve, AtMixZeroIsTheInputThroughTheOversamplerAlone)
{
    // Input is turned fully up to show that none of the driven signal is heard at mix 0, where the
    // gain would otherwise be plain to see.
    auto run = makeValve ({ { "mix", 0.0f }, { "input", 1.0f } });
    EXPECT_GT (run.effect->latencySamples(), 0);
    EXPECT_EQ (run.effect->tailSeconds(), 0.05);
    // The second argument is the number of doubling stages, so 1 means twice the rate. The filter
    // type and both flags shape the samples and the latency, so they have to match the effect's
    // for the exact comparison to hold.
    juce::dsp::Oversampling<float> reference (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    // The oversampler must have its buffers set up for the largest block, 512 here, before it
    // processes anything.
    reference.initProcessing (512);
    // The IIR oversampler's latency is not a whole number of samples, so it is rounded before it
    // is compared with the one the effect reports.
    EXPECT_EQ (std::lround (reference.getLatencyInSamples()), run.effect->latencySamples());

    auto buffer = noise (2, 4096, 6);
    auto expected = buffer;
    processInBlocks (buffer, 512, [&] (auto& view) { run.effect->process (view); });
    processInBlocks (expected, 512, [&] (auto& view) {
        // The block refers to the view's samples without copying them, so processSamplesDown
        // writes its result back into the expected buffer.
        juce::dsp::AudioBlock<float> block (view);
        reference.processSamplesUp (block);
        reference.processSamplesDown (block);
    });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (c, i), expected.getSample (c, i)) << c << " at " << i;
}

// Sine gain in dB at a frequency through the effect at a small level, where the valve is linear.
float sineGainDb (const std::map<juce::String, float>& values, double frequency)
{
    auto run = makeValve (values);
    juce::AudioBuffer<float> buffer (1, 48000);
    // At 0.001 even a boost of 15 dB reaches only 0.0056, far below both knees, so the curve adds
    // no compression to the gain that is measured.
    fillSine (buffer, frequency, 48000.0, 0.001f);
    processInBlocks (buffer, 512, [&] (auto& view) { run.effect->process (view); });
    std::complex<double> sum;
    // The first half second is left out so that the filters' start does not enter the sum.
    const int start = 24000, length = 24000;
    for (int i = 0; i < length; ++i)
        sum += (double) buffer.getSample (0, start + i)
             * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * (start + i) / 48000.0);
    // Summing against a complex tone picks out the level at one frequency and ignores what lies
    // elsewhere. A sine of amplitude A sums to A * length / 2, so the factor 2 / length gives A
    // back, and dividing by 0.001 turns it into a gain.
    return (float) (20.0 * std::log10 (std::abs (sum) * 2.0 / length / 0.001));
}

TEST (Valve, ToneKnobsFollowTheirVoicingTables)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const double rate = 48000.0;
    // JUCE takes the shelf and peak gains as linear factors, so the decibels are converted first:
    // -10.255 dB becomes about 0.307.
    const auto bassCut = Coefficients::makeLowShelf (rate, 257.4, 0.499, std::pow (10.0, -10.255 / 20.0));
    const auto trebleBoost = Coefficients::makePeakFilter (rate, 10447.4, 0.171, std::pow (10.0, 7.548 / 20.0));
    // The expected corner is the geometric mean of 257.4 and 247.3 Hz, about 252.3 Hz. It is
    // paired with a knob value of 0.0625, a little above the bottom of its travel.
    const auto bassMiddle = Coefficients::makeLowShelf (rate, std::sqrt (257.4 * 247.3), 0.513, std::pow (10.0, -9.928 / 20.0));
    const struct { const char* knob; float value; double hz; double expectedDb; } rows[] = {
        { "bass", 0.0f, 60.0, 20.0 * std::log10 (bassCut->getMagnitudeForFrequency (60.0, rate)) },
        { "bass", 0.0f, 300.0, 20.0 * std::log10 (bassCut->getMagnitudeForFrequency (300.0, rate)) },
        { "bass", 0.0625f, 100.0, 20.0 * std::log10 (bassMiddle->getMagnitudeForFrequency (100.0, rate)) },
        { "treble", 1.0f, 10447.4, 7.548 },
        { "treble", 1.0f, 3000.0, 20.0 * std::log10 (trebleBoost->getMagnitudeForFrequency (3000.0, rate)) },
        { "input", 1.0f, 1000.0, 15.0 },
        { "output", 0.0f, 1000.0, -15.0 },
    };
    for (const auto& row : rows)
    {
        // The gain with default knobs at the same frequency is taken off, so the fixed response of
        // the effect cancels and the knob's own share remains.
        const float flat = sineGainDb ({}, row.hz);
        EXPECT_NEAR (sineGainDb ({ { row.knob, row.value } }, row.hz) - flat, row.expectedDb, 0.1) << row.knob << " at " << row.hz << " Hz";
    }
}

TEST (Valve, HissIsTenDecibelsHotterOnMicAndAbsentWhenOff)
{
    // The input is silent, so whatever comes out is hiss, and its level can be read directly.
    auto render = [] (float mic, float noisy) {
        auto run = makeValve ({ { "mic", mic }, { "noisy", noisy } });
        juce::AudioBuffer<float> buffer (2, 48000);
        buffer.clear();
        processInBlocks (buffer, 512, [&] (auto& view) { run.effect->process (view); });
        return buffer;
    };
    // The off render keeps Mic selected, the hotter setting, so its exact silence cannot come from
    // a lower gain.
    const auto line = render (0.0f, 1.0f), mic = render (1.0f, 1.0f), off = render (1.0f, 0.0f);
    // The mic's input trim of -0.26 dB comes after the hiss.
    EXPECT_NEAR (rmsDb (mic, 0, 4800, 43200) - rmsDb (line, 0, 4800, 43200), 10.0f - 0.26f, 0.05f);
    // The measurement starts at sample 4800, past the first tenth of a second, so the start of the
    // render does not count.
    EXPECT_LT (rmsDb (line, 0, 4800, 43200), -60.0f);
    EXPECT_EQ (off.getMagnitude (0, 0, 48000), 0.0f);
    EXPECT_NE (line.getSample (0, 20000), line.getSample (1, 20000)) << "each channel hisses on its own";
}

TEST (Valve, RepeatsItselfAfterResetHissIncluded)
{
    auto run = makeValve ({ { "noisy", 1.0f }, { "input", 0.9f }, { "bass", 0.2f } });
    const auto source = noise (2, 2048, 8);
    auto first = source, second = source;
    processInBlocks (first, 512, [&] (auto& view) { run.effect->process (view); });
    // Reset must restore the hiss generator as well as the filters and the model, or the second
    // pass would differ from its first samples on.
    run.effect->reset();
    processInBlocks (second, 512, [&] (auto& view) { run.effect->process (view); });
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (first.getSample (c, i), second.getSample (c, i));
}

TEST (Valve, MonoBufferIsProcessedAsBothChannelsOfIt)
{
    // Two effects are needed because each render changes the state it runs on. Both get the same
    // drive and the same noise, so the mono output must equal the left of the stereo one exactly.
    auto stereo = makeValve ({ { "input", 1.0f } }), mono = makeValve ({ { "input", 1.0f } });
    auto one = noise (1, 2048, 10);
    juce::AudioBuffer<float> both (2, 2048);
    both.copyFrom (0, 0, one, 0, 0, 2048);
    both.copyFrom (1, 0, one, 0, 0, 2048);
    processInBlocks (one, 512, [&] (auto& view) { mono.effect->process (view); });
    processInBlocks (both, 512, [&] (auto& view) { stereo.effect->process (view); });
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (one.getSample (0, i), both.getSample (0, i));
}

TEST (Valve, WritesNoReadouts)
{
    auto run = makeValve ({});
    // Every readout of the engine is filled with -7 beforehand, not just those of one slot, so a
    // write of any other value shows up wherever it lands.
    for (auto& entry : run.rig->rig.engine().allReadouts())
        fillReadouts (entry, -7.0f);
    auto buffer = noise (2, 512, 11);
    run.effect->process (buffer);
    for (const auto& entry : run.rig->rig.engine().allReadouts())
        for (float value : entry.snapshot())
            EXPECT_EQ (value, -7.0f);
}

TEST (Valve, StaysFiniteBoundedAndAllocationFree)
{
    expectFiniteOverRandomParameters (pid::Valve, test::parameterAdderOf (pid::Valve), 8.0f, false);
}
} // namespace
} // namespace tolvar
