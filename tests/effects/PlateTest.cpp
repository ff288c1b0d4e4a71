/*
 * Checks the plate reverb from its parameter table down to its parts: the loss tables, the drive
 * curves, the gate and the complete PlateCore. Most core tests start from plain settings, send a
 * unit impulse through a freshly prepared core and measure the response. The decay tests then
 * isolate one band and compare its T30 with 60 dB divided by a loss in dB per second. That loss
 * comes either from the tank itself or from the table model, so the two are checked against each
 * other as well.
 */
#include "effects/Plate.h"

#include "effects/PlateTables.h"
#include "support/Decay.h"
#include "support/EffectSweep.h"
#include "support/ParameterLayoutFixture.h"
#include "support/TestSignals.h"
#include "support/RegisteredTypes.h"

#include <cmath>
#include <numeric>

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (PlateParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Plate);
    // Many knobs run from 0 to 1 and map to a unit only in their text, so the sample texts check
    // that mapping too. EQ 1 Freq at 0.5 reads 632 Hz, the geometric mean of 20 Hz and 20 kHz,
    // which shows a logarithmic scale.
    expectParameters ([&prefix] (auto& layout) { PlateEffect::parameters().addTo (layout, prefix); }, prefix, {
        choiceRow ("plate", "Plate Plate", "Tin|Steel|Deep|Foil|Classic", 4),
        choiceRow ("electronics", "Plate Electronics", "Tube|Solid|Clean", 0),
        floatRow ("decay", "Plate Decay", 0, 1, 0.001f, 1, 0.3f).withText (0.5f, "5.66 s"),
        floatRow ("preDelay", "Plate Pre-Delay", 0, 1, 0.001f, 1, 0).withText (1, "250 ms"),
        floatRow ("modulation", "Plate Modulation", 0, 1, 0.001f, 1, 0.25f).withText (0.25f, "25 %"),
        floatRow ("drive", "Plate Drive", -24, 24, 0.01f, 1, 0).withText (-24, "-24.0 dB"),
        floatRow ("level", "Plate Level", -24, 24, 0.01f, 1, 0).withText (6, "6.0 dB"),
        floatRow ("lowCut", "Plate Low Cut", 0, 1, 0.001f, 1, 0).withText (1, "1.00 kHz"),
        floatRow ("highCut", "Plate High Cut", 0, 1, 0.001f, 1, 1).withText (1, "20.0 kHz"),
        choiceRow ("lowSlope", "Plate Low Cut Slope", "6|12|24", 1),
        choiceRow ("highSlope", "Plate High Cut Slope", "6|12|24", 1),
        switchRow ("eq", "Plate EQ", false),
        floatRow ("eq1Gain", "Plate EQ 1 Gain", -24, 24, 0.01f, 1, 0).withText (3, "3.0 dB"),
        floatRow ("eq1Freq", "Plate EQ 1 Freq", 0, 1, 0.001f, 1, 0.392f).withText (0.5f, "632 Hz"),
        floatRow ("eq1Q", "Plate EQ 1 Q", 0, 1, 0.001f, 1, 0.4225f).withText (0.5f, "1.00"),
        floatRow ("eq2Gain", "Plate EQ 2 Gain", -24, 24, 0.01f, 1, 0).withText (-3, "-3.0 dB"),
        floatRow ("eq2Freq", "Plate EQ 2 Freq", 0, 1, 0.001f, 1, 0.667f).withText (0, "20 Hz"),
        floatRow ("eq2Q", "Plate EQ 2 Q", 0, 1, 0.001f, 1, 0.4225f).withText (1, "10.00"),
        floatRow ("width", "Plate Width", 0, 1, 0.001f, 1, 1).withText (1, "100 %"),
        floatRow ("pan", "Plate Pan", -1, 1, 0.001f, 1, 0).withText (-1, "L 45\xc2\xb0"),
        floatRow ("gate", "Plate Gate", 0, 1, 0.001f, 1, 1).withText (1, "Off"),
        floatRow ("gateDepth", "Plate Gate Depth", 0, 1, 0.001f, 1, 0.5f).withText (1, "-9.8 dB"),
        switchRow ("enabled", "Plate On", true),
    });
}

using Settings = PlateCore::Settings;

// The plain plate: clean electronics at drive 0, no gate, EQ or modulation.
Settings plain (int model, float decay)
{
    Settings s;
    s.plate = static_cast<float> (model);
    s.decay = decay;
    // Choices travel as float indices; 2 is Clean in the list Tube, Solid, Clean.
    s.electronics = 2.0f;
    s.modulation = 0.0f;
    return s;
}

juce::AudioBuffer<float> sineOf (double hz, int numSamples)
{
    juce::AudioBuffer<float> buffer (1, numSamples);
    fillSine (buffer, hz, 48000.0, 1.0f);
    return buffer;
}

juce::AudioBuffer<float> impulseResponse (const Settings& settings, double rate, int numSamples, int channels = 2)
{
    // A new core for each call keeps the ringing of one measurement out of the next.
    PlateCore core;
    core.prepare (rate, 512, settings);
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    for (int c = 0; c < channels; ++c)
        buffer.setSample (c, 0, 1.0f);
    // The response is rendered in blocks of at most 512 frames, the size promised to prepare.
    processInBlocks (buffer, 512, [&] (auto& view) { core.process (view, settings); });
    return buffer;
}

// One channel through a narrow band-pass around a centre: six constant-peak sections of an
// octave each, so that neighbouring bands of slower decay do not leak into the late energy.
std::vector<double> narrowBand (const juce::AudioBuffer<float>& buffer, int channel, double centre, double rate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * centre / rate;
    // A Q of the square root of 2 gives a band-pass one octave wide.
    const double alpha = std::sin (w) / (2.0 * std::sqrt (2.0));
    const double a0 = 1.0 + alpha, b0 = alpha / a0, a1 = -2.0 * std::cos (w) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y (static_cast<size_t> (buffer.getNumSamples()));
    for (int pass = 0; pass < 6; ++pass)
    {
        // Each pass is a section of its own, so its history starts from zero.
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (size_t i = 0; i < y.size(); ++i)
        {
            // The first pass reads the buffer and the later ones filter y in place. The input is
            // copied to x before y[i] is overwritten, which keeps the in-place filter correct.
            const double x = pass == 0 ? buffer.getSample (channel, static_cast<int> (i)) : y[i];
            const double out = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = out;
            y[i] = out;
        }
    }
    return y;
}

// The tank decays as its loss sections say, in every model. (Their shelves take the loss per second
// times each half's loop time as gains; where a shelf's gain is large its response in dB does not
// grow in proportion, so the tank can decay up to a fifth slower at 4 kHz than the loss model's
// 0.2 s reference loop predicts.)
TEST (PlateDecay, T30FollowsTheTanksLossForEveryModel)
{
    // Dividing 60 dB by the loss per second gives the T60: 5.97 s at 250 Hz means about 10 dB per
    // second. These three figures pin the Classic model at the middle of the decay knob.
    EXPECT_NEAR (60.0 / plate::lossDbPerSecond (4, 0.5f, 250.0f), 5.97, 0.01);
    EXPECT_NEAR (60.0 / plate::lossDbPerSecond (4, 0.5f, 1000.0f), 3.32, 0.01);
    EXPECT_NEAR (60.0 / plate::lossDbPerSecond (4, 0.5f, 4000.0f), 2.08, 0.01);
    for (int model = 0; model < plate::numModels; ++model)
        for (const float decay : { 0.5f, 0.6f })
        {
            const auto settings = plain (model, decay);
            // This core processes no audio. It is prepared with the same settings as the one
            // inside impulseResponse and asked for the loss its tank really has.
            PlateCore core;
            core.prepare (48000.0, 512, settings);
            const double longest = 60.0 / plate::lossDbPerSecond (model, decay, 250.0f);
            // Three quarters of the T60 lets the 250 Hz band fall by about 45 dB, more than the 30
            // dB a T30 spans. The 12 s cap takes over once the T60 exceeds 16 s.
            const auto response = impulseResponse (settings, 48000.0, static_cast<int> (48000.0 * std::min (longest * 0.75, 12.0)), 1);
            for (const float hz : { 250.0f, 1000.0f, 4000.0f })
            {
                const double expected = 60.0 / core.tankDecayDbPerSecond (hz);
                const double model60 = 60.0 / plate::lossDbPerSecond (model, decay, hz);
                // Classic's 1 kHz band runs about 12 % long; every other band lies within 10 %.
                EXPECT_NEAR (t30Seconds (narrowBand (response, 0, hz, 48000.0), 48000.0), expected, 0.15 * expected)
                    << PlateEffect::plateNames()[model] << " at " << decay << ", " << hz << " Hz";
                // This second check holds the tank to the table model. Its tolerance widens from
                // 10 % to 30 % at 4 kHz, where the large shelf gains bend the response.
                EXPECT_NEAR (expected, model60, (hz < 2000.0f ? 0.1 : 0.3) * model60)
                    << PlateEffect::plateNames()[model] << " at " << decay << ", " << hz << " Hz";
            }
        }
}

TEST (PlateDecay, T30HardlyMovesWithTheSampleRate)
{
    std::vector<double> times;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto response = impulseResponse (plain (4, 0.5f), rate, static_cast<int> (rate * 4.0), 1);
        times.push_back (t30Seconds (narrowBand (response, 0, 1000.0, rate), rate));
    }
    // The 48 kHz time, at index 1, is the reference for the other two rates.
    for (const double t : times)
        EXPECT_NEAR (t, times[1], 0.05 * times[1]);
}

TEST (PlateDecay, LossModelEndsAndTopKnotPoint)
{
    for (int model = 0; model < plate::numModels; ++model)
        for (const float decay : { 0.0f, 0.3f, 0.55f, 0.8f })
        {
            const auto d = plate::lossesAt (model, decay);
            // The two ends of the spectrum isolate different terms. For row 0 of model 0 the sums
            // are 66.4449 + 65.4909 - 75.6194 = 56.32 dB per second at 0 Hz and 39.71 at 24 kHz.
            EXPECT_NEAR (plate::lossDbPerSecond (model, decay, 0.0f), d[0] + d[1] + d[5], 1e-3f) << model << ", " << decay;
            EXPECT_NEAR (plate::lossDbPerSecond (model, decay, 24000.0f), d[0] + d[2] + d[3] + d[4], 1e-3f) << model << ", " << decay;
        }
    for (const float decay : { 0.995f, 1.0f, 2.0f })
    {
        const auto at = plate::rowAt (decay);
        // The top is expressed as row 34 with fraction 1, that is row 35 in full, so interpolation
        // between a row and its successor never needs a row 36. Knob values above the last point
        // clamp there.
        EXPECT_EQ (at.row, 34);
        EXPECT_EQ (at.fraction, 1.0f);
    }
    EXPECT_EQ (plate::lossesAt (0, 0.995f)[0], 0.0545f);
}

// Held: loss about 0 everywhere; the loop never gains.
TEST (PlateDecay, InfiniteHoldsWithoutGrowing)
{
    auto settings = plain (4, 1.0f);
    EXPECT_EQ (PlateCore::tailSeconds (settings), 10000.0);
    settings.decay = 0.995f;
    EXPECT_EQ (PlateCore::tailSeconds (settings), 10000.0);
    settings.decay = 0.5f;
    settings.preDelay = 0.4f;
    // The tail follows the slowest of these four bands, so the smallest loss decides.
    float smallest = 1.0e9f;
    for (const float hz : { 63.0f, 250.0f, 1000.0f, 4000.0f })
        smallest = std::min (smallest, plate::lossDbPerSecond (4, 0.5f, hz));
    // Pre-delay 0.4 of 250 ms adds 0.1 s, and a fixed 0.3 s comes on top.
    EXPECT_NEAR (PlateCore::tailSeconds (settings), 60.0 / smallest + 0.1 + 0.3, 1e-4);
    settings.preDelay = 0.0f;

    PlateCore core;
    settings.decay = 1.0f;
    core.prepare (48000.0, 512, settings);
    auto burst = noise (2, 24000, 3);
    processInBlocks (burst, 512, [&] (auto& view) { core.process (view, settings); });
    juce::AudioBuffer<float> second (2, 48000);
    std::vector<double> levels;
    for (int s = 1; s < 60; ++s)
    {
        // The buffer is cleared before each further second, so whatever comes out was held in the
        // tank since the burst.
        second.clear();
        processInBlocks (second, 512, [&] (auto& view) { core.process (view, settings); });
        const auto band = narrowBand (second, 0, 250.0, 48000.0);
        // The band-pass starts from rest on each buffer, so the first quarter second, where it
        // settles, is left out of the energy.
        const double energy = std::inner_product (band.begin() + 12000, band.end(), band.begin() + 12000, 0.0);
        levels.push_back (10.0 * std::log10 (energy));
    }
    for (const double level : levels)
        EXPECT_NEAR (level, levels[0], 1.5);
    // Growth is held to a tighter bound than the general 1.5 dB spread, because a loop gain just
    // above 1 would show up as a slow rise over the 59 seconds.
    EXPECT_LE (levels.back(), levels[0] + 0.5);
}

TEST (PlateStereo, SidesAreDecorrelatedAndWidthZeroIsMono)
{
    auto settings = plain (4, 0.6f);
    const auto response = impulseResponse (settings, 48000.0, 72000);
    double lr = 0, ll = 0, rr = 0;
    // The sum starts 100 ms in, past the onset. Dividing lr by the root of both energies makes the
    // result independent of level.
    for (int i = 4800; i < 72000; ++i)
    {
        const double l = response.getSample (0, i), r = response.getSample (1, i);
        lr += l * r, ll += l * l, rr += r * r;
    }
    EXPECT_LT (std::abs (lr / std::sqrt (ll * rr)), 0.2);

    settings.width = 0.0f;
    const auto mono = impulseResponse (settings, 48000.0, 24000);
    for (int i = 0; i < 24000; ++i)
        ASSERT_EQ (mono.getSample (0, i), mono.getSample (1, i)) << i;
}

TEST (PlateStereo, PanMinusOneFoldsTheRightIntoTheLeft)
{
    auto settings = plain (1, 0.4f);
    const auto centre = impulseResponse (settings, 48000.0, 9600);
    settings.pan = -1.0f;
    const auto left = impulseResponse (settings, 48000.0, 9600);
    const float s = std::sqrt (0.5f);
    for (int i = 0; i < 9600; ++i)
    {
        // Panned hard left, the left side keeps its own signal and gains the right at 0.707, while
        // the right side is itself scaled by 0.707. For a centre pair of 0.2 and 0.1 that gives
        // 0.271 and 0.071.
        ASSERT_NEAR (left.getSample (0, i), centre.getSample (0, i) + s * centre.getSample (1, i), 1e-5f) << i;
        ASSERT_NEAR (left.getSample (1, i), s * centre.getSample (1, i), 1e-5f) << i;
    }
}

TEST (PlateTiming, TheFirstSampleComesAfterThePreDelayAndTheOnset)
{
    struct Case { int model; float preDelay; int first; };
    // Pre-delay 0.1 is 25 ms, or 1200 samples at 48 kHz, and the model's own onset follows it: 48
    // samples for model 0, 20 for model 3 and none for model 4. Samples before that must be
    // exactly zero.
    const Case cases[] = { { 0, 0.0f, 48 }, { 4, 0.0f, 0 }, { 0, 0.1f, 1200 + 48 }, { 4, 0.2f, 2400 }, { 3, 0.0f, 20 } };
    for (const auto& c : cases)
    {
        auto settings = plain (c.model, 0.5f);
        settings.preDelay = c.preDelay;
        const auto response = impulseResponse (settings, 48000.0, 4096);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < c.first; ++i)
                ASSERT_EQ (response.getSample (ch, i), 0.0f) << c.model << ", sample " << i;
            EXPECT_NE (response.getSample (ch, c.first), 0.0f) << c.model << ", " << c.preDelay;
        }
    }
}

TEST (PlateTables, GivenRowsAreKeptAndFilledRowsStayPositiveAndOrdered)
{
    struct Given { int model, row; std::array<float, 6> d; };
    const Given given[] = {
        { 0, 0, { 66.4449f, 65.4909f, -3.0514f, 31.6298f, -55.3147f, -75.6194f } },
        { 1, 6, { 28.2575f, 191.593f, -3.25f, 47.1379f, 65.9034f, -149.845f } },
        { 2, 16, { 11.6602f, -0.6122f, 9.8004f, -33.2499f, 96.449f, -6.1328f } },
        { 3, 35, { 0.0471f, 0.1112f, -0.2383f, 3.9106f, -3.7335f, -0.1355f } },
        { 4, 0, { 64.249f, 54.5074f, 15.3018f, -42.8148f, 104.136f, -14.5238f } },
        { 4, 20, { 6.3468f, -2.4038f, 2.9526f, -2.232f, 47.3954f, -1.7144f } },
        { 4, 35, { 0.0905f, -0.0967f, -0.2634f, 2.9164f, 0.0765f, 0.006f } },
    };
    for (const auto& g : given)
        for (size_t k = 0; k < 6; ++k)
            EXPECT_EQ (plate::lossRows[g.model][g.row][k], g.d[k]) << g.model << ", row " << g.row;

    for (int model = 0; model < plate::numModels; ++model)
    {
        float previous = 1.0e9f;
        for (int b = 0; b < plate::numKnobPoints; ++b)
        {
            const float knob = plate::rowKnob[static_cast<size_t> (b)];
            // Knob points from 0.95 up are exempt because their losses come close to 0 and may dip
            // just below it: row 35 of Classic sums to 0.0905 - 0.0967 + 0.006 = -0.0002 at 0 Hz.
            if (knob < 0.95f)
            {
                // Steps of a sixth of an octave look between the frequencies used elsewhere, where
                // the sum of positive and negative terms could dip below zero.
                for (double hz = 20.0; hz <= 20000.0; hz *= std::pow (2.0, 1.0 / 6.0))
                    EXPECT_GE (plate::lossDbPerSecond (model, knob, static_cast<float> (hz)), 0.0f) << model << ", " << knob << ", " << hz;
            }
            const float at250 = plate::lossDbPerSecond (model, knob, 250.0f);
            EXPECT_LE (at250, previous) << model << ", " << knob;   // T60 never falls as the knob rises
            previous = at250;
        }
    }
}

TEST (PlateTables, CurvesPassTheirPointsWithUnitSlopeAtZero)
{
    const float inputs[] = { -8, -4, -2, -1, -0.5f, -0.25f, -0.125f, 0, 0.125f, 0.25f, 0.5f, 0.75f, 1, 2, 4, 8 };
    const float tube[] = { -0.28073f, -0.21465f, -0.29677f, -0.42309f, -0.3727f, -0.22805f, -0.12134f, 0, 0.12425f,
                           0.23791f, 0.39152f, 0.42995f, 0.39291f, 0.21651f, 0.18362f, 0.18348f };
    const float solid[] = { -0.33533f, -0.33533f, -0.33533f, -0.33419f, -0.30779f, -0.21796f, -0.12217f, 0, 0.1153f,
                            0.19701f, 0.26761f, 0.28397f, 0.28734f, 0.28818f, 0.28819f, 0.28819f };
    for (size_t i = 0; i < 16; ++i)
    {
        // The curves cover -8 to 8 in steps of 1/128, so -8 is entry 0, 0 is entry 1024 and 8 is
        // entry 2048. The inputs are exact multiples of the step, so the cast drops nothing.
        const auto at = static_cast<size_t> ((inputs[i] + 8.0f) * 128.0f);
        EXPECT_EQ (plate::tubeCurve[at], tube[i]) << inputs[i];
        EXPECT_EQ (plate::solidCurve[at], solid[i]) << inputs[i];
    }
    for (const auto* curve : { plate::tubeCurve, plate::solidCurve })
        EXPECT_NEAR ((curve[1025] - curve[1023]) * 64.0f, 1.0f, 0.01f);
    // The extremes fall between the listed points, whose largest value is 0.42995, so this also
    // checks the filled-in entries.
    EXPECT_NEAR (*std::max_element (std::begin (plate::tubeCurve), std::end (plate::tubeCurve)), 0.43046f, 1e-4f);
    EXPECT_NEAR (*std::min_element (std::begin (plate::tubeCurve), std::end (plate::tubeCurve)), -0.43046f, 1e-4f);
    // Inputs from 8 upwards hold the last entry.
    for (const float x : { 8.0f, 9.0f, 1000.0f })
        EXPECT_EQ (plate::curveAt (plate::tubeCurve, x), 0.18348f) << x;
}

TEST (PlateElectronics, CleanIsUnityAndSolidLeavesQuietLevelsAlone)
{
    const auto clean = plate::driveGains (plate::Electronics::clean, 0.0f);
    EXPECT_EQ (clean.pre, 1.0f);
    EXPECT_EQ (clean.post, 1.0f);
    plate::DriveStage stage;
    stage.prepare (48000.0);
    auto quiet = sineOf (100.0, 4800);
    quiet.applyGain (0.1f);   // -20 dB peaks, low enough for the detector's shelf to leave them
    for (int i = 0; i < 4800; ++i)
    {
        const float x = quiet.getSample (0, i);
        // Clean has to return the sample bit for bit. Solid at this level must equal the bare
        // curve, which shows that its detector applies no gain of its own.
        EXPECT_EQ (stage.process (plate::Electronics::clean, x), x);
        ASSERT_EQ (stage.process (plate::Electronics::solid, x), plate::curveAt (plate::solidCurve, x)) << i;
    }
}

TEST (PlateGate, OffKeepsUnityAndAfterALoudPassageTheGainFallsToTheDepth)
{
    plate::Gate gate;
    gate.prepare (48000.0);
    // A gate knob of 1 reads Off, so even a loud input may not move the gain from unity.
    gate.set (1.0f, 0.5f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (gate.next (0.9f, -0.9f), 1.0f);

    gate.set (0.5f, 1.0f);   // threshold -20 dB, depth -9.8 dB
    // Two seconds at about -6 dB lie well above the threshold and open the gate before the input
    // stops.
    for (int i = 0; i < 96000; ++i)
        gate.next (0.5f, 0.5f);
    float atStop = 0.0f, later = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float g = gate.next (0.0f, 0.0f);
        if (i == 0)
            atStop = g;
        if (i == 24000)
            later = g;
    }
    const float end = gate.next (0.0f, 0.0f);
    // The gain is compared at the stop, half a second later and after a full second. It has to
    // fall, and the tolerance around the depth tightens from 3 dB to 1.5 dB as it settles.
    EXPECT_GT (atStop, later);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (end), -9.8f, 1.5f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (later), -9.8f, 3.0f);
}

TEST (PlateEffect, StaysFiniteOverRandomParametersWithoutAllocating)
{
    expectFiniteOverRandomParameters (pid::Plate, test::parameterAdderOf (pid::Plate), 64.0f, false);
}

TEST (PlateEffect, AMonoBufferGetsTheLeftTank)
{
    const auto settings = plain (4, 0.5f);
    // With one channel the core must give the same signal as the left side of a stereo run, so the
    // right tank adds nothing to the left at these settings.
    const auto one = impulseResponse (settings, 48000.0, 9600, 1);
    const auto two = impulseResponse (settings, 48000.0, 9600, 2);
    for (int i = 0; i < 9600; ++i)
        ASSERT_NEAR (one.getSample (0, i), two.getSample (0, i), 1e-6f) << i;
}
} // namespace
} // namespace tolvar
