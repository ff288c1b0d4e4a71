#pragma once

#include "dsp/Biquad.h"
#include "dsp/FirstOrderSection.h"

#include <array>
#include <cstdint>
#include <vector>

// The stages every repeat of the echo passes through: saturation, the tone bands, the band
// limits, the voiced cuts, the model's own low-passes and the all-pass diffuser.
namespace tolvar::echochamber
{
struct SatModel
{
    std::uint8_t kind; // 1 an envelope limiter, 0 a static waveshaper
    float ceilingDb, knee, asym, makeupThresholdDb, trimDb, makeupMaxDb;
    float lp1Hz, lp2Hz, outLpHz, outLpQ, outGainDb;
};

extern const std::array<SatModel, 16> satModels;
extern const std::array<SatModel, 32> customSatModels;
constexpr int customSatType = 7;

// The makeup laws' user offsets, shared by both loop passes and the output for a block.
struct Makeup
{
    float shiftDb = 0.0f, rate = 0.73f, maxDb = 0.0f;
};

float makeupGain (const SatModel& model, const Makeup& makeup, float drive) noexcept;

// Soft ceilings: the loop's holds every write below 2, the output's a little lower.
float loopLimit (float x) noexcept;
float outputLimit (float x) noexcept;

template <int N>
struct Cascade
{
    std::array<dsp::Biquad, N> sections;
    int count = 0;

    void add (const dsp::BiquadCoefficients<float>& c) noexcept
    {
        if (count < N)
            sections[static_cast<size_t> (count++)].c = c;
    }

    float process (int channel, float x) noexcept
    {
        for (int i = 0; i < count; ++i)
            x = sections[static_cast<size_t> (i)].process (channel, x);
        return x;
    }

    void clear() noexcept
    {
        for (auto& s : sections)
            s.clear();
    }
};

struct Pass
{
    dsp::Biquad eqLow, eqMid, eqHigh;
    Cascade<6> band;
    Cascade<2> model;
    Cascade<2> lowCut;
    dsp::Biquad highCut;
    bool highCutOn = false;

    void clear() noexcept;
};

struct SatStage
{
    float env[2] {}, shapedPrev[2] {}, blockedPrev[2] {};

    void clear() noexcept { *this = {}; }
};

struct Diffuser
{
    std::array<std::array<std::vector<float>, 4>, 2> buffers;
    int index[2][4] {};

    void prepare (double sampleRate);
    void clear() noexcept;
    float process (int channel, float x, float g, const std::array<int, 4>& lengths) noexcept;
};

// Per-block context of saturation and the passes.
struct SatContext
{
    SatModel model {};   // ceiling already includes the clip offset
    float attack = 0.0f, release = 0.0f, dcPole = 0.0f;
};

float saturate (const SatContext& context, SatStage& stage, int channel, float x) noexcept;

struct PassContext
{
    const SatContext* sat = nullptr;
    int channel = 0;
    float drive = 1.0f, postGain = 1.0f, g = 0.0f;
    bool diffusionInLoop = false;
    const std::array<int, 4>* lengths = nullptr;
};

float runPass (const PassContext& context, Pass& pass, Diffuser* diffuser, SatStage& stage, float x) noexcept;

// A first-order section in a biquad's place.
dsp::BiquadCoefficients<float> asBiquad (const dsp::FirstOrderCoefficients& c) noexcept;

// Designs, corners held between 20 Hz and just below Nyquist.
dsp::BiquadCoefficients<float> lowPass2 (double hz, double q, double sampleRate) noexcept;
dsp::BiquadCoefficients<float> highPass2 (double hz, double q, double sampleRate) noexcept;
dsp::BiquadCoefficients<float> lowPass1 (double hz, double sampleRate) noexcept;
dsp::BiquadCoefficients<float> highPass1 (double hz, double sampleRate) noexcept;

// Butterworth sections of an order; the first pair takes the Q override when it is above 0.
void addButterworth (Cascade<6>& cascade, bool lowPass, int order, double hz, double qOverride, double sampleRate) noexcept;

// The voiced cuts: 1 at DC and G above the corner, or G at DC and 1 above.
dsp::BiquadCoefficients<float> highCutShelf (double hz, float depthDb, double sampleRate) noexcept;
dsp::BiquadCoefficients<float> lowCutShelf (double hz, float depthDb, double sampleRate) noexcept;

// Lowers the resonance of a steep band low-pass on the first echo from bandQ to loopQ.
dsp::BiquadCoefficients<float> qCorrection (double hz, double loopQ, double bandQ, double sampleRate) noexcept;

// The diffuser stage lengths for the size knob, per channel.
std::array<int, 4> diffuserLengths (int channel, float size, double sampleRate) noexcept;
} // namespace tolvar::echochamber
