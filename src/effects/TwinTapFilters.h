#pragma once

#include "dsp/Biquad.h"
#include "dsp/FirstOrderSection.h"

#include <array>

namespace tolvar::twintap
{
// The fixed voicing of the memory for one multiply factor F: the line runs at S = rate / F, its
// bandwidth halves with each step, and the loop and the output have their own top cuts.
struct MemoryDesign
{
    std::array<dsp::BiquadCoefficients<float>, 4> antiAlias;   // full rate, decimator and interpolators
    std::array<dsp::BiquadCoefficients<float>, 4> memory;      // line rate, the elliptic lowpass
    dsp::FirstOrderCoefficients preEmphasis, deEmphasis;
    dsp::BiquadCoefficients<float> droop;
    std::array<dsp::BiquadCoefficients<float>, 2> peaks;
    dsp::FirstOrderCoefficients loopShelf, loopLowPass;
    dsp::FirstOrderCoefficients outputShelf, topLowPass;   // full rate
    bool droopActive = false, peaksActive = false, loopLowPassActive = false, topLowPassActive = false;
    // The DC group delays the delay targets subtract, in line samples: L1 of the memory and loop
    // filters, L2 of the anti-alias pair.
    float latency1 = 0.0f, latency2 = 0.0f;
};

MemoryDesign designMemory (int factor, double sampleRate) noexcept;

// The Low Cut and High Cut, in the loop (line rate) and at the output (full rate). The high cut is
// a shelf: x + depth (lowpass (x) - x).
struct ToneDesign
{
    dsp::FirstOrderCoefficients lineLowCut, lineHighCut, outputLowCut, outputHighCut;
    float highCutDepth = 0.0f;
};

ToneDesign designTone (double lowCutHz, double highCutHz, float highCutDepth, int factor, double sampleRate) noexcept;
} // namespace tolvar::twintap
