/*
 * Runs a cycle of overlapping transforms beneath audio blocks of varying size. Samples enter a
 * ring of N while finished output leaves a second ring at the same position; after each hop of N/4
 * the last N samples are windowed, transformed, edited by processFrame, transformed back and added
 * into the output ring. Both channels share one write position, hop counter and warm-up count, so
 * they move in step. prepare must come before process, which otherwise leaves the buffer as it is.
 * The phase tracking at the top keeps its own state and takes no part in this cycle.
 */
#include "effects/SpectralEffect.h"

#include "dsp/PolarMath.h"

#include <algorithm>
#include <cmath>

namespace tolvar
{
namespace polar = dsp::polar;

void PhaseVocoder::prepare (int fftSize, int hopSize, int binCount)
{
    // analyse and synthesise loop over the length set here, so the caller's arrays must hold at
    // least binCount entries.
    lastPhase.assign (static_cast<size_t> (binCount), 0.0f);
    runningPhase.assign (static_cast<size_t> (binCount), 0.0f);
    advance = (static_cast<float> (hopSize) * polar::twoPi) / static_cast<float> (fftSize);
    inverseAdvance = static_cast<float> (fftSize) / (static_cast<float> (hopSize) * polar::twoPi);
}

void PhaseVocoder::reset() noexcept
{
    std::fill (lastPhase.begin(), lastPhase.end(), 0.0f);
    std::fill (runningPhase.begin(), runningPhase.end(), 0.0f);
}

// Subtracts the phase a bin-centred sinusoid would gain in one hop, wraps the remainder and
// converts it to bins. At hop N/4 advance is pi/2, so a remainder of pi/4 at bin 10 gives 0.5 + 10
// = 10.5.
void PhaseVocoder::analyse (const std::complex<float>* spectrum, float* magnitude, float* trueFrequency) noexcept
{
    const int count = static_cast<int> (lastPhase.size());
    float* phase = trueFrequency;   // the phases first, then the frequencies in their place
    polar::toPolar (spectrum, magnitude, phase, count);
    float* last = lastPhase.data();
    for (int k = 0; k < count; ++k)
    {
        // The phase shares its storage with the result, so it must be read before the slot is
        // overwritten.
        const float phi = phase[k];
        trueFrequency[k] = phi - last[k] - advance * static_cast<float> (k);
        last[k] = phi;
    }
    polar::wrapAll (trueFrequency, count);
    for (int k = 0; k < count; ++k)
        trueFrequency[k] = trueFrequency[k] * inverseAdvance + static_cast<float> (k);
}

void PhaseVocoder::synthesise (const float* magnitude, const float* frequency, std::complex<float>* spectrum) noexcept
{
    const int count = static_cast<int> (runningPhase.size());
    float* running = runningPhase.data();
    for (int k = 0; k < count; ++k)
        running[k] = advance * frequency[k] + running[k];
    // Wrapping at every hop keeps the running phase small; left to grow, it would lose float
    // precision.
    polar::wrapAll (running, count);
    polar::fromPolar (magnitude, running, spectrum, count);
}

SpectralEffect::~SpectralEffect() = default;

int SpectralEffect::fftSizeFor (double rate, bool lowLatency) noexcept
{
    // Doubling the size with the rate keeps a frame's duration steady: 2048 at 48 kHz and 4096 at
    // 96 kHz both last about 42.7 ms.
    const int size = rate <= 50000.0 ? 2048 : rate <= 100000.0 ? 4096 : 8192;
    return lowLatency ? size / 4 : size;
}

void SpectralEffect::prepare (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    // The low-latency flag is read only here, so a change takes effect at the next prepare.
    fftSize = fftSizeFor (sampleRate, lowLatencyMode);
    frameSeconds.store (fftSize / sampleRate, std::memory_order_relaxed);
    hop = fftSize / 4;
    numBins = fftSize / 2 + 1;
    binHz = static_cast<float> (sampleRate / fftSize);

    // Plans are made here, never on the audio thread.
    if (fft == nullptr || fft->size() != fftSize)
        fft = std::make_unique<dsp::RealFft> (fftSize);

    const auto size = static_cast<size_t> (fftSize);
    window.resize (size);
    synthesisWindow.resize (size);
    outputScale = 2.0f / 3.0f;   // the inverse of the squared window's overlap sum at hop N/4
    for (size_t i = 0; i < size; ++i)
    {
        // Dividing by N rather than N - 1 makes the Hann window periodic, so its squares,
        // overlapped four deep, add up to a constant 1.5 that outputScale cancels.
        window[i] = 0.5f - 0.5f * std::cos (6.2831855f * static_cast<float> (i) / static_cast<float> (fftSize));
        synthesisWindow[i] = window[i] * outputScale;
    }
    for (int c = 0; c < 2; ++c)
    {
        fifo[c].assign (size, 0.0f);
        accumulator[c].assign (size, 0.0f);
        spectra[c].assign (static_cast<size_t> (numBins), {});
    }
    levelScratch.assign (static_cast<size_t> (numBins), 0.0f);
    magnitudeScale = 4.0f / static_cast<float> (fftSize);

    // Subclasses size their arrays from getBins, so this follows the sizes above; resetSpectral
    // comes later because it fills those arrays.
    prepareSpectral();
    clearSignal();
    resetSpectral();
}

void SpectralEffect::reset()
{
    clearSignal();
    resetSpectral();
}

// The spectra need no clearing, since runFrame overwrites every bin of both channels before
// processFrame sees them.
void SpectralEffect::clearSignal() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        std::fill (fifo[c].begin(), fifo[c].end(), 0.0f);
        std::fill (accumulator[c].begin(), accumulator[c].end(), 0.0f);
    }
    writePosition = 0;
    hopCounter = 0;
    frameIndex = 0;
    warmUp = fftSize;
}

void SpectralEffect::binLevels (const Frame& frame, float* levels) noexcept
{
    if (frame.numChannels <= 0)
    {
        std::fill (levels, levels + numBins, 0.0f);
        return;
    }
    polar::magnitudes (frame.channels[0], levels, numBins);
    for (int c = 1; c < frame.numChannels; ++c)
    {
        // The scratch array holds each further channel in turn, so levels must point to a
        // different buffer.
        polar::magnitudes (frame.channels[c], levelScratch.data(), numBins);
        for (int k = 0; k < numBins; ++k)
            levels[k] = std::max (levels[k], levelScratch[static_cast<size_t> (k)]);
    }
    for (int k = 0; k < numBins; ++k)
        levels[k] *= magnitudeScale;
}

// Stores input into the FIFO and hands back the finished output. A missing channel feeds silence and
// still drains its accumulator, so a stereo effect fed mono for a while holds nothing stale.
void SpectralEffect::exchange (float* samples, int channel, int start, int count) noexcept
{
    // Both rings are addressed linearly from here, so count must not run past their end; process
    // limits it.
    float* in = fifo[channel].data() + writePosition;
    float* out = accumulator[channel].data() + writePosition;
    if (samples == nullptr)
    {
        std::fill (in, in + count, 0.0f);
        std::fill (out, out + count, 0.0f);
        return;
    }
    float* io = samples + start;
    for (int i = 0; i < count; ++i)
    {
        // The input is saved before the output replaces it, and the slot is cleared so that later
        // frames add onto zero.
        const float x = io[i];
        io[i] = out[i];
        out[i] = 0.0f;
        in[i] = x;
    }
    // Before N samples have passed, the output is the transforms' rounding noise around silence.
    if (warmUp > 0)
        std::fill (io, io + std::min (count, warmUp), 0.0f);
}

void SpectralEffect::process (juce::AudioBuffer<float>& buffer)
{
    if (fft == nullptr)
        return;

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getNumChannels() > 0 ? buffer.getWritePointer (0) : nullptr;
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int start = 0; start < numSamples;)
    {
        // Each piece stops at the end of the block, the hop or the ring, whichever is nearest.
        // With a hop of 512 and blocks of 480, the second block splits into 32 samples, a frame,
        // then 448.
        const int count = std::min ({ numSamples - start, hop - hopCounter, fftSize - static_cast<int> (writePosition) });
        exchange (left, 0, start, count);
        exchange (right, 1, start, count);
        // The shared counters move only after both channels are exchanged, as both must see the
        // same position and warm-up.
        warmUp = std::max (0, warmUp - count);
        writePosition = (writePosition + static_cast<std::uint32_t> (count)) % static_cast<std::uint32_t> (fftSize);
        hopCounter += count;
        start += count;
        if (hopCounter == hop)
        {
            // Without this reset the next count would be 0 and the loop would never end.
            hopCounter = 0;
            runFrame();
        }
    }
}

void SpectralEffect::runFrame() noexcept
{
    Frame frame { { spectra[0].data(), spectra[1].data() }, 2, frameIndex };
    ++frameIndex;

    const int p = static_cast<int> (writePosition);
    const int firstPart = fftSize - p;   // FIFO[p .. N-1] is the oldest run, FIFO[0 .. p-1] the newest
    const float* w = window.data();
    float* t = fft->time();
    std::complex<float>* transformed = fft->spectrum();

    for (int c = 0; c < 2; ++c)
    {
        const float* in = fifo[c].data();
        for (int i = 0; i < firstPart; ++i)
            t[i] = in[p + i] * w[i];
        for (int i = firstPart; i < fftSize; ++i)
            t[i] = in[i - firstPart] * w[i];
        fft->forward();
        // Odd numBins negated: the frame rotated by N/2, so phases refer to the frame's centre.
        std::complex<float>* x = spectra[c].data();
        for (int k = 0; k < numBins; k += 2)
            x[k] = transformed[k];
        for (int k = 1; k < numBins; k += 2)
            x[k] = -transformed[k];
    }

    // Both spectra are complete here, so a subclass may combine channels. Results are read back
    // from spectra, so redirecting the frame's pointers has no effect.
    processFrame (frame);

    const float* sw = synthesisWindow.data();
    for (int c = 0; c < 2; ++c)
    {
        const std::complex<float>* x = spectra[c].data();
        // Negating the odd bins a second time undoes the rotation.
        for (int k = 0; k < numBins; k += 2)
            transformed[k] = x[k];
        for (int k = 1; k < numBins; k += 2)
            transformed[k] = -x[k];
        fft->inverse();
        float* out = accumulator[c].data();
        // The first hop of this run receives its last contribution here and is read out before the
        // next frame.
        for (int i = 0; i < firstPart; ++i)
            out[p + i] += t[i] * sw[i];
        for (int i = firstPart; i < fftSize; ++i)
            out[i - firstPart] += t[i] * sw[i];
    }
}
} // namespace tolvar
