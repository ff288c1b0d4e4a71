/*
 * Turns control positions into coefficients for the six filter sections around the network. A
 * redesign looks up a blended table row for each control, then passes its frequencies, Qs and
 * gains to one of four design functions, which map analogue prototypes to digital ones. The update
 * is skipped while the controls match the remembered key, whereas the tone section can also be
 * redesigned alone during a glide. That path leaves the key alone, so the next update compares
 * against the last full redesign.
 */
#include "effects/OverloadFilters.h"

#include <algorithm>
#include <cmath>

namespace tolvar::overload
{
// Position 0.05 lies halfway between the first two rows: about 24.6 Hz, Q 0.77 and -3.3 dB.
// Position 0 itself bypasses the section in update(), but its row is still needed as the lower end
// of that blend.
const PositionTable<4, 11> lowcutTable { {
    { 0, 20, 0.7f, 0 },
    { 0.1f, 30.1991f, 0.850893f, -6.57133f },
    { 0.2f, 43.9698f, 0.848085f, -13.1717f },
    { 0.3f, 64.8671f, 0.847399f, -19.9854f },
    { 0.4f, 95.851f, 0.847867f, -26.7616f },
    { 0.5f, 141.831f, 0.848533f, -33.6054f },
    { 0.6f, 208.781f, 0.848743f, -40.4038f },
    { 0.7f, 309.633f, 0.849333f, -45.7386f },
    { 0.8f, 457.799f, 0.870225f, -60 },
    { 0.9f, 675.717f, 0.850208f, -60 },
    { 1, 996.371f, 0.866173f, -60 },
} };

// The steps are uneven, which the row search allows. Unlike the plain low cut, position 0 is a
// working filter here, about -8.2 dB at 19.6 Hz.
const PositionTable<4, 8> thumpTable { {
    { 0, 19.5971f, 2.43608f, -8.23724f },
    { 0.1f, 28.2268f, 1.3969f, -60 },
    { 0.2f, 38.206f, 1.67567f, -8.54857f },
    { 0.3f, 58.6294f, 1.49454f, -14.8335f },
    { 0.45f, 108.899f, 1.41813f, -25.0006f },
    { 0.6f, 201.215f, 1.42369f, -35.5301f },
    { 0.8f, 456.163f, 1.50926f, -60 },
    { 1, 994.883f, 1.50676f, -60 },
} };

// Stored order: the row for 0.45 follows the row for 0.5.
const PositionTable<5, 13> toneTable { {
    { 0, 123.71f, 6.15585f, 497.046f, -19.173f },
    { 0.1f, 100.652f, 5.29066f, 558.396f, -15.2381f },
    { 0.2f, 88.8233f, 4.26248f, 627.24f, -11.2909f },
    { 0.3f, 89.5892f, 3.19243f, 725.787f, -7.23935f },
    { 0.4f, 102.047f, 1.83618f, 850.026f, -3.37796f },
    { 0.5f, 150, 0, 1500, 0 },
    { 0.45f, 147.591f, 1.16346f, 1029.37f, -1.49352f },
    { 0.55f, 493.175f, -0.424792f, 2154.01f, 0.100553f },
    { 0.6f, 465.476f, -2.06412f, 1890.43f, 0.602157f },
    { 0.7f, 485.275f, -5.54415f, 1734.15f, 1.60515f },
    { 0.8f, 501.455f, -9.15704f, 1595.95f, 2.60633f },
    { 0.9f, 515.98f, -12.9941f, 1471.2f, 3.6053f },
    { 1, 530.525f, -17.1481f, 1356.02f, 4.60161f },
} };

// The last row has 0 dB of gain, which makes the shelf's numerator equal its denominator, so the
// fully open position passes the signal unchanged.
const PositionTable<3, 11> highcutTable { {
    { 0, 1118.26f, -26.6348f },
    { 0.1f, 1511.6f, -24.0474f },
    { 0.2f, 2060.2f, -21.4933f },
    { 0.3f, 2831.15f, -18.9842f },
    { 0.4f, 3926.16f, -16.5134f },
    { 0.5f, 5495.41f, -14.0816f },
    { 0.6f, 7735.46f, -11.6956f },
    { 0.7f, 10837.6f, -9.35362f },
    { 0.8f, 14799.5f, -7.10838f },
    { 0.9f, 19303.3f, -5.42506f },
    { 1, 23900, 0 },
} };

// The low-passes of the last row sit at 23900 Hz, above the bypass limit in lowPass() at 48 kHz
// (21600 Hz), but below it at 96 kHz (43200 Hz), where they are real filters.
const PositionTable<9, 21> steepTable { {
    { 0, 581.83f, -16.3052f, 2113.1f, 2.34803f, 5008.34f, 0.3f, 5011.23f, 0.3f },
    { 0.05f, 378.085f, -60, 1295.22f, 1.30158f, 2355.12f, 2.33586f, 3444.75f, 3.87321f },
    { 0.1f, 465.868f, -59.7866f, 1374.98f, 1.2352f, 2499.98f, 2.26599f, 3662.31f, 3.66446f },
    { 0.15f, 1819.27f, -7.61244f, 1471.57f, 0.498437f, 2214.95f, 1.28665f, 3548.04f, 2.35518f },
    { 0.2f, 607.273f, -60, 1740.74f, 1.63193f, 3360.64f, 3.31223f, 8847.2f, 8 },
    { 0.25f, 682.497f, -60, 1907.08f, 1.74777f, 3674.22f, 3.49716f, 9354.67f, 8 },
    { 0.3f, 1027.68f, -59.9999f, 2179.02f, 1.33014f, 4011.78f, 2.54931f, 10419, 5.4405f },
    { 0.35f, 1427.43f, -60, 2509.6f, 1.13696f, 4384.85f, 2.07376f, 11066.1f, 2.8965f },
    { 0.4f, 1943.97f, -14.9585f, 2874.71f, 0.988761f, 4714.25f, 1.7792f, 13644, 5.38152f },
    { 0.45f, 3449.72f, -60, 3516.84f, 0.777825f, 5011.57f, 1.43824f, 13831.2f, 4.78897f },
    { 0.5f, 10067.6f, -10.0347f, 3337.65f, 0.679751f, 5291.45f, 1.59215f, 15262.9f, 4.12681f },
    { 0.55f, 4364.96f, -13.6861f, 5424.95f, 1.77645f, 11642.4f, 0.3f, 18279.3f, 5.32605f },
    { 0.6f, 3511.97f, -11.7133f, 5958.23f, 1.81923f, 16931.1f, 0.3f, 19672.1f, 5.61629f },
    { 0.65f, 3912.63f, -60, 6835.97f, 1.80247f, 19897.4f, 2.42339f, 21133.5f, 8 },
    { 0.7f, 5092.13f, -60, 7964.62f, 1.6092f, 19388.5f, 1.61441f, 20425, 8 },
    { 0.75f, 6616.62f, -60, 9324.64f, 1.43976f, 19271.9f, 1.52276f, 20148.8f, 5.13302f },
    { 0.8f, 8220.29f, -28.5562f, 10924.6f, 1.327f, 19091.3f, 1.5336f, 20110.6f, 5.60014f },
    { 0.85f, 10163.2f, -55.2258f, 12810.5f, 1.21903f, 19286.6f, 1.53832f, 20168.9f, 5.25871f },
    { 0.9f, 12522.1f, -60, 14982.9f, 1.10929f, 19756.4f, 1.58418f, 20554.6f, 6.35234f },
    { 0.95f, 15603, -52.4085f, 17453, 0.989875f, 20448.1f, 2.26262f, 21787.4f, 7.99979f },
    { 1, 23900, 0, 23900, 0.7f, 23900, 0.7f, 23900, 0.7f },
} };

namespace
{
    // The bilinear transform's constant, the cotangent of pi * f / rate, which places the corner
    // exactly at f; a quarter of the rate gives 1. The limits keep the tangent positive and
    // finite: at 44.1 kHz a table entry of 23900 Hz is held to 21609 Hz.
    double warpedK (double frequency, double sampleRate) noexcept
    {
        const double f = frequency < 1.0 ? 1.0 : std::min (frequency, 0.49 * sampleRate);
        return 1.0 / std::tan (3.14159265358979323846 * f / sampleRate);
    }

    // The designs run in double and narrow only here. At 20 Hz and 48 kHz k is about 764 and k * k
    // about 584000, so the coefficients differ by small parts of large numbers.
    dsp::BiquadCoefficients<float> stored (double b0, double b1, double b2, double a1, double a2) noexcept
    {
        return { (float) b0, (float) b1, (float) b2, (float) a1, (float) a2 };
    }

    // A second-order low shelf: the gain is db at 0 Hz and 1 at half the sample rate, so -60 dB
    // behaves as a cut that levels off at 0.001. The Q sets how sharply it turns at the corner.
    dsp::BiquadCoefficients<float> lowCutShelf (double f, double q, double db, double sr) noexcept
    {
        const double k = warpedK (f, sr), a = std::pow (10.0, db / 20.0), root = std::sqrt (a);
        const double a0 = 1 + k / q + k * k;
        return stored ((a + root * k / q + k * k) / a0, 2 * (a - k * k) / a0, (a - root * k / q + k * k) / a0,
                       2 * (1 - k * k) / a0, (1 - k / q + k * k) / a0);
    }

    // First order, so the second-order terms are zero. The gain is 1 at 0 Hz and reaches db at
    // half the sample rate.
    dsp::BiquadCoefficients<float> highShelf (double f, double db, double sr) noexcept
    {
        const double k = warpedK (f, sr), a = std::pow (10.0, db / 20.0);
        return stored ((1 + a * k) / (1 + k), (1 - a * k) / (1 + k), 0, (1 - k) / (1 + k), 0);
    }

    dsp::BiquadCoefficients<float> lowPass (double f, double q, double sr) noexcept
    {
        // Close to half the rate the section gets default coefficients, the same setting update()
        // gives to an unused one.
        if (f >= 0.45 * sr)
            return {};
        const double k = warpedK (f, sr), a0 = k * k + k / q + 1;
        return stored (1 / a0, 2 / a0, 1 / a0, 2 * (1 - k * k) / a0, (k * k - k / q + 1) / a0);
    }

    // Two first-order shelves in one section: g1 acts on the lows around f1, g2 on the highs
    // around f2. The c, d and e, h terms are the two shelves' own coefficients, and the last line
    // multiplies them out. With both gains at 0 dB the numerator equals the denominator.
    dsp::BiquadCoefficients<float> tilt (double f1, double g1, double f2, double g2, double sr) noexcept
    {
        const double k1 = warpedK (f1, sr), a1 = std::pow (10.0, g1 / 20.0);
        const double k2 = warpedK (f2, sr), a2 = std::pow (10.0, g2 / 20.0);
        const double c0 = (k1 + a1) / (k1 + 1), c1 = (a1 - k1) / (k1 + 1), d1 = (1 - k1) / (k1 + 1);
        const double e0 = (a2 * k2 + 1) / (k2 + 1), e1 = (1 - a2 * k2) / (k2 + 1), h1 = (1 - k2) / (k2 + 1);
        return stored (c0 * e0, c0 * e1 + e0 * c1, c1 * e1, d1 + h1, d1 * h1);
    }
} // namespace

bool FilterSections::update (const FilterControls& c, double sr, bool force) noexcept
{
    const bool thump = c.thump > 0.5f, steep = c.steep > 0.5f;
    // Adding 2 folds each switch into its knob's number: a low cut of 0.3 becomes 2.3 with thump,
    // which no plain position in 0..1 can equal. The sample rate is not in the key, so a rate
    // change has to be forced.
    const std::array<float, 3> next { c.lowCut + (thump ? 2.0f : 0.0f), c.tone, c.highCut + (steep ? 2.0f : 0.0f) };
    if (! force && next == key)
        return false;
    key = next;

    const float low = std::clamp (c.lowCut, 0.0f, 1.0f);
    if (thump)
    {
        // The flags blend frequency and Q geometrically. The gain stays linear because it is in dB
        // and can be zero or negative, where a logarithm fails.
        const auto r = rowAt (thumpTable, low, { true, true, false });
        sections[0].c = lowCutShelf (r[0], r[1], r[2], sr);
    }
    else if (low <= 0.0f)
        sections[0].c = {};
    else
    {
        const auto r = rowAt (lowcutTable, low, { true, true, false });
        sections[0].c = lowCutShelf (r[0], r[1], r[2], sr);
    }

    setTone (c.tone, sr);

    const float high = std::clamp (c.highCut, 0.0f, 1.0f);
    if (! steep)
    {
        const auto r = rowAt (highcutTable, high, { true, false });
        sections[2].c = highShelf (r[0], r[1], sr);
        // Takes out low-passes that an earlier steep setting may have left in these sections.
        sections[3].c = sections[4].c = sections[5].c = {};
    }
    else
    {
        const auto r = rowAt (steepTable, high, { true, false, true, true, true, true, true, true });
        sections[2].c = highShelf (r[0], r[1], sr);
        sections[3].c = lowPass (r[2], r[3], sr);
        sections[4].c = lowPass (r[4], r[5], sr);
        sections[5].c = lowPass (r[6], r[7], sr);
    }
    return true;
}

// At exactly 0.5 the search ends on the 0.4 and 0.5 rows with full weight on the latter, so both
// gains are 0 dB and the tilt is flat.
void FilterSections::setTone (float tone, double sr) noexcept
{
    const auto t = rowAt (toneTable, std::clamp (tone, 0.0f, 1.0f), { true, false, true, false });
    sections[1].c = tilt (t[0], t[1], t[2], t[3], sr);
}

void FilterSections::clear() noexcept
{
    for (auto& s : sections)
        s.clear();
}
} // namespace tolvar::overload
