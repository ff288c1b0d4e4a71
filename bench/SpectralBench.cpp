/*
 * Measures spectral processing at three levels: whole effects, real transforms and polar
 * conversion. The effect benchmark feeds successive noise blocks to a prepared effect and sorts
 * the block times by their position within the hop, so the cost of the frame shows apart from the
 * mean. The transform and polar benchmarks come in pairs that start from the same input and make
 * the same round trip through two implementations. Their counters are inverted rates, which read
 * as seconds per transform or per bin.
 */
#include "dsp/PolarMath.h"
#include "dsp/RealFft.h"
#include "support/SpectralTypes.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

// Each spectral type alone, at settings where it does its full work, stereo noise in 128-sample blocks. "realtime_share" is
// the mean block time over the block's duration (2.67 ms at 48 kHz); "worst_block_share" the same for
// the block that runs the frame (one block in four at 48 kHz, in eight at 96 kHz, in sixteen at
// 192 kHz), averaged over its occurrences so a preempted block on a busy machine does not count.
namespace
{
using namespace tolvar;

void spectralEffect (benchmark::State& state)
{
    const auto& type = test::spectralTypes()[static_cast<size_t> (state.range (0))];
    const double sampleRate = static_cast<double> (state.range (1));
    constexpr int blockSize = 128;
    test::SpectralRig rig (type.type, type.adder);
    // The settings are stored in the engine's records before the effect is made and prepared, so
    // both steps already find them in place.
    for (const auto& [name, value] : type.working)
        rig.rig.rig.engine().findRecord (rig.rig.prefix + name)->value.store (value);
    auto effect = rig.make ({});
    effect->prepare (sampleRate, blockSize);

    const auto source = test::noise (2, blockSize * 64, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    const juce::ScopedNoDenormals noDenormals;
    // A hop of 512 samples gives 4 phases of 128-sample blocks. A hop shorter than a block would
    // divide to 0, so the floor of 1 keeps the modulo below valid.
    const int phases = std::max (1, effect->getHop() / blockSize);
    std::vector<double> phaseTotals (static_cast<size_t> (phases), 0.0);
    std::vector<int> phaseCounts (static_cast<size_t> (phases), 0);
    double total = 0.0;
    int block = 0;
    for (auto _ : state)
    {
        // The source holds 64 blocks and wraps: block 65 reads from sample 128 again. This copy
        // must come before the phase line, which advances the counter.
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, source, c, (block % 64) * blockSize, blockSize);
        const auto phase = static_cast<size_t> (block++ % phases);
        // The clock spans process alone, so the copy above adds nothing to either share.
        const auto start = std::chrono::steady_clock::now();
        effect->process (buffer);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        phaseTotals[phase] += seconds;
        ++phaseCounts[phase];
        total += seconds;
    }
    // The highest per-phase mean is taken as the frame's block. With phase means of 400, 50, 50
    // and 50 µs at 48 kHz, the worst share is 400 / 2667 = 0.15 while the mean share is 137.5 /
    // 2667 = 0.05. Phases that never ran, as when there are fewer iterations than phases, are
    // skipped to avoid dividing by zero.
    double worst = 0.0;
    for (size_t p = 0; p < phaseTotals.size(); ++p)
        if (phaseCounts[p] > 0)
            worst = std::max (worst, phaseTotals[p] / phaseCounts[p]);
    const double budget = blockSize / sampleRate;
    state.counters["realtime_share"] = total / (static_cast<double> (state.iterations()) * budget);
    state.counters["worst_block_share"] = worst / budget;
    state.SetLabel (pid::effectKeys[type.type - 1]);
}

void spectralArguments (benchmark::internal::Benchmark* b)
{
    for (int i = 0; i < static_cast<int> (test::spectralTypes().size()); ++i)
        for (const int rate : { 48000, 96000, 192000 })
            b->Args ({ i, rate });
}
BENCHMARK (spectralEffect)->Apply (spectralArguments)->Unit (benchmark::kMicrosecond);

// One real transform (a forward and an inverse, halved) on FFTW through dsp::RealFft beside
// juce::dsp::FFT (its fallback engine on Linux).
void realTransformFftw (benchmark::State& state)
{
    const int size = static_cast<int> (state.range (0));
    dsp::RealFft fft (size);
    const auto source = test::noise (1, size, 2);
    for (auto _ : state)
    {
        // The input is refilled on each pass, so rounding or scaling in the round trip can't build
        // up. Both transform benchmarks include this copy in their time.
        std::copy (source.getReadPointer (0), source.getReadPointer (0) + size, fft.time());
        fft.forward();
        fft.inverse();
        benchmark::DoNotOptimize (fft.time());
    }
    // Each iteration counts as two transforms. 1000 iterations in 10 ms make 200000 transforms per
    // second, inverted to 5 µs each.
    state.counters["seconds_per_transform"] = benchmark::Counter (2.0 * static_cast<double> (state.iterations()),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (realTransformFftw)->RangeMultiplier (2)->Range (512, 8192)->Unit (benchmark::kMicrosecond);

void realTransformJuce (benchmark::State& state)
{
    const int size = static_cast<int> (state.range (0));
    // The constructor takes the order, not the size: 512 becomes 9. The size must therefore be a
    // power of two, which the doubling range below ensures.
    juce::dsp::FFT fft (static_cast<int> (std::lround (std::log2 (size))));
    const auto source = test::noise (1, size, 2);
    // The real-only transforms work in place and need room for twice the transform size in floats.
    std::vector<float> data (2 * static_cast<size_t> (size));
    for (auto _ : state)
    {
        std::copy (source.getReadPointer (0), source.getReadPointer (0) + size, data.begin());
        // The flag asks for the non-negative frequencies only, since for real input the others are
        // their mirror image.
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
    }
    state.counters["seconds_per_transform"] = benchmark::Counter (2.0 * static_cast<double> (state.iterations()),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (realTransformJuce)->RangeMultiplier (2)->Range (512, 8192)->Unit (benchmark::kMicrosecond);

// One spectrum of 1025 bins to magnitudes and phases and back, with the shared polar functions
// beside libm's hypotf, atan2f, sinf and cosf; "seconds_per_bin" covers the round trip.
struct PolarRig
{
    static constexpr int bins = 1025;
    std::vector<std::complex<float>> spectrum = std::vector<std::complex<float>> (bins);
    std::vector<float> magnitude = std::vector<float> (bins), phase = std::vector<float> (bins);

    PolarRig()
    {
        // The fixed seed gives both polar benchmarks the same starting spectrum, and signed
        // Gaussian parts spread the phases over all four quadrants.
        std::mt19937 random (3);
        std::normal_distribution<float> gauss;
        for (auto& x : spectrum)
            x = { gauss (random), gauss (random) };
    }
};

void polarRoundTripShared (benchmark::State& state)
{
    PolarRig rig;
    for (auto _ : state)
    {
        dsp::polar::toPolar (rig.spectrum.data(), rig.magnitude.data(), rig.phase.data(), PolarRig::bins);
        dsp::polar::fromPolar (rig.magnitude.data(), rig.phase.data(), rig.spectrum.data(), PolarRig::bins);
        benchmark::DoNotOptimize (rig.spectrum.data());
    }
    state.counters["seconds_per_bin"] = benchmark::Counter (static_cast<double> (state.iterations()) * PolarRig::bins,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (polarRoundTripShared)->Unit (benchmark::kMicrosecond);

void polarRoundTripLibm (benchmark::State& state)
{
    PolarRig rig;
    for (auto _ : state)
    {
        // Magnitudes and phases are stored for the whole spectrum before the way back starts, as
        // in the shared version, so both make the same two passes over the arrays.
        for (int k = 0; k < PolarRig::bins; ++k)
        {
            const auto x = rig.spectrum[static_cast<size_t> (k)];
            rig.magnitude[static_cast<size_t> (k)] = std::hypot (x.real(), x.imag());
            rig.phase[static_cast<size_t> (k)] = std::atan2 (x.imag(), x.real());
        }
        for (int k = 0; k < PolarRig::bins; ++k)
        {
            const float m = rig.magnitude[static_cast<size_t> (k)], p = rig.phase[static_cast<size_t> (k)];
            // The result overwrites the spectrum and feeds the next iteration: 3 + 4i becomes
            // magnitude 5 and phase 0.927, then 3 + 4i again apart from rounding, so the values
            // stay alike from pass to pass.
            rig.spectrum[static_cast<size_t> (k)] = { m * std::cos (p), m * std::sin (p) };
        }
        benchmark::DoNotOptimize (rig.spectrum.data());
    }
    state.counters["seconds_per_bin"] = benchmark::Counter (static_cast<double> (state.iterations()) * PolarRig::bins,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (polarRoundTripLibm)->Unit (benchmark::kMicrosecond);
} // namespace
