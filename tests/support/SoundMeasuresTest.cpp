// The factory checks' measures tell what they claim apart from what they do not: a comb or a
// resonance from a slope, a shaped instrument from one merely turned up or down.

#include "support/ReferenceSignals.h"
#include "support/SoundMeasures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvar
{
namespace
{
namespace measure = test::measure;
// The signals, the filter coefficients and the measures all take this one rate, so a frequency
// means the same in each.
constexpr double rate = 48000.0;

using Process = std::function<float (float)>;

// Only channel 0 is read, and the result goes to both channels, so the output has no side signal.
// The process runs once per sample in order, which lets it carry filter state.
juce::AudioBuffer<float> through (const juce::AudioBuffer<float>& input, Process process)
{
    juce::AudioBuffer<float> output (input);
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        const float y = process (input.getSample (0, i));
        output.setSample (0, i, y);
        output.setSample (1, i, y);
    }
    return output;
}

// A feedback comb at `hz`, normalised to unit gain at its peaks, mixed with the dry signal.
Process comb (double hz, float feedback, float mix)
{
    // The length is cut to whole samples: 200 Hz gives exactly 240, 85 Hz gives 564 and so peaks
    // near 85.1 Hz. `hz` must not exceed `rate`, or the ring would be empty. Copies of the
    // returned function share this ring.
    auto ring = std::make_shared<std::vector<float>> (static_cast<size_t> (rate / hz), 0.0f);
    auto at = std::make_shared<size_t> (0);
    return [=] (float x) {
        // A reference, so the slot gives the value from one ring length ago and then takes the new
        // one.
        auto& delayed = (*ring)[*at];
        const float wet = x + feedback * delayed;
        delayed = wet;
        *at = (*at + 1) % ring->size();
        // Feedback lifts the peaks to 1 / (1 - feedback), which this factor cancels, so wet and
        // dry both have gain 1 there.
        return (1.0f - mix) * x + mix * (1.0f - feedback) * wet;
    };
}

Process biquad (dsp::BiquadCoefficients<double> c)
{
    // Held by pointer because the lambda's own captures are const, while the section's state must
    // change with each sample.
    auto section = std::make_shared<dsp::BiquadSection<double>>();
    section->c = c;
    return [=] (float x) { return static_cast<float> (section->process (x)); };
}

TEST (SoundMeasures, ResonanceCountsPeaksAndNotchesButNotSlopes)
{
    const auto noise = test::reference::pinkNoise (rate, 4.0);
    const double w = juce::MathConstants<double>::twoPi * 1000.0 / rate;
    struct Case
    {
        const char* what;
        Process process;
        double low, high;
    };
    // The comb bounds follow from peak gain 1: at feedback 0.8 the troughs fall to 0.2 / 1.8 =
    // 0.11, about 19 dB down; at 0.7 with mix 0.35 they fall to 0.65 + 0.35 * 0.3 / 1.7 = 0.71,
    // about 3 dB down.
    const Case cases[] = {
        { "unchanged", [] (float x) { return x; }, 0.0, 0.1 },
        { "a gentle low-pass", biquad (dsp::biquad::normalised<double> (dsp::cookbook::lowPass (w, std::sin (w) / (2.0 * 0.707)))), 0.0, 2.5 },
        { "a high shelf", biquad (dsp::biquad::highShelf (9.0, w, 0.707)), 0.0, 2.5 },
        { "a resonant peak", biquad (dsp::biquad::peak (12.0, w, 8.0)), 8.0, 30.0 },
        { "a full comb at 200 Hz", comb (200.0, 0.8f, 1.0f), 12.0, 30.0 },
        { "a comb at 85 Hz, a third of it heard", comb (85.0, 0.7f, 0.35f), 1.5, 4.0 },
    };
    for (const auto& c : cases)
    {
        const double db = measure::resonanceDb (noise, through (noise, c.process), rate);
        EXPECT_GE (db, c.low) << c.what;
        EXPECT_LE (db, c.high) << c.what;
    }
}

TEST (SoundMeasures, ToneChangeLeavesOutTheBandsTheInputLeavesEmpty)
{
    // The voice holds nothing below 88 Hz: a hum there, 50 dB under its peaks, leaves its balance as it was.
    const auto voice = test::reference::sungLine (rate, 2.0);
    int i = 0;
    const auto hummed = through (voice, [&] (float x) {
        // 60 Hz rounds into the 62.5 Hz band, which toneChangeDb skips as long as the voice's own
        // level there is over 40 dB below its strongest band.
        return x + 0.0016f * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * 60.0 * i++ / rate));
    });
    EXPECT_LT (measure::toneChangeDb (voice, hummed, rate), 0.1);
}

TEST (SoundMeasures, ShapingIsHeardInTheBalanceOrTheCrestButNotInTheLevel)
{
    const auto voice = test::reference::sungLine (rate, 2.0);
    const double w = juce::MathConstants<double>::twoPi * 3000.0 / rate;
    const float top = 0.5f * voice.getMagnitude (0, voice.getNumSamples());
    // Halving moves every band, the peak and the RMS by the same 6 dB, so both halves of the
    // measure cancel it.
    EXPECT_LT (measure::shapingDb (voice, through (voice, [] (float x) { return 0.5f * x; }), rate), 0.05) << "quieter";
    EXPECT_GT (measure::shapingDb (voice, through (voice, biquad (dsp::biquad::highShelf (4.0, w, 0.707))), rate), 2.0) << "brighter";
    EXPECT_GT (measure::shapingDb (voice, through (voice, [=] (float x) { return std::clamp (x, -top, top); }), rate), 2.0) << "clipped";
}
// The stereo loop with its side scaled by `width` and its channels by `left` and `right`.
juce::AudioBuffer<float> reimaged (float width, float left, float right)
{
    auto b = test::reference::stereoLoop (rate, 2.0);
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        // Both samples are read before either is written; at width 1, mid + side and mid - side
        // give back l and r.
        const float l = b.getSample (0, i), r = b.getSample (1, i), mid = 0.5f * (l + r), side = 0.5f * width * (l - r);
        b.setSample (0, i, left * (mid + side));
        b.setSample (1, i, right * (mid - side));
    }
    return b;
}

TEST (SoundMeasures, NarrowingIsHeardInAnImageDrawnInOrTippedButNotWidened)
{
    const auto loop = test::reference::stereoLoop (rate, 2.0);
    const float tipped = std::pow (10.0f, 3.0f / 20.0f);
    struct Case
    {
        const char* what;
        juce::AudioBuffer<float> output;
        double low, high;
    };
    // Half the width lowers the side by 6.02 dB. Mono leaves no side energy, so toDb stops at its
    // -300 dB floor and the result is large but finite, hence the wide upper bound.
    const Case cases[] = {
        { "unchanged", reimaged (1.0f, 1.0f, 1.0f), 0.0, 0.01 },
        { "quieter", reimaged (1.0f, 0.5f, 0.5f), 0.0, 0.01 },
        { "wider", reimaged (1.5f, 1.0f, 1.0f), 0.0, 0.01 },
        { "half its width", reimaged (0.5f, 1.0f, 1.0f), 5.9, 6.1 },
        { "mono", reimaged (0.0f, 1.0f, 1.0f), 30.0, 400.0 },
        { "the left 3 dB up", reimaged (1.0f, tipped, 1.0f), 2.9, 3.1 },
    };
    for (const auto& c : cases)
    {
        const double db = measure::narrowingDb (loop, c.output);
        EXPECT_GE (db, c.low) << c.what;
        EXPECT_LE (db, c.high) << c.what;
    }
}

TEST (SoundMeasures, LoudnessAgainstThePeakRisesWithClippingButNotWithLevel)
{
    const auto loop = test::reference::levelLoop (rate, 2.0);
    const float top = 0.5f * loop.getMagnitude (0, loop.getNumSamples());
    const double dry = measure::peakToLoudnessDb (loop, rate);
    EXPECT_NEAR (measure::peakToLoudnessDb (through (loop, [] (float x) { return 0.5f * x; }), rate), dry, 0.01) << "quieter";
    // Clipping takes 6 dB off the peak, so a fall of more than 2 dB means the loudness dropped by
    // less than 4 dB.
    EXPECT_GT (dry - measure::peakToLoudnessDb (through (loop, [=] (float x) { return std::clamp (x, -top, top); }), rate), 2.0)
        << "clipped 6 dB";
}
} // namespace
} // namespace tolvar
