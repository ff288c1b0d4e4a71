/*
 * Checks the biquad designs against JUCE's coefficients, the running sections against JUCE's
 * filter, and the DC group delay against a measured impulse response. Designs are compared as six
 * numbers with a 1 in fourth place, within 1e-12, while the running sections have to give exactly
 * JUCE's samples.
 */
#include "dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#include "support/ImpulseCentroid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::dsp
{
namespace
{
using JuceCoefficients = juce::dsp::IIR::ArrayCoefficients<double>;

// The normalised section in JUCE's order { b0, b1, b2, 1, a1, a2 }.
std::array<double, 6> asArray (const BiquadCoefficients<double>& c) { return { c.b0, c.b1, c.b2, 1.0, c.a1, c.a2 }; }

// Index 3 holds a0; dividing by it brings a raw cookbook section to the form asArray() gives.
std::array<double, 6> normalisedArray (const std::array<double, 6>& c)
{
    return { c[0] / c[3], c[1] / c[3], c[2] / c[3], 1.0, c[4] / c[3], c[5] / c[3] };
}

TEST (Biquad, DesignsMatchJucesCookbookFilters)
{
    const double rate = 48000.0, twoPi = 6.283185307179586;
    struct Row { const char* name; std::array<double, 6> ours, theirs; };
    const double f = 1200.0, q = 0.84, gainDb = 6.0;
    // JUCE's shelves and peak take a linear gain and find its square root themselves, so they are
    // passed a * a: for 6 dB, a is about 1.4125 and a * a about 1.995.
    const double w0 = twoPi * f / rate, alpha = std::sin (w0) / (2.0 * q), a = std::pow (10.0, gainDb / 40.0);
    // The arguments differ by design: lowPass and highPass get 2.0 * q (1.68) where JUCE gets
    // 0.84, and the bilinear ones get 1.0 / q. The bilinear low-pass and band-pass take the
    // reciprocal of the tangent, the high-pass the tangent itself.
    const Row rows[] = {
        { "low-pass", asArray (biquad::lowPass<double> (f, rate, 2.0 * q)), JuceCoefficients::makeLowPass (rate, f, q) },
        { "high-pass", asArray (biquad::highPass<double> (f, rate, 2.0 * q)), JuceCoefficients::makeHighPass (rate, f, q) },
        { "low shelf", asArray (biquad::lowShelf (gainDb, w0, q)), JuceCoefficients::makeLowShelf (rate, f, q, a * a) },
        { "high shelf", asArray (biquad::highShelf (gainDb, w0, q)), JuceCoefficients::makeHighShelf (rate, f, q, a * a) },
        { "peak", asArray (biquad::peak (gainDb, w0, q)), JuceCoefficients::makePeakFilter (rate, f, q, a * a) },
        { "cookbook low shelf", normalisedArray (cookbook::lowShelf (w0, a, alpha)), JuceCoefficients::makeLowShelf (rate, f, q, a * a) },
        { "Butterworth", asArray (biquad::butterworthLowPass (f, rate)), JuceCoefficients::makeLowPass (rate, f) },
        { "bilinear low-pass", asArray (biquad::bilinearLowPass (1.0 / std::tan (0.5 * w0), 1.0 / q)), JuceCoefficients::makeLowPass (rate, f, q) },
        { "bilinear high-pass", asArray (biquad::bilinearHighPass (std::tan (0.5 * w0), 1.0 / q)), JuceCoefficients::makeHighPass (rate, f, q) },
        { "bilinear band-pass", asArray (biquad::bilinearBandPass (1.0 / std::tan (0.5 * w0))), JuceCoefficients::makeBandPass (rate, f, 1.0) },
    };
    for (const auto& row : rows)
    {
        const auto theirs = normalisedArray (row.theirs);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR (row.ours[i], theirs[i], 1.0e-12) << row.name << " coefficient " << i;
    }
}

TEST (Biquad, SectionsRunAsJucesFilterDoes)
{
    // By the same doubling, 1.41421356 stands for a Q of about 0.7071.
    const auto c = biquad::lowPass<float> (900.0, 44100.0, 1.41421356);
    juce::dsp::IIR::Filter<float> theirs (new juce::dsp::IIR::Coefficients<float> (c.b0, c.b1, c.b2, 1.0f, c.a1, c.a2));
    Biquad ours { c };
    BiquadSection<float> section { c };
    for (int i = 0; i < 200; ++i)
    {
        // A slow sine with a single jump of 1 at sample 3, so the states carry both a smooth
        // signal and a sudden one.
        const float x = std::sin (0.05f * static_cast<float> (i)) + (i == 3 ? 1.0f : 0.0f);
        const float expected = theirs.processSample (x);
        ASSERT_EQ (ours.process (1, x), expected) << i;
        ASSERT_EQ (section.process (x), expected) << i;
    }
}
// The DC group delay is the centroid of the impulse response.
TEST (Biquad, DcGroupDelayIsTheImpulseResponsesCentroid)
{
    // The last case has no feedback: its response is 0.25, 0.5, 0.25, whose centroid is (0.5 + 2 *
    // 0.25) / 1 = 1 sample.
    const BiquadCoefficients<double> cases[] = {
        biquad::lowPass<double> (3000.0, 48000.0, 2.0 * 0.707),
        biquad::lowPass<double> (1500.0, 48000.0, 2.0 * 1.63),
        biquad::peak<double> (-5.5, 2.0 * 3.14159265358979 * 2800.0 / 48000.0, 1.9),
        { 0.25, 0.5, 0.25, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.dcGroupDelay(), test::impulseCentroid (BiquadSection<double> { c }), 1.0e-6);
    }
}
} // namespace
} // namespace tolvar::dsp
