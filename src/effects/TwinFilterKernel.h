#pragma once

#include <array>

// The twin filter's signal arithmetic: resonance to Q, the cascade design and stages, the eight
// drive styles. Plain per-sample code; the effect decides what runs where.
namespace tolvar::twinfilter
{
enum Shape : int { lowPass = 0, bandPass, highPass, bandReject };
enum Style : int { clean = 0, fat, squash, dirt, crunch, shred, pump, opAmp };
constexpr int numStyles = 8;
constexpr int maxStages = 4;

// The Q at resonance 0, 0.05 ... 0.95; the editor's icon draws from the same table.
inline constexpr std::array<float, 20> qTable { 0.72f, 0.9f, 0.97f, 1.06f, 1.14f, 1.23f, 1.34f, 1.65f, 1.97f, 2.33f,
                                                2.82f, 3.96f, 5.0f, 6.3f, 7.94f, 10.0f, 20.65f, 42.1f, 85.8f, 153.0f };

// 0.72 at r = 0, 153 at 0.95, 9792 at 1.
float resonanceToQ (float r) noexcept;

// The level trim in dB that keeps a resonant filter (not a band reject) as loud as a plain one:
// its resonance's loudness, and for a cascade of several stages the extra peaking at high Q.
float loudnessTrimDb (float q, int stages) noexcept;

// The Q of each of n stages so the cascade peaks like one stage of Q q.
float stageQ (float q, int stages) noexcept;

struct Coeffs
{
    float g = 0.0f, k = 1.0f, a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;
};

// One filter's settings for a block.
struct FilterSettings
{
    float position = 0.5f;   // cutoff knob
    float q = 0.72f;
    float freqMod = 0.0f;    // octaves at full envelope
    float resMod = 0.0f;     // dB
    float levelMod = 0.0f;   // dB
    float gainDb = 0.0f;
    int stages = 2;
    int shape = lowPass;
};

struct Design
{
    Coeffs coeffs;
    float compensation = 1.0f;
    float bandPassGain = 1.0f;
    float level = 1.0f;
};

// envelope: the current envelope value; offset: the channel's cutoff offset in octaves.
Design design (const FilterSettings& filter, float envelope, float offset, double sampleRate) noexcept;

// The stage states of one filter and channel.
struct Cascade
{
    std::array<float, maxStages> s1 {}, s2 {};

    // ceiling: the style's resonance ceiling, bounding the band-pass state at 1.3 times it.
    float run (const Coeffs& c, int stages, int shape, float ceiling, float v) noexcept;
    void clear() noexcept { *this = {}; }
};

float resonanceCeiling (int style) noexcept;
float rawScale (int style) noexcept;
bool isCompressorStyle (int style) noexcept;

// The curve shaper of a style (Clean, Dirt, Crunch, Shred, Op-Amp); 0 stays 0.
float shape (int style, float u) noexcept;

// The compressor styles' per-channel detector and gain state.
struct DriveState
{
    float envelope = 0.0f, reductionDb = 0.0f, previous = 0.0f, derivative = 0.0f;
};

// Per-block constants of the pre-drive at a sample rate.
struct DriveRates
{
    DriveRates (int style, double sampleRate) noexcept;

    int style;
    float sampleRate, derivativeSmoothing, detectorRelease, gainAttack;
};

// x carries the drive gain; inv is its reciprocal, so the detector sees the level before it.
float preDrive (const DriveRates& rates, DriveState& state, float x, float inv, bool filter2On) noexcept;

// After a filter (Clean, Dirt, Crunch, Shred).
float postDrive (int style, float y) noexcept;
} // namespace tolvar::twinfilter
