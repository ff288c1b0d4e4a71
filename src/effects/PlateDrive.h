#pragma once

#include "dsp/FirstOrderSection.h"

namespace tolvar::plate
{
enum class Electronics
{
    tube,
    solid,
    clean
};

// The electronics type of a raw "electronics" value: the fraction dropped.
Electronics electronicsOf (float value) noexcept;

// The gains before and after the electronics for a drive in dB.
struct DriveGains
{
    float pre, post;
};

DriveGains driveGains (Electronics type, float driveDb) noexcept;

// A transfer curve of 2049 points over inputs -8 .. 8, read with linear interpolation.
float curveAt (const float (&curve)[2049], float x) noexcept;

// One channel's driver electronics: the tube's emphasis around its curve, the solid stage's
// level-controlled soft clip, or nothing.
class DriveStage
{
public:
    void prepare (double sampleRate);
    void clear() noexcept;
    float process (Electronics type, float x) noexcept;

private:
    dsp::FirstOrderSection emphasis, deEmphasis, detector;
    float envelope = 0.0f, attack = 1.0f, release = 1.0f;
};

// Holds a tail down once the dry input stops: it arms while the input stays above the threshold
// and then pulls the output towards the depth as the input's fast level falls away.
class Gate
{
public:
    void prepare (double sampleRate);
    void clear() noexcept;
    // Per block; a gate at 0.999 or above is off and keeps its state.
    void set (float gate, float depth) noexcept;
    bool isOn() const noexcept { return on; }
    // The gain for one sample of dry input.
    float next (float left, float right) noexcept;

private:
    double sampleRate = 48000.0;
    bool on = false;
    float threshold = 0.0f, thresholdPower = 0.0f, depthDb = 0.0f, extra = 0.0f;
    float slowStep = 0.0f, fastStep = 0.0f, armStep = 0.0f, disarmStep = 0.0f, openStep = 0.0f, closeStep = 0.0f;
    float slow = 0.0f, fast = 0.0f, armed = 0.0f, gainDb = 0.0f;
};
} // namespace tolvar::plate
