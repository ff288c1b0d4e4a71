#pragma once

#include "SlotReadouts.h"
#include "dsp/MultiplicativeRamp.h"
#include "dsp/TwoPoleGlide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace tolvar
{
// The vocoder's processing: the mean of the input's first two channels (the modulator) shapes a
// carrier made inside from a chord of band-limited saws and white noise, band by band on a
// logarithmic scale; an optional breath layer adds low-passed noise under the same envelopes.
// Every bank holds its bands side by side, so each per-sample step over the bands is one loop that
// the compiler turns into vector operations.
class VocoderCore
{
public:
    struct Settings
    {
        float pitch = 48.0f;      // MIDI note of the carrier root
        float chord = 0.0f;       // row of the chord table
        float bands = 2.0f;       // item of the band counts
        float release = 60.0f;    // ms
        float noise = 0.1f;       // share of white noise in the carrier
        float shift = 0.0f;       // carrier band shift, semitones
        float lowHz = 120.0f;
        float highHz = 7500.0f;
        float shape = 0.0f;       // saw, square at 0.5, 10 % pulse at 1
        float flatten = 1.0f;
        float makeup = 0.0f;      // dB
        float formant = 0.0f;
        float resonance = 0.0f;
        float openEdges = 0.0f;   // on/off
        float breath = 0.0f;
    };

    static constexpr int maxBands = 32;
    static constexpr int numColumns = 16;
    using BandValues = std::array<float, maxBands>;

    enum class BandMode
    {
        bandPass,
        lowPass,
        highPass
    };

    // Where the bands of both banks lie for a set of layout inputs.
    struct Layout
    {
        int count = 0;
        BandValues modulatorHz {}, modulatorQ {}, carrierHz {}, carrierQ {};
        BandValues gain {};    // fades carrier bands near the top of the spectrum
        BandValues level {};   // 1, or the high-pass band's lower level
        std::array<BandMode, maxBands> mode {};
    };

    static Layout layBands (const Settings& settings, double sampleRate) noexcept;

    // The display columns of the bands' envelopes, 0 at -72 dB up to 63 at -9 dB, in 1 dB steps.
    static std::array<int, numColumns> columnsOf (const BandValues& envelopes, int bandCount) noexcept;
    // Four columns of 6 bits in each of four floats; every packed value is exact in a float.
    static std::array<float, 4> packColumns (const std::array<int, numColumns>& columns) noexcept;
    // The columns back from the four floats (the icon reads them); a value outside what packing
    // gives, or not a number, is clamped into it first.
    static std::array<int, numColumns> unpackColumns (const std::array<float, 4>& packed) noexcept;

    // The slot's four readouts, or null for none.
    void setReadouts (SlotReadouts* newReadouts) noexcept { readouts = newReadouts; }

    void prepare (double newSampleRate, int maximumBlockSize, const Settings& settings);
    void reset (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    const BandValues& envelopes() const noexcept { return envelope; }
    // The carrier root now, in Hz.
    float rootFrequency() const noexcept { return frequency.getCurrentValue(); }

private:
    // The design of every band of a bank, lane by lane in rows of maxBands: the sections' a1, a2,
    // a3 and damping k, and for the carrier the band's output scale (level times gain) and level.
    // A layout that moves (a modulated formant, shift or range) glides there rather than stepping
    // once a block, which zippered; the sections between two designs of these ranges are stable
    // (checked over them numerically).
    enum Row : size_t
    {
        a1Row,
        a2Row,
        a3Row,
        kRow,
        scaleRow,
        levelRow
    };
    using ModulatorDesign = dsp::TwoPoleGlide<4 * maxBands>;
    using CarrierDesign = dsp::TwoPoleGlide<6 * maxBands>;

    // The integrator states of a bank's two cascaded sections.
    struct States
    {
        BandValues s1[2] {}, s2[2] {};
        void clear() noexcept;
    };

    // The values that hold for a whole block.
    struct BlockValues
    {
        int chordRow = 0;
        float noise = 0.0f;
        bool shaped = false;
        float pulseMix = 0.0f, pulseOffset = 0.5f;
        float attackStep = 0.0f, releaseStep = 0.0f, powerStep = 0.0f, breathStep = 0.0f;
        float flatten = 1.0f, breath = 0.0f, outputGain = 1.0f;
    };

    // What every band of one sample takes.
    struct SampleInputs
    {
        float modulator, carrier, breathNoise;
        float attackStep, releaseStep, powerStep, gain, exponent, breathScale;
    };

    void layOutIfChanged (const Settings& settings) noexcept;
    template <BandMode mode, bool flat, bool withBreath>
    float band (size_t j, const SampleInputs& in) noexcept;
    BlockValues blockValues (const Settings& settings) noexcept;
    float nextCarrier (const BlockValues& values) noexcept;
    float nextWhite() noexcept;
    template <bool flat, bool withBreath>
    void run (float* left, float* right, int numSamples, const BlockValues& values) noexcept;
    void publishLevels() noexcept;

    ModulatorDesign modulatorDesign;
    CarrierDesign carrierDesign;
    States modulatorStates, carrierStates, breathStates;
    BandValues contribution {};
    BandValues envelope {}, carrierPower {};
    int bandCount = 0;
    bool openEdges = false;

    std::array<double, 4> phases {};
    float breathNoise = 0.0f;
    std::uint32_t randomState = 0x9e3779b9u;
    dsp::MultiplicativeRamp frequency { 1.0f };
    double sampleRate = 44100.0;

    struct LayoutInputs
    {
        int count = 0;
        float shift = 0.0f, formant = 0.0f, resonance = -1.0f;
        bool openEdges = false;
        float lowHz = 0.0f, highHz = 0.0f;
    } cached;

    SlotReadouts* readouts = nullptr;
};
} // namespace tolvar
