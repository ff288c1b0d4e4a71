/*
 * Checks the frequency responses that the single band and tone EQ icons draw. The single band
 * curves are compared with known values at chosen points. The tone EQ curve is compared with a sum
 * built from the filter sections the effect itself designs. Icons made by a rig then show that a
 * curve starts at rest on the parameters, eases after a knob and morphs after a switch.
 */
#include "effects/ToneEq.h"
#include "support/IconRig.h"
#include "ui/icons/SingleBandIcon.h"
#include "ui/icons/ToneEqIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
// The test's own copy of the curve's frequency grid: 97 points in equal ratios from 20 Hz to 20
// kHz, with point 48 at about 632 Hz. A filter tuned to a grid point has its peak or corner
// exactly on a sample.
float gridHz (int i) { return 20.0f * std::pow (1000.0f, (float) i / 96.0f); }

TEST (SingleBandIcon, ResponsesOfTheThreeShapes)
{
    struct Case
    {
        SingleBandEQCore::Shape shape;
        float hz, gainDb, q;
        int point;
        float db, tolerance;
    };
    // A bell reaches its full gain at its centre and a shelf half of it at the corner, so those
    // rows are tight. The rows at the ends of the range have wider tolerances, as a filter only
    // approaches its final level there.
    const Case cases[] = {
        { SingleBandEQCore::Bell, 1000.0f, 0.0f, 0.707f, 40, 0.0f, 1e-4f },
        { SingleBandEQCore::Bell, gridHz (48), 24.0f, 2.0f, 48, 24.0f, 1e-3f },
        { SingleBandEQCore::Bell, gridHz (48), 24.0f, 2.0f, 0, 0.0f, 0.05f },
        { SingleBandEQCore::Bell, gridHz (48), -12.0f, 1.0f, 48, -12.0f, 1e-3f },
        { SingleBandEQCore::LowShelf, 1000.0f, 12.0f, 0.707f, 0, 12.0f, 0.05f },
        { SingleBandEQCore::LowShelf, 1000.0f, 12.0f, 0.707f, 96, 0.0f, 0.1f },
        { SingleBandEQCore::LowShelf, gridHz (48), 12.0f, 0.707f, 48, 6.0f, 1e-3f },   // half way at the corner
        { SingleBandEQCore::HighShelf, 1000.0f, 12.0f, 0.707f, 96, 12.0f, 0.3f },
        { SingleBandEQCore::HighShelf, 1000.0f, 12.0f, 0.707f, 0, 0.0f, 0.05f },
        { SingleBandEQCore::Bell, gridHz (48), 60.0f, 2.0f, 48, 40.0f, 1e-3f },   // the gain is held within ±40 dB
    };
    for (const auto& c : cases)
    {
        eqcurve::Curve db {};
        SingleBandIcon::computeResponse (db, c.shape, c.hz, c.gainDb, c.q);
        EXPECT_NEAR (db[(size_t) c.point], c.db, c.tolerance) << (int) c.shape << " " << c.hz << " " << c.gainDb << " at " << c.point;
    }
    // The height falls by 1/60 for each dB from 0.5 and is held within 0.05 and 0.95: 24 dB gives
    // 0.5 - 0.4 = 0.1, while -30 dB would give 1.0 and stops at 0.95.
    EXPECT_FLOAT_EQ (SingleBandIcon::yOf (0.0f), 0.5f);
    EXPECT_FLOAT_EQ (SingleBandIcon::yOf (24.0f), 0.1f);
    EXPECT_FLOAT_EQ (SingleBandIcon::yOf (-30.0f), 0.95f);
    EXPECT_FLOAT_EQ (SingleBandIcon::yOf (28.0f), 0.05f);
}

TEST (SingleBandIcon, EachTypeDrawsItsShapeAndFollowsItsKnobs)
{
    struct Case
    {
        pid::EffectType type;
        float lowEndDb, highEndDb;
    };
    for (auto c : { Case { pid::LowShelf, 12.0f, 0.0f }, Case { pid::Bell, 0.0f, 0.0f }, Case { pid::HighShelf, 0.0f, 12.0f } })
    {
        test::IconRig rig (c.type);
        rig.set ("freq", 1000.0f);
        rig.set ("gain", 12.0f);
        auto icon = rig.make();
        auto& band = dynamic_cast<SingleBandIcon&> (*icon);
        EXPECT_NEAR (band.response()[0], c.lowEndDb, 0.3f) << (int) c.type;
        EXPECT_NEAR (band.response()[96], c.highEndDb, 0.3f) << (int) c.type;
        EXPECT_FALSE (icon->advance (1.0f / 60.0f));
        rig.set ("gain", 0.0f);
        // Needing more than five frames shows that the gain eases to its new value instead of
        // jumping there.
        EXPECT_GT (test::framesToSettle (*icon), 5);
        for (float db : band.response())
            EXPECT_NEAR (db, 0.0f, 1e-3f);
    }

    // Without parameters: flat, at 1000 Hz and Q 0.707.
    test::IconRig rig (pid::Bell);
    auto bare = rig.makeFor (9);
    for (float db : dynamic_cast<SingleBandIcon&> (*bare).response())
        EXPECT_NEAR (db, 0.0f, 1e-4f);
}

TEST (ToneEqIcon, TheCurveIsTheEffectsOwnSectionsSummed)
{
    struct Case
    {
        ToneEqIcon::Setting setting;
    };
    // The fields are tone, mode, low cut in Hz, low hard, high cut in Hz and high hard.
    const ToneEqIcon::Setting settings[] = {
        { 6.0f, 0, 80.0f, false, 9000.0f, false },
        { -9.0f, 1, 200.0f, true, 5000.0f, true },
        { 0.0f, 0, 20.0f, false, 3000.0f, true },
    };
    for (const auto& s : settings)
    {
        eqcurve::Curve curve {};
        ToneEqIcon::computeCurve (curve, s);
        const auto d = ToneEqEffect::design (48000.0, s.tone, s.mode, s.lowCutHz, s.lowHard, s.highCutHz, s.highHard);
        for (size_t i = 0; i < curve.size(); i += 8)
        {
            // The floor of 1e-12 keeps the logarithm finite where a section passes nothing, and
            // reads as -240 dB.
            const auto db = [&] (const dsp::BiquadCoefficients<float>& c) { return 20.0 * std::log10 (std::max (c.magnitudeAt (gridHz ((int) i), 48000.0), 1e-12)); };
            // Sections in series multiply, so their dB values add. A hard high cut counts its
            // section twice, hence the factor of 2; for the low cut the hard setting acts only
            // through the design.
            double expected = (d.lowOn ? db (d.lowCut) : 0.0) + (d.highOn ? db (d.highCut) * (d.highHard ? 2.0 : 1.0) : 0.0);
            if (d.toneOn)
                for (const auto& t : d.tone)
                    expected += db (t);
            EXPECT_NEAR (curve[i], (float) expected, 1e-3f) << s.tone << " " << i;
        }
    }

    // The defaults pass everything: a flat line at 0.42 of the height.
    test::IconRig rig (pid::ToneEQ);
    auto icon = rig.make();
    for (float db : dynamic_cast<ToneEqIcon&> (*icon).shown())
        EXPECT_NEAR (ToneEqIcon::yOf (db), 0.42f, 1e-4f);
}

TEST (ToneEqIcon, ASwitchMorphsTheCurveWithARaisedCosine)
{
    test::IconRig rig (pid::ToneEQ);
    rig.set ("tone", 9.0f);
    rig.set ("highCut", 2000.0f);
    auto icon = rig.make();
    auto& eq = dynamic_cast<ToneEqIcon&> (*icon);
    // A copy of the curve before the switches change, needed as the starting point of the expected
    // blend.
    const auto tilt = eq.shown();
    rig.set ("mode", 1.0f);
    rig.set ("highHard", 1.0f);
    ASSERT_TRUE (icon->advance (0.08f));   // half of the 160 ms morph
    eqcurve::Curve mid {};
    // Reads the values back from the rig, so that the expected curve uses what the parameters hold
    // after conversion.
    ToneEqIcon::computeCurve (mid, { rig.value ("tone"), 1, rig.value ("lowCut"), false, rig.value ("highCut"), true });
    for (size_t i = 0; i < 97; i += 8)
    {
        // Both ends of the blend are held at -40 dB or more, so a point at -100 dB morphs as if it
        // were at -40. The raised cosine is 0.5 at half time.
        const float a = std::max (tilt[i], -40.0f), b = std::max (mid[i], -40.0f);
        EXPECT_NEAR (eq.shown()[i], a + (b - a) * 0.5f, 1e-4f) << i;
    }
    EXPECT_TRUE (icon->advance (0.08f));
    EXPECT_FALSE (icon->advance (0.08f));
}
} // namespace
} // namespace tolvar::ui
