/*
 * Tests five spectral effects, first for the parameters they register and then for how they move,
 * hold or fade sound over time. Most of the sound tests build a rig for one effect type, make the
 * effect with a few settings, call prepare, and let runSpectral replace a buffer's contents with
 * the output, whose level or timing is then measured. Expected times and tails include 2048
 * samples on top of the musical time, and one frame is processed for every 512 samples. The
 * stretch reader test goes round the audio path and feeds spectra straight to processFrame, so
 * that it can follow the read position frame by frame.
 */
#include "effects/SpectralTime.h"
#include "support/ParameterLayoutFixture.h"
#include "support/SpectralTypes.h"
#include "support/RegisteredTypes.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace tolvar
{
namespace
{
using namespace test;

TEST (SpectralScatter, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (0, pid::Scatter);
    // The last two numbers of a float row are the skew and the default. A skew of 0.5 means the
    // knob's middle gives a quarter of the range, as 0.5 squared is 0.25.
    expectParameters ([&] (auto& layout) { SpectralScatter::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("time", "Scatter Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f),
        floatRow ("feedback", "Scatter Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f),
        floatRow ("speed", "Scatter Speed", 0.0f, 1.0f, 0.001f, 1.0f, 0.2f),
        switchRow ("enabled", "Scatter On", true),
    });
}

TEST (SpectralCascade, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (1, pid::Cascade);
    // The skew of the center row puts 1000 Hz at the knob's middle: ln 0.5 / ln ((1000 - 20) /
    // (20000 - 20)) = 0.2299. The uneven skews in the tables below follow the same formula with
    // their own default as the middle, so changing a range or default there changes the skew too.
    expectParameters ([&] (auto& layout) { SpectralCascade::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("time", "Cascade Time", 0.0f, 1.0f, 0.001f, 0.5f, 0.3f),
        floatRow ("center", "Cascade Center", 20.0f, 20000.0f, 0.1f, 0.22990455f, 1000.0f),
        floatRow ("width", "Cascade Width", 0.25f, 10.0f, 0.01f, 1.0f, 4.0f),
        floatRow ("feedback", "Cascade Feedback", 0.0f, 0.95f, 0.001f, 1.0f, 0.3f),
        switchRow ("enabled", "Cascade On", true),
    });
}

TEST (SpectralSmear, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (2, pid::Smear);
    expectParameters ([&] (auto& layout) { SpectralSmear::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("time", "Smear Time", 0.01f, 8.0f, 0.001f, 0.24830274f, 0.5f),
        switchRow ("enabled", "Smear On", true),
    });
}

TEST (SpectralReverb, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::SpReverb);
    expectParameters ([&] (auto& layout) { SpectralReverb::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("decay", "Spectral Reverb Decay", 0.1f, 20.0f, 0.001f, 0.35988784f, 3.0f),
        floatRow ("damping", "Spectral Reverb Damping", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        switchRow ("freeze", "Spectral Reverb Freeze", false),
        switchRow ("enabled", "Spectral Reverb On", true),
    });
}

TEST (SpectralStretch, ParametersInCreationOrder)
{
    const auto prefix = pid::effectPrefix (4, pid::Stretch);
    expectParameters ([&] (auto& layout) { SpectralStretch::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("stretch", "Stretch Amount", 1.0f, 32.0f, 0.001f, 0.29680339f, 4.0f),
        floatRow ("random", "Stretch Random Phase", 0.0f, 1.0f, 0.001f, 1.0f, 0.0f),
        switchRow ("enabled", "Stretch On", true),
    });
}
// The sample index of the loudest 1024-sample stretch of channel 0.
int loudestWindow (const juce::AudioBuffer<float>& buffer)
{
    int best = 0;
    float bestRms = -1.0f;
    // The stretches overlap and start 128 samples apart, so the answer is exact only to that step.
    // The strict comparison keeps the earliest of equally loud stretches.
    for (int start = 0; start + 1024 <= buffer.getNumSamples(); start += 128)
        if (const float rms = buffer.getRMSLevel (0, start, 1024); rms > bestRms)
            bestRms = rms, best = start;
    // Returns the middle of the stretch, not its start, so it can be compared with the centre of a
    // burst.
    return best + 512;
}

// A Hann-shaped tone burst of 4096 samples centred on the given sample.
juce::AudioBuffer<float> toneBurst (double frequency, double sampleRate, int centre, int length)
{
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    // Writes from centre - 2048 up to centre + 2047, so the centre needs at least 2048 samples on
    // either side within the buffer.
    for (int i = -2048; i < 2048; ++i)
    {
        const float envelope = 0.5f + 0.5f * std::cos (juce::MathConstants<float>::pi * static_cast<float> (i) / 2048.0f);
        // The phase counts from the centre, where the envelope reaches 1. At the first sample the
        // envelope is 0, so the burst starts without a click that would spread over other bins.
        const float x = 0.5f * envelope * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, centre + i, x);
        buffer.setSample (1, centre + i, x);
    }
    return buffer;
}

TEST (SpectralCascade, BinsArriveLaterTheFurtherFromTheCentre)
{
    // The delays fit time * octaves from the centre / width: 4000 Hz is two octaves above 1000 Hz,
    // giving 1 s * 2 / 4 = 0.5 s, and 16000 Hz is four octaves above, giving the full second.
    struct Case { double frequency, delaySeconds; };
    for (const auto& c : { Case { 4000.0, 0.5 }, Case { 16000.0, 1.0 } })
    {
        SCOPED_TRACE (c.frequency);
        SpectralRig rig (pid::Cascade, test::parameterAdderOf (pid::Cascade));
        auto effect = rig.make ({ { "center", 1000.0f }, { "width", 4.0f }, { "time", 1.0f }, { "feedback", 0.0f } });
        effect->prepare (48000.0, 128);
        auto buffer = toneBurst (c.frequency, 48000.0, 10000, 2 * 48000 + 16000);
        runSpectral (*effect, buffer);
        // For 4000 Hz this is 10000 + 2048 + 24000 = 36048. The tolerance below allows one frame
        // of 512 samples plus one search step of 128.
        const double expected = 10000 + 2048 + c.delaySeconds * 48000.0;
        EXPECT_NEAR (loudestWindow (buffer), expected, 512.0 + 128.0);
    }
}

TEST (SpectralDelay, TailCountsTheRepeatsUntilMinus60Db)
{
    struct Case { pid::EffectType type; SpectralAdder adder; float time, feedback; double tail; };
    // With 0.3 s and feedback 0.3, falling 60 dB takes ln 0.001 / ln 0.3 = 5.74 passes, counted as
    // 6, so 1.8 s. Without feedback a single pass remains. At 0.95 about 135 passes of 1 s would
    // be needed, and the tail stops at 30 s.
    for (const auto& c : { Case { pid::Cascade, test::parameterAdderOf (pid::Cascade), 0.3f, 0.3f, 1.8 },
                           Case { pid::Scatter, test::parameterAdderOf (pid::Scatter), 0.3f, 0.0f, 0.3 },
                           Case { pid::Scatter, test::parameterAdderOf (pid::Scatter), 1.0f, 0.95f, 30.0 } })
    {
        SpectralRig rig (c.type, c.adder);
        auto effect = rig.make ({ { "time", c.time }, { "feedback", c.feedback } });
        effect->prepare (44100.0, 128);
        EXPECT_NEAR (effect->tailSeconds(), c.tail + 2048.0 / 44100.0, 1.0e-6);
    }
}

TEST (SpectralScatter, KeepsItsDelaysAtSpeedZeroAndCountsFrames)
{
    for (const float speed : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (speed);
        SpectralRig rig (pid::Scatter, test::parameterAdderOf (pid::Scatter));
        auto effect = rig.make ({ { "speed", speed }, { "time", 0.5f }, { "feedback", 0.0f } });
        effect->prepare (48000.0, 128);
        const auto input = noise (2, 48000, 6);
        // Both runs get the same noise through the same effect, so a difference can come only from
        // what the effect keeps or draws anew across reset.
        auto first = input, second = input;
        runSpectral (*effect, first);
        effect->reset();
        runSpectral (*effect, second);
        float difference = 0.0f;
        for (int i = 0; i < input.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (first.getSample (0, i) - second.getSample (0, i)));
        if (speed == 0.0f)
            EXPECT_EQ (difference, 0.0f);   // the delays survive reset
        else
            EXPECT_GT (difference, 0.01f);
        // Each run completes 48000 / 512 = 93 whole frames and leaves 384 samples over. The total
        // of 186 shows that reset keeps the count but drops the leftover, which would otherwise
        // complete a 187th frame.
        EXPECT_EQ (rig.rig.rig.engine().readouts (0).get (0), static_cast<float> (2 * (48000 / 512)));
    }
}

TEST (SpectralSmear, FallsSixtyDecibelsWithinSevenTimes)
{
    SpectralRig rig (pid::Smear, test::parameterAdderOf (pid::Smear));
    auto effect = rig.make ({ { "time", 0.1f } });
    effect->prepare (48000.0, 128);
    // Seven times the setting is 0.7 s. An exponential fall with that time constant needs ln 1000
    // = 6.9 constants for 60 dB, so seven are just enough.
    EXPECT_NEAR (effect->tailSeconds(), 0.7 + 2048.0 / 48000.0, 1.0e-6);
    auto buffer = sineBuffer (1000.0, 48000.0, 3 * 48000, 0.5f);
    buffer.clear (48000, 2 * 48000);
    runSpectral (*effect, buffer);
    // The steady level is taken from samples 30000 to 46000, while the tone is still sounding and
    // after it has built up.
    const float steady = rmsDb (buffer, 0, 30000, 16000);
    EXPECT_LT (rmsDb (buffer, 0, 48000 + 2048 + static_cast<int> (0.7 * 48000), 512), steady - 60.0f);
}

// Schroeder's backward integration over one octave band of a decay: T30 from -5 to -35 dB.
double schroederT30 (const juce::AudioBuffer<float>& decay, double centre, double sampleRate)
{
    juce::dsp::IIR::Filter<float> band;
    band.coefficients = juce::dsp::IIR::Coefficients<float>::makeBandPass (sampleRate, centre, std::sqrt (2.0));
    std::vector<double> energy (static_cast<size_t> (decay.getNumSamples()));
    for (int i = 0; i < decay.getNumSamples(); ++i)
    {
        const double y = band.processSample (decay.getSample (0, i));
        energy[static_cast<size_t> (i)] = y * y;
    }
    // Turns each entry into the energy from there to the end, which falls smoothly where the
    // squared samples jump about. The loop must run backwards, as each sum needs the one after it.
    for (size_t i = energy.size() - 1; i-- > 0;)
        energy[i] += energy[i + 1];
    // Negative marks a level not yet reached. The decay has to fall by 35 dB within the buffer for
    // the result to mean anything.
    double t5 = -1.0, t35 = -1.0;
    for (size_t i = 0; i < energy.size(); ++i)
    {
        const double db = 10.0 * std::log10 (energy[i] / energy[0]);
        if (t5 < 0.0 && db <= -5.0)
            t5 = static_cast<double> (i) / sampleRate;
        if (t35 < 0.0 && db <= -35.0)
            t35 = static_cast<double> (i) / sampleRate;
    }
    // The 30 dB between the two marks are doubled to give the time for 60 dB. A 3 s decay passes
    // them at 0.25 s and 1.75 s, so 2 * 1.5 = 3.
    return 2.0 * (t35 - t5);
}

TEST (SpectralReverb, DecaysInTheDecayTimeWithoutDamping)
{
    for (const float decay : { 1.0f, 3.0f, 8.0f })
    {
        SpectralRig rig (pid::SpReverb, test::parameterAdderOf (pid::SpReverb));
        auto effect = rig.make ({ { "decay", decay }, { "damping", 0.0f } });
        effect->prepare (48000.0, 128);
        EXPECT_NEAR (effect->tailSeconds(), decay + 2048.0 / 48000.0, 1.0e-6);
        // Half a second of noise is followed by enough silence for the fall to pass -35 dB: a
        // decay of 1 s gives 2.2 s in all.
        const int length = static_cast<int> ((decay * 1.2f + 1.0f) * 48000.0f);
        auto buffer = noise (2, length, 8);
        buffer.clear (24000, length - 24000);
        runSpectral (*effect, buffer);
        // Refers to the samples in buffer without copying them. It starts 4096 samples after the
        // noise ends, so that the late end of the input is not measured as part of the decay.
        const juce::AudioBuffer<float> tail (buffer.getArrayOfWritePointers(), 1, 24000 + 4096, length - 24000 - 4096);
        for (const double centre : { 500.0, 1000.0, 2000.0 })
            EXPECT_NEAR (schroederT30 (tail, centre, 48000.0), decay, 0.15 * decay) << decay << " s, " << centre << " Hz";
    }
}

TEST (SpectralReverb, FreezeHoldsUntilTheSlotIsSwitchedOff)
{
    SpectralRig rig (pid::SpReverb, test::parameterAdderOf (pid::SpReverb));
    auto effect = rig.make ({ { "decay", 3.0f }, { "freeze", 0.0f } });
    effect->prepare (48000.0, 128);
    auto before = noise (2, 2 * 48000, 9);
    before.applyGain (0.3f);
    runSpectral (*effect, before);

    rig.rig.set ("freeze", 1.0f);
    auto held = sineBuffer (3000.0, 48000.0, 11 * 48000, 0.9f);   // new input, to be ignored
    runSpectral (*effect, held);
    const float reference = rmsDb (held, 0, 4096, 48000);
    for (int second = 1; second < 11; ++second)
        EXPECT_NEAR (rmsDb (held, 0, second * 48000, 48000), reference, 0.5f) << second;

    // The freeze switch is still on here, so the fall that follows comes from gating the input
    // alone. With a decay of 3 s the last second should lie about 60 dB down or more, and 50
    // leaves a margin.
    effect->setInputGated (true);
    juce::AudioBuffer<float> off (2, 4 * 48000);
    off.clear();
    runSpectral (*effect, off);
    EXPECT_LT (rmsDb (off, 0, 3 * 48000, 48000), reference - 50.0f);
}

TEST (SpectralStretch, ReaderJumpsBackAfterAboutFourSeconds)
{
    SpectralRig rig (pid::Stretch, test::parameterAdderOf (pid::Stretch));
    auto made = rig.make ({ { "stretch", 4.0f }, { "random", 0.0f } });
    auto* effect = dynamic_cast<SpectralStretch*> (made.get());
    ASSERT_NE (effect, nullptr);
    effect->prepare (44100.0, 128);
    EXPECT_NEAR (effect->tailSeconds(), 4.0 + 2048.0 / 44100.0, 1.0e-6);
    // A 2048-point transform of real input has 2048 / 2 + 1 = 1025 bins. Their content does not
    // matter, as only the reader's position is checked.
    std::vector<std::complex<float>> left (1025, { 1.0f, 0.0f }), right (left);
    std::vector<std::pair<std::uint64_t, double>> jumps;   // output frame, stored frame jumped to
    for (std::uint64_t frame = 0; frame < 2000; ++frame)
    {
        SpectralEffect::Frame spectra { { left.data(), right.data() }, 2, frame };
        effect->processFrame (spectra);
        // After a frame the reader has already moved on by 1 / stretch = 0.25, so that step is
        // taken off to find the frame just played. Quarters are exact in a double, which lets the
        // next line compare for equality.
        const double played = effect->readPosition() - 0.25;
        if (frame > 0 && played == static_cast<double> (effect->framesWritten() - 1))
            jumps.emplace_back (frame, played);
    }
    ASSERT_GE (jumps.size(), 3u);
    for (size_t i = 2; i < jumps.size(); ++i)
    {
        // The writer gains 1 - 0.25 = 0.75 frames on the reader per output frame. Four seconds are
        // 4 * 44100 / 512 = 344.5 frames, so the lag is used up after 344.5 / 0.75 = 459 output
        // frames, in which the reader covers about 115 stored ones.
        EXPECT_NEAR (static_cast<double> (jumps[i].first - jumps[i - 1].first), 459.0, 1.0);
        EXPECT_NEAR ((jumps[i].first - jumps[i - 1].first) / 4.0, 115.0, 1.0);
    }
}

TEST (SpectralStretch, JustAboveOnePassesAndABitMoreStretches)
{
    // The first value is one step of the parameter above its minimum of 1 and must still give the
    // delayed input unchanged. One step further has to be audibly different.
    for (const float stretch : { 1.001f, 1.002f })
    {
        SpectralRig rig (pid::Stretch, test::parameterAdderOf (pid::Stretch));
        auto effect = rig.make ({ { "stretch", stretch }, { "random", 0.0f } });
        const float worst = worstDifferenceFromDelayedInput (*effect, 44100.0, 10);
        if (stretch <= 1.001f)
            EXPECT_LE (worst, 1.0e-5f);
        else
            EXPECT_GT (worst, 1.0e-2f);
    }
}
} // namespace
} // namespace tolvar
