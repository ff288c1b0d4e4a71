/*
 * Checks the Pummel distortion by rendering signals through a fresh SlotEffectRun and comparing
 * them with the effect's own darkness table. The helpers measure the gain of a sine and read the
 * expected dB value from that table by interpolation. Drive and darkness add up in dB, so a test
 * for one has to account for or cancel the other. The remaining tests cover latency, the output
 * ceiling and a darkness change in mid-run.
 */
#include "effects/Pummel.h"

#include "support/SlotEffectRun.h"
#include "support/ParameterLayoutFixture.h"
#include "support/RegisteredTypes.h"

namespace tolvar
{
namespace
{
using namespace tolvar::test;

TEST (PummelParameters, MatchTheirTableInCreationOrder)
{
    const auto prefix = pid::effectPrefix (3, pid::Pummel);
    expectParameters ([&prefix] (auto& layout) { PummelEffect::parameters().addTo (layout, prefix); }, prefix, {
        floatRow ("crush", "Pummel Crush", 0, 1, 0.001f, 1, 0.3f).withText (0.3f, "3.0"),
        floatRow ("crunch", "Pummel Crunch", 0, 1, 0.001f, 1, 0).withText (1, "10.0"),
        floatRow ("darkness", "Pummel Darkness", 0, 1, 0.001f, 1, 0).withText (1, "500 Hz"),
        switchRow ("fast", "Pummel Fast", true),
        switchRow ("enabled", "Pummel On", true),
    });
}
} // namespace
} // namespace tolvar

namespace tolvar
{
namespace
{
using namespace tolvar::test;

using Values = std::initializer_list<std::pair<const char*, float>>;

float pummelGainDb (Values values, double frequency, float amplitude, double sampleRate = 48000.0)
{
    SlotEffectRun run (pid::Pummel, test::parameterAdderOf (pid::Pummel), values);
    return run.sineGainDb (frequency, sampleRate, amplitude);
}

// The table's value at a darkness and frequency, read off its rows and points.
float tableDb (int row, double frequency)
{
    // The 64 points are spaced evenly in log frequency from 20 Hz to 24 kHz, a ratio of 1200. 1
    // kHz gives q = 34.76, so the result lies 76 % of the way from point 34 to point 35.
    // Frequencies must stay below 24 kHz, since point + 1 is read as well.
    const double q = 63.0 * std::log (frequency / 20.0) / std::log (1200.0);
    const int point = (int) q;
    const auto& r = pummel::darkDb[(size_t) row];
    return r[(size_t) point] + (r[(size_t) point + 1] - r[(size_t) point]) * (float) (q - point);
}

TEST (Pummel, LatencyIsTheDarknessFilterCentreAndTheMeasuredDelay)
{
    // The delay is the centre of the filter, (129 - 1) / 2 = 64 taps at 48 kHz, and scales with
    // the rate: 58.8 rounds to 59 at 44.1 kHz. At 4 kHz scaling would give 5, but the shortest
    // centre is 8.
    const std::pair<double, int> cases[] = { { 48000.0, 64 }, { 44100.0, 59 }, { 96000.0, 128 }, { 4000.0, 8 } };
    for (const auto& [sampleRate, expected] : cases)
    {
        SlotEffectRun run (pid::Pummel, test::parameterAdderOf (pid::Pummel), { { "crush", 0.0f } });
        EXPECT_EQ (run.create (sampleRate)->latencySamples(), expected) << sampleRate;
        EXPECT_EQ (run.impulseDelay (sampleRate), expected) << sampleRate;
        EXPECT_EQ (run.create (sampleRate)->tailSeconds(), 1.0);
    }
}

// Quiet signals stay below the knee: the gain is the crush drive plus the darkness response.
TEST (Pummel, SmallSignalGainIsTheCrushDrive)
{
    const std::pair<float, float> cases[] = { { 0.0f, 5.48f }, { 0.5f, 23.27f }, { 1.0f, 37.7f } };
    // Row 0 is not quite flat, so its value at 1 kHz is added even with darkness at 0.
    for (const auto& [crush, driveDb] : cases)
        EXPECT_NEAR (pummelGainDb ({ { "crush", crush } }, 1000.0, 0.0001f), driveDb + tableDb (0, 1000.0), 0.15f)
            << "crush " << crush;
}

TEST (Pummel, DarknessFilterFollowsItsTable)
{
    struct Case
    {
        float darkness;
        int row;
        double frequency;
    };
    // Row is darkness times 20, so 0.25 reads row 5 without blending two rows.
    const Case cases[] = { { 1.0f, 20, 200.0 },  { 1.0f, 20, 1000.0 }, { 1.0f, 20, 3000.0 }, { 0.5f, 10, 4000.0 },
                           { 0.5f, 10, 8000.0 }, { 0.0f, 0, 15000.0 }, { 0.25f, 5, 20000.0 } };
    for (const auto& c : cases)
    {
        // Both measurements use crush 0, so the drive cancels and the difference is the filter
        // alone. Row 0 is subtracted from the expected value for the same reason.
        const float relative = pummelGainDb ({ { "crush", 0.0f }, { "darkness", c.darkness } }, c.frequency, 0.001f)
                             - pummelGainDb ({ { "crush", 0.0f } }, c.frequency, 0.001f);
        // A 129-tap design smooths the steepest slopes a little.
        const float expected = tableDb (c.row, c.frequency) - tableDb (0, c.frequency);
        EXPECT_NEAR (relative, expected, 0.3f + 0.02f * std::abs (expected))
            << "darkness " << c.darkness << " at " << c.frequency;
    }
}

TEST (Pummel, TableRowsHoldTheirListedPoints)
{
    const std::tuple<size_t, float, float, float> rows[] = {
        { 0, 0.15f, 0.02f, -2.55f },  { 5, 0.15f, 0.02f, -18.50f },   { 9, 0.16f, -1.76f, -31.33f },
        { 10, 0.17f, -3.51f, -34.63f }, { 15, -0.91f, -17.37f, -50.02f }, { 19, -4.44f, -30.30f, -70.23f },
        { 20, -5.37f, -33.61f, -65.55f },
    };
    for (const auto& [row, at20Hz, at47, at24k] : rows)
    {
        const auto& r = pummel::darkDb[row];
        EXPECT_FLOAT_EQ (r[0], at20Hz) << row;
        // Points 0 and 10 are equal because the rows are flat from 20 Hz to about 62 Hz. Point 47
        // lies near 4 kHz.
        EXPECT_FLOAT_EQ (r[10], at20Hz) << row;
        EXPECT_FLOAT_EQ (r[47], at47) << row;
        EXPECT_FLOAT_EQ (r[63], at24k) << row;
        // The lower bound comes from row 19, whose last point is deeper than that of row 20.
        for (float v : r)
            EXPECT_TRUE (v >= -70.23f && v <= 0.33f) << row;
    }
}

TEST (Pummel, CrunchedOutputStaysNearTheCeiling)
{
    SlotEffectRun run (pid::Pummel, test::parameterAdderOf (pid::Pummel), { { "crush", 1.0f }, { "crunch", 1.0f } });
    const auto output = run.render (noise (2, 9600, 12), 48000.0);
    // The peak may overshoot the 0.34 ceiling by a quarter, to 0.425. The second check makes sure
    // that the later half has not collapsed.
    EXPECT_LT (output.getMagnitude (0, 0, 9600), 0.34f * 1.25f);
    EXPECT_GT (output.getMagnitude (0, 4800, 4800), 0.2f);
}


// The darkness filter comes after everything that depends on the other settings, so a change within
// a run is the old filter's output faded linearly into the new one's over one block.
TEST (Pummel, DarknessChangeCrossfadesOverOneBlock)
{
    constexpr int block = 256;
    const auto input = noise (2, 3 * block, 15);
    auto renderWith = [&] (float first, float then) {
        SlotEffectRun run (pid::Pummel, test::parameterAdderOf (pid::Pummel), { { "darkness", first } });
        auto effect = run.create (48000.0, block);
        auto buffer = input;
        int index = 0;
        processInBlocks (buffer, block, [&] (auto& view) {
            // The parameter changes just before the second block is processed, so the first block
            // is rendered entirely with the old value.
            if (index++ == 1)
                run.set ("darkness", then);
            effect->process (view);
        });
        return buffer;
    };
    const auto bright = renderWith (0.0f, 0.0f);
    const auto dark = renderWith (0.9f, 0.9f);
    const auto changed = renderWith (0.0f, 0.9f);
    for (int i = 0; i < 3 * block; ++i)
    {
        // The fade reaches its end inside the second block: 1/256 at sample 256, one half at 383
        // and 1 at 511.
        const float fade = i < block ? 0.0f : std::min (1.0f, (float) (i - block + 1) / block);
        const float expected = bright.getSample (0, i) + (dark.getSample (0, i) - bright.getSample (0, i)) * fade;
        ASSERT_NEAR (changed.getSample (0, i), expected, 1.0e-6f) << i;
    }
}
} // namespace
} // namespace tolvar
