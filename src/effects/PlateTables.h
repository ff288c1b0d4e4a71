/*
 * Holds the fixed numbers that make the plate models differ, plus the tank geometry they share.
 * PlateCore picks a row by model index, then reads wet level, front scale and hold level along the
 * decay knob and builds its EQ sections from the same row. Units vary between tables: some lengths
 * count samples at 48 kHz, others at the reference rate, so each must be converted from its own
 * rate.
 */
#pragma once

#include "effects/PlateFills.h"

#include <array>

// The plate reverb's constant model data: per model (Tin, Steel, Deep, Foil, Classic) the loss
// corners, wet levels, output EQ and the shape of its tank; the Dattorro geometry at 29761 Hz.
namespace tolvar::plate
{
// The order of models is shared by each per-model table here and by PlateEffect::plateNames; a new
// model needs an entry in all of them.
inline constexpr int numModels = 5;
inline constexpr int numKnobPoints = 36;

// Decay knob positions of the points, rising from 0 to 1. The spacing is uneven, 0.05 at its
// widest and 0.0125 at its closest, so a position cannot be turned into an index by a plain
// multiplication.
inline constexpr std::array<float, numKnobPoints> rowKnob {
    0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.375f, 0.4f, 0.4125f, 0.425f,
    0.4375f, 0.45f, 0.4625f, 0.475f, 0.5f, 0.55f, 0.6f, 0.65f, 0.675f, 0.6875f, 0.7f, 0.75f,
    0.775f, 0.8f, 0.85f, 0.875f, 0.9f, 0.925f, 0.9375f, 0.95f, 0.9625f, 0.975f, 0.9875f, 1.0f,
};

// Corners c0..c4 of the five loss sections: c0 and c4 low shelves, c1..c3 high shelves.
inline constexpr float corners[numModels][5] = {
    { 180, 1000, 5000, 12000, 140 }, { 120, 4000, 12000, 16000, 140 }, { 250, 1000, 5000, 12000, 140 },
    { 80, 1000, 5000, 12000, 140 },  { 400, 1000, 5000, 12000, 140 },
};

// Wet level in dB at knob points 0..19; the points above repeat point 19.
inline constexpr float wetLevelDb[numModels][20] = {
    { -14.06f, -13.96f, -13.91f, -13.71f, -13.52f, -13.27f, -13.41f, -13.69f, -13.92f, -14.2f,
      -14.46f, -14.71f, -14.81f, -14.83f, -14.91f, -14.99f, -15.34f, -15.99f, -16.67f, -17.25f },
    { -10.08f, -10.14f, -10.22f, -10.39f, -10.64f, -10.86f, -11.42f, -11.74f, -12.21f, -12.5f,
      -12.96f, -13.38f, -13.61f, -13.78f, -13.89f, -14.05f, -14.32f, -14.76f, -15.25f, -15.56f },
    { -5.82f, -5.99f, -6.19f, -6.5f, -6.72f, -6.95f, -7.41f, -8.23f, -8.82f, -9.59f,
      -10.12f, -10.77f, -10.68f, -10.43f, -9.97f, -9.57f, -9.97f, -10.58f, -11.13f, -11.65f },
    { -6.12f, -6.13f, -6.15f, -6.22f, -6.25f, -6.31f, -6.41f, -6.58f, -6.66f, -6.81f,
      -6.87f, -6.91f, -6.94f, -6.98f, -7.02f, -7.17f, -7.14f, -7.22f, -7.34f, -7.32f },
    { -0.74f, -1.47f, -2.18f, -3.23f, -4.48f, -5.61f, -6.82f, -7.29f, -7.89f, -8.15f,
      -8.11f, -8.09f, -8.01f, -7.97f, -7.94f, -7.89f, -8.03f, -8.5f, -8.94f, -9.3f },
};

// The tables fill this by position, so the order of the fields matters. modelSection limits the
// frequency to the running sample rate and the quality to at least 0.05.
struct EqSection
{
    enum Type
    {
        peak,
        lowShelf,
        highShelf
    } type;
    float hz, db, quality;
};

// Eight sections applied to the wet output in order.
inline constexpr EqSection modelEq[numModels][8] = {
    { { EqSection::lowShelf, 110.8f, -20.81f, 0.7f }, { EqSection::highShelf, 10994.9f, -23.92f, 0.7f },
      { EqSection::peak, 58.4f, -15.58f, 5.089f }, { EqSection::peak, 536.7f, 6.36f, 4.595f },
      { EqSection::peak, 1185.3f, 3.68f, 5.732f }, { EqSection::peak, 156.5f, 6.46f, 6.0f },
      { EqSection::peak, 12845.2f, -17.56f, 2.986f }, { EqSection::peak, 8172.2f, 14.18f, 1.835f } },
    { { EqSection::lowShelf, 101.6f, -14.38f, 0.7f }, { EqSection::highShelf, 3823.0f, 1.84f, 0.7f },
      { EqSection::peak, 84.8f, 10.24f, 6.0f }, { EqSection::peak, 251.3f, 2.91f, 6.0f },
      { EqSection::peak, 287.1f, 5.97f, 0.33f }, { EqSection::peak, 1309.9f, 0.83f, 5.673f },
      { EqSection::peak, 4934.3f, -0.62f, 3.181f }, { EqSection::peak, 9704.3f, -6.84f, 0.522f } },
    { { EqSection::lowShelf, 33.0f, -23.68f, 0.7f }, { EqSection::highShelf, 8176.7f, -9.56f, 0.7f },
      { EqSection::peak, 43.7f, -18.0f, 0.843f }, { EqSection::peak, 306.7f, 5.48f, 1.155f },
      { EqSection::peak, 565.6f, 4.25f, 1.203f }, { EqSection::peak, 1261.8f, 2.35f, 2.551f },
      { EqSection::peak, 2306.2f, 1.83f, 5.071f }, { EqSection::peak, 13696.8f, -5.82f, 2.763f } },
    { { EqSection::lowShelf, 156.4f, -15.61f, 0.7f }, { EqSection::highShelf, 9862.1f, -23.87f, 0.7f },
      { EqSection::peak, 55.3f, -17.18f, 0.625f }, { EqSection::peak, 2310.2f, 4.24f, 6.0f },
      { EqSection::peak, 125.0f, 18.0f, 0.765f }, { EqSection::peak, 912.4f, 2.15f, 3.315f },
      { EqSection::peak, 7259.2f, -2.15f, 2.083f }, { EqSection::peak, 15057.7f, -14.22f, 1.129f } },
    { { EqSection::lowShelf, 255.2f, -12.64f, 0.7f }, { EqSection::highShelf, 5327.0f, -10.41f, 0.7f },
      { EqSection::peak, 89.2f, 18.0f, 0.819f }, { EqSection::peak, 244.2f, 9.66f, 1.462f },
      { EqSection::peak, 877.3f, 7.6f, 5.061f }, { EqSection::peak, 808.1f, -2.16f, 1.512f },
      { EqSection::peak, 2842.4f, -5.36f, 5.997f }, { EqSection::peak, 16000.0f, -7.75f, 1.106f } },
};

// Filled by position in the shapes table, so a field that is added or moved changes the meaning of
// the numbers after it.
struct Shape
{
    float tank;          // scale of the tank delays and output taps
    float diffusers;     // scale of the input diffusers
    float earlyGain;
    float outerTaps;     // gain of output taps 1 and 4
    float innerTaps;     // gain of output taps 2, 3, 5 and 6
    float onsetWeights[4];
    // Added to the pre-delay after conversion to the running rate; 48 samples last 1 ms.
    float onsetDelay;    // samples at 48 kHz
    // Becomes the delay of the hold: 40 ms is 1920 samples at 48 kHz.
    float holdMs;
    // Levels at decay 0, 0.1, 0.2 and 0.3, linear in between; from the last one the level fades to
    // zero at decay 0.4.
    float holdLevels[4];
    // Values at decay 0 to 0.4 in steps of 0.1, then on to 1.0 at 0.5. Rows of ones keep the scale
    // at 1 for any decay.
    float frontScales[5];
};

// One row per model. Foil has zero hold levels, so its hold level is 0 at each decay, and only
// Classic has a front scale that changes with decay.
inline constexpr Shape shapes[numModels] = {
    { 0.2f, 0.439f, 2.355f, 0.689f, 1.009f, { 0.961f, 0.901f, 0.0f, 0.412f }, 48, 40,
      { 0.698f, 0.613f, 0.395f, 0.0f }, { 1, 1, 1, 1, 1 } },
    { 0.301f, 0.902f, 1.847f, 0.604f, 0.917f, { 0, 0, 0, 0 }, 7, 130,
      { 0.256f, 0.279f, 0.252f, 0.011f }, { 1, 1, 1, 1, 1 } },
    { 0.461f, 0.883f, 1.05f, 0.348f, 1.676f, { 0.0f, 0.427f, 0.434f, 0.0f }, 0, 130,
      { 0.389f, 0.392f, 0.365f, 0.232f }, { 1, 1, 1, 1, 1 } },
    { 0.202f, 1.5f, 1.491f, 0.695f, 0.495f, { 0.0f, 0.018f, 0.0f, 0.582f }, 20, 130,
      { 0, 0, 0, 0 }, { 1, 1, 1, 1, 1 } },
    { 0.37f, 1.225f, 0.691f, 0.0f, 1.226f, { 0.0f, 0.142f, 0.212f, 0.422f }, 0, 160,
      { 0.338f, 0.355f, 0.431f, 0.438f }, { 0.562f, 0.658f, 0.837f, 0.967f, 1.29f } },
};

// The Dattorro plate at its reference rate.
inline constexpr double referenceRate = 29761.0;
// Samples at the reference rate: 142 last 4.77 ms, which is 229 samples at 48 kHz before any model
// or tank scale.
inline constexpr int diffuserLengths[4] = { 142, 107, 379, 277 };
inline constexpr float diffuserGains[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
inline constexpr int modulatedAllPassLengths[2] = { 672, 908 };
inline constexpr int firstDelayLengths[2] = { 4453, 4217 };
inline constexpr int secondAllPassLengths[2] = { 1800, 2656 };
inline constexpr int secondDelayLengths[2] = { 3720, 3163 };
// Two rows of seven tap positions. They must stay within the delays they read, so shortening a
// tank length means checking these as well.
inline constexpr int outputTaps[2][7] = { { 266, 2974, 1913, 1996, 1990, 187, 1066 },
                                          { 353, 3627, 1228, 2673, 2111, 335, 121 } };
// Unlike the lengths above, these count at 48 kHz, so 41 samples last 0.85 ms.
inline constexpr int earlyTaps[2] = { 1, 41 };   // samples at 48 kHz
// Given to the tanks by index in PlateCore::prepare. The second tank's scale is 7 % larger, which
// keeps the two sides from being copies of each other.
inline constexpr float tankScales[2] = { 1.0f, 1.07f };
inline constexpr int seeds[2] = { 24301, 24378 };
} // namespace tolvar::plate
