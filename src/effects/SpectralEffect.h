#pragma once

#include "SlotReadouts.h"
#include "dsp/RealFft.h"
#include "dsp/XorShift.h"
#include "effects/Effect.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace tolvar
{
// Per-bin phase tracking of one channel: true frequencies from the phase change between frames, and
// phase-continuous resynthesis at given frequencies.
struct PhaseVocoder
{
    std::vector<float> lastPhase, runningPhase;
    float advance = 0.0f;          // phase a bin-centred sinusoid gains per hop, per bin index
    float inverseAdvance = 0.0f;

    void prepare (int fftSize, int hop, int bins);
    void reset() noexcept;

    // Fills magnitude[k] and trueFrequency[k] (in bins) for the bins of the spectrum.
    void analyse (const std::complex<float>* spectrum, float* magnitude, float* trueFrequency) noexcept;
    // Advances each bin's running phase by its frequency (in bins) over one hop and writes the bin
    // at that phase with the given magnitude.
    void synthesise (const float* magnitude, const float* frequency, std::complex<float>* spectrum) noexcept;
};

// The short-time Fourier engine under the spectral effects: stereo input in overlapping Hann frames
// (hop N/4), both channels transformed every hop and handed over as one Frame, resynthesised with the
// same window and overlap-added at 2/3, so an untouched frame returns the input N samples late.
// Spectra are in a centred-phase convention (odd bins negated): phase 0 is a cosine peaking at the
// frame's centre.
class SpectralEffect : public Effect
{
public:
    struct Frame
    {
        std::complex<float>* channels[2];
        int numChannels;
        std::uint64_t frameIndex;   // frames since the last prepare or reset
    };

    ~SpectralEffect() override;

    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (juce::AudioBuffer<float>& buffer) override;
    void reset() override;
    int latencySamples() const override { return fftSize; }
    double tailSeconds() const override { return spectralTailSeconds() + frameSeconds.load (std::memory_order_relaxed); }
    void setLowLatency (bool lowLatency) override { lowLatencyMode = lowLatency; }

    // Edits the spectra of one hop in place; public so a frame's processing can be tested on its own.
    virtual void processFrame (Frame& frame) = 0;

    // The frame size for a rate: 2048 up to 50 kHz, 4096 up to 100 kHz, 8192 above; a quarter of it
    // in low-latency mode.
    static int fftSizeFor (double sampleRate, bool lowLatency) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getFftSize() const noexcept { return fftSize; }
    int getHop() const noexcept { return hop; }
    int getBins() const noexcept { return numBins; }
    float getBinWidth() const noexcept { return binHz; }
    float getMagnitudeScale() const noexcept { return magnitudeScale; }

protected:
    // Sizes the subclass's per-bin state once the base's buffers exist.
    virtual void prepareSpectral() {}
    // Clears the subclass's state; at the end of prepare and on reset.
    virtual void resetSpectral() {}
    virtual double spectralTailSeconds() const { return 0.0; }

    // The next value of the effect's own generator, in [0, 1); never reseeded, so the sequence runs on
    // across prepare and reset.
    float randomDraw() noexcept { return random.fraction(); }

    // Level of each bin: its largest magnitude over the channels times the magnitude scale, so a
    // full-scale sinusoid centred on a bin reads about 1.
    void binLevels (const Frame& frame, float* levels) noexcept;

    // Advances a readout that counts frames for an icon, modulo 4096.
    static void countFrame (SlotReadouts* counter) noexcept
    {
        if (counter != nullptr)
            counter->count (0, 4096.0f);
    }

    // Time of one hop in seconds, as the effects' per-frame coefficients take it.
    float hopSeconds() const noexcept { return static_cast<float> (hop / sampleRate); }

private:
    void clearSignal() noexcept;
    void exchange (float* samples, int channel, int start, int count) noexcept;
    void runFrame() noexcept;

    double sampleRate = 44100.0;
    int fftSize = 2048;
    // One frame's time, which the tail adds: a host may ask for it on another thread while prepare runs.
    std::atomic<double> frameSeconds { 2048 / 44100.0 };
    int hop = 512;
    int numBins = 1025;
    float binHz = 21.5f;
    bool lowLatencyMode = false;
    std::unique_ptr<dsp::RealFft> fft;
    std::vector<float> window, synthesisWindow;
    std::vector<float> fifo[2], accumulator[2];
    std::vector<std::complex<float>> spectra[2];
    int warmUp = 0;   // output samples still to be muted after prepare or reset
    std::vector<float> levelScratch;
    std::uint32_t writePosition = 0;
    int hopCounter = 0;
    std::uint64_t frameIndex = 0;
    float magnitudeScale = 1.0f;
    float outputScale = 1.0f;
    dsp::XorShift random { 0x2545f491u };
};
} // namespace tolvar
