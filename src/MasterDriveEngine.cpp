/*
 * Distorts one or two channels in place, then corrects their tone. process ramps the amount,
 * derives the shelves from it, and sends each chunk through upsampling, a shaping curve and
 * downsampling. Dynamic and Adaptive first divide the signal by its own level and multiply that
 * level back afterwards, so the shaper sees a nearly constant loudness. A DC blocker, two shelves
 * and an output level finish the whole buffer. Shape::make turns mode and amount into constants,
 * which the block loops and Shape::curve share. prepare must come before process because it
 * creates the oversamplers.
 */
#include "MasterDriveEngine.h"

#include "dsp/Conversions.h"
#include "dsp/FastLogExp.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace
{
// Two frequencies plus 3 amount rows of 5 tone points with 3 values each: 2 + 45.
constexpr int toneRowLength = 47;

// Per mode: low-shelf Hz, high-shelf Hz, then amount rows 0.25, 0.5 and 1, each of tone points
// -1, -0.5, 0, +0.5, +1, each point (level dB, low-shelf dB, high-shelf dB).
constexpr float toneTables[MasterSection::numDriveModes][toneRowLength] = {
    { 451.0f, 4351.0f, // Overdrive
      -3.91f, 4.76f, 2.81f, -0.4f, 2.17f, 1.32f, 0.0f, 0.0f, 0.0f, -1.02f, -3.99f, -2.54f, -1.7f, -11.55f, -5.45f,
      -9.15f, 13.18f, 6.51f, -0.53f, 4.53f, 0.38f, 0.0f, 0.0f, 0.0f, -1.94f, -5.04f, 0.08f, -7.38f, -7.06f, 10.65f,
      -7.29f, 17.52f, 2.18f, -0.47f, 7.23f, -0.67f, 0.0f, 0.0f, 0.0f, -5.46f, -1.92f, 9.03f, -14.26f, -1.37f, 21.05f },
    { 1178.0f, 4709.0f, // Tube
      -2.94f, 3.43f, 1.58f, -0.63f, 2.01f, 1.81f, 0.0f, 0.0f, 0.0f, -0.3f, -3.8f, -4.2f, 0.96f, -12.18f, -20.69f,
      -6.12f, 9.09f, 2.76f, -1.11f, 4.05f, 1.71f, 0.0f, 0.0f, 0.0f, 0.17f, -6.36f, -3.94f, -1.07f, -13.12f, 2.32f,
      -6.39f, 11.42f, 0.59f, -4.15f, 8.32f, 3.96f, 0.0f, 0.0f, 0.0f, -1.03f, -6.28f, 3.66f, -9.46f, -5.63f, 17.67f },
    { 618.0f, 2528.0f, // Dynamic
      -1.05f, 2.3f, 1.39f, 0.4f, 0.64f, 0.44f, 0.0f, 0.0f, 0.0f, -0.79f, -1.39f, -1.39f, -1.04f, -4.61f, -3.52f,
      -3.7f, 7.84f, 4.41f, 0.68f, 2.05f, 0.58f, 0.0f, 0.0f, 0.0f, -0.84f, -3.16f, -0.5f, -2.0f, -6.77f, 0.34f,
      -2.99f, 9.76f, 2.48f, 1.16f, 2.67f, -0.77f, 0.0f, 0.0f, 0.0f, -2.52f, -1.9f, 3.3f, -9.29f, 0.33f, 11.91f },
    { 115.0f, 1447.0f, // Adaptive
      -0.14f, 0.21f, -0.26f, 0.07f, -0.11f, -0.57f, 0.0f, 0.0f, 0.0f, -0.3f, 1.53f, 0.36f, -0.31f, 2.46f, 0.19f,
      -1.88f, 2.58f, -2.47f, 0.43f, -0.7f, -3.66f, 0.0f, 0.0f, 0.0f, -2.18f, 3.93f, 2.41f, -7.15f, 10.78f, 6.58f,
      0.99f, -1.19f, -6.95f, 0.33f, -0.55f, -0.99f, 0.0f, 0.0f, 0.0f, -0.46f, 3.65f, 0.25f, -8.2f, 14.07f, 7.9f },
    { 514.0f, 2762.0f, // Clip
      -3.87f, 7.3f, 3.66f, 0.05f, 2.37f, 0.47f, 0.0f, 0.0f, 0.0f, -0.93f, -2.71f, -0.33f, -1.97f, -6.21f, -0.18f,
      -4.79f, 10.91f, 3.75f, 1.23f, 2.4f, -1.49f, 0.0f, 0.0f, 0.0f, -2.06f, -2.26f, 2.04f, -5.87f, -2.86f, 7.37f,
      -4.3f, 12.23f, 2.4f, 1.58f, 2.63f, -2.59f, 0.0f, 0.0f, 0.0f, -4.07f, -0.19f, 5.81f, -10.06f, 1.01f, 13.59f },
    { 282.0f, 6788.0f, // Rectify
      -1.52f, 4.59f, -0.61f, -0.26f, 2.79f, -0.47f, 0.0f, 0.0f, 0.0f, 0.17f, -6.18f, -1.74f, -0.39f, -14.2f, -4.89f,
      -4.15f, 10.97f, 1.09f, 0.07f, 3.87f, -1.28f, 0.0f, 0.0f, 0.0f, -1.11f, -4.7f, 2.09f, -4.4f, -9.39f, 8.89f,
      -8.24f, 24.07f, 3.57f, -2.66f, 12.84f, 0.73f, 0.0f, 0.0f, 0.0f, -8.14f, 0.93f, 16.34f, -17.31f, 1.15f, 26.48f },
    { 4181.0f, 123.0f, // X-Over
      -0.61f, 1.13f, 1.78f, -0.25f, 0.6f, 0.76f, 0.0f, 0.0f, 0.0f, 0.24f, -0.67f, -0.61f, 0.53f, -1.41f, -1.15f,
      -0.64f, 0.85f, 2.36f, -0.13f, 0.4f, 0.93f, 0.0f, 0.0f, 0.0f, 0.13f, -0.5f, -0.78f, 0.38f, -1.12f, -1.58f,
      -2.1f, 1.37f, 3.49f, -0.41f, 0.46f, 1.29f, 0.0f, 0.0f, 0.0f, 0.1f, -0.43f, -0.91f, 0.19f, -0.97f, -1.61f },
    { 508.0f, 2904.0f, // Punch
      -0.63f, 2.99f, 1.93f, -0.72f, 2.66f, 2.21f, 0.0f, 0.0f, 0.0f, -0.14f, -3.47f, -2.35f, -1.16f, -7.05f, -3.42f,
      0.64f, 4.83f, 0.11f, 1.45f, 1.91f, -1.07f, 0.0f, 0.0f, 0.0f, -1.9f, -2.35f, 1.27f, -4.38f, -4.44f, 4.37f,
      -4.48f, 12.39f, 2.76f, 1.44f, 2.81f, -2.31f, 0.0f, 0.0f, 0.0f, -3.6f, -0.74f, 5.21f, -10.25f, 1.27f, 13.88f },
    { 132.0f, 11551.0f, // Fold
      0.89f, 1.74f, -3.87f, 0.76f, 1.24f, -2.6f, 0.0f, 0.0f, 0.0f, -0.9f, -4.43f, 1.72f, -1.84f, -67.73f, 3.19f,
      0.22f, -0.12f, -0.45f, 0.16f, 0.1f, -0.25f, 0.0f, 0.0f, 0.0f, -0.07f, -1.08f, 0.03f, -0.08f, -1.96f, 0.14f,
      0.02f, -0.15f, -0.13f, -0.02f, -0.06f, -0.05f, 0.0f, 0.0f, 0.0f, 0.07f, 0.04f, -0.25f, 0.12f, 0.02f, -0.4f },
    { 300.0f, 3000.0f, // Crush
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
      0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
    { 325.0f, 1654.0f, // Broken
      0.08f, -0.28f, 0.38f, -0.12f, 0.07f, 0.35f, 0.0f, 0.0f, 0.0f, 0.22f, -0.26f, -0.23f, 0.06f, -0.17f, 0.8f,
      -0.57f, 0.18f, 1.72f, -0.68f, 0.65f, 1.18f, 0.0f, 0.0f, 0.0f, 0.54f, -0.66f, -0.46f, 0.24f, -0.5f, 1.36f,
      -5.7f, 5.44f, 8.7f, -9.06f, 9.34f, 10.47f, 0.0f, 0.0f, 0.0f, 0.95f, -1.21f, -0.62f, -0.15f, -0.19f, 3.63f },
    { 776.0f, 37.0f, // Degrade
      14.73f, 1.39f, -27.29f, 9.46f, 2.7f, -15.62f, 0.0f, 0.0f, 0.0f, -12.66f, -10.29f, 19.37f, -8.38f, -42.75f, 20.26f,
      14.99f, 1.33f, -27.45f, 8.88f, 3.04f, -15.18f, 0.0f, 0.0f, 0.0f, -12.49f, -10.42f, 19.15f, -8.51f, -42.81f, 20.31f,
      15.33f, 1.1f, -27.74f, 8.95f, 3.19f, -15.16f, 0.0f, 0.0f, 0.0f, -6.78f, -9.99f, 13.47f, -7.54f, -39.32f, 19.37f },
};

// The Adaptive mode leans its shelves further per amount row: (low-shelf dB, high-shelf dB).
constexpr float adaptiveTilt[3][2] = { { -1.2f, 2.0f }, { -3.0f, 3.4f }, { -5.0f, 5.0f } };

// Five points at amounts 0, 0.25, 0.5, 0.75 and 1.
struct AmountCurve
{
    // The index stops at 3 so that index + 1 stays inside the five points; amount 1 becomes index
    // 3 with fraction 1. Amount 0.6 becomes index 2 with fraction 0.4, which between points of 8
    // and 12 gives 9.6.
    explicit AmountCurve (float amount) noexcept
    {
        const float t = 4.0f * std::clamp (amount, 0.0f, 1.0f);
        index = dsp::clampedIndex (t, 0, 3);
        fraction = t - static_cast<float> (index);
    }

    float operator() (float p0, float p1, float p2, float p3, float p4) const noexcept
    {
        const float points[5] { p0, p1, p2, p3, p4 };
        return points[index] + (points[index + 1] - points[index]) * fraction;
    }

    int index = 0;
    float fraction = 0.0f;
};

float roundHalfAway (float x) noexcept { return std::round (x); }

// Rounds to the nearest multiple of the step, so inputs smaller than half a step become 0. With
// step 0.5, an input of 0.3 gives 0.5 and 0.2 gives 0.
float quantise (float x, float step) noexcept { return roundHalfAway (x / step) * step; }

// The per-sample curves of the shaping modes; the engine's block loops and Shape::curve share them.
float tanhCurve (float x, float ig, float og) noexcept { return dsp::fastTanh (ig * x) * og; }
// The bias moves the signal off the centre of the tanh, so the two halves saturate differently.
// biasOut is tanh (bias), and subtracting it brings an input of 0 back to 0.
float tubeCurve (float x, float ig, float og, float bias, float biasOut) noexcept { return (std::tanh (ig * x + bias) - biasOut) * og; }
float clipCurve (float x, float ig, float limit) noexcept { return std::clamp (ig * x, -limit, limit); }

// Blends from plain saturation to full rectification as the driven level rises: up to 1.5 it is
// tanh alone, and from 5.5 on it is the absolute value. At -3.5 both parts weigh 0.5 and cancel,
// so the negative half passes through 0 before it turns positive.
float rectifyCurve (float x, float ig, float og) noexcept
{
    const float w = ig * x;
    const float t = std::tanh (w);
    const float k = std::clamp ((std::abs (w) - 1.5f) / 4.0f, 0.0f, 1.0f);
    return (k * std::abs (t) + (1.0f - k) * t) * og;
}

// Inputs within 0.06 of zero vanish, and the rest move towards zero by the same amount, which
// avoids a jump at the edge: 0.05 gives 0 and 0.1 continues as 0.04. The dead zone comes before
// the gain, so drive does not widen it.
float crossoverCurve (float x, float ig, float og) noexcept
{
    const float d = x > 0.06f ? x - 0.06f : (x < -0.06f ? x + 0.06f : 0.0f);
    return std::tanh (ig * d) * og;
}

// Nearly linear for small inputs and levelling off at plus or minus limit, with a sharper knee
// than tanh. At w = 1 the output is about 0.917 of the limit. The eighth power comes from three
// squarings.
float punchCurve (float x, float ig, float limit) noexcept
{
    const float w = ig * x;
    const float w2 = w * w;
    const float w4 = w2 * w2;
    return limit * w / std::pow (w4 * w4 + 1.0f, 0.125f);
}

// Past the sine's peak a louder input comes back down, which makes the folds. biasOut is sin
// (bias), so silence stays at 0.
float foldCurve (float x, float ig, float og, float bias, float biasOut) noexcept { return (std::sin (ig * x + bias) - biasOut) * og; }

// Clips, then cuts repeating notches into the part above half the limit, each lowered to 60
// percent. With limit 0.775, w = 0.7 gives magnitude 2.1, whose fraction 0.1 is carved to 0.42,
// while w = 0.6 gives fraction 0.8 and passes unchanged.
float brokenCurve (float x, float ig, float limit) noexcept
{
    const float w = ig * x;
    const float c = std::clamp (w, -limit, limit);
    const float magnitude = 3.0f * std::abs (w);
    const bool carved = std::abs (w) > 0.5f * limit && magnitude - std::floor (magnitude) < 0.2f;
    return carved ? 0.6f * c : c;
}

// Being a template, it takes each curve as its own type, so the mode is chosen once per block and
// not once per sample. It suits curves without memory; Degrade holds samples between calls and has
// its own loop.
template <typename Curve>
void shapeChannels (juce::dsp::AudioBlock<float>& block, Curve&& curve) noexcept
{
    const auto numSamples = block.getNumSamples();
    for (size_t c = 0; c < block.getNumChannels(); ++c)
    {
        float* data = block.getChannelPointer (c);
        for (size_t i = 0; i < numSamples; ++i)
            data[i] = curve (data[i]);
    }
}

// The upper limit keeps the frequency below half the sample rate, where the tangent in setShelves
// would blow up. At 22.05 kHz, 11551 Hz is lowered to 9922.5 Hz.
float shelfFrequency (float hz, double sampleRate) noexcept
{
    return std::clamp (hz, 10.0f, static_cast<float> (0.45 * sampleRate));
}
} // namespace

MasterSection::DriveToneShelves MasterSection::driveToneShelves (DriveMode mode, float amount, float tone) noexcept
{
    // The mode is used directly as an index, so the order of the tables must follow the enum
    // values.
    const float* row = toneTables[mode];

    // Maps tone -1 to 1 onto positions 0 to 4. Tone 0.25 gives 2.5, halfway between the points for
    // 0 and +0.5. The middle point is zero in each table, so a centred tone adds nothing by
    // itself.
    const float tonePosition = std::clamp (2.0f * (tone + 1.0f), 0.0f, 4.0f);
    const int ti = dsp::clampedIndex (tonePosition, 0, 3);
    const float tf = tonePosition - static_cast<float> (ti);

    const float a = amount;
    // Position among the amount rows: 0.25 maps to 0, 0.5 to 1 and 1 to 2. Amount 0.75 gives 1.5,
    // halfway between the last two rows.
    float o = 0.0f;
    if (a <= 0.25f)
        o = 0.0f;
    else if (a <= 0.5f)
        o = 4.0f * (a - 0.25f);
    else
        o = 2.0f * (a - 0.5f) + 1.0f;
    // Limited to 1 so that row ai + 1 exists. At full amount this leaves af = 1, which picks the
    // last row.
    const int ai = dsp::clampedIndex (o, 0, 1);
    const float af = a < 0.25f ? 0.0f : o - static_cast<float> (ai);

    float rows[2][3] {};
    for (int r = 0; r < 2; ++r)
    {
        // Skips the two frequencies, then 15 values per amount row and 3 per tone point: row 1 at
        // tone point 2 starts at 23. As ti is at most 3, point[v + 3] is still within the same
        // row.
        const float* point = row + 2 + (ai + r) * 15 + ti * 3;
        for (int v = 0; v < 3; ++v)
            rows[r][v] = point[v] + (point[v + 3] - point[v]) * tf;
        if (mode == Adaptive)
        {
            // Added after the tone interpolation, so the tilt also applies with the tone centred.
            rows[r][1] += adaptiveTilt[ai + r][0];
            rows[r][2] += adaptiveTilt[ai + r][1];
        }
    }

    // Below the first row the correction fades in: amount 0.1 uses 0.4 of the 0.25 row, and amount
    // 0 gives 0 dB throughout.
    const float s = a < 0.25f ? 4.0f * a : 1.0f;
    const auto between = [&] (int v) { return s * (rows[0][v] + (rows[1][v] - rows[0][v]) * af); };

    DriveToneShelves result;
    result.levelDb = between (0);
    result.lowFreq = row[0];
    result.lowGainDb = between (1);
    result.highFreq = row[1];
    result.highGainDb = between (2);
    return result;
}

// Gives the static transfer curve for one sample at the base settings. It leaves out oversampling,
// and for Dynamic and Adaptive the level normalisation around the curve. A mode added here needs
// the same function in shapeBlock, or the two will disagree.
float MasterSection::DriveEngine::Shape::curve (float x) const noexcept
{
    switch (mode)
    {
        case Overdrive:
        case Dynamic:
        case Adaptive: return tanhCurve (x, inputGain, outputGain);
        case Tube: return tubeCurve (x, inputGain, outputGain, bias, biasOut);
        case Clip: return clipCurve (x, inputGain, limit);
        case Rectify: return rectifyCurve (x, inputGain, outputGain);
        case XOver: return crossoverCurve (x, inputGain, outputGain);
        case Punch: return punchCurve (x, inputGain, limit);
        case Fold: return foldCurve (x, inputGain, outputGain, bias, biasOut);
        case Crush: return quantise (x, step) * outputGain;
        case Broken: return brokenCurve (x, inputGain, limit);
        // Degrade's output depends on earlier samples, so it has no curve of this kind and the
        // input is returned.
        case Degrade:
        default: return x;
    }
}

MasterSection::DriveEngine::Shape MasterSection::DriveEngine::Shape::make (DriveMode mode, float amount) noexcept
{
    Shape shape;
    shape.mode = mode;
    // Modes after Broken in the enum take no constants from here and keep the default Shape. A new
    // shaping mode placed after it would end up here too.
    if (mode > Broken)
        return shape;

    const float a = std::max (0.0f, amount);
    const AmountCurve lerp5 (amount);

    switch (mode)
    {
        case Overdrive:
        case XOver:
            // At amount 0.5 the input rises by 20 dB and the output drops by 10 dB: quiet signals
            // gain about 10 dB while peaks saturate near -10 dB.
            shape.inputGain = dsp::dbToGain (40.0f * a);
            shape.outputGain = dsp::dbToGain (-20.0f * a);
            break;
        case Tube:
            shape.inputGain = dsp::dbToGain (40.0f * a);
            shape.outputGain = dsp::dbToGain (-20.0f * a);
            // At higher amounts the bias sits far up the tanh, leaving little room above it, so
            // positive swings flatten much sooner than negative ones.
            shape.bias = lerp5 (0.05f, 0.15f, 0.5f, 1.5f, 4.75f);
            shape.biasOut = std::tanh (shape.bias);
            break;
        case Dynamic:
            shape.inputGain = lerp5 (0.5f, 1.7f, 8.0f, 12.0f, 16.0f);
            // Dividing by tanh (inputGain) makes an input of 1, the level that normalised peaks
            // come near, leave at about the listed dB whatever the input gain is.
            shape.outputGain = dsp::dbToGain (lerp5 (0.63f, -2.29f, -4.64f, -5.54f, -6.74f)) / std::tanh (shape.inputGain);
            break;
        case Adaptive:
            shape.inputGain = lerp5 (0.5f, 1.9f, 10.0f, 16.0f, 20.0f);
            shape.outputGain = dsp::dbToGain (lerp5 (-0.87f, -3.94f, -6.17f, -7.07f, -8.07f)) / std::tanh (shape.inputGain);
            break;
        case Clip:
            shape.inputGain = dsp::dbToGain (34.0f * a);
            // The clip level falls from -6 dB (about 0.5) at amount 0 to -18 dB (about 0.126) at
            // amount 1, slowly at first because of the square.
            shape.limit = dsp::dbToGain (-12.0f * a * a - 6.0f);
            break;
        case Rectify:
        {
            // Extra output trim in dB, in three pieces that join: 0 up to amount 0.25, -3.1 at 0.5
            // and -13.8 at 1.
            float r = 0.0f;
            if (a <= 0.25f)
                r = 0.0f;
            else if (a <= 0.5f)
                r = -12.4f * (a - 0.25f);
            else
                r = -21.4f * (a - 0.5f) - 3.1f;
            shape.inputGain = dsp::dbToGain (27.5f * a + 3.8f);
            shape.outputGain = dsp::dbToGain (2.0f * a - 3.8f + r);
            break;
        }
        case Punch:
            shape.limit = dsp::dbToGain (-12.4f * a - 3.2f);
            // punchCurve multiplies by the limit again, so dividing by it here leaves quiet
            // signals with a plain gain of 26.6 dB times the amount. The limit must therefore be
            // set first.
            shape.inputGain = dsp::dbToGain (26.6f * a) / shape.limit;
            break;
        case Fold:
            shape.inputGain = dsp::dbToGain (37.5f * a - 1.0f);
            shape.outputGain = dsp::dbToGain (-20.0f * a - 0.35f);
            shape.bias = 0.6f;
            // Must be the sine of the same bias, or the curve would add a constant offset to
            // silence.
            shape.biasOut = std::sin (0.6f);
            break;
        case Crush:
            shape.outputGain = dsp::dbToGain (-4.0f * a);
            // The exponent acts as a bit depth, falling from 9.5 to 1.5. The step grows from about
            // 0.0028 to about 0.71.
            shape.step = 2.0f / std::pow (2.0f, 9.5f - 8.0f * a);
            break;
        case Broken:
            shape.inputGain = dsp::dbToGain (17.0f * a);
            shape.limit = 0.775f - 0.27f * a;
            break;
        case Degrade:
        default:
            break;
    }
    return shape;
}

MasterSection::DriveEngine::DriveEngine() = default;
MasterSection::DriveEngine::~DriveEngine() = default;

void MasterSection::DriveEngine::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = std::max (1, newMaximumBlockSize);

    // The first index is the latency setting and the second the band. Each band needs its own
    // oversampler because the filters inside carry state from block to block.
    for (int set = 0; set < 2; ++set)
        for (auto& oversampler : oversamplers[set])
        {
            oversampler = std::make_unique<dsp::Oversampler> (dsp::Oversampler::linearPhase (set == 0 ? 2 : 0));
            oversampler->prepare (maximumBlockSize);
        }
    // The oversamplers of a set are built alike, so the first one's latency stands for them all.
    latency[0] = oversamplers[0][0]->latencySamples();
    latency[1] = oversamplers[1][0]->latencySamples();

    // Buffers that already fit are kept, which avoids allocating again. They are cleared below in
    // either case.
    for (auto& band : bandBuffers)
        if (band.getNumChannels() != 2 || band.getNumSamples() != maximumBlockSize)
            band.setSize (2, maximumBlockSize);
    // Three bands times two channels, with band b and channel c in row 2 * b + c.
    if (envelopeBuffer.getNumChannels() != 6 || envelopeBuffer.getNumSamples() != maximumBlockSize)
        envelopeBuffer.setSize (6, maximumBlockSize);
    for (auto& band : bandBuffers)
        band.clear();
    envelopeBuffer.clear();

    const juce::dsp::ProcessSpec spec { sampleRate, static_cast<juce::uint32> (maximumBlockSize), 2 };
    crossover1.prepare (spec);
    crossover2.prepare (spec);
    allpass.prepare (spec);
    crossover1.setCutoffFrequency (250.0f);
    crossover2.setCutoffFrequency (2500.0f);
    allpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    // Matches the second crossover, whose phase shift the low band has to share.
    allpass.setCutoffFrequency (2500.0f);

    attack = dsp::onePoleCoefficient (0.005f, sampleRate);
    release = dsp::onePoleCoefficient (0.05f, sampleRate);

    amountRamp.setRampLength (static_cast<int> (std::floor (0.02 * sampleRate)));
    amountRamp.setCurrentAndTarget (amountRamp.getTargetValue());

    reset();
}

// Clears audio history while leaving the amount ramp and the shelf coefficients alone. The null
// check allows a call before prepare has created the oversamplers.
void MasterSection::DriveEngine::reset() noexcept
{
    cells.reset();
    for (auto& set : oversamplers)
        for (auto& oversampler : set)
            if (oversampler != nullptr)
                oversampler->reset();

    for (auto* shelves : { &lowShelf, &highShelf })
        for (auto& shelf : *shelves)
            shelf.clear();
    crossover1.reset();
    crossover2.reset();
    allpass.reset();
    for (auto& band : envelopes)
        band[0] = band[1] = 0.0f;
    dcPreviousInput[0] = dcPreviousInput[1] = 0.0f;
    dcPreviousOutput[0] = dcPreviousOutput[1] = 0.0f;
    heldValue[0] = heldValue[1] = 0.0f;
    holdPhase = 0.0f;
}

void MasterSection::DriveEngine::shapeBlock (juce::dsp::AudioBlock<float>& block, int latencyIndex, DriveMode mode,
                                             float amount) noexcept
{
    const Shape shape = Shape::make (mode, amount);
    const float ig = shape.inputGain;
    const float og = shape.outputGain;
    const float limit = shape.limit;
    const float bias = shape.bias;
    const float biasOut = shape.biasOut;

    switch (mode)
    {
        case Overdrive:
        case Dynamic:
        case Adaptive:
            shapeChannels (block, [=] (float x) { return tanhCurve (x, ig, og); });
            break;
        case Tube:
            shapeChannels (block, [=] (float x) { return tubeCurve (x, ig, og, bias, biasOut); });
            break;
        case Clip:
            shapeChannels (block, [=] (float x) { return clipCurve (x, ig, limit); });
            break;
        case Rectify:
            shapeChannels (block, [=] (float x) { return rectifyCurve (x, ig, og); });
            break;
        case XOver:
            shapeChannels (block, [=] (float x) { return crossoverCurve (x, ig, og); });
            break;
        case Punch:
            shapeChannels (block, [=] (float x) { return punchCurve (x, ig, limit); });
            break;
        case Fold:
            shapeChannels (block, [=] (float x) { return foldCurve (x, ig, og, bias, biasOut); });
            break;
        case Crush:
        {
            const float step = shape.step;
            shapeChannels (block, [=] (float x) { return quantise (x, step) * og; });
            break;
        }
        case Broken:
            shapeChannels (block, [=] (float x) { return brokenCurve (x, ig, limit); });
            break;
        case Degrade:
        default:
        {
            const AmountCurve lerp5 (amount);
            const float a = std::max (0.0f, amount);
            // The loop runs on upsampled audio, so the hold rate is divided by 4 in normal
            // operation to stay the same in real time.
            const float factor = latencyIndex == 0 ? 4.0f : 1.0f;
            // The fraction of a hold period passed per sample. At amount 1 in low latency it is
            // about 0.316, so a new value is taken roughly every 3.2 samples.
            const float inc = std::min (1.0f, std::pow (10.0f, -0.5f * a) / factor);
            // From 10 bits (step about 0.002) at amount 0 to 4 bits (step 0.125) at amount 1.
            const float step = 2.0f / std::pow (2.0f, 10.0f - 6.0f * a);
            const float gain = dsp::dbToGain (lerp5 (0.0f, -2.4f, -4.8f, -6.5f, -5.0f));
            const int channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), 2));
            // Channel 0 is used without a check. process returns early when there are no channels,
            // so a block that arrives here has at least one.
            float* data[2] { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                holdPhase += inc;
                // Subtracting 1 instead of clearing keeps the remainder, so the average rate is
                // right even if the period is not a whole number of samples. As inc is at most 1,
                // one subtraction is enough. Both channels share this phase and take new values
                // together.
                const bool take = holdPhase >= 1.0f;
                if (take)
                    holdPhase -= 1.0f;
                for (int c = 0; c < channels; ++c)
                {
                    if (take)
                        heldValue[c] = quantise (data[c][i], step);
                    data[c][i] = heldValue[c] * gain;
                }
            }
            break;
        }
    }
}

void MasterSection::DriveEngine::setShelves (const DriveToneShelves& shelves) noexcept
{
    const auto design = [this] (std::array<dsp::FirstOrderSection, 2>& filter, float hz, float gainDb, bool low)
    {
        const double k = std::tan (juce::MathConstants<double>::pi * shelfFrequency (hz, sampleRate) / sampleRate);
        const double g = static_cast<double> (dsp::dbToGain (gainDb));
        // Both channels get the same coefficients. Only c is replaced, so the filter memory
        // carries on when amount or tone moves between calls.
        filter[0].c = filter[1].c = low ? dsp::firstOrder::lowShelfOfGain (k, g) : dsp::firstOrder::highShelfOfGain (k, g);
    };
    design (lowShelf, shelves.lowFreq, shelves.lowGainDb, true);
    design (highShelf, shelves.highFreq, shelves.highGainDb, false);
    outputLevel = dsp::dbToGain (shelves.levelDb);
}

void MasterSection::DriveEngine::process (juce::AudioBuffer<float>& buffer, int latencyIndex, DriveMode mode,
                                          float amount, float tone) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), 2);
    const int n = buffer.getNumSamples();
    const int index = latencyIndex == 0 ? 0 : 1;

    amountRamp.setTarget (amount);
    // One amount serves the whole call. It is taken before the empty check, as are the shelves, so
    // both stay current when there is nothing to process.
    const float a = amountRamp.skip (cells.advance (n));

    setShelves (driveToneShelves (mode, a, tone));

    if (n <= 0 || channels == 0)
        return;

    // The oversamplers and band buffers are prepared for maximumBlockSize samples, so longer calls
    // are split.
    for (int start = 0; start < n; start += maximumBlockSize)
    {
        const int len = std::min (n - start, maximumBlockSize);
        if (mode == Dynamic || mode == Adaptive)
        {
            processNormalised (buffer, start, len, channels, index, mode, a);
        }
        else
        {
            // A view of the buffer, not a copy, so the shaped result lands directly in place.
            juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), static_cast<size_t> (channels),
                                                static_cast<size_t> (start), static_cast<size_t> (len));
            oversampleAndShape (*oversamplers[index][0], block, index, mode, a);
        }
    }

    // Runs once over the full length, as it needs no work buffers and keeps its state in members.
    applyToneStage (buffer, channels);
}

void MasterSection::DriveEngine::oversampleAndShape (dsp::Oversampler& oversampler, juce::dsp::AudioBlock<float> block,
                                                     int latencyIndex, DriveMode mode, float amount) noexcept
{
    auto upsampled = oversampler.up (block);
    shapeBlock (upsampled, latencyIndex, mode, amount);
    // down receives no shaped block, so it works from what up left inside this oversampler. The
    // two calls must stay paired around the shaping.
    oversampler.down (block);
}

void MasterSection::DriveEngine::processNormalised (juce::AudioBuffer<float>& buffer, int start, int len, int channels,
                                                    int latencyIndex, DriveMode mode, float amount) noexcept
{
    // An external key steers the envelope in Dynamic alone, and only if it has enough channels and
    // reaches the end of this chunk. Otherwise the input acts as its own key.
    const bool keyUsable = mode == Dynamic && envelopeKey != nullptr && envelopeKey->getNumChannels() >= channels
                        && envelopeKey->getNumSamples() >= start + len;
    const int numBands = mode == Adaptive ? 3 : 1;

    // Returns the peak level of a sine with the measured mean square: amplitude 0.5 has mean
    // square 0.125, and sqrt (0.25) is 0.5 again. The floor of 0.001 keeps the division finite on
    // silence and limits the lift to 60 dB.
    const auto follow = [this] (float& env, float v)
    {
        const float square = v * v;
        env = square + (square > env ? attack : release) * (env - square);
        return std::max (std::sqrt (2.0f * env), 0.001f);
    };

    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer (c, start);
        const float* key = keyUsable ? envelopeKey->getReadPointer (c, start) : in;
        float* bands[3] { bandBuffers[0].getWritePointer (c), bandBuffers[1].getWritePointer (c),
                          bandBuffers[2].getWritePointer (c) };
        float* envs[3] { envelopeBuffer.getWritePointer (c), envelopeBuffer.getWritePointer (2 + c),
                         envelopeBuffer.getWritePointer (4 + c) };

        for (int i = 0; i < len; ++i)
        {
            const float x = in[i];
            if (mode == Adaptive)
            {
                float low1 = 0.0f, high1 = 0.0f, mid = 0.0f, high = 0.0f;
                crossover1.processSample (c, x, low1, high1);
                crossover2.processSample (c, high1, mid, high);
                // The low band has not been through the second split, so the allpass adds its
                // phase shift and the bands sum without a dip.
                const float values[3] { allpass.processSample (c, low1), mid, high };
                for (int b = 0; b < 3; ++b)
                {
                    const float e = follow (envelopes[b][c], values[b]);
                    bands[b][i] = values[b] / e;
                    // The level is stored per sample so that the same value can be multiplied back
                    // after shaping.
                    envs[b][i] = e;
                }
            }
            else
            {
                const float e = follow (envelopes[0][c], key[i]);
                bands[0][i] = x / e;
                envs[0][i] = e;
            }
        }
        // The bands are added into the buffer below, so it must start from zero. This has to wait
        // until the loop above has read the whole channel.
        buffer.clear (c, start, len);
    }

    for (int b = 0; b < numBands; ++b)
    {
        juce::dsp::AudioBlock<float> block (bandBuffers[b].getArrayOfWritePointers(), static_cast<size_t> (channels),
                                            0, static_cast<size_t> (len));
        // Each band passes through its own oversampler with the same latency, so the bands stay
        // aligned when summed.
        oversampleAndShape (*oversamplers[latencyIndex][b], block, latencyIndex, mode, amount);
        for (int c = 0; c < channels; ++c)
        {
            float* out = buffer.getWritePointer (c, start);
            const float* band = bandBuffers[b].getReadPointer (c);
            const float* env = envelopeBuffer.getReadPointer (2 * b + c);
            for (int i = 0; i < len; ++i)
                out[i] += band[i] * env[i];
        }
    }
}

void MasterSection::DriveEngine::applyToneStage (juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    // Places the DC blocker's corner at about 10 Hz: at 48 kHz r is about 0.9987.
    const float r = static_cast<float> (1.0 - juce::MathConstants<double>::twoPi * 10.0 / sampleRate);
    const int n = buffer.getNumSamples();
    for (int c = 0; c < channels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        float previousInput = dcPreviousInput[c];
        float previousOutput = dcPreviousOutput[c];
        for (int i = 0; i < n; ++i)
        {
            const float x = data[i];
            // A constant input cancels in the difference, and the remaining output decays by r per
            // sample. Biased and rectifying curves produce such offsets, which are removed before
            // the shelves can amplify them.
            const float d = x - previousInput + r * previousOutput;
            previousInput = x;
            previousOutput = d;
            data[i] = highShelf[static_cast<size_t> (c)].process (lowShelf[static_cast<size_t> (c)].process (d)) * outputLevel;
        }
        dcPreviousInput[c] = previousInput;
        dcPreviousOutput[c] = previousOutput;
    }
}
} // namespace tolvar
