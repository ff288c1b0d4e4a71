#pragma once

#include "dsp/Biquad.h"
#include "dsp/FirstOrderSection.h"

// The knob laws of the echo's tone bands, shared by the value texts, the engine's filter design
// and the editor's response curve so all three show the same numbers.
namespace tolvar::echochamber
{
float lowCornerHz (float knob) noexcept;
float midCornerHz (float knob) noexcept;
float highCornerHz (float knob) noexcept;
float midQ (float knob) noexcept;

// Mid and high bands: -40 dB at 0, 0 dB at 0.5, +18 dB at 1.
float bandDb (float knob) noexcept;
// The low band stays at -40 dB up to 0.3 and climbs steeply to meet the other bands at 0.4.
float lowBandDb (float knob) noexcept;

// A corner held between 20 Hz and just below Nyquist of the design rate.
double clampedCorner (double hz, double sampleRate) noexcept;

// Band designs at a clamped corner; a band within 0.01 dB of flat is an identity.
dsp::FirstOrderCoefficients lowBand (double hz, float db, double sampleRate) noexcept;
dsp::FirstOrderCoefficients highBand (double hz, float db, double sampleRate) noexcept;
dsp::BiquadCoefficients<float> midBand (double hz, float db, double q, double sampleRate) noexcept;
} // namespace tolvar::echochamber
