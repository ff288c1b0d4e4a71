/*
 * Checks the pictures drawn by the EQ, filter, dual filter, formant and comb icons, partly through
 * static model functions with plain numbers and partly through icons made by a rig. In the rig
 * tests a parameter is set or an engine record is written first, and then an icon is either made
 * afterwards, to read the new state at once, or advanced, to glide or cross-fade towards it. The
 * curves, markers and weights are then read through references into that icon, so it has to
 * outlive them. Curve values in the filter, dual filter, formant and comb pictures are screen
 * heights that grow downwards, so a louder point has a smaller value.
 */
#include "icons/EngineIconRig.h"
#include "ui/icons/CombIcon.h"
#include "ui/icons/DualFilterIcon.h"
#include "ui/icons/EqIcon.h"
#include "ui/icons/FilterIcon.h"
#include "ui/icons/FormantIcon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvar::ui
{
namespace
{
using test::EngineIconRig;
// One frame at 60 Hz, in seconds.
constexpr float frame = 1.0f / 60.0f;

// Position of a frequency on the icon's logarithmic axis, with 20 Hz at 0 and 20 kHz at 1. For
// example 632 Hz, the geometric middle, gives log2(31.6) / log2(1000) = 0.5.
float axisOf (float hz)
{
    // The divisor is the axis length in octaves: log2(1000) is about 9.966, since 20 kHz is 1000
    // times 20 Hz.
    return (std::log2 (hz) - std::log2 (20.0f)) / std::log2 (1000.0f);
}

TEST (EqIcon, HeightsCurveAndMarkersFollowTheBands)
{
    // The scale is linear with 0.4 of the height for 18 dB, so 9 dB gives 0.5 - 0.2 = 0.3.
    // Unlimited, 30 dB would land at -0.17 and -40 dB at 1.39; the last two pairs pin the limits
    // at 0.05 and 0.95.
    const std::pair<float, float> heights[] = { { 0.0f, 0.5f }, { 18.0f, 0.1f }, { -18.0f, 0.9f }, { 9.0f, 0.3f }, { 30.0f, 0.05f }, { -40.0f, 0.95f } };
    for (auto [dB, y] : heights)
        EXPECT_FLOAT_EQ (EqIcon::yOf (dB), y) << dB;

    EngineIconRig rig { pid::EQ };
    // Bands are numbered from 0 in the parameter ids, matching the indices of markers().
    const auto band = [] (int b, const char* name) { return pid::effectPrefix (0, pid::EQ) + "band" + juce::String (b) + "." + name; };
    {
        // Every band at 0 dB: flat, the markers on it at the band frequencies.
        auto icon = rig.make (pid::EQ);
        const auto& eq = rig.as<EqIcon> (icon);
        // Compared exactly: a band at 0 dB has to contribute nothing at all, not merely very
        // little.
        for (float v : eq.curve())
            EXPECT_EQ (v, 0.0f);
        const float defaults[] = { 80.0f, 350.0f, 2500.0f, 9000.0f };
        for (size_t b = 0; b < 4; ++b)
        {
            EXPECT_NEAR (eq.markers()[b].x, axisOf (defaults[b]), 1.0e-4f) << b;
            EXPECT_EQ (eq.markers()[b].dB, 0.0f);
        }
    }

    // These are set before the icon is made, so the picture shows them without any advance. Band 0
    // keeps its 0 dB gain and moves only in frequency, which leaves band 1 as the one shaping the
    // curve.
    rig.set (band (1, "freq"), 1000.0f);
    rig.set (band (1, "gain"), 12.0f);
    rig.set (band (1, "q"), 1.0f);
    rig.set (band (0, "freq"), 20.0f);
    auto icon = rig.make (pid::EQ);
    const auto& eq = rig.as<EqIcon> (icon);
    EXPECT_NEAR (eq.markers()[1].dB, 12.0f, 0.15f);
    // Points 0 and 96 are read far to either side of the 1 kHz bell, where its 12 dB must have
    // died away.
    EXPECT_NEAR (eq.curve()[0], 0.0f, 0.01f);
    EXPECT_NEAR (eq.curve()[96], 0.0f, 0.01f);
    // 20 Hz is the left end of the axis, so the marker sits at exactly 0 apart from rounding.
    EXPECT_NEAR (eq.markers()[0].x, 0.0f, 1.0e-6f);

    // Out-of-range gain and q are drawn at their limits.
    auto limits = rig.make (pid::EQ);
    rig.set (band (2, "gain"), 18.0f);
    rig.set (band (2, "q"), 10.0f);
    auto atLimits = rig.make (pid::EQ);
    // Writing the display value straight into the record bypasses the parameter, which is how a
    // gain of 30 dB and a q of 20 reach the icon.
    rig.engine->findRecord (band (2, "gain"))->display = 30.0f;
    rig.engine->findRecord (band (2, "q"))->display = 20.0f;
    auto beyond = rig.make (pid::EQ);
    EXPECT_EQ (rig.as<EqIcon> (atLimits).curve(), rig.as<EqIcon> (beyond).curve());
    // Guards the equality above against passing trivially: this icon was made before band 2 was
    // changed and never advanced, so its curve still has to differ.
    EXPECT_NE (rig.as<EqIcon> (limits).curve(), rig.as<EqIcon> (beyond).curve());
}

TEST (EqIcon, ABandSwitchedOffFadesOutOverAMorphAndThenSettles)
{
    EngineIconRig rig { pid::EQ };
    const auto id = [] (const char* name) { return pid::effectPrefix (0, pid::EQ) + "band1." + name; };
    rig.set (id ("gain"), 12.0f);
    auto icon = rig.make (pid::EQ);
    const auto& eq = rig.as<EqIcon> (icon);
    // The icon has to be at rest first, or a leftover movement could be mistaken for the fade.
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    rig.set (id ("enabled"), 0.0f);
    EXPECT_TRUE (icon->advance (0.04f));
    EXPECT_TRUE (icon->advance (0.04f));
    EXPECT_FLOAT_EQ (eq.markers()[1].weight, 0.5f);
    EXPECT_NEAR (eq.markers()[1].dB, 6.0f, 0.3f);
    EXPECT_TRUE (icon->advance (0.04f));
    EXPECT_TRUE (icon->advance (0.04f));
    // The end must be exactly 0, and the frame after it must report no change; otherwise the icon
    // would go on asking for repaints.
    EXPECT_EQ (eq.markers()[1].weight, 0.0f);
    for (float v : eq.curve())
        EXPECT_EQ (v, 0.0f);
    EXPECT_FALSE (icon->advance (0.04f));
}

TEST (FilterIcon, ResponseModelOfEachType)
{
    using S = FilterIcon::Settings;
    struct Case
    {
        const char* name;
        pid::EffectType type;
        S settings;
        float hz, expected;
    };
    // Settings are cutoff, resonance, mode (0 low-pass, 1 high-pass, 2 band-pass) and order. The
    // ladder's peak works out as 23.9 - 5.02 - 6 = 12.88 dB, and Sallen-Key's as 18 - 3.01 = 14.99
    // dB. The high-pass at 100 Hz, a decade below its cutoff, must equal the low-pass at 10 kHz, a
    // decade above.
    const Case cases[] = {
        { "resonance 0 passes flat far below the cutoff", pid::FilterLadder, { 1000.0f, 0.0f, 0, 4 }, 10.0f, 0.0f },
        { "the ladder's pass band sinks 6 dB at full resonance", pid::FilterLadder, { 1000.0f, 1.0f, 0, 4 }, 10.0f, -6.0f },
        { "the ladder's peak at the cutoff", pid::FilterLadder, { 1000.0f, 1.0f, 0, 2 }, 1000.0f, 23.9f - 10.0f / 0.6f * 0.30103f - 6.0f },
        { "Sallen-Key peaks 18 dB", pid::FilterSallenKey, { 1000.0f, 1.0f, 0, 2 }, 1000.0f, 18.0f - 3.0103f },
        { "band-pass top is 0 dB at the cutoff", pid::FilterClean, { 500.0f, 0.0f, 2, 2 }, 500.0f, 0.0f },
        { "Butterworth at the cutoff", pid::FilterSallenKey, { 1000.0f, 0.0f, 0, 2 }, 1000.0f, -3.0103f },
        { "high-pass mirrors the low-pass", pid::Filter101, { 1000.0f, 0.0f, 1, 4 }, 100.0f,
          FilterIcon::responseDb (10000.0f, { 1000.0f, 0.0f, 0, 4 }, pid::Filter101) },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (FilterIcon::responseDb (c.hz, c.settings, c.type), c.expected, 0.01f) << c.name;

    // Far from the cutoff every type falls 6 dB per octave per order step.
    for (auto type : { pid::FilterClean, pid::FilterLadder, pid::FilterDiode, pid::FilterSallenKey, pid::Filter101 })
        for (int order : { 2, 4, 8 })
        {
            // With the cutoff at 200 Hz, 3200 Hz lies four octaves up and 6400 Hz five, so the
            // difference is one octave of slope: order 4 gives 6.02 * 4 = 24.08 dB.
            const S s { 200.0f, 0.0f, 0, order };
            EXPECT_NEAR (FilterIcon::responseDb (3200.0f, s, type) - FilterIcon::responseDb (6400.0f, s, type), 6.02f * (float) order, 0.1f)
                << type << " order " << order;
        }
}

TEST (FilterIcon, TheFactoryRequestsTheCutoffPairOnceAndTheEngineKeepsItUpdated)
{
    EngineIconRig rig { pid::FilterLadder };
    const auto id = pid::effectPrefix (0, pid::FilterLadder) + "cutoff";
    auto* record = rig.engine->findRecord (id);
    ASSERT_NE (record, nullptr);
    // Has to be read before the first icon is made, because making one sets the flag.
    EXPECT_FALSE (record->pairRequested.load());

    auto icon = rig.make (pid::FilterLadder);
    const auto& filter = rig.as<FilterIcon> (icon);
    EXPECT_TRUE (record->pairRequested.load());
    // At the request both sides start from the record's current value, so the icon never sees an
    // unfilled pair and shows a single curve.
    EXPECT_EQ (record->left.load(), record->value.load());
    EXPECT_EQ (record->right.load(), record->value.load());
    EXPECT_EQ (filter.curves().stereoWeight, 0.0f);

    // The slot's stereo spreads the pair; a second icon's factory leaves the spread pair alone.
    rig.set (pid::slotStereoID (0), 60.0f);
    // The spread reaches left and right only when the engine runs, so it is ticked before they are
    // read.
    rig.tick (2);
    const float left = record->left.load(), right = record->right.load();
    EXPECT_GT (left, right);
    auto second = rig.make (pid::FilterLadder);
    EXPECT_EQ (record->left.load(), left);
    EXPECT_EQ (record->right.load(), right);
    // An icon made while the pair is apart starts with its second curve fully shown, while the
    // first icon has to glide there over the frames below.
    EXPECT_EQ (rig.as<FilterIcon> (second).curves().stereoWeight, 1.0f);

    // Half a second of frames, enough for the weight to arrive at exactly 1.
    for (int i = 0; i < 30; ++i)
        icon->advance (frame);
    EXPECT_EQ (filter.curves().stereoWeight, 1.0f);
    EXPECT_NE (filter.curves().leftShown, filter.curves().rightShown);

    // Slot 9 has no record: nothing is requested and no second curve shows.
    const int unmatched = rig.engine->unmatchedBindings();
    auto nine = rig.make (pid::FilterLadder, 9);
    EXPECT_EQ (rig.as<FilterIcon> (nine).curves().stereoWeight, 0.0f);
    EXPECT_EQ (rig.engine->unmatchedBindings(), unmatched);
}

TEST (FilterIcon, AModeChangeCrossFadesFromThePictureOnScreen)
{
    EngineIconRig rig { pid::FilterClean };
    const auto mode = pid::effectPrefix (0, pid::FilterClean) + "mode";
    auto icon = rig.make (pid::FilterClean);
    // The reference follows the icon through later frames, whereas lowPass and halfway below are
    // copies that keep one moment.
    const auto& pair = rig.as<FilterIcon> (icon).curves();
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    const auto lowPass = pair.leftShown;

    rig.set (mode, 1.0f);
    // Half of the 0.16 s fade, so each point lies midway between the old curve and the target.
    EXPECT_TRUE (icon->advance (0.08f));
    EXPECT_FLOAT_EQ (pair.morph, 0.5f);
    const auto halfway = pair.leftShown;
    for (size_t i = 0; i < halfway.size(); ++i)
        EXPECT_NEAR (halfway[i], 0.5f * (lowPass[i] + pair.leftTarget[i]), 1.0e-5f);

    // Back before the end: the new fade starts from the half-blended picture.
    rig.set (mode, 0.0f);
    // A frame of zero length takes in the new mode without moving the fade, which exposes the
    // starting curve and a morph of 0.
    EXPECT_TRUE (icon->advance (0.0f));
    EXPECT_EQ (pair.leftFrom, halfway);
    EXPECT_EQ (pair.morph, 0.0f);
    const int frames = EngineIconRig::settle (*icon, 0.02f);
    // The restarted fade runs its full length again: 8 frames of 0.02 s are 0.16 s.
    EXPECT_EQ (frames, 8);
    for (size_t i = 0; i < lowPass.size(); ++i)
        EXPECT_NEAR (pair.leftShown[i], lowPass[i], 1.0e-6f);
}

TEST (DualFilterIcon, PeaksBandAndTheStereoWeight)
{
    EngineIconRig rig { pid::DualFilter };
    const auto prefix = pid::effectPrefix (0, pid::DualFilter);
    rig.set (prefix + "spacing", 0.0f);
    {
        // Coinciding peaks: the normaliser halves their sum, so the top is 0 dB.
        auto icon = rig.make (pid::DualFilter);
        const auto& curve = rig.as<DualFilterIcon> (icon).curves().leftShown;
        // The smallest height is the loudest point, and 0.28 is where 0 dB is drawn.
        EXPECT_NEAR (*std::min_element (curve.begin(), curve.end()), 0.28f, 0.005f);
    }
    rig.set (prefix + "spacing", 2.0f);
    rig.set (prefix + "style", 1.0f);
    rig.set (prefix + "slope", 1.0f);
    rig.set (prefix + "resonance", 0.0f);
    {
        // A 24 dB/oct band: far below the lower edge it falls 24 dB per octave.
        auto icon = rig.make (pid::DualFilter);
        const auto& curve = rig.as<DualFilterIcon> (icon).curves().leftShown;
        const float perOctave = 96.0f / 9.965784f;   // points per octave
        const int a = 22, b = 32;   // 97 and 200 Hz, one and two octaves under the lower edge at 300 Hz
        // Dividing by 0.67 / 48, the height of one dB, turns the difference back into dB. Ten
        // points are 10 / 9.633 = 1.04 octaves, so about 24.9 dB is expected.
        EXPECT_NEAR ((curve[(size_t) a] - curve[(size_t) b]) / (0.67f / 48.0f), 24.0f * (float) (b - a) / perOctave, 1.0f);
    }
    // The channels 0.05 octave apart: the pale curve at 60 %.
    auto icon = rig.make (pid::DualFilter);
    auto* record = rig.engine->findRecord (prefix + "freq");
    ASSERT_TRUE (record->pairRequested.load());
    // Written by hand as about 1017.5 and 982.8 Hz, with no engine tick called afterwards that
    // could replace them.
    record->left = 1000.0f * std::exp2 (0.025f);
    record->right = 1000.0f * std::exp2 (-0.025f);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    EXPECT_NEAR (rig.as<DualFilterIcon> (icon).curves().stereoWeight, 0.6f, 0.01f);
}

TEST (FormantIcon, VowelModelShiftsAndStyles)
{
    using S = FormantIcon::Settings;
    // Four B at resonance 0 has no formants: flat 0 dB.
    for (float hz : { 100.0f, 700.0f, 3000.0f })
        EXPECT_NEAR (FormantIcon::formantDb (hz, { 2, 1.5f, 0.0f, 0.0f, 0.0f }), 0.0f, 1.0e-4f) << hz;

    // Sung "a": its strongest peak near 800 Hz.
    const S a { 0, 0.0f, 0.0f, 0.0f, 0.5f };
    // The neighbours at 600 and 1000 Hz bracket the peak, and the two lines after them require the
    // peaks to get weaker towards 1150 and 2900 Hz.
    EXPECT_GT (FormantIcon::formantDb (800.0f, a), FormantIcon::formantDb (600.0f, a));
    EXPECT_GT (FormantIcon::formantDb (800.0f, a), FormantIcon::formantDb (1000.0f, a));
    EXPECT_GT (FormantIcon::formantDb (800.0f, a), FormantIcon::formantDb (1150.0f, a));
    EXPECT_GT (FormantIcon::formantDb (1150.0f, a), FormantIcon::formantDb (2900.0f, a));

    // An octave up doubles every centre and bandwidth; beyond 12 semitones nothing changes.
    for (float hz : { 150.0f, 800.0f, 2400.0f })
    {
        // Scaling centres and bandwidths together keeps the shape on a frequency ratio, so 1600 Hz
        // an octave up reads the same as 800 Hz unshifted.
        EXPECT_NEAR (FormantIcon::formantDb (2.0f * hz, { 0, 2.5f, 12.0f, 0.0f, 0.7f }), FormantIcon::formantDb (hz, { 0, 2.5f, 0.0f, 0.0f, 0.7f }),
                     1.0e-3f) << hz;
        EXPECT_EQ (FormantIcon::formantDb (hz, { 0, 1.0f, -20.0f, 0.0f, 0.5f }), FormantIcon::formantDb (hz, { 0, 1.0f, -12.0f, 0.0f, 0.5f }));
    }

    // A formant shifted to 30 Hz or below is left out.
    const float withFirst = FormantIcon::formantDb (100.0f, { 1, 0.0f, 0.0f, -200.0f, 0.5f });
    // The offsets of -200 and -260 put the first formant on either side of that limit; losing it
    // costs more than 3 dB at 100 Hz.
    const float without = FormantIcon::formantDb (100.0f, { 1, 0.0f, 0.0f, -260.0f, 0.5f });
    EXPECT_GT (withFirst, without + 3.0f);

    EngineIconRig rig { pid::Formant };
    const auto prefix = pid::effectPrefix (0, pid::Formant);
    rig.set (prefix + "style", 2.0f);
    rig.set (prefix + "resonance", 0.0f);
    auto icon = rig.make (pid::Formant);
    // 0 dB lies 22 dB below the top of a 44 dB span, which gives 0.12 + 0.415 = 0.535.
    for (float h : rig.as<FormantIcon> (icon).curves().leftShown)
        EXPECT_NEAR (h, 0.12f + 22.0f * 0.83f / 44.0f, 1.0e-4f);

    auto* record = rig.engine->findRecord (prefix + "vowel");
    record->left = 0.03f;
    record->right = -0.03f;
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    // The flat style gives both channels the same line, so this weight has to come from the pair's
    // distance of 0.06 and not from the curves differing.
    EXPECT_NEAR (rig.as<FormantIcon> (icon).curves().stereoWeight, 0.5f, 0.01f);
}

TEST (CombIcon, TeethEnvelopeAndNormalisation)
{
    using S = CombIcon::Settings;
    // The last two settings are normalise and positive. Without normalising the gain is exactly 1
    // whatever the feedback, and without feedback there is nothing to normalise. At feedback 0.5
    // it is 0.931 * 0.707 = 0.658.
    EXPECT_EQ (CombIcon::wetGain ({ 220.0f, 0.9f, 20000.0f, 0.0f, 0.0f, 0.0f, false, true }), 1.0f);
    EXPECT_FLOAT_EQ (CombIcon::wetGain ({ 220.0f, 0.0f, 20000.0f, 0.0f, 0.0f, 0.0f, true, true }), 1.0f);
    EXPECT_NEAR (CombIcon::wetGain ({ 220.0f, 0.5f, 20000.0f, 0.0f, 0.0f, 0.0f, true, true }), std::pow (0.75f, 0.25f) * std::sqrt (0.5f), 1.0e-5f);

    EngineIconRig rig { pid::Comb };
    auto icon = rig.make (pid::Comb);
    const auto& comb = rig.as<CombIcon> (icon);
    // computePicture draws from the settings passed in and writes here, leaving the icon's own
    // left() and right() as they were made for the comparison further down.
    CombIcon::Picture picture;
    // No feedback and no feed-forward: flat at 0 dB.
    comb.computePicture (picture, S { 500.0f, 0.0f, 20000.0f, 0.0f, 0.0f, 0.0f, false, true });
    // 0 dB lies 14 dB below the top of a 54 dB span, at a height of about 0.335.
    for (float h : picture.curve)
        EXPECT_NEAR (h, 0.12f + 14.0f * 0.83f / 54.0f, 1.0e-5f);

    // Teeth far apart draw the curve, crowded ones the envelope band.
    struct Case
    {
        float hz, fade;
    };
    // Fade 0 is the plain curve and 1 the envelope band. Both are met exactly, and 200 Hz below
    // must fall strictly between them.
    for (auto [hz, fade] : { Case { 500.0f, 0.0f }, Case { 100.0f, 1.0f } })
    {
        comb.computePicture (picture, S { hz, 0.5f, 20000.0f, 0.0f, 0.0f, 0.0f, false, true });
        EXPECT_EQ (picture.fade[0], fade) << hz;
    }
    comb.computePicture (picture, S { 200.0f, 0.5f, 20000.0f, 0.0f, 0.0f, 0.0f, false, true });
    EXPECT_GT (picture.fade[0], 0.0f);
    EXPECT_LT (picture.fade[0], 1.0f);

    // A positive comb of 500 Hz peaks on its multiples and dips half way; a negative one the other way round.
    comb.computePicture (picture, S { 500.0f, 0.7f, 20000.0f, 0.0f, 0.0f, 0.0f, false, true });
    // This axis is linear, unlike the EQ's: a point is 500 / 96 = 5.2 Hz wide, so point 72 is 375
    // Hz.
    EXPECT_LT (picture.curve[96], picture.curve[72]);    // 500 Hz is higher on screen than 375 Hz
    EXPECT_GT (picture.curve[48], picture.curve[72]);    // 250 Hz is the valley
    comb.computePicture (picture, S { 500.0f, 0.7f, 20000.0f, 0.0f, 0.0f, 0.0f, false, false });
    EXPECT_LT (picture.curve[48], picture.curve[72]);

    // Full spread raises the right comb by seven semitones; none leaves both the same.
    EXPECT_EQ (comb.left().curve, comb.right().curve);
    const auto prefix = pid::effectPrefix (0, pid::Comb);
    rig.set (prefix + "spread", 1.0f);
    rig.set (prefix + "frequency", 400.0f);
    auto spread = rig.make (pid::Comb);
    // Index of the first local peak, meaning the smallest height. The search starts at point 20 to
    // pass over the top that a positive comb also has at 0 Hz, and a flat top two points wide
    // counts once, at its right point.
    const auto firstPeak = [] (const CombIcon::Picture& p) {
        for (size_t i = 20; i + 1 < p.curve.size(); ++i)
            if (p.curve[i] <= p.curve[i - 1] && p.curve[i] < p.curve[i + 1])
                return (float) i;
        // Without a peak the ratio below becomes 0, infinite or NaN, and the comparison fails.
        return 0.0f;
    };
    const auto& spreadComb = rig.as<CombIcon> (spread);
    // Peaks are found at whole points, so the ratio only comes near 1.498; points 77 and 115, for
    // example, give 1.494.
    EXPECT_NEAR (firstPeak (spreadComb.right()) / firstPeak (spreadComb.left()), std::exp2 (7.0f / 12.0f), 0.03f);
}

TEST (CombIcon, APolarityChangeCrossFadesAndANormaliseChangeDoesNot)
{
    EngineIconRig rig { pid::Comb };
    const auto prefix = pid::effectPrefix (0, pid::Comb);
    auto icon = rig.make (pid::Comb);
    ASSERT_GE (EngineIconRig::settle (*icon), 0);
    // Flips whatever the default is, so the set is a real change in either case.
    rig.set (prefix + "positive", rig.effectTree->getRawParameterValue (prefix + "positive")->load() > 0.5f ? 0.0f : 1.0f);
    EXPECT_EQ (EngineIconRig::settle (*icon, 0.02f), 8);
    rig.set (prefix + "normalise", rig.effectTree->getRawParameterValue (prefix + "normalise")->load() > 0.5f ? 0.0f : 1.0f);
    // One reported frame means the new picture is shown at once, against the 8 frames of the 0.16
    // s fade above.
    EXPECT_EQ (EngineIconRig::settle (*icon, 0.02f), 1);
}
} // namespace
} // namespace tolvar::ui
